/*
 * Checks the ticket form's content rules one at a time, then the combined check that applies them
 * in order. Most tests are tables of an input and its expected answer, run with EXPECT so that a
 * wrong row is reported and the later rows still run. Two tests go beyond short inputs: addresses
 * at and past the length bound, and long multi-byte texts for the markup scan.
 */
#include "tray/common/validators.h"

#include <gtest/gtest.h>

#include <string>

namespace tellora::tray {
namespace {

// Owns its text: some rows are built from temporary strings, which a view would outlive before the
// loop reads them.
struct Case {
  std::string text;
  bool expected;
};

TEST(ValidatorsTest, IsEmailValid) {
  const Case cases[] = {
      {"a@b.com", true},    {"first.last+tag@mail-host.example.org", true},
      {"a..b@c.com", true},  // ".." is refused only after the "@"
      {"a@b..com", false},  {"a@b.c..de", false},
      {"a@b.c", false},  // last part of one character
      {"a@b.c1", true},     {"a@@b.com", false},
      {"a@b@c.com", false}, {"@b.com", false},
      {"a@-.com", true},    {"a b@c.com", false},
      {"a@b.com\n", false}, {"a@b.co-m", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsEmailValid(c.text), c.expected) << c.text;
}

TEST(ValidatorsTest, IsPhoneCodeValid) {
  // "12-", "+-1" and "1--2" are stopped by the checks ahead of the pattern, while "-12" and "1-2"
  // get through to it and fail there.
  const Case cases[] = {
      {"+1", true},     {"1", true},     {"1234", true},      {"+1234", true}, {"+12345", false},
      {"12345", false}, {"", false},     {"+", false},        {"++1", false},  {"12-", false},
      {"-12", false},   {"1-2", false},  {"+-1", false},      {"1--2", false}, {" 1", false},
      {"1+", false},    {"+1\n", false}, {"\xd9\xa1", false},  // a non-ASCII digit
  };
  for (const auto& c : cases) EXPECT_EQ(IsPhoneCodeValid(c.text), c.expected) << c.text;
}

TEST(ValidatorsTest, IsTextInsecure) {
  // In "<<>" the first "<" has the second as its content, so it counts as markup. "<>" has nothing
  // between the brackets, and the scan moves on to look for another "<".
  const Case cases[] = {
      {"<b>", true},
      {"a < b > c", true},
      {"<script>alert(1)</script>", true},
      {"line one <\n> line two", true},
      {"<>", false},
      {"a < b", false},
      {"a > b", false},
      {"> b <", false},
      {"<<>", true},
      {"<<a>", true},
      {"plain text", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTextInsecure(c.text), c.expected) << c.text;
}

TEST(ValidatorsTest, LongAddressesUpToTheBoundAreMatchedAndLongerOnesRefused) {
  // "@b.com" takes the other 6 bytes, so the address is exactly 4096 long, the greatest length
  // still matched.
  const std::string run(4096 - 6, 'x');
  EXPECT_TRUE(IsEmailValid(run + "@b.com"));
  // Past the bound the matcher is not run (it would exhaust the stack).
  EXPECT_FALSE(IsEmailValid(std::string(100'000, 'x') + "@b.com"));
}

// The form allows a thousand characters as they are seen; in Hindi or emoji that is many
// times as many bytes, and all of them are checked.
TEST(ValidatorsTest, TextsOfAnyLengthAreCheckedWhole) {
  // Both texts, 6,000 and 25,000 bytes, exceed the 4096 bytes at which the address check gives up.
  std::string hindi;
  for (int i = 0; i < 1000; ++i) hindi += "\u0915\u093F";  // "ki", one character of six bytes
  std::string families;
  for (int i = 0; i < 1000; ++i) {
    families += "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";  // 25 bytes
  }
  const std::string run(100'000, 'x');
  const Case cases[] = {
      {hindi, false},
      {families, false},
      {run, false},
      {"<" + run + "<", false},
      {"<" + run + ">", true},
      {hindi + "<b>", true},
      {"<" + families + ">", true},
  };
  // Prints the length, as a failing row would otherwise put up to 100,000 characters in the log.
  for (const auto& c : cases) EXPECT_EQ(IsTextInsecure(c.text), c.expected) << c.text.size();
}

TEST(ValidatorsTest, TicketCheckReportsTheFirstBrokenRuleInFormOrder) {
  // The strings stand in TicketCheck's parameter order, which is not the order in which the rules
  // are tested.
  struct Ticket {
    std::string title, email, description, name, phoneCode, phone;
    int expected;
  };
  const Ticket ok{"Printer", "a@b.com", "It jams", "Ann", "+1", "555", kTicketOk};
  // The second row breaks all five rules, and each of the next four repairs the one just reported,
  // so the following rule in the order must show.
  const Ticket cases[] = {
      ok,
      {"<b>", "bad", "<i>", "<u>", "++1", "", kTicketNameInsecure},
      {"<b>", "bad", "<i>", "Ann", "++1", "", kTicketPhoneCodeInvalid},
      {"<b>", "bad", "<i>", "Ann", "+1", "", kTicketTitleInsecure},
      {"Printer", "bad", "<i>", "Ann", "+1", "", kTicketEmailInvalid},
      {"Printer", "a@b.com", "<i>", "Ann", "+1", "", kTicketDescriptionInsecure},
      {"Printer", "a@b.com", "It jams", "<u>", "+1", "555", kTicketNameInsecure},
      {"Printer", "a@b..com", "It jams", "<u>", "+1", "555", kTicketNameInsecure},
      {"Printer", "a@b.com", "It jams", "Ann", "", "555", kTicketPhoneCodeInvalid},
      // The phone number has no rule of its own.
      {"Printer", "a@b.com", "It jams", "Ann", "+1", "<not a number>", kTicketOk},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TicketCheck(c.title, c.email, c.description, c.name, c.phoneCode, c.phone),
              c.expected)
        << c.title << " | " << c.email << " | " << c.description << " | " << c.name << " | "
        << c.phoneCode;
  }
  // The codes the form knows.
  EXPECT_EQ(kTicketTitleInsecure, 1);
  EXPECT_EQ(kTicketEmailInvalid, 2);
  EXPECT_EQ(kTicketDescriptionInsecure, 3);
  EXPECT_EQ(kTicketNameInsecure, 4);
  EXPECT_EQ(kTicketPhoneCodeInvalid, 5);
}

}  // namespace
}  // namespace tellora::tray
