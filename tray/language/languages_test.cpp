#include "tray/language/languages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tray/language/translate.h"

namespace tellora::tray::language {
namespace {

using ::testing::ElementsAreArray;

Environment Fake(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> const char* {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(PreferredLanguages, ReadsTheEnvironmentAsGettextDoes) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::vector<std::string> languages;
  };
  const Case cases[] = {
      {{}, {}},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, {"sr_RS"}},
      {{{"LANG", "ja"}}, {"ja"}},
      // The first set of LC_ALL, LC_MESSAGES, LANG is the locale.
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES"}}, {"es_ES"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, {"de_DE"}},
      // LANGUAGE leads, each entry once.
      {{{"LANGUAGE", "ar:fr_CA:de"}, {"LANG", "de_DE.UTF-8"}}, {"ar", "fr_CA", "de", "de_DE"}},
      {{{"LANGUAGE", "de::de:"}}, {"de"}},
      // The C locale asks for the source texts, whatever LANGUAGE says.
      {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {"en"}},
      {{{"LANGUAGE", "de"}, {"LC_ALL", "POSIX"}}, {"en"}},
      // What is no language name is skipped, never used to build a file name.
      {{{"LANGUAGE", "../../etc/x:DE:d:toolong"}, {"LANG", "it_it"}}, {"it"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    EXPECT_THAT(PreferredLanguages(Fake(c.environment)), ElementsAreArray(c.languages)) << shown;
  }
}

TEST(ChooseLanguage, TakesTheFirstPreferenceTheTraySpeaks) {
  const std::vector<std::string> shipped = {"ar", "de", "es", "fr", "ja", "pt_BR"};
  struct Case {
    std::vector<std::string> preferred;
    std::string chosen;
  };
  const Case cases[] = {
      {{}, "en"},
      {{"de_AT"}, "de"},
      {{"pt_BR"}, "pt_BR"},
      {{"pt_PT"}, "en"},
      {{"ru", "fr_CA", "de"}, "fr"},
      // English is spoken without a translation: preferring it over German means English.
      {{"en_GB", "de"}, "en"},
      {{"nl", "sv"}, "en"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLanguage(c.preferred, shipped), c.chosen)
        << ::testing::PrintToString(c.preferred);
  }
}

TEST(Translate, UsesTheInstalledLookupElseTheSource) {
  EXPECT_EQ(Translate("Ctx", "Copy"), "Copy");
  SetTextLookup([](const char* context, const char* source) {
    return std::string(context) == "Ctx" ? "Kopieren" : source;
  });
  EXPECT_EQ(Translate("Ctx", "Copy"), "Kopieren");
  EXPECT_EQ(Translate("Other", "Copy"), "Copy");
  // Readers on other threads see a whole lookup while it is replaced.
  std::jthread reader([] {
    for (int i = 0; i < 1000; ++i) {
      const std::string text = Translate("Ctx", "Copy");
      ASSERT_TRUE(text == "Kopieren" || text == "Copy") << text;
    }
  });
  SetTextLookup(nullptr);
  reader.join();
  EXPECT_EQ(Translate("Ctx", "Copy"), "Copy");
}

}  // namespace
}  // namespace tellora::tray::language
