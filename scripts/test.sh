#!/usr/bin/env bash
# Runs every test: native (plain, AddressSanitizer + UBSan, ThreadSanitizer), the fuzzer for a
# bounded time, and the cross-built DLLs (x86 and x64) under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

presets=(linux asan tsan)
[[ -f CMakePresets.json ]] && grep -q '"name": "fuzz"' CMakePresets.json && presets+=(fuzz)
presets+=(windows windows-x64 package)

for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  start=$SECONDS
  cmake --workflow --preset "$preset"
  echo "=== $preset passed in $((SECONDS - start)) s ==="
done
# The .NET package and C# hosts, from both Windows builds above.
echo "=== dotnet ==="
start=$SECONDS
bash tests/dotnet/run.sh
echo "=== dotnet passed in $((SECONDS - start)) s ==="
# The Node package under Wine on both architectures, from both Windows builds above.
echo "=== node ==="
start=$SECONDS
bash tests/node/run.sh
echo "=== node passed in $((SECONDS - start)) s ==="
echo "all test presets passed: ${presets[*]} dotnet node"
