// Where a user's tray writes its log: in that user's own folders, which no other user can
// write to, so nobody else can read the log, put a file of theirs in its place or make the
// tray wait on a FIFO there.
//   Linux: $XDG_STATE_HOME/tellora/, or ~/.local/state/tellora/ when XDG_STATE_HOME is unset
//          or not an absolute path (as the XDG base directory rules say);
//   macOS: ~/Library/Logs/Tellora/.
// Thread-safety: a pure function.
#pragma once

#include <string>
#include <string_view>

namespace tellora::tray::app {

inline constexpr char kTrayLogFileName[] = "platform_tellora_tray.log";

// The log file of the tray of the user whose home folder is `homeFolder`; `stateHome` is that
// user's XDG_STATE_HOME, empty when unset (only Linux reads it).
std::string TrayLogFile(std::string_view homeFolder, std::string_view stateHome);

}  // namespace tellora::tray::app
