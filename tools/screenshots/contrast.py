#!/usr/bin/env python3
"""Contrast of every text colour the tray draws against its background, as WCAG 2.x rates it.

  tools/screenshots/contrast.py [--source DIR] [--out FILE.md]

Reads the colours and font sizes from the sources (the named QColor constants, the fonts
table of tray/src/fonts.cpp, the core's colour defaults), so a changed colour shows up when
the script runs again; the pairs themselves, which text is drawn on which background, are
listed below. Backgrounds Qt paints itself are those of its Fusion style on a desktop without
a platform theme, as the screenshots show them (window #efefef, fields and lists white).
Prints a Markdown table (or writes it to --out): element, text colour, background, contrast
ratio, and whether it passes 4.5:1 (normal text) and 3:1 (large text: 24 px, or 18.66 px
bold); then the shapes that mark controls, against 3:1. Exits with status 1 when a colour
cannot be found in the sources.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Where each named colour is defined, as "Name": (file, kind); kind "qcolor" is
# `QColor kName{r, g, b[, a]}`, "hex" is `kName = 0xRRGGBB`, "rgbf" is QColor::fromRgbF.
NAMED = {
    "kButtonColor": "tray/qt/reply/reply_colors.h",
    "kHoveredButton": "tray/qt/reply/reply_colors.h",
    "kReplyTextColor": "tray/qt/reply/reply_colors.h",
    "kReplySentBackground": "tray/qt/reply/reply_colors.h",
    "kReplySentGreen": "tray/qt/reply/reply_colors.h",
    "kNotChosenGrey": "tray/qt/reply/reply_colors.h",
    "kInvalidRed": "tray/qt/reply/reply_colors.h",
    "kHeaderColor": "tray/qt/header_views.h",
    "kHeaderHoverColor": "tray/qt/header_views.h",
    "kCloseCrossColor": "tray/qt/popup/close_button.h",
    "kPopupLinkColor": "tray/qt/popup/popup_style.h",
    "kBadgeColor": "tray/qt/status_badge.h",
    "kTicketInputGrey": "tray/qt/ticket/ticket_inputs.h",
    "kGrey": "tray/qt/history/message_table_empty.cpp",
    "messageTitleColor": "tray/mainwindow/mainwindow.h",
    "kListValueColor": "tray/ui/ui.cpp",
    "kReplyBoxBorder": "tray/qt/reply/reply_colors.h",
    "kFieldBorderGrey": "tray/qt/ticket/field_box.h",
    "kFocusRingColor": "tray/qt/access/focus_ring.h",
}

# Colours Qt supplies: Fusion's palette, white where our code paints white.
FIXED = {
    "white": (255, 255, 255, 255),
    "black": (0, 0, 0, 255),
    "window": (0xEF, 0xEF, 0xEF, 255),  # QPalette::Window, also Button
    "placeholder": (0, 0, 0, 128),  # QPalette::PlaceholderText: the text colour, half opaque
}

# Font sizes in pixels and weights, by the field of tray/src/fonts.cpp's table; the system
# information's three fonts come from tray/ui/ui.cpp.
FONT_FIELDS = [
    "MessageTitleFont", "MessageTextFont", "MessageLinkFont", "HistoryHeaderFont",
    "HistoryTextFont", "HistoryLinkFont", "ReplyTextFont", "TicketHeaderFont",
    "TicketTitleFont", "TicketTextFont",
]

# (window, element, text colour, background, font): a colour is a name above, or
# "A over B" for a half-transparent colour painted over another; a font is a field of the
# fonts table, a system information font ("fontBig", ...), or "PX[b]" in pixels (b: bold).
PAIRS = [
    ("Message pop-up", "title", "messageTitleColor", "white", "MessageTitleFont"),
    ("Message pop-up", "message text", "black", "white", "MessageTextFont"),
    ("Message pop-up", "\"more\" and \"Reply\" links", "kPopupLinkColor", "white", "MessageLinkFont"),
    ("Warning pop-up", "time of day", "messageTitleColor", "white", "MessageTextFont"),
    ("Pop-up reply", "option button", "kButtonColor", "white", "ReplyTextFont"),
    ("Pop-up reply", "option button under the pointer", "kHoveredButton", "white", "ReplyTextFont"),
    ("Pop-up reply", "chosen option, once sent (disabled)", "kReplySentGreen", "white", "ReplyTextFont"),
    ("Pop-up reply", "other options, once sent (disabled)", "kNotChosenGrey", "white", "ReplyTextFont"),
    ("Pop-up reply", "typed reply", "kReplyTextColor", "white", "ReplyTextFont"),
    ("Pop-up reply", "placeholder \"Send quick reply...\"", "placeholder over white", "white", "ReplyTextFont"),
    ("Pop-up reply", "sent reply in its box", "kReplyTextColor", "kReplySentBackground over white", "ReplyTextFont"),
    ("Pop-up reply", "\"Reply Sent\"", "kReplySentGreen", "kReplySentBackground over white", "ReplyTextFont"),
    ("History", "header title", "white", "kHeaderColor", "HistoryHeaderFont"),
    ("History", "close \u00d7 in the header", "white", "kHeaderColor", "20"),
    ("History", "close \u00d7 under the pointer", "white", "kHeaderHoverColor", "20"),
    ("History", "group heading (\"Today (5)\", \"Last 30 days (1)\")", "black", "white", "HistoryTextFont"),
    ("History", "message text (bold when unread)", "black", "white", "HistoryTextFont"),
    ("History", "date or time", "messageTitleColor", "white", "HistoryLinkFont"),
    ("History", "\"Show More\", \"Show Less\", \"Reply Now\"", "messageTitleColor", "white", "HistoryLinkFont"),
    ("History", "\"Show More\" when the text fits (inert)", "kNotChosenGrey", "white", "HistoryLinkFont"),
    ("History", "sent answer of a warning", "kNotChosenGrey", "white", "ReplyTextFont"),
    ("History", "empty list: \"No Notifications Yet\"", "black", "white", "MessageTitleFont"),
    ("History", "empty list: \"Notifications will show up here.\"", "kGrey", "white", "MessageTextFont"),
    ("Ticket form", "header title", "white", "kHeaderColor", "TicketHeaderFont"),
    ("Ticket form", "field labels", "black", "window", "TicketTitleFont"),
    ("Ticket form", "typed text in the fields", "kTicketInputGrey", "window", "TicketTextFont"),
    ("Ticket form", "error message", "kInvalidRed", "window", "TicketTextFont"),
    ("Ticket form", "\"Send\" button", "white", "kButtonColor", "TicketTextFont"),
    ("Ticket form", "\"Send\" under the pointer", "white", "kHoveredButton", "TicketTextFont"),
    ("Text window", "title", "black", "window", "TicketTitleFont"),
    ("Text window", "text", "black", "window", "TicketTextFont"),
    ("System information", "heading", "black", "window", "fontBig"),
    ("System information", "section headings", "kListValueColor", "white", "fontMedium"),
    ("System information", "names and values", "kListValueColor", "white", "fontSmall"),
    ("System information", "\"Copy\" button", "black", "window", "fontSmall"),
    ("Status menu", "entries (the application font, 9 pt)", "black", "white", "12"),
    ("Status icon", "badge count (icon 22 px in the panel)", "white", "kBadgeColor", "8b"),
]


# Shapes that identify a control or its state, which WCAG 2.1 (1.4.11) wants at 3:1 against
# what is next to them: (window, element, colour, background).
NON_TEXT = [
    ("Pop-up", "close cross", "kCloseCrossColor", "white"),
    ("Pop-up reply", "option button border", "kButtonColor", "white"),
    ("Pop-up reply", "reply field border", "kReplyBoxBorder", "white"),
    ("Pop-up reply", "send arrow", "kButtonColor", "white"),
    ("Pop-up reply", "empty reply or option: red border", "kInvalidRed", "white"),
    ("Ticket form", "field border", "kFieldBorderGrey", "window"),
    ("Ticket form", "field border with an error", "kInvalidRed", "window"),
    ("History", "menu dots and close \u00d7 on the header", "white", "kHeaderColor"),
    ("All windows", "keyboard focus ring", "kFocusRingColor", "white"),
    ("All windows", "keyboard focus ring on the ticket form", "kFocusRingColor", "window"),
]


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def named_colour(root, name):
    text = read(root, NAMED[name])
    m = re.search(rf"\b{name}\s*\{{\s*(0x[0-9a-fA-F]+|\d+)\s*,\s*(0x[0-9a-fA-F]+|\d+)\s*,"
                  rf"\s*(0x[0-9a-fA-F]+|\d+)\s*(?:,\s*(\d+)\s*)?\}}", text)
    if m:
        r, g, b = (int(v, 0) for v in m.groups()[:3])
        return (r, g, b, int(m.group(4)) if m.group(4) else 255)
    m = re.search(rf"\b{name}\s*=\s*0x([0-9a-fA-F]{{6}})\b", text)
    if m:
        v = int(m.group(1), 16)
        return (v >> 16, (v >> 8) & 0xFF, v & 0xFF, 255)
    m = re.search(rf"\b{name}\s*=\s*QColor::fromRgbF\(([^)]*)\)", text)
    if m:
        channels = [float(v.strip().rstrip("f")) for v in m.group(1).split(",")]
        # Qt stores 16 bits per channel and rounds to 8 for name() and red().
        return tuple(round(c * 255) for c in channels[:3]) + (255,)
    sys.exit(f"contrast: {name} not found in {NAMED[name]}")


def colour(root, spec):
    if " over " in spec:
        top, bottom = (colour(root, part) for part in spec.split(" over ", 1))
        alpha = top[3] / 255
        mixed = (round(t * alpha + b * (1 - alpha)) for t, b in zip(top[:3], bottom[:3]))
        return tuple(mixed) + (255,)
    if spec in FIXED:
        return FIXED[spec]
    return named_colour(root, spec)


def font_sizes(root):
    sizes = {}
    table = read(root, "tray/src/fonts.cpp")
    for field in FONT_FIELDS:
        m = re.search(rf"MessageFontsDict::{field},\s*(\d+),\s*(\d+)", table)
        if not m:
            sys.exit(f"contrast: {field} not found in tray/src/fonts.cpp")
        sizes[field] = (int(m.group(1)), int(m.group(2)))
    ui = read(root, "tray/ui/ui.cpp")
    for name in ("fontBig", "fontMedium", "fontSmall"):
        m = re.search(rf"{name}_\s*=\s*deps_\.createFont\((\d+),\s*\w+,\s*(\d+)", ui)
        if not m:
            sys.exit(f"contrast: {name} not found in tray/ui/ui.cpp")
        sizes[name] = (int(m.group(1)), int(m.group(2)))
    return sizes


def font(sizes, spec):
    if spec in sizes:
        return sizes[spec]
    return (int(spec.rstrip("b")), 700 if spec.endswith("b") else 400)


def luminance(rgb):
    """WCAG 2.x relative luminance of an sRGB colour."""
    def linear(c):
        c = c / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def weight_name(weight):
    return {400: "regular", 500: "medium", 700: "bold"}.get(weight, str(weight))


def table(root):
    sizes = font_sizes(root)
    lines = [
        "| Window | Element | Text | Background | Font | Ratio | 4.5:1 | 3:1 | For its size |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    failures = 0
    for window, element, fg_spec, bg_spec, font_spec in PAIRS:
        fg, bg = colour(root, fg_spec), colour(root, bg_spec)
        px, weight = font(sizes, font_spec)
        large = px >= 24 or (px >= 18.66 and weight >= 700)
        # Two decimals, rounded down, so that 4.499 never reads as a pass.
        shown = int(ratio(fg, bg) * 100) / 100
        normal_ok, large_ok = shown >= 4.5, shown >= 3
        verdict = large_ok if large else normal_ok
        failures += not verdict
        word = lambda ok: "pass" if ok else "fail"
        lines.append(
            f"| {window} | {element} | #{fg[0]:02x}{fg[1]:02x}{fg[2]:02x} "
            f"| #{bg[0]:02x}{bg[1]:02x}{bg[2]:02x} | {px} px {weight_name(weight)}"
            f" | {shown:.2f} | {word(normal_ok)} | {word(large_ok)} "
            f"| {'large: ' if large else 'normal: '}{word(verdict) if verdict else '**fail**'} |")
    lines.append("")
    lines.append(f"{failures} of {len(PAIRS)} fail the rule for their size (normal text 4.5:1; "
                 "large text, 24 px or 18.66 px bold, 3:1).")
    lines += ["", "Controls and their states (not text; 3:1 against their background):", "",
              "| Window | Element | Colour | Background | Ratio | 3:1 |",
              "|---|---|---|---|---|---|"]
    for window, element, fg_spec, bg_spec in NON_TEXT:
        fg, bg = colour(root, fg_spec), colour(root, bg_spec)
        shown = int(ratio(fg, bg) * 100) / 100
        lines.append(f"| {window} | {element} | #{fg[0]:02x}{fg[1]:02x}{fg[2]:02x} "
                     f"| #{bg[0]:02x}{bg[1]:02x}{bg[2]:02x} | {shown:.2f} "
                     f"| {'pass' if shown >= 3 else '**fail**'} |")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", default=os.path.normpath(os.path.join(HERE, "..", "..")))
    parser.add_argument("--out", default="")
    options = parser.parse_args()
    text = table(options.source)
    if options.out:
        with open(options.out, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
