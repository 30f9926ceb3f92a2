// A help-desk chat key as an agent keeps it: an RSA private key in an
// encrypted PEM block, and the passphrase that unlocks it.
#pragma once

#include <string>

#include "common/error/error.h"

namespace tellora::agentsim {

struct HelpDeskKey {
  std::string pem;         // "RSA PRIVATE KEY" block, encrypted
  std::string passphrase;  // 16 random printable characters
};

Result<HelpDeskKey> MakeHelpDeskKey();

}  // namespace tellora::agentsim
