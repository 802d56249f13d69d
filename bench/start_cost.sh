#!/usr/bin/env bash
# How long a "-SILENT" start takes until its wallpaper is on the screen:
# from the moment the program is started to the moment the root window's
# _XROOTPMAP_ID changes (the same moment a wallpaper setter publishes its
# picture), on a private virtual X server. Printed beside
#   - `feh --bg-fill` of the same picture (a plain wallpaper setter),
#   - the same build with its syncs turned off (eatmydata),
# and, on a quiet disk, starts whose settings file holds 20,000 values in
# one key or 5,000 keys, beside a start with a plain one.
#
# The runs are interleaved, their order turning each round, and the medians
# compared. The busy disk is another writer on the same file system as the
# program's files: a loop of `dd bs=1M count=256 conv=fsync` (256 MB written
# and synced, over and over). Not run in CI.
#
#   bench/start_cost.sh [BUILD_DIR]      (default build/release, then build/ci)
#
# ROUNDS sets the rounds (default 15); ENTRIES the list's length (default
# 1000; 32767 is the largest a list file holds); PICTURE the pictures' size
# (default 6000x4000, a camera's 24 megapixels).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
  for candidate in "$top/build/release" "$top/build/ci"; do
    [ -x "$candidate/program/tapestrel" ] && build=$candidate && break
  done
fi
program="$build/program/tapestrel"
make_list="$build/bin/tool_make_list"
if [ ! -x "$program" ] || [ ! -x "$make_list" ]; then
  echo "build the program and the bench tools first: bash scripts/build build/release" >&2
  exit 1
fi
for tool in feh eatmydata xprop Xvfb convert stdbuf; do
  command -v $tool >/dev/null || { echo "$tool is missing: bash scripts/deps" >&2; exit 1; }
done
rounds=${ROUNDS:-15}
entries=${ENTRIES:-1000}
picture=${PICTURE:-6000x4000}

