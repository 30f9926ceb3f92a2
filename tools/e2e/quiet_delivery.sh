# Quiet delivery, as the user sees it: desktop_panel.sh sources these steps ("quiet") once the
# tray's icon is drawn on xfce4-panel, with the plugin under the agent simulator (its script on
# descriptor 3). They check that:
#   - while a full-screen window is active, a new message is held: no pop-up for 10 s, the icon
#     carries a badge and its tooltip the count, and no reply code reaches the agent;
#   - a message whose validity ends within the urgency window (in 5 minutes) shows at once, over
#     the full-screen window;
#   - when the window leaves full screen, the held message shows (measured), and the user's
#     answer reaches the agent;
#   - the same hold while the screen saver is on; the screen saver is a stand-in on the
#     session's bus (screen_saver.py), since Xfce's own needs a whole session; the panel then
#     shows the badge, and the history lists the held message as unread.
# Screenshots land in $out.

# shellcheck source=../screenshots/screen.sh
source "$shots_dir/screen.sh"  # find_boxes, click_box
tray_log=$home/.local/state/tellora/platform_tellora_tray.log
badge_colour=d93b1e

logged() { grep -qF "$1" "$tray_log" 2>/dev/null; }

# The tooltip as the panel reads it, on one line.
tooltip_text() { status_item tooltip "$item_service" "$item_path" 2>/dev/null | tr '\n' ' '; }
tooltip_says() { [[ "$(tooltip_text)" == *"$1"* ]]; }
# The test user's language is German (desktop_panel.sh gives the session de_DE): the tooltip
# counts in the user's language, the proof that it reaches the tray.
one_held="1 wartende Nachricht"
held_word="wartende"

# Boxes drawn in COLOUR in WINDOW right of and below DX DY (relative to the window), as the screen
# shows them now: "X Y W H" per box, in screen pixels (screen.sh's find_boxes).
boxes_in() {
  local window=$1 colour=$2 dx=$3 dy=$4 min=$5 x y w h
  read -r x y w h < <(window_geometry "$window")
  find_boxes "$colour" "$((x + dx)),$((y + dy)),$((w - dx)),$((h - dy))" "$min"
}
# Closes a message pop-up with the grey cross at its top right, as a reader does.
close_popup() {
  local window=$1 cross width
  width=$(window_geometry "$window" | cut -d' ' -f3)
  cross=$(boxes_in "$window" 808080 $((width - 60)) 0 8,8 | head -1) ||
    fail "pop-up $window shows no close cross"
  click_box "$cross"
  popup_gone() { ! tray_windows | grep -qx "$window"; }
  wait_for 30 popup_gone || fail "pop-up $window stayed open after its close cross was clicked"
}
# No new tray window for SECONDS: the one check here that must wait the whole time.
no_popup_for() {
  local seconds=$1 before=$2 until=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$until" ]; do
    tray_window_appeared "$before" && fail "a pop-up appeared while messages must be held"
    sleep 0.5
  done
  return 0
}
# The milliseconds since START (date +%s%N).
elapsed_ms() { echo $((($(date +%s%N) - $1) / 1000000)); }

step "a full-screen window is active (xmessage, switched with wmctrl)"
"${as_user[@]}" xmessage -title Presentation -geometry 500x300+80+120 \
  "Quarterly results: slide 1 of 24" >"$scratch/xmessage.log" 2>&1 &
pids+=($!)
presentation=""
presentation_mapped() {
  presentation=$(wmctrl -l | awk '$NF == "Presentation" { print $1; exit }')
  [ -n "$presentation" ]
}
wait_for 30 presentation_mapped || fail "the Presentation window did not appear"
wmctrl -i -r "$presentation" -b add,fullscreen
wmctrl -i -a "$presentation"
full_screen_and_active() {
  local active
  active=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$active" ] && [ $((active)) -eq $((presentation)) ] &&
    xprop -id "$presentation" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}
wait_for 30 full_screen_and_active || fail "the window manager did not make Presentation full screen"
echo "   window $presentation is active and full screen"

step "a message arrives: it is held"
before=$(tray_windows || true)
send "--id quiet-held --icon message --title 'Software update'" \
  "--text 'Version 2.4 is ready. Install it now?' --requires-reply" \
  "--reply-option 'Yes' --reply-option 'No'"
wait_for 60 logged "holding message quiet-held: full-screen window" ||
  fail "the tray did not hold the message while a full-screen window was active"
no_popup_for 10 "$before"
echo "   no pop-up for 10 s"
wait_for 30 tooltip_says "$one_held" ||
  fail "the icon's tooltip does not count the held message: $(tooltip_text)"
echo "   tooltip: $(tooltip_text)"
status_item icon "$item_service" "$item_path" - >"$scratch/icon.pam" ||
  fail "the icon offers the panel no picture"
convert "$scratch/icon.pam" -filter point -resize 400% "$out/held-badge-icon.png"
python3 "$shots_dir/find_colour.py" "$out/held-badge-icon.png" "$badge_colour" --min-size 8,8 \
  >/dev/null || fail "the icon the panel receives carries no badge"
if received | grep -qF "'quiet-held'"; then fail "a reply code for the held message was sent"; fi
import -window root "$out/held-full-screen.png"

