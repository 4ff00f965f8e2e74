#!/usr/bin/env bash
# The soak's display agent: runs xrandr on the soak's behalf, since a Windows program under Wine
# cannot start it. soak.exe writes DIR/request (the display name, then xrandr's arguments, one line
# each; placed by a rename); the agent takes it, runs xrandr with at most STEP_TIMEOUT_S, and
# places DIR/reply holding xrandr's exit code. It ends when OWNER_PID is gone or DIR is removed.
#
#   xrandr_agent.sh DIR OWNER_PID
set -u
readonly STEP_TIMEOUT_S=10
dir=$1 owner=$2
while kill -0 "$owner" 2>/dev/null && [ -d "$dir" ]; do
  if [ -f "$dir/request" ]; then
    { IFS= read -r display; IFS= read -r args; } <"$dir/request"
    rm -f "$dir/request"
    display=${display%$'\r'} args=${args%$'\r'}
    # Only a display name and plain xrandr words: the request file is the only input.
    if [[ "$display" =~ ^:[0-9]+(\.[0-9]+)?$ && "$args" =~ ^[A-Za-z0-9\ .+-]+$ ]]; then
      # shellcheck disable=SC2086  # the words are meant to split
      DISPLAY=$display timeout -k 2 "$STEP_TIMEOUT_S" xrandr $args >>"$dir/xrandr.log" 2>&1
      rc=$?
      # Wine reads the outputs after a plain query, as at the setup's bring-up.
      [ $rc -eq 0 ] && DISPLAY=$display timeout -k 2 "$STEP_TIMEOUT_S" xrandr >/dev/null 2>&1
    else
      echo "refused: '$display' '$args'" >>"$dir/xrandr.log"
      rc=2
    fi
    echo "$rc" >"$dir/reply.tmp" && mv "$dir/reply.tmp" "$dir/reply"
  fi
  sleep 0.05
done
