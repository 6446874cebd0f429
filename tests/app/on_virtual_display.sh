#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an X display of its own (Xvfb, no window manager) through Qt's xcb platform,
# for what the offscreen platform does not show: which window the X server gives the keyboard.
# The display is stopped again however the command ends.
#
#   on_virtual_display.sh COMMAND [ARGUMENT...]
set -uo pipefail

folder=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$folder"' EXIT
# Xvfb writes its display number once it accepts clients; a loaded machine may take a while.
for _ in $(seq 600); do
  [ -s "$folder/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
display=$(head -n 1 "$folder/display" 2>/dev/null)
if [ -z "$display" ]; then
  echo "on_virtual_display.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=:$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$folder "$@"
