// The reader of macOS's routing table dump (sysctl CTL_NET, PF_ROUTE, NET_RT_DUMP): a run of
// route messages, each an rt_msghdr followed by the socket addresses its rtm_addrs bits name.
// The layout is written out here rather than taken from <net/route.h> so the reader can be
// tested on any platform; it is that of the 64-bit macOS kernels (little-endian).
// Thread-safety: pure function.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo {

// The destination and gateway of every route message in `dump` (of other message versions:
// skipped). A destination or gateway that is not an IPv4 or IPv6 address (a link address)
// is left empty. A message that claims more bytes than there are is an error.
Result<std::vector<Route>> parseRouteDump(std::span<const std::uint8_t> dump);

}  // namespace tellora::tray::sysinfo
