// tellora-private-net COMMAND [ARG...]: runs COMMAND in a network namespace of its own with
// only a loopback interface, so that the plugins it starts never meet another plugin on
// 127.0.0.1:49151. Where the system allows no namespace (not root), COMMAND runs in the
// machine's network once nothing holds that port; when something does, it stops with a
// message saying so (exit status 1), instead of letting COMMAND talk to the wrong plugin.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/privatenet/private_net.h"

int main(int argc, char** argv) {
  using namespace tellora::tools;
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: tellora-private-net COMMAND [ARG...]\n");
    return 2;
  }
  auto network = EnterPrivateNetwork();
  if (!network) {
    std::fprintf(stderr, "tellora-private-net: %s\n", network.error().Text().c_str());
    return 1;
  }
  if (*network == Network::kShared) {
    if (auto free = PortIsFree(kTrayEventPort); !free) {
      std::fprintf(stderr,
                   "tellora-private-net: %s; stop it, or run as root for a network of its own\n",
                   free.error().Text().c_str());
      return 1;
    }
  }
  ::execvp(argv[1], argv + 1);
  std::fprintf(stderr, "tellora-private-net: %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}
