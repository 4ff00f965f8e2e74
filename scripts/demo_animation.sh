#!/usr/bin/env bash
# The README's animation of a drag: made with ImageMagick from the frames that the Wine group
# zonara_host_tour takes (scripts/demo.sh runs it), checked in as docs/demo/zonara-drag.gif.
#
#   demo_animation.sh make FRAMES_DIR OUT.gif   assemble the frames (frame-NN.png) into OUT.gif
#   demo_animation.sh frame FRAME.png OUT.png   one frame as the animation shows it: the displays
#                                               named, the cursor drawn, the caption and the log
#   demo_animation.sh update FRAMES_DIR         make docs/demo/zonara-drag.gif and its manifest
#   demo_animation.sh check                     fail when the animation is missing or stale
#
# A live capture is never the same twice, so staleness is decided by what produced the picture:
# the manifest (docs/demo/zonara-drag.sha256, sha256sum's format) records the hash of every input
# below and of the animation itself. The check fails when an input changed since the recording,
# when the list of inputs differs, or when the animation is not the recorded one, too large or
# not animated. `bash scripts/demo.sh --update-docs` records it again.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly GIF=docs/demo/zonara-drag.gif
readonly MANIFEST=docs/demo/zonara-drag.sha256
readonly MAX_BYTES=$((1024 * 1024))
readonly MIN_FRAMES=6
readonly FRAME_DELAY=100  # 1/100 s per frame; the last one stays twice as long
# What decides what the animation shows: the host's overlay that draws the zones (from the
# library's Zonara_GetZoneRect) and the highlight, its handling of the zone codes and the log
# window the frames show, the drag and the templates it tours, the templates'
# geometry (as drawn from the library's code by tools/template_pictures and itself checked
# against it) and this assembly.
readonly INPUTS=(
  tools/zonara-host/overlay.cpp
  tools/zonara-host/library_messages.cpp
  tools/zonara-host/status_window.cpp
  tools/zonara-host/zone_code.h
  tests/wine/tools/zonara_host_tour.cpp
  tests/wine/tools/x_capture.sh
  docs/templates/template-08.svg
  docs/templates/template-03.svg
  scripts/demo_animation.sh
)

# One frame of the animation from a picture of both 1920 x 1080 displays: each display scaled to a
# third, the two set apart on a dark ground and named, the cursor drawn where the tour put it
# (frame-NN.cursor: "X Y"; the X server's pictures have none), and the tour's caption for the frame
# (frame-NN.txt) below in a size that stays readable when the README shows the animation narrower,
# beside the host's log window at full size (frame-NN.log: its rectangle on the desktop).
readonly SCALE=3 DISPLAY_W=640 DISPLAY_H=360 GAP=28 PAD=12 LABEL_H=34 CAPTION_H=46
readonly LOG_W=600 LOG_H=150  # the most of the log window shown, at full size
readonly FONT=DejaVu-Sans FONT_BOLD=DejaVu-Sans-Bold
compose_frame() {  # compose_frame FRAME.png OUT.png
  local base=${1%.png} x y caption="" cursor=() log=() l t r b
  local width=$((2 * PAD + 2 * DISPLAY_W + GAP)) height=$((LABEL_H + DISPLAY_H + LOG_H + 2 * PAD))
  local right=$((PAD + DISPLAY_W + GAP))
  if [[ -f $base.log ]] && read -r l t r b < <(tr -d '\r' <"$base.log") &&
     [[ "$l$t$r$b" =~ ^[0-9]+$ ]] && ((r > l && b > t)); then
    local w=$((r - l < LOG_W ? r - l : LOG_W)) h=$((b - t < LOG_H ? b - t : LOG_H))
    log=(\( "$1" -crop "${w}x${h}+$l+$t" +repage -bordercolor '#5a6270' -border 1 \)
      -geometry "+$right+$((LABEL_H + DISPLAY_H + PAD))" -composite)
  fi
  [[ -f $base.txt ]] && caption=$(tr -d '\r\n' <"$base.txt")
  if [[ -f $base.cursor ]] && read -r x y < <(tr -d '\r' <"$base.cursor") && [[ $x =~ ^-?[0-9]+$ && $y =~ ^-?[0-9]+$ ]]; then
    if ((x < 1920)); then x=$((PAD + x / SCALE)); else x=$((right + (x - 1920) / SCALE)); fi
    y=$((LABEL_H + y / SCALE))
    # An arrow pointer, white with a black edge, its tip on the hot spot.
    cursor=(-fill white -stroke black -strokewidth 1.5 -draw "translate $x,$y polygon 0,0 0,22 5,17 9,26 13,24 9,16 16,16")
  fi
  convert -size "${width}x${height}" xc:'#1d2024' \
    \( "$1" -crop 1920x1080+0+0 +repage -resize "${DISPLAY_W}x${DISPLAY_H}!" \) \
    -geometry "+$PAD+$LABEL_H" -composite \
    \( "$1" -crop 1920x1080+1920+0 +repage -resize "${DISPLAY_W}x${DISPLAY_H}!" \) \
    -geometry "+$right+$LABEL_H" -composite \
    -font "$FONT_BOLD" -pointsize 19 -fill '#e8e8e8' \
    -annotate "+$PAD+$((LABEL_H - 10))" 'DISPLAY1' -annotate "+$right+$((LABEL_H - 10))" 'DISPLAY2' \
    -font "$FONT" -pointsize 21 -fill '#ffd75e' \
    -annotate "+$PAD+$((LABEL_H + DISPLAY_H + 34))" "$caption" \
    "${log[@]}" "${cursor[@]}" "$2"
}

