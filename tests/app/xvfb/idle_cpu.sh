#!/usr/bin/env bash
# Idle CPU of the game on a real X server: starts its own Xvfb, runs the game on a copy of
# the sample game directory, waits for the start-up level (the movie and the logos come
# first: the level is on screen a moment after the game logs that it loads it), and prints the
# share of one core the process used (user + system time from /proc/<pid>/stat, every thread)
# over a few seconds of the still level, with the time that makes per frame at 60 Hz.
# In a window the game's picture is the window's client area (the game asks for 648 x 552
# whatever the settings' resolution, which only a full-screen mode applies): with a size, the
# script resizes the game's window to it once the level shows, as a player dragging its edge
# would, and measures after the display was rebuilt at that size.
# With the scene "level1" a new game is started (Enter, injected once the start-up level has
# long been on screen) and the share is measured standing in Level1's hall, the level a new game
# begins in, after it loaded.
# Usage: tests/app/xvfb/idle_cpu.sh [build folder] [seconds] [settle seconds] [window WIDTHxHEIGHT] [startup|level1]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-5}"
settle="${3:-2}"
size="${4:-}"
scene="${5:-startup}"
case "$scene" in
  startup) inputs=""; loads=1 ;;
  level1) inputs="1200:key:Return"; loads=2 ;;  # 20 s at 60 Hz: the start-up level shows
  *) echo "the scene is startup or level1, not $scene" >&2; exit 2 ;;
esac
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
screen="800x600"
if [ -n "$size" ]; then
  [[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "the window size is WIDTHxHEIGHT, not $size" >&2; exit 2; }
  width="${BASH_REMATCH[1]}"
  height="${BASH_REMATCH[2]}"
  screen="$((width > 800 ? width : 800))x$((height > 600 ? height : 600))"
fi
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
Xvfb -displayfd 3 -screen 0 ${screen}x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do grep -q . "$work/display" 2>/dev/null && break; sleep 0.05; done
display=":$(head -n 1 "$work/display")"
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; exit 2; }
cp -r "$build/sample-game/." "$work/"
(cd "$work" && exec env -u ORV_HEADLESS -u ORV_INPUT_AT_FRAMES ${inputs:+ORV_INPUT_AT_FRAMES=$inputs} \
  DISPLAY="$display" SDL_VIDEODRIVER=x11 ORV_MSGBOX_ANSWER=ok "$build/bin/orv" >/dev/null 2>"$work/game.log") &
game_pid=$!
loaded() { [ "$(grep -c "LOADLEVEL start" "$work/game.log" 2>/dev/null)" -ge "$loads" ]; }
for _ in $(seq $((1200 * loads))); do
  loaded && break
  kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before its level" >&2; exit 2; }
  sleep 0.05
done
loaded || { echo "the game never loaded its level" >&2; exit 2; }
sleep "$settle"  # the level loads and its first frames settle
if [ -n "$size" ]; then
  # The largest window of the server is the game's (the server runs no window manager, so
  # the request is applied at once and the game is told by a configure event).
  DISPLAY="$display" python3 - "$width" "$height" <<'PY' || { echo "the game's window was not resized" >&2; exit 2; }
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
u = ctypes.c_uint
x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                           ctypes.POINTER(ctypes.c_int), ctypes.POINTER(u), ctypes.POINTER(u), ctypes.POINTER(u), ctypes.POINTER(u)]
x.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
root, parent = ctypes.c_ulong(), ctypes.c_ulong()
children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
x.XQueryTree(d, x.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
best, area = 0, 0
for i in range(count.value):
    r, px, py, w, h, b, depth = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(), u(), u(), u(), u()
    if x.XGetGeometry(d, children[i], ctypes.byref(r), ctypes.byref(px), ctypes.byref(py), ctypes.byref(w), ctypes.byref(h),
                      ctypes.byref(b), ctypes.byref(depth)) and w.value * h.value > area:
        best, area = children[i], w.value * h.value
if not best:
    sys.exit(1)
x.XMoveResizeWindow(d, best, 0, 0, int(sys.argv[1]), int(sys.argv[2]))
x.XSync(d, 0)
PY
  sleep "$settle"  # the display is rebuilt at the new size
  if command -v xwininfo >/dev/null; then
    DISPLAY="$display" xwininfo -root -children | grep -E "[0-9]+x[0-9]+\+" | grep -v "1x1+" >&2 || true
  fi
fi
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz="$(getconf CLK_TCK)"
t0="$(ticks)"
s0="$(date +%s.%N)"
sleep "$seconds"
t1="$(ticks)"
s1="$(date +%s.%N)"
[ "$scene" = level1 ] && where=" (Level1's hall)" || where=""
awk -v where="$where${size:+ in a $size window}" -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" \
  'BEGIN { share = (b - a) / hz / (e - s)
          printf "idle CPU at the level%s: %.1f%% of one core over %.1f s (%.2f ms of processor time per 1/60 s)\n",
                 where, 100 * share, e - s, 1000 * share / 60 }'
