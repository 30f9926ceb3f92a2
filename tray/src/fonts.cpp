/*
 * Fills the caller's font dictionary from a fixed table, calling the given maker once per entry in
 * table order and storing each result in the field that the entry names.
 */
#include "tray/src/fonts.h"

#include <array>

namespace tellora::tray::app {

Status prepareFonts(const FontMaker& make, MessageFontsDict& fonts) {
  struct Spec {
    // A pointer to member, so one loop can assign different fields; a font added to the table
    // needs a new array size too.
    Font MessageFontsDict::*field;
    int size;
    int weight;
  };
  constexpr std::array<Spec, 10> kFonts{{
      {&MessageFontsDict::MessageTitleFont, 18, 500},
      {&MessageFontsDict::MessageTextFont, 14, 400},
      {&MessageFontsDict::MessageLinkFont, 14, 400},
      {&MessageFontsDict::HistoryHeaderFont, 21, 500},
      {&MessageFontsDict::HistoryTextFont, 18, 400},
      {&MessageFontsDict::HistoryLinkFont, 12, 400},
      {&MessageFontsDict::ReplyTextFont, 14, 400},
      {&MessageFontsDict::TicketHeaderFont, 21, 500},
      {&MessageFontsDict::TicketTitleFont, 18, 500},
      {&MessageFontsDict::TicketTextFont, 14, 400},
  }};
  for (const Spec& spec : kFonts) {
    // The first row becomes make(18, "Roboto", 500, false), stored in MessageTitleFont.
    fonts.*spec.field = make(spec.size, "Roboto", spec.weight, false);
  }
  return {};
}

}  // namespace tellora::tray::app