make_gif() {  # make_gif FRAMES_DIR OUT
  local frames=("$1"/frame-*.png)
  if [[ ${#frames[@]} -lt $MIN_FRAMES || ! -f ${frames[0]} ]]; then
    echo "demo_animation: fewer than $MIN_FRAMES frames in $1" >&2
    return 1
  fi
  local composed=() work i
  work=$(mktemp -d)
  for i in "${!frames[@]}"; do
    composed+=("$work/$(basename "${frames[i]}")")
    compose_frame "${frames[i]}" "${composed[i]}" || { rm -rf "$work"; return 1; }
  done
  local last=$((${#composed[@]} - 1))
  mkdir -p "$(dirname "$2")"
  convert -delay "$FRAME_DELAY" "${composed[@]:0:last}" -delay $((2 * FRAME_DELAY)) "${composed[last]}" \
    +dither -colors 64 -layers Optimize -loop 0 "$2"
  rm -rf "$work"
}

case ${1:-} in
  make)
    [[ $# -eq 3 ]] || { echo "usage: $0 make FRAMES_DIR OUT.gif" >&2; exit 2; }
    make_gif "$2" "$3"
    ;;
  frame)
    [[ $# -eq 3 ]] || { echo "usage: $0 frame FRAME.png OUT.png" >&2; exit 2; }
    compose_frame "$2" "$3"
    ;;
  update)
    [[ $# -eq 2 ]] || { echo "usage: $0 update FRAMES_DIR" >&2; exit 2; }
    make_gif "$2" "$GIF"
    {
      echo "# Inputs of $GIF (scripts/demo_animation.sh); written by 'bash scripts/demo.sh --update-docs'"
      sha256sum "${INPUTS[@]}" "$GIF"
    } >"$MANIFEST"
    echo "demo_animation: recorded $GIF ($(stat -c %s "$GIF") bytes) and $MANIFEST"
    ;;
  check)
    fail() { echo "demo_animation: $*; record it again with 'bash scripts/demo.sh --update-docs'" >&2; exit 1; }
    [[ -f $GIF ]] || fail "$GIF is missing"
    [[ -f $MANIFEST ]] || fail "$MANIFEST is missing"
    recorded=$(grep -v '^#' "$MANIFEST" | awk '{print $2}' | grep -vxF "$GIF" || true)
    [[ $recorded == "$(printf '%s\n' "${INPUTS[@]}")" ]] ||
      fail "the manifest lists other inputs than scripts/demo_animation.sh"
    grep -qxE "[0-9a-f]{64}  $GIF" "$MANIFEST" || fail "the manifest does not record $GIF"
    if ! changed=$(grep -v '^#' "$MANIFEST" | sha256sum --check --quiet 2>&1); then
      fail "stale, changed since the recording: $(echo "$changed" | sed -n 's/: FAILED.*//p' | xargs)"
    fi
    size=$(stat -c %s "$GIF")
    ((size < MAX_BYTES)) || fail "$GIF has $size bytes, at most $MAX_BYTES are allowed"
    frames=$(identify "$GIF" | wc -l)
    ((frames >= MIN_FRAMES)) || fail "$GIF has $frames frames, fewer than $MIN_FRAMES"
    grep -qF "($GIF)" README.md || fail "README.md does not show $GIF"
    echo "demo_animation: $GIF is current ($frames frames, $size bytes)"
    ;;
  *)
    echo "usage: $0 make FRAMES_DIR OUT.gif | frame FRAME.png OUT.png | update FRAMES_DIR | check" >&2
    exit 2
    ;;
esac
