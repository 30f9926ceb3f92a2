// Whether the socket at the plugin's address is the plugin's. The port is unprivileged: whoever
// binds it while the plugin is not running (at boot, during a restart, after a crash) would
// hear every tray's polls, the user's replies and tickets with them, and could answer with the
// plugin's authority. So the tray asks the kernel who owns the socket its datagrams go to and
// believes root, which the plugin runs as, and its own user: a plugin a developer runs as
// themself, or a test's stand-in, is no stranger to that user. The plugin, likewise, answers
// only a socket of the user a request names, or of root.
//
// Thread-safety: as the lookup it is given (the system's may be used from any thread).
#pragma once

#include <sys/types.h>

#include <memory>

#include "common/error/error.h"
#include "common/peer/udp_owners.h"

namespace tellora::tray::network {

class PluginOwnerCheck {
 public:
  PluginOwnerCheck(std::shared_ptr<peer::UdpOwners> owners, uid_t trayUser);

  // Nothing when the socket that takes what `tray` sends to `plugin` belongs to root or the
  // tray's user. Else an error: one that IsNotThePlugin recognises, naming the owner
  // ("127.0.0.1:49151 belongs to uid 1001: not the plugin"), or the lookup's own failure.
  Status Check(const peer::Endpoint& plugin, const peer::Endpoint& tray) const;

 private:
  std::shared_ptr<peer::UdpOwners> owners_;
  uid_t trayUser_;
};

// True when `error` says that another user holds the plugin's address.
bool IsNotThePlugin(const Error& error);

}  // namespace tellora::tray::network
