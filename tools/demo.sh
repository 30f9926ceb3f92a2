#!/usr/bin/env bash
# The main job end to end: the agent simulator starts the plugin and talks to it.
set -euo pipefail
bin="$(cd "${1:-build/bin}" && pwd)"
work="$(pwd)/demo-work"
rm -rf "$work"

"$bin/tellora-agent-sim" --work-dir "$work" --help-desk-chat --answer-timeout 3 \
  "send-message --title 'Maintenance tonight' --text 'Please save your work by 18:00.' --requires-reply --reply-option OK --reply-option Later" \
  interrupt \
  "wait-exit --within 10" || true

echo
echo "== the plugin's log ($work/log/tellora_plugin.log)"
cat "$work/log/tellora_plugin.log"
