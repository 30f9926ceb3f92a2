/*
 * Checks the desktop entry writer in two ways: against exact Exec texts, and by reading entries
 * back with the independent reader and comparing the program path. Reading undoes the writer's
 * steps in reverse: key lines, string escapes, then quotes and field codes. The last test turns to
 * the reader itself, since a lenient one would hide the writer's mistakes.
 */
#include <gtest/gtest.h>

#include "plugin/deploy/xdg/desktop_entry_reader.h"
#include "plugin/deploy/xdg/xdg_autostart.h"

namespace tellora::plugin::deploy {
namespace {

using test_support::execArguments;
using test_support::KeyValues;
using test_support::readDesktopEntryGroup;
using test_support::unescapeString;

// The program an entry's Exec key names, read back through every rule of the format.
Result<std::vector<std::string>> ProgramOf(const std::string& entry) {
  Result<KeyValues> keys = readDesktopEntryGroup(entry);
  if (!keys) return Fail(keys.error());
  for (const auto& [key, value] : *keys) {
    if (key != "Exec") continue;
    // The string escapes were put on last, so they come off first: \\$ becomes \$, which
    // execArguments then reads as a plain '$'.
    Result<std::string> command = unescapeString(value);
    if (!command) return Fail(command.error());
    return execArguments(*command);
  }
  return Fail("no Exec key");
}

TEST(DesktopEntryTest, HoldsTheAutostartKeys) {
  Result<std::string> entry = autostartDesktopEntry("/opt/Tellora/tellora-tray");
  ASSERT_TRUE(entry) << entry.error().Text();
  // The reader skips blank and comment lines ahead of the group, so the exact first line is
  // checked separately.
  EXPECT_TRUE(entry->starts_with("[Desktop Entry]\n"));
  Result<KeyValues> keys = readDesktopEntryGroup(*entry);
  ASSERT_TRUE(keys) << keys.error().Text();
  EXPECT_EQ(*keys, (KeyValues{{"Type", "Application"},
                              {"Name", "Tellora Tray"},
                              {"Exec", "/opt/Tellora/tellora-tray"},
                              {"Terminal", "false"},
                              {"X-GNOME-Autostart-enabled", "true"},
                              {"NoDisplay", "true"}}));
}

// The Exec value as it stands in the file: the format's own examples for '\' and '$'
// (four backslashes, "\\$") are what a careless writer gets wrong.
TEST(DesktopEntryTest, QuotesTheProgramOnlyWhenNeeded) {
  struct Case {
    std::string program, exec;
  };
  // Quoting comes before the string escapes, so one backslash becomes two inside the quotes and
  // four in the file, while '$' becomes \$ and then \\$. A tab only forces the quotes and is then
  // written as \t, with a single backslash. An apostrophe or ';' needs quotes but no backslash.
  const std::vector<Case> cases{
      {"/opt/Tellora/tellora-tray", "/opt/Tellora/tellora-tray"},
      {"/opt/100%/tray", "/opt/100%%/tray"},
      {"/opt/%U/tray", "/opt/%%U/tray"},
      {"/opt/My Apps/tray", "\"/opt/My Apps/tray\""},
      {"/opt/a$b", R"("/opt/a\\$b")"},
      {"/opt/a`id`", R"("/opt/a\\`id\\`")"},
      {R"(/opt/a\b)", R"("/opt/a\\\\b")"},
      {R"(/opt/say "hi")", R"("/opt/say \\"hi\\"")"},
      {"/opt/it's", "\"/opt/it's\""},
      {"/opt/a;b", "\"/opt/a;b\""},
      {"/opt/tab\there", R"("/opt/tab\there")"},
      {"/opt/line\nend", R"("/opt/line\nend")"},
      {"/opt/Téllora/tray", "/opt/Téllora/tray"},
  };
  for (const Case& c : cases) EXPECT_EQ(execValueFor(c.program), c.exec) << c.program;
}

TEST(DesktopEntryTest, ProgramPathsRoundTripExactly) {
  // The '%' at the end of a path must come out as "%%", since the reader takes a lone one for a
  // field code. Leading spaces survive because they force quotes, and the reader drops only spaces
  // ahead of the opening quote.
  for (const std::string program : {
           "/opt/Tellora/tellora-tray",
           "/opt/My Apps/Tellora Tray/tray",
           R"(/opt/"quoted" and 'single'/tray)",
           "/opt/$HOME/${USER}/$(rm -rf ~)/tray",
           "/opt/`id`/tray",
           R"(/opt/back\slash\\twice\)",
           "/opt/100%/%U %f %%/tray%",
           "/opt/~user/a|b&c;d>e<f*g?h#i(j)",
           "/opt/tab\tnew\nline\rreturn",
           "  /opt/leading spaces",
           "/opt/Téllora/トレイ",
       }) {
    Result<std::string> entry = autostartDesktopEntry(program);
    ASSERT_TRUE(entry) << program;
    Result<std::vector<std::string>> arguments = ProgramOf(*entry);
    ASSERT_TRUE(arguments) << program << ": " << arguments.error().Text() << "\n" << *entry;
    EXPECT_EQ(*arguments, std::vector<std::string>{program}) << *entry;
  }
}

TEST(DesktopEntryTest, RefusesProgramsNoExecKeyCanName) {
  // The length 7 keeps the NUL and the 'x' behind it; without it the string would end at "/opt/",
  // which is accepted.
  for (const std::string& program : {std::string(), std::string("/opt/a=b/tray"),
                                     std::string("/opt/bell\a"), std::string("/opt/\0x", 7)}) {
    EXPECT_FALSE(execValueFor(program)) << program;
    EXPECT_FALSE(autostartDesktopEntry(program)) << program;
  }
}

// The reader is the yardstick of the tests above, so it must reject what a reader
// following the format would not take as one plain argument.
TEST(DesktopEntryReaderTest, RejectsWhatIsNotOnePlainArgument) {
  // In order: a bare '$', an unescaped '$' in quotes, a backslash before 'b', an unclosed quote, a
  // field code, a lone '%' at the end, text after the closing quote, and a bare apostrophe.
  for (const char* command : {"/opt/a$b", "\"/opt/a$b\"", "\"/opt/a\\b\"", "\"/opt/a", "/opt/%U",
                              "/opt/a%", "\"/opt/a\"b", "/opt/a'b"}) {
    EXPECT_FALSE(execArguments(command)) << command;
  }
  EXPECT_FALSE(unescapeString(R"(a\qb)"));
  EXPECT_FALSE(readDesktopEntryGroup("Type=Application\n"));
  EXPECT_FALSE(readDesktopEntryGroup("[Desktop Entry]\nType=Application\nType=Link\n"));
  // Only the final line end is missing here.
  EXPECT_FALSE(readDesktopEntryGroup("[Desktop Entry]\nType=Application"));
}

}  // namespace
}  // namespace tellora::plugin::deploy
