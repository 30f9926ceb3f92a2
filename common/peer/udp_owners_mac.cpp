// The owner of a UDP socket from the kernel's table of UDP sockets, the one netstat reads
// (sysctl net.inet.udp.pcblist64): it gives every socket's addresses and its owner's uid to
// any user. libproc would show the descriptors of other users' processes to root only, and
// the tray asks as its user about a socket of root's.
//
// The lookup picks the socket the kernel would deliver `peer`'s datagrams to: bound at the
// socket's address or at any address, connected to `peer` or not, the most specific first.
// Two equally specific ones with different owners are refused rather than guessed between.
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/in_pcb.h>
#include <sys/socketvar.h>
#include <sys/sysctl.h>
#include <sys/types.h>

#include <optional>
#include <vector>

#include "common/peer/udp_owners.h"
#include "common/system/system_error.h"

namespace tellora::peer {

namespace {

constexpr const char* kUdpTable = "net.inet.udp.pcblist64";
constexpr int kReadAttempts = 3;  // the table may grow between asking its size and reading it

Result<std::vector<char>> ReadUdpTable() {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    std::size_t size = 0;
    if (::sysctlbyname(kUdpTable, nullptr, &size, nullptr, 0) != 0) {
      return Fail(sys::SystemError("read", kUdpTable, errno));
    }
    std::vector<char> table(size + size / 4 + sizeof(xinpgen));
    size = table.size();
    if (::sysctlbyname(kUdpTable, table.data(), &size, nullptr, 0) == 0) {
      table.resize(size);
      return table;
    }
    if (errno != ENOMEM) return Fail(sys::SystemError("read", kUdpTable, errno));
  }
  return Fail(std::string("read ") + kUdpTable + ": the table keeps growing");
}

// How specifically `pcb` takes what `peer` sends to `socket`, as the kernel ranks its
// sockets; -1 when it does not take it at all.
int Match(const xinpcb64& pcb, const Endpoint& socket, const Endpoint& peer) {
  if ((pcb.inp_vflag & INP_IPV4) == 0 || ntohs(pcb.inp_lport) != socket.port) return -1;
  const std::uint32_t bound = ntohl(pcb.inp_dependladdr.inp46_local.ia46_addr4.s_addr);
  if (bound != INADDR_ANY && bound != socket.address) return -1;
  int score = bound == INADDR_ANY ? 0 : 1;
  if (pcb.inp_fport != 0) {  // connected: takes datagrams from its peer only
    const std::uint32_t remote = ntohl(pcb.inp_dependfaddr.inp46_foreign.ia46_addr4.s_addr);
    if (ntohs(pcb.inp_fport) != peer.port || remote != peer.address) return -1;
    score += 2;
  }
  return score;
}

class PcbListUdpOwners final : public UdpOwners {
 public:
  Result<uid_t> OwnerOf(const Endpoint& socket, const Endpoint& peer) override {
    auto table = ReadUdpTable();
    if (!table) return Fail(table.error());
    const char* const end = table->data() + table->size();
    if (table->size() < sizeof(xinpgen)) return Fail(std::string(kUdpTable) + ": short table");
    int best = -1;
    std::optional<uid_t> owner;
    bool ambiguous = false;
    // A header record, one record per socket, and a closing header record.
    const char* at = table->data() + reinterpret_cast<const xinpgen*>(table->data())->xig_len;
    while (at + sizeof(xinpgen) <= end) {
      const auto* record = reinterpret_cast<const xinpgen*>(at);
      if (record->xig_len <= sizeof(xinpgen) || at + record->xig_len > end) break;
      const auto* pcb = reinterpret_cast<const xinpcb64*>(at);
      const int score = record->xig_len >= sizeof(xinpcb64) ? Match(*pcb, socket, peer) : -1;
      const uid_t uid = pcb->xi_socket.so_uid;
      if (score > best) {
        best = score;
        owner = uid;
        ambiguous = false;
      } else if (score == best && score >= 0 && owner != uid) {
        ambiguous = true;
      }
      at += record->xig_len;
    }
    if (!owner) return Fail("no UDP socket at " + ToString(socket));
    if (ambiguous) return Fail("several owners of UDP sockets at " + ToString(socket));
    return *owner;
  }
};

}  // namespace

std::shared_ptr<UdpOwners> SystemUdpOwners() { return std::make_shared<PcbListUdpOwners>(); }

}  // namespace tellora::peer
