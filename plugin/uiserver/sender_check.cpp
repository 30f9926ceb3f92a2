/*
 * Decides in a fixed order: the source address, the owner of the sending socket, root, then the
 * uid of the named user; the first check that fails returns its Refusal. The owner is thus looked
 * up only for loopback sources, and the user only for owners other than root. No state is kept
 * here, and both lookups belong to the caller.
 */
#include "plugin/uiserver/sender_check.h"

#include "common/format/format.h"

namespace tellora::plugin::uiserver {

namespace {

constexpr uid_t kRootUid = 0;

tl::unexpected<Refusal> Refuse(std::string sender, std::string reason) {
  return tl::unexpected<Refusal>(Refusal{std::move(sender), Error(std::move(reason))});
}

std::string AddressOf(const Endpoint& source) {
  const std::string text = ToString(source);
  return text.substr(0, text.rfind(':'));
}

}  // namespace

tl::expected<void, Refusal> CheckSender(SenderIdentity& senders, UserDirectory& users,
                                        const Endpoint& source, const Endpoint& local,
                                        const std::string& userName) {
  if (source.address != kLoopbackAddress) {
    return Refuse(AddressOf(source), fmt::Sprintf("request for user %q from %s, not from 127.0.0.1",
                                                  userName, ToString(source)));
  }
  const auto owner = senders.OwnerOf(source, local);
  if (!owner) {
    return Refuse(AddressOf(source),
                  fmt::Sprintf("request for user %q from %s with no known owner: %s", userName,
                               ToString(source), owner.error().Text()));
  }
  // Comes before the name is looked up, so root may name an unknown or empty user.
  if (*owner == kRootUid) return {};
  const std::string sender = fmt::Sprintf("uid %d", *owner);
  const auto uid = users.UidOf(userName);
  if (!uid) {
    return Refuse(sender, fmt::Sprintf("request for user %q from uid %d: %s", userName, *owner,
                                       uid.error().Text()));
  }
  if (*uid != *owner) {
    return Refuse(sender,
                  fmt::Sprintf("request for user %q (uid %d) from uid %d", userName, *uid, *owner));
  }
  return {};
}

}  // namespace tellora::plugin::uiserver
