# shellcheck shell=bash
# What a user does with the tray, as real clicks and keys on an X display: read or answer
# pop-ups, open the history, the menu and the ticket form. Source screen.sh first, then this
# file, then call tray_layout with the screen's width and the tray's layout direction (ltr
# unless given, rtl for a right-to-left language). The callers define fail MESSAGE.
#
# The pop-up sits at the top right, 450 wide; left of its text column sits the message's
# icon, drawn in blues close to the link colours, so links and options are looked for to its
# right (the message pop-up's reply controls, below the grid, span the whole width). The tray
# icon is at the right end of the top panel, 32 pixels high (trayer on our own display).
# Right to left the pop-up stays where it is and its inside mirrors: the close cross at its
# top left, the icon column at its right, links and options left of it; a line of options or
# links is read from the right, the quick reply's send arrow at the box's left end.
# Sizes are those of a scale factor of 1; at `scale` (screen.sh's, 1 unless set) every one
# of them grows with it.

link=026ccf      # "more" and "Reply", and the history's header
button=0063c3    # option buttons, the send arrow and the ticket's Send
grey=808080      # the close cross
replybox=cccccc  # the quick-reply box
title=999999     # the history's dates and its "Reply Now" links
# The link and button blues lie 12 apart in one channel: buttons are looked for within 6, so
# that a "more" link pushed down by large text never passes for an option.
button_tolerance=6

# Pixels on the screen for N pixels of layout.
px() { echo $(($1 * ${scale:-1})); }
# A minimum box size "W,H" at the screen's scale.
size() { echo "$(px "$1"),$(px "$2")"; }

tray_layout() {
  screen_width=$1
  direction=${2:-ltr}
  # The smallest link: Arabic's "Reply" is one short word, 13 by 7 pixels in the link blue.
  link_size=$(size 10 6)
  local left=$((screen_width - $(px 450)))
  if [ "$direction" = rtl ]; then
    popup="$left,0,$(px 350),$(px 500)"
    below_grid="$left,$(px 104),$(px 445),$(px 500)"
    cross_area="$left,0,$(px 100),$(px 80)"
  else
    popup="$((left + $(px 100))),0,$(px 350),$(px 500)"
    below_grid="$((left + $(px 5))),$(px 104),$(px 445),$(px 500)"
    cross_area="$((screen_width - $(px 100))),0,$(px 100),$(px 80)"
  fi
  icon_x=$((screen_width - $(px 16)))
  icon_y=$(px 16)
}

# Of the boxes read on stdin, one per line, prints the one where a line of text starts (the
# leftmost, or the rightmost right to left) or, with "end", the one where it ends.
line_start() {
  case "$direction-${1:-start}" in
    rtl-start | ltr-end) sort -k1,1nr | head -1 ;;
    *) sort -k1,1n | head -1 ;;
  esac
}

# Waits for a pop-up with a close cross (a message); prints the cross's box. The cross is 12
# by 12; with the keyboard focus on it, its focus ring covers the ends and leaves 9 by 9.
wait_message_popup() {
  wait_boxes "${1:-30}" "$grey" "$cross_area" "$(size 8 8)" | head -1
}

close_popup() {
  local cross
  cross=$(wait_message_popup 10) || fail "no close cross"
  click_box "$cross"
}

# Waits for the "Reply" link of a message pop-up (at the start of its line, "more" at the
# end of the text's) and clicks it.
open_reply() {
  local reply_link
  wait_boxes "${1:-30}" "$link" "$popup" "$link_size" >/dev/null || fail "no Reply link"
  sleep 0.5
  reply_link=$(find_boxes "$link" "$popup" "$link_size" | line_start)
  click_box "$reply_link"
  park_pointer  # the options open where the link was
}

# Moves the pointer off the pop-up: an option under it is drawn in its hover colour, which
# the option finders do not look for.
park_pointer() {
  xdotool mousemove 0 "$(px 400)"
  sleep 0.2
}

# After open_reply: clicks the Nth option of the reply controls.
choose_reply_option() {
  local option
  park_pointer
  wait_boxes 10 "$button" "$below_grid" "$(size 30 20)" "$button_tolerance" >/dev/null ||
    fail "no reply options"
  option=$(find_boxes "$button" "$below_grid" "$(size 30 20)" "$button_tolerance" | sed -n "${1}p")
  [ -n "$option" ] || fail "no option $1"
  click_box "$option"
}

