// The tray's own fixed texts in the user's language.
//
// A fixed text is written in English where it is used, as Translate("Context", "English"), so
// that lupdate (run with -tr-function-alias translate+=Translate) finds it for the translation
// files. The window layer installs the lookup once it has loaded the user's translation; until
// then, and wherever none is installed (the headless layer, tests), the English text is shown.
// Texts from the platform (message titles and texts, the configuration's menu titles, reply
// options) never pass through here.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <functional>
#include <string>

namespace tellora::tray::language {

// The text for `source` in `context`, or `source` itself when there is no translation.
using TextLookup = std::function<std::string(const char* context, const char* source)>;

// Installs the lookup every later Translate uses; an empty one restores English.
void SetTextLookup(TextLookup lookup);

// `source` (English, UTF-8) in the user's language.
std::string Translate(const char* context, const char* source);

}  // namespace tellora::tray::language