work=$(mktemp -d)
# A session's runtime folder is in memory (/run/user), as here.
runtime=$(mktemp -d -p /dev/shm)
xvfb=
spy=
busy=
cleanup() {
  [ -n "$busy" ] && kill "$busy" 2>/dev/null && wait "$busy" 2>/dev/null
  [ -n "$spy" ] && kill "$spy" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$runtime"
  [ -n "${KEEP:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
[ -n "${START_COST_DEBUG:-}" ] && set -x
trap "exit 1" INT TERM

# A private X server on a display number it picks itself.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -1 "$work/display")"

home="$work/home"
lists="$home/Documents/My Magic Lists"
mkdir -p "$lists" "$work/prog" "$work/pictures" "$home/.config/Tapestrel"
chmod 700 "$runtime"
cp "$program" "$work/prog/tapestrel"

# Two photographs' worth of pixels, different enough to be told apart, as a
# camera's JPEGs.
for i in 0 1; do
  convert -size "$picture" "plasma:fractal" -seed $i -quality 90 "$work/pictures/p$i.jpg"
done
list="$lists/MList1.MLS"
"$make_list" "$list" "$entries" --name "Start cost" --picture "$work/pictures/p0.jpg" \
  --picture "$work/pictures/p1.jpg" --schedule 0,1,1 >/dev/null
hive="$home/.config/Tapestrel/HKEY_CURRENT_USER.reg"

# Replaces the shell it runs in: call it in a subshell of its own.
run() {
  exec env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_CURRENT_DESKTOP \
    -u WAYLAND_DISPLAY -u SESSION_MANAGER -u LD_PRELOAD \
    HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb DISPLAY="$display" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" \
    QT_LOGGING_RULES="tapestrel.life.info=true" "$@"
}

# Every change of the root window's picture, as the time it was seen (ns).
# xprop watches only a property whose name the server knows: a first
# wallpaper makes it known (and brings feh's files into the cache).
(run feh --no-fehbg --bg-fill "$work/pictures/p0.jpg")
DISPLAY=$display stdbuf -oL xprop -root -spy _XROOTPMAP_ID |
  while read -r _; do date +%s%N; done >"$work/changes" &
spy=$!
sleep 0.5

now() { date +%s%N; }
changes() { wc -l <"$work/changes"; }
# Waits for the next change after `seen` changes; prints the milliseconds
# since `t0`.
waited() {
  local seen=$1 t0=$2
  for _ in $(seq 2000); do
    if [ "$(changes)" -gt "$seen" ]; then
      local t1
      t1=$(sed -n "$((seen + 1))p" "$work/changes")
      echo $(((t1 - t0) / 1000000))
      return
    fi
    sleep 0.005
  done
  echo "no wallpaper within 10 s" >&2
  exit 1
}

# The first start writes the settings every start reads; later starts find
# them, with the time of the last change set back so that each shows the
# next entry, as a start at logon does.
first_start() {
  rm -f "$hive"
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Orlevane\\Tapestrel\\Options]\n"ActiveList"="%s"\n"DisplayMMessage"="FALSE"\n' \
    "$list" >"$hive"
  local seen
  seen=$(changes)
  (run "$work/prog/tapestrel" -SILENT 2>"$work/log") &
  local pid=$!
  waited "$seen" "$(now)" >/dev/null
  sleep 1
  kill -TERM $pid
  wait $pid || true
  sed -i 's/^"LastUpdateTime"=.*/"LastUpdateTime"="1\/1\/2000 12:00:00 PM"/' "$hive"
  cp "$hive" "$work/plain.reg"
}

# A start of the program (`$@` before it: eatmydata, or nothing), the
# settings taken from `settings`; the milliseconds to the wallpaper.
start_ms() {
  local settings=$1
  shift
  cp "$settings" "$hive"
  local seen t0 pid ms
  seen=$(changes)
  t0=$(now)
  (run "$@" "$work/prog/tapestrel" -SILENT 2>"$work/log") &
  pid=$!
  ms=$(waited "$seen" "$t0")
  if ! kill -TERM $pid 2>/dev/null; then
    echo "the program ended before it was stopped:" >&2
    cat "$work/log" >&2
    exit 1
  fi
  wait $pid || true
  echo "$ms"
}

feh_ms() {
  local seen t0
  seen=$(changes)
  t0=$(now)
  (run feh --no-fehbg --bg-fill "$work/pictures/p$((RANDOM % 2)).jpg")
  waited "$seen" "$t0"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Runs the named measurements `rounds` times, interleaved, the order
# turning each round; prints each one's median.
measure() {
  local names=("$@") n=${#@}
  for name in "${names[@]}"; do : >"$work/$name.ms"; done
  for r in $(seq "$rounds"); do
    for k in $(seq 0 $((n - 1))); do
      local name=${names[$(((k + r) % n))]}
      case $name in
        feh) feh_ms >>"$work/$name.ms" ;;
        tapestrel) start_ms "$work/plain.reg" >>"$work/$name.ms" ;;
        nosync) start_ms "$work/plain.reg" eatmydata >>"$work/$name.ms" ;;
        values) start_ms "$work/values.reg" >>"$work/$name.ms" ;;
        keys) start_ms "$work/keys.reg" >>"$work/$name.ms" ;;
      esac
    done
  done
  for name in "${names[@]}"; do
    median <"$work/$name.ms" >"$work/$name.median"
  done
}
m() { cat "$work/$1.median"; }

first_start
# The same settings with 20,000 more values in their key, and with 5,000
# more keys.
{
  cat "$work/plain.reg"
  for i in $(seq 20000); do printf '"Extra%d"="value %d"\n' "$i" "$i"; done
} >"$work/values.reg"
{
  cat "$work/plain.reg"
  for i in $(seq 5000); do printf '\n[HKEY_CURRENT_USER\\Software\\Extra\\Key%d]\n"A"="%d"\n' "$i" "$i"; done
} >"$work/keys.reg"

echo "start to wallpaper, $entries entries, $picture JPEGs on a 1920 x 1080 screen;" \
  "medians of $rounds interleaved rounds"

measure feh tapestrel nosync
echo "quiet disk:  tapestrel $(m tapestrel) ms, feh $(m feh) ms ($(ratio "$(m tapestrel)" "$(m feh)")x feh)," \
  "without syncs $(m nosync) ms ($(ratio "$(m tapestrel)" "$(m nosync)")x)"

measure tapestrel values keys
echo "settings:    plain $(m tapestrel) ms, 20,000 values in one key $(m values) ms" \
  "($(ratio "$(m values)" "$(m tapestrel)")x), 5,000 keys $(m keys) ms ($(ratio "$(m keys)" "$(m tapestrel)")x)"

(
  trap 'exit 0' TERM
  while true; do dd if=/dev/zero of="$work/busy" bs=1M count=256 conv=fsync status=none; done
) &
busy=$!
sleep 2
measure feh tapestrel nosync
kill "$busy" && wait "$busy" 2>/dev/null || true
busy=
echo "busy disk:   tapestrel $(m tapestrel) ms, feh $(m feh) ms ($(ratio "$(m tapestrel)" "$(m feh)")x feh)," \
  "without syncs $(m nosync) ms ($(ratio "$(m tapestrel)" "$(m nosync)")x)"
