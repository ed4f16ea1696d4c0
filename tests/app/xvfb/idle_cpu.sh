#!/usr/bin/env bash
# Idle CPU of the game on a real X server: starts its own Xvfb, runs the game on a copy of
# the sample game directory, waits for the start-up level (the movie and the logos come
# first: the level is on screen a moment after the game logs that it loads it), and prints the
# share of one core the process used (user + system time from /proc/<pid>/stat, every thread)
# over a few seconds of the still level, with the time that makes per frame at 60 Hz.
# Usage: tests/app/xvfb/idle_cpu.sh [build folder] [seconds] [settle seconds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-5}"
settle="${3:-2}"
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
  "$build/bin/orv" >/dev/null 2>"$work/game.log") &
game_pid=$!
for _ in $(seq 1200); do
  grep -q "LOADLEVEL start" "$work/game.log" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before its level" >&2; exit 2; }
  sleep 0.05
done
grep -q "LOADLEVEL start" "$work/game.log" || { echo "the game never loaded its level" >&2; exit 2; }
sleep "$settle"  # the level loads and its first frames settle
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz="$(getconf CLK_TCK)"
t0="$(ticks)"
s0="$(date +%s.%N)"
sleep "$seconds"
t1="$(ticks)"
s1="$(date +%s.%N)"
awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" \
  'BEGIN { share = (b - a) / hz / (e - s)
          printf "idle CPU at the level: %.1f%% of one core over %.1f s (%.2f ms of processor time per 1/60 s)\n",
                 100 * share, e - s, 1000 * share / 60 }'
