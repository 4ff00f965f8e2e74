#!/usr/bin/env bash
# The main job: install what is needed, build both DLLs and run them under Wine, printing what
# they answer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build build/windows -j"$(nproc)"
bash tests/wine/run_wine.sh --setup xvfb1 --group demo
