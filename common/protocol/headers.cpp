/*
 * Lookups copy values out and leave the map as it was, while the three writers go through
 * operator[], which creates a missing name first.
 */
#include "common/protocol/headers.h"

namespace tellora::protocol {

std::string Headers::GetKeyValue(const HeaderKey& key) const {
  auto found = fields_.find(key);
  // A name can be present with an empty list, where front() would be undefined.
  if (found == fields_.end() || found->second.empty()) return "";
  return found->second.front();
}

std::vector<std::string> Headers::GetKeyValues(const HeaderKey& key) const {
  auto found = fields_.find(key);
  return found == fields_.end() ? std::vector<std::string>{} : found->second;
}

void Headers::SetKeyValue(const HeaderKey& key, std::string value) {
  fields_[key] = {std::move(value)};
}

void Headers::SetKeyValues(const HeaderKey& key, std::vector<std::string> values) {
  fields_[key] = std::move(values);
}

void Headers::AddKeyValue(const HeaderKey& key, std::string value) {
  fields_[key].push_back(std::move(value));
}

}  // namespace tellora::protocol
