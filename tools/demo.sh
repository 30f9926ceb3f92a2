#!/usr/bin/env bash
# The main job end to end: the agent simulator starts the plugin and talks to it.
set -euo pipefail
bin="$(cd "${1:-build/bin}" && pwd)"
work="$(pwd)/demo-work"
rm -rf "$work"

"$bin/tellora-agent-sim" --work-dir "$work" --help-desk-chat \
  "send-message --id maint-1 --title 'Maintenance tonight' --text 'Please save your work by 18:00.' --requires-reply --reply-option OK --reply-option Later" \
  close-notification \
  reload \
  "shutdown --reason demo-finished" \
  "wait-exit --within 10"

echo
echo "== the plugin's message queue ($work/telloraMq.json)"
cat "$work/telloraMq.json"
echo
echo "== the plugin's log ($work/log/tellora_plugin.log)"
cat "$work/log/tellora_plugin.log"
