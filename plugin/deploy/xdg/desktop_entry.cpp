// The text of the autostart desktop entry and the quoting of its Exec value.
#include <string_view>

#include "plugin/deploy/xdg/xdg_autostart.h"

namespace tellora::plugin::deploy {

namespace {

// Characters that make a command-line argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters escaped with a backslash inside quotes.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// The argument with field codes ruled out: a literal '%' is written "%%".
std::string withoutFieldCodes(const std::string& argument) {
  std::string text;
  for (char c : argument) {
    text += c;
    if (c == '%') text += '%';
  }
  return text;
}

std::string quotedArgument(const std::string& argument) {
  if (argument.find_first_of(kReserved) == std::string::npos &&
      argument.find('\r') == std::string::npos) {
    return argument;
  }
  std::string text = "\"";
  for (char c : argument) {
    if (kEscapedInQuotes.find(c) != std::string_view::npos) text += '\\';
    text += c;
  }
  return text + '"';
}

// The string escapes of a desktop entry value, which readers undo before the quoting.
std::string escapedValue(const std::string& value) {
  std::string text;
  for (char c : value) {
    switch (c) {
      case '\\':
        text += "\\\\";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\r':
        text += "\\r";
        break;
      default:
        text += c;
    }
  }
  return text;
}

}  // namespace

Result<std::string> execValueFor(const std::string& program) {
  if (program.empty()) return Fail("no program for the Exec key");
  if (program.find('=') != std::string::npos) {
    return Fail("the program path " + program + " holds '=', which an Exec key cannot name");
  }
  for (char c : program) {
    if (isControl(c) && c != '\n' && c != '\t' && c != '\r') {
      return Fail("the program path holds a control character an Exec key cannot carry");
    }
  }
  return escapedValue(quotedArgument(withoutFieldCodes(program)));
}

Result<std::string> autostartDesktopEntry(const std::string& program) {
  Result<std::string> exec = execValueFor(program);
  if (!exec) return Fail(exec.error());
  std::string entry = "[Desktop Entry]\nType=Application\nName=Tellora Tray\n";
  entry += "Exec=" + *exec + "\n";
  entry += "Terminal=false\nX-GNOME-Autostart-enabled=true\nNoDisplay=true\n";
  return entry;
}

}  // namespace tellora::plugin::deploy
