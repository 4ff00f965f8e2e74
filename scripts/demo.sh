#!/usr/bin/env bash
# The main job: install what is needed, build both DLLs and the tools, and run them under Wine on a
# private X server: both libraries answer, dimora.exe talks to a simulated DDC/CI monitor (our fake
# dxva2.dll), and zonara-host.exe shows the zones and the highlight on two displays while a
# scripted drag tours six zones of two templates: frames, an animation and a screenshot.
#
#   bash scripts/demo.sh [--update-docs]    --update-docs: also record docs/demo/zonara-drag.gif
set -euo pipefail
cd "$(dirname "$0")/.."
update_docs=0
case ${1:-} in
  "") ;;
  --update-docs) update_docs=1 ;;
  *) echo "usage: bash scripts/demo.sh [--update-docs]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build build/windows -j"$(nproc)"

template=build/windows/tests/wine/prefix-template
[[ -d $template ]] || bash tests/wine/run_wine.sh --make-template "$template"
tools=build/windows/tests/wine/tools-bin
run() {
  bash tests/wine/run_wine.sh --setup xvfb1 --template "$template" \
    --system-dll build/windows/tests/wine/system/dxva2.dll "$@"
}

echo; echo "== Zonara_API.dll and Dimora_API.dll load and answer"
run --group demo
for command in "list" "get brightness" "caps"; do
  echo; echo "== dimora $command   (against the simulated monitor behind the fake dxva2.dll)"
  # shellcheck disable=SC2086
  run -- "$tools/dimora.exe" $command
done

echo; echo "== zonara-host.exe on two displays (templates 8 and 3): a drag through six zones"
demo=$PWD/build/windows/demo
rm -rf "$demo/frames"
mkdir -p "$demo/frames"
# A compositing manager blends the layered overlay as Windows does.
bash tests/wine/run_wine.sh --setup dummy2 --compositor --template "$template" --timeout 150 \
  -- "$tools/tools_check.exe" zonara_host_tour \
  --capture-script "$PWD/tests/wine/tools/x_capture.sh" --frames "$demo/frames"
bash scripts/demo_animation.sh make "$demo/frames" "$demo/zonara-drag.gif"
if [[ $update_docs -eq 1 ]]; then bash scripts/demo_animation.sh update "$demo/frames"; fi
# Frame 2: the window held in zone 3 of template 8, under the highlight, every zone outlined; as
# the animation shows it (the displays named, the cursor, the zone code and the host's log).
shot=$PWD/build/windows/demo_zone_highlight.png
bash scripts/demo_animation.sh frame "$demo/frames/frame-02.png" "$shot"
echo
echo "animation of the drag: $demo/zonara-drag.gif"
echo "picture of the zones and the highlight, annotated (displays, cursor, zone code, log): $shot"
