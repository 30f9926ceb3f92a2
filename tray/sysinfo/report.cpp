/*
 * Builds the system information as key and value rows under Device, System and Network headings.
 * Report pulls facts through the SystemFacts interface and appends rows as it goes, so the order
 * of the calls is the order of the rows. A fact that can't be read doesn't stop the report: its
 * row is left out or stays empty, and uptime, memory and routing failures are also logged under
 * one transaction id.
 */
#include <optional>
#include <string>
#include <utility>

#include "common/format/format.h"
#include "tray/common/transaction_id.h"
#include "tray/language/translate.h"
#include "tray/sysinfo/address.h"
#include "tray/sysinfo/sysinfo.h"

namespace tellora::tray::sysinfo {

namespace {

using config::KeyValue;
using language::Translate;
using Rows = std::vector<KeyValue>;

// Volumes smaller than this are not worth a row.
constexpr std::uint64_t kLargestTinyVolume = 0xFFFFF;

// One report: its facts, rows and the transaction id of its log lines.
class Report {
 public:
  Report(SystemFacts& facts, log::LogPtr log)
      : facts_(facts), log_(std::move(log)), txn_(GetTransactionID()) {}

  // Call it once: the rows are moved out, and a second call would ask for the facts again.
  Rows Build() {
    addDeviceRows();
    addSystemRows();
    add("##" + Translate("SystemInformation", "Network"), "");
    fillNetworkInfo();
    return std::move(rows_);
  }

 private:
  void add(std::string key, std::string value) {
    rows_.push_back({std::move(key), std::move(value)});
  }

  template <class... A>
  void logError(std::string_view code, log::Format format, const A&... args) {
    // The log may be null, in which case failures go unreported.
    if (log_) log_->Error(txn_, code, format, args...);
  }

  void addDeviceRows() {
    add("##" + Translate("SystemInformation", "Device"), "");
    if (auto host = facts_.HostName()) add(Translate("SystemInformation", "Computer Name:"), *host);
    if (auto login = facts_.LoginName()) {
      // CORP\jane gives the domain CORP, while the user name row keeps the whole login name.
      // Without a backslash there is no domain row.
      std::size_t backslash = login->find('\\');
      if (backslash != std::string::npos)
        add(Translate("SystemInformation", "Domain:"), login->substr(0, backslash));
      add(Translate("SystemInformation", "Username:"), *login);
    }
    add(Translate("SystemInformation", "Operating System:"), facts_.OSVersion());
  }

  void addSystemRows() {
    add("##" + Translate("SystemInformation", "System"), "");
    ComputerSystem computer = facts_.ComputerInfo();
    add(Translate("SystemInformation", "Manufacturer"), computer.Manufacturer);
    add(Translate("SystemInformation", "Model"), computer.Model);
    add(Translate("SystemInformation", "Uptime:"), getUptime());
    add(Translate("SystemInformation", "Processor:"), facts_.Processor());
    // Read once for both rows, so a failure is logged once.
    std::string memory = getSystemMemory();
    add(Translate("SystemInformation", "Physical Memory (in GB):"), memory);
    add(Translate("SystemInformation", "Virtual Memory (in GB):"), memory);
    auto partitions = facts_.Partitions();
    if (!partitions) return;
    for (const std::string& mountPoint : *partitions) {
      if (mountPoint.empty()) continue;
      std::string volume = getVolumeInfo(mountPoint);
      if (!volume.empty()) add(Translate("SystemInformation", "DiskVolumes:"), volume);
    }
  }

  std::string getUptime() {
    auto seconds = facts_.UptimeSeconds();
    if (!seconds) {
      logError("GetUpTimeFailed", "error getting upTime %+v", seconds.error());
      return "";
    }
    std::uint64_t n = *seconds;
    // The seconds left over are dropped: 90061 gives 1 day, 25 % 24 = 1 hour and 1501 % 60 = 1
    // minute.
    return fmt::Sprintf(Translate("SystemInformation", "%d days, %d hours, %d minutes"), n / 86400,
                        (n / 3600) % 24, (n / 60) % 60);
  }

