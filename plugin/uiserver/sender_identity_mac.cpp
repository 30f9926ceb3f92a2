// The owner of a UDP socket from libproc's per-process socket table.
//
// A stand-in until macOS offers an exact lookup: it walks every process's descriptors for an
// IPv4 UDP socket bound at the sender's port (on its address or on any address) and, when
// that socket is connected, to our endpoint. Reading other users' processes needs root, which
// the plugin has. The walk costs one call per descriptor of every process, so it is fine for
// a few trays polling once a second and no more. Two matching sockets with different owners
// are refused rather than guessed between.
#include <arpa/inet.h>
#include <libproc.h>
#include <netinet/in.h>
#include <sys/proc_info.h>

#include <optional>
#include <vector>

#include "plugin/uiserver/sender_identity.h"

namespace tellora::plugin::uiserver {

namespace {

std::vector<pid_t> AllProcesses() {
  const int room = proc_listallpids(nullptr, 0);
  if (room <= 0) return {};
  std::vector<pid_t> pids(static_cast<std::size_t>(room) * 2);
  const int count = proc_listallpids(pids.data(), static_cast<int>(pids.size() * sizeof(pid_t)));
  pids.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  return pids;
}

std::vector<proc_fdinfo> DescriptorsOf(pid_t pid) {
  const int bytes = proc_pidinfo(pid, PROC_PIDLISTFDS, 0, nullptr, 0);
  if (bytes <= 0) return {};
  std::vector<proc_fdinfo> fds(static_cast<std::size_t>(bytes) / sizeof(proc_fdinfo));
  const int got = proc_pidinfo(pid, PROC_PIDLISTFDS, 0, fds.data(), bytes);
  fds.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(proc_fdinfo) : 0);
  return fds;
}

bool IsSender(const socket_info& socket, const Endpoint& source, const Endpoint& local) {
  if (socket.soi_family != AF_INET || socket.soi_protocol != IPPROTO_UDP ||
      socket.soi_kind != SOCKINFO_IN) {
    return false;
  }
  const in_sockinfo& in = socket.soi_proto.pri_in;
  if ((in.insi_vflag & INI_IPV4) == 0 ||
      ntohs(static_cast<uint16_t>(in.insi_lport)) != source.port) {
    return false;
  }
  const uint32_t bound = ntohl(in.insi_laddr.ina_46.i46a_addr4.s_addr);
  if (bound != source.address && bound != INADDR_ANY) return false;
  if (in.insi_fport == 0) return true;  // unconnected: takes datagrams from anyone
  return ntohs(static_cast<uint16_t>(in.insi_fport)) == local.port &&
         ntohl(in.insi_faddr.ina_46.i46a_addr4.s_addr) == local.address;
}

class LibprocSenderIdentity final : public SenderIdentity {
 public:
  Result<uid_t> OwnerOf(const Endpoint& source, const Endpoint& local) override {
    std::optional<uid_t> owner;
    for (pid_t pid : AllProcesses()) {
      for (const proc_fdinfo& fd : DescriptorsOf(pid)) {
        if (fd.proc_fdtype != PROX_FDTYPE_SOCKET) continue;
        socket_fdinfo info{};
        if (proc_pidfdinfo(pid, fd.proc_fd, PROC_PIDFDSOCKETINFO, &info, sizeof info) !=
                static_cast<int>(sizeof info) ||
            !IsSender(info.psi, source, local)) {
          continue;
        }
        // The socket's owner is the credential it was created with, not the process's.
        const uid_t uid = info.psi.soi_stat.vst_uid;
        if (owner && *owner != uid)
          return Fail("several owners of UDP sockets at " + ToString(source));
        owner = uid;
      }
    }
    if (!owner) return Fail("no UDP socket at " + ToString(source));
    return *owner;
  }
};

}  // namespace

std::shared_ptr<SenderIdentity> SystemSenderIdentity() {
  return std::make_shared<LibprocSenderIdentity>();
}

}  // namespace tellora::plugin::uiserver
