/*
 * Extracts single values from tool output by scanning it line by line and cutting the text after a
 * marker. The callback given to forEachLine returns true to stop, so the first matching line
 * decides, even if its value is empty. A missing field is an empty string, not an error, and
 * getProcessor relies on that to choose its fallback.
 */
#include "tray/sysinfo/fields.h"

#include <string_view>

#include "tray/sysinfo/text.h"

namespace tellora::tray::sysinfo {

namespace {

// The line from `start` to its end; empty when `start` lies beyond it.
std::string tail(std::string_view line, std::size_t start) {
  // substr throws when the start exceeds the size, which a field name at the very end of a line
  // would cause.
  return start < line.size() ? std::string(line.substr(start)) : std::string();
}

std::string firstDnsServer(const std::string& list) {
  std::size_t end = list.find(',');
  if (end == std::string::npos) end = list.find('}');
  return end == std::string::npos ? std::string() : list.substr(0, end);
}

}  // namespace

std::string getSPHardwareDataTypeField(const std::string& hardwareProfile,
                                       const std::string& fieldName) {
  std::string value;
  forEachLine(hardwareProfile, [&](std::string_view line) {
    std::size_t at = line.find(fieldName);
    if (at == std::string_view::npos) return false;
    // For "Chip: Apple M2" the value starts at 0 + 5 + 1 = 6.
    value = tail(line, at + fieldName.size() + 1);
    return true;
  });
  return value;
}

std::string getDataTypeField(const std::string& text, const std::string& fieldName,
                             const std::string& flag, std::size_t offset) {
  std::string value;
  forEachLine(text, [&](std::string_view line) {
    if (line.find(fieldName) == std::string_view::npos) return false;
    std::size_t at = line.find(flag);
    if (at == std::string_view::npos) return false;
    value = tail(line, at + offset);
    return true;
  });
  return value;
}

std::string getProcessor(const std::string& hardwareProfile,
                         const std::function<std::string()>& brandString) {
  std::string chip = getSPHardwareDataTypeField(hardwareProfile, "Chip:");
  return chip.empty() && brandString ? brandString() : chip;
}

DnsDhcpServers parseDnsDhcpServerInfo(const std::string& packet) {
  // Offset 1 skips the "{" itself, offset 2 skips ": ".
  return {firstDnsServer(getDataTypeField(packet, "domain_name_server", "{", 1)),
          getDataTypeField(packet, "server_identifier", ":", 2)};
}

}  // namespace tellora::tray::sysinfo
