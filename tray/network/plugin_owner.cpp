/*
 * Asks the lookup who owns the plugin's socket and accepts root or the tray's user. Any other
 * owner gives an error wrapped around a fixed text, by which IsNotThePlugin tells a refusal from a
 * failed lookup.
 */
#include "tray/network/plugin_owner.h"

#include <string>
#include <utility>

namespace tellora::tray::network {

namespace {

constexpr uid_t kRootUid = 0;
constexpr std::string_view kNotThePlugin = "not the plugin";

}  // namespace

PluginOwnerCheck::PluginOwnerCheck(std::shared_ptr<peer::UdpOwners> owners, uid_t trayUser)
    : owners_(std::move(owners)), trayUser_(trayUser) {}

Status PluginOwnerCheck::Check(const peer::Endpoint& plugin, const peer::Endpoint& tray) const {
  const Result<uid_t> owner = owners_->OwnerOf(plugin, tray);
  if (!owner) return Fail(Error::Wrap(owner.error(), "check the plugin at " + ToString(plugin)));
  if (*owner == kRootUid || *owner == trayUser_) return {};
  return Fail(Error::Wrap(Error(std::string(kNotThePlugin)),
                          ToString(plugin) + " belongs to uid " + std::to_string(*owner)));
}

// Walks the whole cause chain, so further wrapping leaves a refusal recognisable.
bool IsNotThePlugin(const Error& error) {
  for (const Error* e = &error; e != nullptr; e = e->Cause()) {
    if (e->Text() == kNotThePlugin) return true;
  }
  return false;
}

}  // namespace tellora::tray::network
