#!/usr/bin/env bash
# The README's animation of a drag: made with ImageMagick from the frames that the Wine group
# zonara_host_tour takes (scripts/demo.sh runs it), checked in as docs/demo/zonara-drag.gif.
#
#   demo_animation.sh make FRAMES_DIR OUT.gif   assemble the frames (frame-NN.png) into OUT.gif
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
readonly WIDTH=1280       # two 1920 x 1080 displays side by side, scaled to a third
# What decides what the animation shows: the host that draws the zones and the highlight, the
# drag and the templates it tours, the templates' geometry (as drawn from the library's code by
# tools/template_pictures and itself checked against it) and this assembly.
readonly INPUTS=(
  tools/zonara-host/zonara_host.cpp
  tools/zonara-host/zone_box.cpp
  tools/zonara-host/zone_box.h
  tests/wine/tools/zonara_host_tour.cpp
  docs/templates/template-08.svg
  docs/templates/template-03.svg
  scripts/demo_animation.sh
)

make_gif() {  # make_gif FRAMES_DIR OUT
  local frames=("$1"/frame-*.png)
  if [[ ${#frames[@]} -lt $MIN_FRAMES || ! -f ${frames[0]} ]]; then
    echo "demo_animation: fewer than $MIN_FRAMES frames in $1" >&2
    return 1
  fi
  local last=$((${#frames[@]} - 1))
  mkdir -p "$(dirname "$2")"
  convert -delay "$FRAME_DELAY" "${frames[@]:0:last}" -delay $((2 * FRAME_DELAY)) "${frames[last]}" \
    -resize "${WIDTH}x" +dither -colors 64 -layers Optimize -loop 0 "$2"
}

case ${1:-} in
  make)
    [[ $# -eq 3 ]] || { echo "usage: $0 make FRAMES_DIR OUT.gif" >&2; exit 2; }
    make_gif "$2" "$3"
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
    echo "usage: $0 make FRAMES_DIR OUT.gif | update FRAMES_DIR | check" >&2
    exit 2
    ;;
esac
