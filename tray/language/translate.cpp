#include "tray/language/translate.h"

#include <memory>
#include <mutex>

namespace tellora::tray::language {

namespace {

std::mutex lookupLock;
std::shared_ptr<const TextLookup> installedLookup;

std::shared_ptr<const TextLookup> CurrentLookup() {
  std::lock_guard lock(lookupLock);
  return installedLookup;
}

}  // namespace

void SetTextLookup(TextLookup lookup) {
  auto installed = lookup ? std::make_shared<const TextLookup>(std::move(lookup)) : nullptr;
  std::lock_guard lock(lookupLock);
  installedLookup = std::move(installed);
}

std::string Translate(const char* context, const char* source) {
  // The lookup runs outside the lock: it may take the window layer's own locks.
  const std::shared_ptr<const TextLookup> lookup = CurrentLookup();
  return lookup ? (*lookup)(context, source) : std::string(source);
}

}  // namespace tellora::tray::language
