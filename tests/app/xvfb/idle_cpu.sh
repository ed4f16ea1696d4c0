#!/usr/bin/env bash
# Idle CPU of the game on a real X server: starts its own Xvfb, runs the game on a copy of
# the sample game directory, and prints the share of one core the process used (user +
# system time from /proc/<pid>/stat) over a few seconds of the idle start screen.
# Usage: tests/app/xvfb/idle_cpu.sh [build folder] [seconds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-5}"
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do grep -q . "$work/display" 2>/dev/null && break; sleep 0.05; done
display=":$(head -n 1 "$work/display")"
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; exit 2; }
cp -r "$build/sample-game/." "$work/"
(cd "$work" && exec env -u ORV_HEADLESS DISPLAY="$display" SDL_VIDEODRIVER=x11 ORV_MSGBOX_ANSWER=ok \
  "$build/bin/orv" >/dev/null 2>&1) &
game_pid=$!
sleep 2  # start-up
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz="$(getconf CLK_TCK)"
t0="$(ticks)"
s0="$(date +%s.%N)"
sleep "$seconds"
t1="$(ticks)"
s1="$(date +%s.%N)"
awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" \
  'BEGIN { printf "idle CPU: %.1f%% of one core over %.1f s\n", 100 * (b - a) / hz / (e - s), e - s }'
