#!/usr/bin/env bash
# The main job: install what is needed, build both DLLs and the tools, and run them under Wine on a
# private X server: both libraries answer, dimora.exe talks to a simulated DDC/CI monitor (our fake
# dxva2.dll), and zonara-host.exe highlights the zone under a scripted drag, with a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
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

echo; echo "== zonara-host.exe: a scripted drag onto zone 2 of template 1"
shot=$PWD/build/windows/demo_zone_highlight.png
rm -f "$shot"
run --timeout 150 -- "$tools/tools_check.exe" zonara_host \
  --capture-script "$PWD/tests/wine/tools/x_capture.sh" --screenshot "$shot"
echo
echo "screenshot of the zone highlight: $shot"
