// Readers of the macOS tools' outputs: the hardware profile ("system_profiler
// SPHardwareDataType") and a DHCP packet ("ipconfig getpacket <interface>"). They are plain
// text functions so that any platform can test them on captured outputs.
// Thread-safety: pure functions (getProcessor calls `brandString` on the caller's thread).
#pragma once

#include <functional>
#include <string>

#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo {

// The rest of the first line that contains `fieldName`, after the field name and the one
// blank that follows it; empty when no line contains it.
std::string getSPHardwareDataTypeField(const std::string& hardwareProfile,
                                       const std::string& fieldName);

// The first line that contains both `fieldName` and `flag`, from `offset` characters after
// the first `flag` to the end of the line; empty when there is none.
std::string getDataTypeField(const std::string& text, const std::string& fieldName,
                             const std::string& flag, std::size_t offset);

// The profile's "Chip:" field; when it has none, what `brandString` gives (called only then).
std::string getProcessor(const std::string& hardwareProfile,
                         const std::function<std::string()>& brandString);

// From a DHCP packet: the first server of "domain_name_server" (the text after "{" up to the
// first "," or, without one, up to "}") and the text after "server_identifier"'s ": ".
DnsDhcpServers parseDnsDhcpServerInfo(const std::string& packet);

}  // namespace tellora::tray::sysinfo
