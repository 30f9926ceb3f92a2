// Header fields of a request or response: each name holds an ordered list of values. Names are
// compared exactly; the HTTP transport hands incoming names over in canonical capitalisation.
//
// Thread-safety: a value type; concurrent reads are safe, writes need outside locking.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace tellora::protocol {

using HeaderKey = std::string;

// The header names this system reads or writes, spelled as on the wire.
inline constexpr char kBrokerPath[] = "Vantrel-Plugin-Broker-Path";
inline constexpr char kPersistData[] = "Vantrel-Plugin-Persist-Data";
inline constexpr char kEventId[] = "Vantrel-Plugin-Event-Id";
inline constexpr char kErrorCode[] = "Vantrel-Plugin-Error-Code";
inline constexpr char kRequestId[] = "X-Request-Id";
inline constexpr char kContentType[] = "Content-Type";
inline constexpr char kUserAgent[] = "User-Agent";
inline constexpr char kShutdownReason[] = "Agent-Shutdown-Reason";

class Headers {
 public:
  using Map = std::map<HeaderKey, std::vector<std::string>>;
  using key_type = Map::key_type;
  using mapped_type = Map::mapped_type;
  using value_type = Map::value_type;
  using const_iterator = Map::const_iterator;

  Headers() = default;
  Headers(std::initializer_list<value_type> fields) : fields_(fields) {}

  // The first value under `key`, or "" when there is none.
  std::string GetKeyValue(const HeaderKey& key) const;
  // Every value under `key`, in order; empty when there is none.
  std::vector<std::string> GetKeyValues(const HeaderKey& key) const;
  // Each replaces whatever `key` held.
  void SetKeyValue(const HeaderKey& key, std::string value);
  void SetKeyValues(const HeaderKey& key, std::vector<std::string> values);
  // Appends one value after those `key` already holds.
  void AddKeyValue(const HeaderKey& key, std::string value);

  bool Has(const HeaderKey& key) const { return fields_.count(key) != 0; }
  void Erase(const HeaderKey& key) { fields_.erase(key); }
  bool empty() const { return fields_.empty(); }
  std::size_t size() const { return fields_.size(); }

  // Iteration in name order (byte order of the names).
  const_iterator begin() const { return fields_.begin(); }
  const_iterator end() const { return fields_.end(); }
  const Map& map() const { return fields_; }

  bool operator==(const Headers&) const = default;

 private:
  Map fields_;
};

}  // namespace tellora::protocol