# Clicks the "more" link of the pop-up on screen (after a "Reply" link, if any: right of it,
# or left right to left).
open_more() {
  local more
  wait_boxes "${1:-10}" "$link" "$popup" "$link_size" >/dev/null || fail "no more link"
  more=$(find_boxes "$link" "$popup" "$link_size" | line_start end)
  click_box "$more"
}

# After open_reply: types TEXT into the quick-reply field (its box is kept in reply_box),
# clicked near the start of its line, away from the send arrow at the end. The pop-up's own
# border (c8c8c8) is close to the box's colour: a tolerance of 2 tells them apart.
type_quick_reply() {
  local bx by bw bh into
  reply_box=$(wait_boxes 10 "$replybox" "$below_grid" "$(size 100 30)" 2 | head -1) || fail "no reply box"
  read -r bx by bw bh <<<"$reply_box"
  into=$(px 40)
  [ "$direction" = rtl ] && into=$((bw - $(px 40)))
  click_box "$reply_box" "$into" "$(px 20)"
  xdotool type --delay 30 "$1"
}

# After type_quick_reply: clicks the send arrow, in the last 60 pixels of the box's line.
send_typed_reply() {
  local send bx by bw bh arrow_x
  read -r bx by bw bh <<<"$reply_box"
  arrow_x=$((bx + bw - $(px 60)))
  [ "$direction" = rtl ] && arrow_x=$bx
  send=$(find_boxes "$button" "$arrow_x,$by,$(px 60),$bh" "$(size 8 8)" \
    "$button_tolerance" | head -1) || fail "no send button"
  click_box "$send"
}

# After open_reply: types TEXT into the quick-reply field and clicks the send arrow.
send_quick_reply() {
  type_quick_reply "$1"
  send_typed_reply
}

# Waits for a warning's option buttons.
wait_warning_options() {
  park_pointer
  wait_boxes "${1:-30}" "$button" "$popup" "$(size 30 20)" "$button_tolerance" >/dev/null ||
    fail "no warning options"
  sleep 0.5
}

# Clicks the Nth option of the warning on screen.
choose_warning_option() {
  local option
  option=$(find_boxes "$button" "$popup" "$(size 30 20)" "$button_tolerance" | sed -n "${1}p")
  [ -n "$option" ] || fail "the warning has no option $1"
  click_box "$option"
}

# Opens the status menu and walks it with the given keys (Down, Right, Return, ...).
menu_keys() {
  click "$icon_x" "$icon_y" 3
  sleep 1
  [ $# -gt 0 ] && xdotool key "$@"
  return 0
}

open_history() {
  click "$icon_x" "$icon_y"
  sleep 4  # the core lists the history at its next poll
}

# With the history open: clicks the "Reply Now" link of the newest message, the last of the
# first row of links drawn in the title grey in the half of the list where its lines start
# (the left, or the right right to left; the dates sit at the other end; "Show More" comes
# first when the text is cut). Only fully covered pixels count (a tolerance of 4), so the
# anti-aliased edges of black text never pass for a link.
open_history_reply() {
  local header hx hy hw hh reply links_x
  header=$(find_boxes "$link" "0,0,$screen_width,$(px 200)" "$(size 300 40)" | head -1) || fail "no history header"
  read -r hx hy hw hh <<<"$header"
  links_x=$((hx + $(px 50)))
  [ "$direction" = rtl ] && links_x=$((hx + hw / 2 - $(px 50)))
  reply=$(find_boxes "$title" "$links_x,$((hy + hh)),$((hw / 2)),$(px 600)" \
    "$(size 20 6)" 4 | awk 'NR == 1 { row = int($2 / 8) } int($2 / 8) == row { last = $0 } END { print last }')
  [ -n "$reply" ] || fail "no Reply Now link"
  click_box "$reply"
}

# With the ticket form open: prints the Send button's box.
ticket_send_button() {
  wait_boxes 10 "$button" "$((screen_width / 2 - $(px 300))),$(px 100),$(px 600),$(px 650)" \
    "$(size 80 30)" "$button_tolerance" | tail -1
}

# With the ticket form open and the keyboard in its name field: fills every field.
fill_ticket() {
  xdotool type --delay 20 "$1"
  xdotool key Tab Tab  # past the country code, which keeps its "+1"
  xdotool type --delay 20 "$2"
  xdotool key Tab
  xdotool type --delay 20 "$3"
  xdotool key Tab
  xdotool type --delay 20 "$4"
  xdotool key Tab
  xdotool type --delay 20 "$5"
}
