#!/usr/bin/env bash
# What large pictures cost, beside their peers, each figure the median of
# ROUNDS runs taken in turn (so that a busy machine weighs on all alike):
#   - the peak memory of the crop dialog, and of turning the entry on the
#     desktop (best fit on 1920 x 1080), on a 16-bit PNG of 16,000 x 12,000
#     pixels (limit 400 MB);
#   - the peak memory of making a 24-megapixel WebP the wallpaper (limit
#     80 MB), beside `dwebp -resize` to the same size and the JPEG of the
#     same photo;
#   - the control panel's preview of a 12-megapixel PNG, beside
#     vipsthumbnail making the same 1440 x 1080 picture into its own raw
#     format (a process of its own: its time includes its start, given
#     apart as its time on a picture of 16 x 16 pixels).
# With a second build folder (the same tools built from an earlier commit)
# each figure of this build is set beside that build's.
#
#   bench/picture_figures.sh [BUILD_DIR] [BEFORE_BUILD_DIR] [ROUNDS]
#
# BUILD_DIR defaults to build/ci; the tools are in its bin/ folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/ci}
before=${2:-}
rounds=${3:-5}
for tool in tool_make_pictures tool_render tool_crop tool_panel_preview; do
  if [ ! -x "$build/bin/$tool" ]; then
    echo "build the bench tools first: cmake --build $build --target $tool" >&2
    exit 1
  fi
done
for peer in dwebp vipsthumbnail vips /usr/bin/time; do
  command -v "$peer" >/dev/null || { echo "$peer is missing: bash scripts/deps" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/tool_make_pictures" "$work" 2>/dev/null
# The smallest PNG there is to start vipsthumbnail on: 16 x 16 black.
vips black "$work/tiny.png" 16 16

# One run: appends "peak_kB seconds" to the figure's file; the tool's own
# line (its render or preview time) goes to a file beside it.
run() {
  local figure=$1
  shift
  /usr/bin/time -f '%M %e' -o "$work/time" "$@" >"$work/out" 2>/dev/null || {
    echo "failed: $*" >&2
    cat "$work/out" >&2
    return 1
  }
  cat "$work/time" >>"$work/$figure.runs"
  tail -n 1 "$work/out" >>"$work/$figure.lines"
}

sides=(now)
[ -n "$before" ] && sides+=(before)
bin() { if [ "$1" = now ]; then echo "$build/bin"; else echo "$before/bin"; fi; }

for ((round = 1; round <= rounds; round++)); do
  for side in "${sides[@]}"; do
    b=$(bin "$side")
    run "crop16.$side" env QT_QPA_PLATFORM=offscreen "$b/tool_crop" "$work/large16.png" --rotation 90
    run "turn16.$side" "$b/tool_render" "$work/large16.png" "$work/zoz.bmp" --rotation 90 --logo
    run "webp.$side" "$b/tool_render" "$work/photo.webp" "$work/zoz.bmp" --logo
    run "preview.$side" env QT_QPA_PLATFORM=offscreen "$b/tool_panel_preview" "$work/picture.png" 5
  done
  run jpeg.now "$build/bin/tool_render" "$work/photo.jpg" "$work/zoz.bmp" --logo
  run dwebp dwebp "$work/photo.webp" -resize 1620 1080 -bmp -o "$work/dwebp.bmp"
  run vips vipsthumbnail "$work/picture.png" -s 1440x1080 -o "$work/vips.v"
  run vipsstart vipsthumbnail "$work/tiny.png" -s 8x8 -o "$work/tiny.v"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peakMb() { awk '{ print $1 / 1024 }' "$work/$1.runs" | median | xargs printf '%.1f'; }
seconds() { awk '{ print $2 }' "$work/$1.runs" | median; }
previewMs() { sed -E 's/preview ([0-9.]+) ms.*/\1/' "$work/$1.lines" | median; }
line() { printf '  %-58s %s\n' "$1" "$2"; }
versus() { # figure, unit function: "now (before)"
  if [ -n "$before" ]; then echo "$($2 "$1.now") ($($2 "$1.before") before)"; else $2 "$1.now"; fi
}

echo "Large pictures, median of $rounds rounds, peak resident memory in MB:"
line "crop dialog, 16-bit PNG 16000 x 12000 (limit 400)" "$(versus crop16 peakMb)"
line "turned on the desktop, the same picture (limit 400)" "$(versus turn16 peakMb)"
line "24-megapixel WebP to the wallpaper (limit 80)" "$(versus webp peakMb)"
line "  dwebp -resize to the same size" "$(peakMb dwebp)"
line "  the JPEG of the same photo to the wallpaper" "$(peakMb jpeg.now)"
echo "The control panel's preview of a 12-megapixel PNG, in ms:"
line "preview (median of 5 in one process)" "$(versus preview previewMs)"
ms() { awk -v s="$(seconds "$1")" 'BEGIN { print s * 1000 }'; }
line "  vipsthumbnail, the same 1440 x 1080 picture (whole run)" "$(ms vips)"
line "  of which vipsthumbnail's start (16 x 16 picture)" "$(ms vipsstart)"
