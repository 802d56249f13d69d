#!/usr/bin/env bash
# What the syncs of the program's writes cost: "Display Next Wallpaper" from
# the tray (bench_settings) and a drop of 2,000 pictures that are copied
# (bench_adding), each run as it is and under eatmydata (the same build with
# every sync turned off), interleaved, the order turning each round; the
# medians compared. First on a quiet disk, then on a busy one: another
# writer on the same file system as the benchmarks' files, a loop of
# `dd bs=1M count=256 conv=fsync` (256 MB written and synced, over and
# over). Not run in CI.
#
#   bench/sync_cost.sh [BUILD_DIR]      (default build/release, then build/ci)
#
# ROUNDS sets the rounds (default 7). The disk this runs on may be used by
# others too: /proc/pressure/io, printed first, says how much.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
  for candidate in "$top/build/release" "$top/build/ci"; do
    [ -x "$candidate/bin/bench_settings" ] && build=$candidate && break
  done
fi
if [ ! -x "$build/bin/bench_settings" ] || [ ! -x "$build/bin/bench_adding" ]; then
  echo "build the benchmarks first: bash scripts/build build/release" >&2
  exit 1
fi
command -v eatmydata >/dev/null || { echo "eatmydata is missing: bash scripts/deps" >&2; exit 1; }
rounds=${ROUNDS:-7}

work=$(mktemp -d)
busy=
cleanup() {
  [ -n "$busy" ] && kill "$busy" 2>/dev/null && wait "$busy" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM
# The benchmarks' files go where the busy writer writes.
export TMPDIR=$work

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# One run of a benchmark (`$@` before it: eatmydata, or nothing): its time
# in milliseconds. A short one is repeated within the run and its median
# taken, so that a moment when others use the disk weighs less.
once() {
  local binary=$1 filter=$2 repeat=$3
  shift 3
  "$@" "$build/bin/$binary" --benchmark_filter="$filter" --benchmark_format=csv \
    --benchmark_repetitions="$repeat" --benchmark_report_aggregates_only="$((repeat > 1))" \
    2>/dev/null | awk -F, -v f="$filter" -v r="$repeat" \
    'index($1, f) && (r == 1 || index($1, "_median")) { print $3 }'
}

# Interleaved runs with syncs and without; prints both medians and the ratio.
compare() {
  local label=$1 binary=$2 filter=$3 repeat=$4
  : >"$work/synced" && : >"$work/unsynced"
  for r in $(seq "$rounds"); do
    if ((r % 2)); then
      once "$binary" "$filter" "$repeat" >>"$work/synced"
      once "$binary" "$filter" "$repeat" eatmydata >>"$work/unsynced"
    else
      once "$binary" "$filter" "$repeat" eatmydata >>"$work/unsynced"
      once "$binary" "$filter" "$repeat" >>"$work/synced"
    fi
  done
  local a b
  a=$(median <"$work/synced")
  b=$(median <"$work/unsynced")
  printf '%-40s %8.1f ms, without syncs %8.1f ms: %sx\n' "$label" "$a" "$b" "$(ratio "$a" "$b")"
}

both() {
  compare "$1: Display Next Wallpaper" bench_settings BM_DisplayNextWallpaper 5
  compare "$1: 2,000 copied pictures dropped" bench_adding BM_DropTwoThousandCopiedPictures 1
}

echo "medians of $rounds interleaved rounds; the disk's pressure before: $(head -1 /proc/pressure/io 2>/dev/null)"
both "quiet disk"
(
  trap 'exit 0' TERM
  while true; do dd if=/dev/zero of="$work/busy" bs=1M count=256 conv=fsync status=none; done
) &
busy=$!
sleep 2
both "busy disk"
