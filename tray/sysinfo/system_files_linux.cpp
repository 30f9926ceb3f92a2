/*
 * Reads the Linux facts from text files under /proc, /sys and /etc. The read functions join a path
 * to the given root, load the whole file with readText and pass the text to parsers that touch no
 * files, such as osVersionFromRelease and physicalMountPoints. Uptime, memory and partitions
 * return an error when their file can't be read, while the OS version, computer model and
 * processor fall back to empty text.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "tray/sysinfo/files_linux.h"
#include "tray/sysinfo/text.h"

namespace tellora::tray::sysinfo::linuxfiles {

namespace {

// An os-release value without its shell quoting.
std::string unquote(std::string_view value) {
  // Quotes are stripped only as a matching pair; the size check keeps a lone quote from counting
  // as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash gives way to the character after it, so a\"b becomes a"b; one at the very end is
    // kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

std::string osReleaseValue(const std::string& osRelease, std::string_view key) {
  std::string value;
  forEachLine(osRelease, [&](std::string_view line) {
    line = trimmed(line);
    // Requiring "=" right after the key keeps VERSION from matching a VERSION_ID line.
    if (!line.starts_with(key) || line.substr(key.size(), 1) != "=") return false;
    value = unquote(line.substr(key.size() + 1));
    return true;
  });
  return value;
}

std::string joinNonEmpty(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// The value after the colon of the first "name : value" line whose name is `name`.
std::string colonField(const std::string& text, std::string_view name) {
  std::string value;
  forEachLine(text, [&](std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != name) return false;
    value = std::string(trimmed(line.substr(colon + 1)));
    return true;
  });
  return value;
}

// A /proc/mounts field with its octal escapes ("\040" for a blank) decoded.
std::string unescapeMountField(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    int code = 0;
    // All three characters after the backslash must be read as octal, which the end pointer
    // confirms; otherwise the backslash is copied as it is. For "\040" the code is 32, a blank,
    // and the loop skips the three digits.
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::from_chars(field.data() + i + 1, field.data() + i + 4, code, 8).ptr ==
            field.data() + i + 4) {
      text += static_cast<char>(code);
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// DMI texts firmware writers leave unfilled; they name nothing.
bool isDmiPlaceholder(std::string_view value) {
  // Entries must be in lower case, since the value is lowered before the lookup.
  static const std::set<std::string> kPlaceholders = {"",
                                                      "to be filled by o.e.m.",
                                                      "default string",
                                                      "system product name",
                                                      "system version",
                                                      "system manufacturer",
                                                      "not specified",
                                                      "not applicable",
                                                      "none",
                                                      "n/a",
                                                      "invalid",
                                                      "type1productconfigid",
                                                      "0123456789",
                                                      "x.x"};
  std::string lower(value);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kPlaceholders.contains(lower);
}

// An unreadable file and a placeholder both come back empty, so callers have one case to handle.
std::string dmiField(const sys::SystemRoot& root, const char* name) {
  std::string path = std::string("/sys/class/dmi/id/") + name;
  std::string value(trimmed(readText(root.Join(path)).value_or("")));
  return isDmiPlaceholder(value) ? "" : value;
}

bool isDiskDevice(std::string_view device) {
  if (!device.starts_with("/dev/")) return false;
  // Loop devices and memory disks also sit under /dev/ but are no physical disks.
  for (std::string_view memoryDisk : {"/dev/loop", "/dev/ram", "/dev/zram"})
    if (device.starts_with(memoryDisk)) return false;
  return true;
}

}  // namespace

Result<std::string> readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open " + path.string());
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, not on `in`, so it yields an empty string and not
  // an error.
  text << in.rdbuf();
  if (in.bad()) return Fail("cannot read " + path.string());
  return text.str();
}

std::string osVersionFromRelease(const std::string& osRelease, const std::string& machine) {
  std::string name = osReleaseValue(osRelease, "PRETTY_NAME");
  if (name.empty())
    name = joinNonEmpty({osReleaseValue(osRelease, "NAME"), osReleaseValue(osRelease, "VERSION")});
  return joinNonEmpty({name, machine});
}

std::string readOSVersion(const sys::SystemRoot& root, const std::string& machine) {
  auto text = readText(root.Join("/etc/os-release"));
  // The second path is tried only if the first can't be read; a readable file without a name
  // doesn't lead here.
  if (!text) text = readText(root.Join("/usr/lib/os-release"));
  return osVersionFromRelease(text.value_or(""), machine);
}

std::string dmiModel(const std::string& productName, const std::string& productVersion) {
  // A version needs a letter to count as a name: "1.0" is dropped, while "Rev B" turns product
  // "Box" into "Box (Rev B)". A version already contained in the product name is not repeated.
  bool named = std::any_of(productVersion.begin(), productVersion.end(),
                           [](unsigned char c) { return std::isalpha(c); });
  if (!named || isDmiPlaceholder(productVersion) ||
      productName.find(productVersion) != std::string::npos) {
    return productName;
  }
  if (productName.empty()) return productVersion;
  return productName + " (" + productVersion + ")";
}

ComputerSystem readComputerSystem(const sys::SystemRoot& root) {
  return {.Model = dmiModel(dmiField(root, "product_name"), dmiField(root, "product_version")),
          .Manufacturer = dmiField(root, "sys_vendor")};
}

std::string readProcessor(const sys::SystemRoot& root) {
  return colonField(readText(root.Join("/proc/cpuinfo")).value_or(""), "model name");
}

Result<std::uint64_t> readUptimeSeconds(const sys::SystemRoot& root) {
  auto text = readText(root.Join("/proc/uptime"));
  if (!text) return Fail(text.error());
  double seconds = 0;
  std::istringstream in(*text);
  // Only the first number is read, and its fraction is cut off: "350.75 1200.10" gives 350. The
  // finite and sign checks come before the cast because converting an out-of-range double to an
  // integer is undefined.
  if (!(in >> seconds) || !std::isfinite(seconds) || seconds < 0)
    return Fail("/proc/uptime: no uptime in \"" + *text + "\"");
  return static_cast<std::uint64_t>(seconds);
}

Result<std::uint64_t> readTotalMemory(const sys::SystemRoot& root) {
  auto text = readText(root.Join("/proc/meminfo"));
  if (!text) return Fail(text.error());
  std::string total = colonField(*text, "MemTotal");
  std::uint64_t kib = 0;
  auto [end, error] = std::from_chars(total.data(), total.data() + total.size(), kib);
  // Parsing stops at the first non-digit, and what remains must be exactly the unit. "2048 kB"
  // passes and gives 2048 * 1024 = 2097152 bytes.
  if (error != std::errc() || trimmed(std::string_view(end, total.data() + total.size())) != "kB")
    return Fail("/proc/meminfo: no MemTotal in kB");
  return kib * 1024;
}

std::vector<std::string> physicalMountPoints(const std::string& mounts) {
  std::vector<std::string> points;
  std::set<std::string> seen;
  forEachLine(mounts, [&](std::string_view line) {
    std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < 2 || !isDiskDevice(fields[0])) return false;
    std::string point = unescapeMountField(fields[1]);
    // The set only filters repeated mount points; the vector keeps them in file order.
    if (seen.insert(point).second) points.push_back(point);
    // False on every path keeps the scan going, as each line may add a mount point.
    return false;
  });
  return points;
}

Result<std::vector<std::string>> readPartitions(const sys::SystemRoot& root) {
  auto text = readText(root.Join("/proc/mounts"));
  if (!text) return Fail(text.error());
  return physicalMountPoints(*text);
}

}  // namespace tellora::tray::sysinfo::linuxfiles