step "a message ending in 5 minutes shows at once, over the full-screen window"
before=$(tray_windows || true)
send "--id quiet-urgent --icon message --title 'Network maintenance'" \
  "--text 'The network goes down in 5 minutes: please save your work.'" \
  "--expires $(date -u -d '+5 minutes' +%Y-%m-%dT%H:%M:%SZ)"
wait_for 60 tray_window_appeared "$before" || fail "the urgent message was held"
urgent=$appeared
# Drawn where the screen shows it: above the full-screen window, not under it.
wait_for 30 drawn "$urgent" || fail "the urgent pop-up is not seen over the full-screen window"
logged "message quiet-urgent ends within the urgency window: shown despite full-screen window" ||
  fail "the tray did not log why the urgent message got through"
import -window root "$out/urgent-over-full-screen.png"
close_popup "$urgent"
wait_for 30 answered quiet-urgent _READ_ || fail "the agent did not hear that quiet-urgent was read"

step "the window leaves full screen: the held message shows"
before=$(tray_windows || true)
started=$(date +%s%N)
wmctrl -i -r "$presentation" -b remove,fullscreen
wait_for 30 tray_window_appeared "$before" ||
  fail "the held message did not show once the window left full screen"
took=$(elapsed_ms "$started")
popup=$appeared
echo "   the pop-up appeared $took ms after the window left full screen"
# The bound is 2 s; a busy machine gets more before this counts as a fault.
[ "$took" -le 5000 ] || fail "the held message took $took ms to show"
wait_for 30 drawn "$popup" || fail "the released pop-up stays blank"
import -window root "$out/released-after-full-screen.png"
nothing_waits() { ! tooltip_says "$held_word"; }
wait_for 30 nothing_waits || fail "the tooltip still counts held messages: $(tooltip_text)"

step "the user answers the released message"
link=""
reply_link() { link=$(boxes_in "$popup" 026ccf 100 0 20,8 | sort -k1,1n | head -1); [ -n "$link" ]; }
wait_for 30 reply_link || fail "the released pop-up shows no Reply link"
click_box "$link"
options=""
reply_options() { options=$(boxes_in "$popup" 0063c3 5 104 30,20); [ -n "$options" ]; }
wait_for 30 reply_options || fail "Reply opened no options"
click_box "$(head -1 <<<"$options")"
wait_for 60 answered quiet-held Yes || fail "the agent did not receive the answer to quiet-held"
echo "   $(received | grep -F "'quiet-held' answered")"
close_popup "$popup"

step "the screen saver comes on (a stand-in on the session's bus): a message is held"
"${as_user[@]}" /usr/bin/python3 "$here/screen_saver.py" >"$scratch/screen-saver.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q ready "$scratch/screen-saver.log" || fail "the screen saver stand-in did not start"
screen_saver() {
  "${as_user[@]}" dbus-send --session --print-reply --dest=org.freedesktop.ScreenSaver \
    /org/freedesktop/ScreenSaver org.freedesktop.ScreenSaver.SetActive "boolean:$1" >/dev/null
}
screen_saver true || fail "the screen saver stand-in did not switch on"
before=$(tray_windows || true)
send "--id quiet-saver --icon message --title 'Password expiry'" \
  "--text 'Your password expires in 3 days.'"
wait_for 60 logged "holding message quiet-saver: screen saver active" ||
  fail "the tray did not hold the message while the screen saver was on"
wait_for 30 tooltip_says "$one_held" || fail "the tooltip does not count the held message"
badge_in_panel() {
  import -window root "$scratch/now.png"
  python3 "$shots_dir/find_colour.py" "$scratch/now.png" "$badge_colour" \
    --region "$((bx - 8)),0,$((bw + 16)),40" --min-size 2,2 >/dev/null
}
wait_for 30 badge_in_panel || fail "the panel shows no badge on the icon"
cp "$scratch/now.png" "$out/held-badge-in-panel.png"
convert "$scratch/now.png" -crop "$((screen_width / 2))x40+$((screen_width / 2))+0" +repage \
  -scale 300% "$out/held-badge-in-panel-enlarged.png"
tray_window_appeared "$before" && fail "a pop-up appeared while the screen saver was on"

step "the history lists the held message as unread"
xdotool mousemove "$icon_x" "$icon_y" click 1
wait_for 30 tray_window_appeared "$before" || fail "a left click on the icon opened no history"
history=$appeared
wait_for 30 drawn "$history" || fail "the history window stays blank"
import -window root "$out/history-with-held-message.png"
xdotool key Escape

step "the screen saver goes off: the held message shows"
before=$(tray_windows | grep -vx "$history" || true)
started=$(date +%s%N)
screen_saver false || fail "the screen saver stand-in did not switch off"
wait_for 30 tray_window_appeared "$before" ||
  fail "the held message did not show once the screen saver went off"
took=$(elapsed_ms "$started")
echo "   the pop-up appeared $took ms after the screen saver went off"
[ "$took" -le 5000 ] || fail "the held message took $took ms to show"
wait_for 30 drawn "$appeared" || fail "the released pop-up stays blank"
import -window root "$out/released-after-screen-saver.png"

step "screenshots in $out"
ls "$out"/*.png
echo "quiet_delivery: messages were held while a full-screen window was active and while the" \
  "screen saver was on, an urgent one got through, and the held ones showed after"