  std::string getSystemMemory() {
    auto bytes = facts_.TotalMemoryBytes();
    if (!bytes) {
      logError("GetSystemMemoryFailed", "error in getting system memory %+v", bytes.error());
      return "";
    }
    // The shift divides by 2^30 and rounds down, so a total just under 16 GiB shows as 15.
    return std::to_string(*bytes >> 30);
  }

  std::string getVolumeInfo(const std::string& mountPoint) {
    auto usage = facts_.Usage(mountPoint);
    // A total must reach 0x100000 bytes, so the shift by 20 below gives at least 1. A volume whose
    // usage can't be read is skipped the same way, without a log line.
    if (!usage || usage->Total <= kLargestTinyVolume) return "";
    return fmt::Sprintf(Translate("SystemInformation", "%v (Total=%vmb Free=%vmb)"), mountPoint,
                        usage->Total >> 20, usage->Free >> 20);
  }

  std::optional<Ipv4> getGatewayAddress() {
    auto routes = facts_.Routes();
    if (!routes) {
      logError("GetGatewayAddressFailed", "error getting gatway address %+v", routes.error());
      return std::nullopt;
    }
    return selectDefaultGateway(*routes);
  }

  void fillNetworkInfo() {
    // Read once, before the interfaces, so an unreadable routing table is logged once even if
    // there are no interfaces to show.
    std::optional<Ipv4> gateway = getGatewayAddress();
    auto interfaces = facts_.Interfaces();
    if (!interfaces) return;
    for (const NetworkInterface& networkInterface : *interfaces) {
      add(Translate("SystemInformation", "Name:"), networkInterface.Name);
      if (!networkInterface.HardwareAddress.empty())
        add(Translate("SystemInformation", "MAC Address:"),
            hardwareAddressText(networkInterface.HardwareAddress));
      for (const InterfaceAddress& address : networkInterface.Addresses)
        addAddressRows(networkInterface.Name, address, gateway);
      // A blank row closes each interface, even one without addresses.
      add("", "");
    }
  }

  void addAddressRows(const std::string& interfaceName, const InterfaceAddress& address,
                      const std::optional<Ipv4>& gateway) {
    IpBytes mask = address.Mask ? *address.Mask : defaultMask(address.Ip);
    std::string ip = ipText(address.Ip);
    add(Translate("SystemInformation", "IP:"), ip);
    if (isIpv4Text(ip)) {
      add(Translate("SystemInformation", "Netmask:"), netmaskText(mask));
      // ipBelongsToNet must be false for an empty gateway, because the row dereferences it.
      if (ipBelongsToNet(address.Ip, mask, gateway))
        add(Translate("SystemInformation", "Gateway:"),
            ipText(IpBytes(gateway->begin(), gateway->end())));
    }
    // Queried per address rather than per interface, so the rows repeat for each address.
    DnsDhcpServers servers = facts_.DnsDhcpServerInfo(interfaceName);
    if (!servers.Dns.empty()) add(Translate("SystemInformation", "DNS Server:"), servers.Dns);
    if (!servers.Dhcp.empty()) add(Translate("SystemInformation", "DHCP Server:"), servers.Dhcp);
  }

  // Held by reference, so the facts must outlive the report.
  SystemFacts& facts_;
  log::LogPtr log_;
  std::string txn_;
  Rows rows_;
};

}  // namespace

std::vector<config::KeyValue> BuildSystemInfo(SystemFacts& facts, const log::LogPtr& log) {
  return Report(facts, log).Build();
}

std::vector<config::KeyValue> BuildSystemInfo(const log::LogPtr& log) {
  // The facts live until the rows are returned, which is long enough since the rows hold their own
  // strings.
  std::unique_ptr<SystemFacts> facts = NewSystemFacts();
  return BuildSystemInfo(*facts, log);
}

}  // namespace tellora::tray::sysinfo
