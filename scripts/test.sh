#!/usr/bin/env bash
# Runs every test: native (plain, AddressSanitizer + UBSan, ThreadSanitizer), the fuzzer for a
# bounded time, the cross-built DLLs (x86 and x64) under Wine, the package, the .NET package and
# the Node package.
#
#   bash scripts/test.sh [--require-all]
#     --require-all   a missing prerequisite (the .NET SDK, npm) fails the run instead of skipping
#                     the steps that need it; CI=true (as CI sets it) means the same
set -euo pipefail
cd "$(dirname "$0")/.."
require_all=0
[[ ${CI:-} == true ]] && require_all=1
case ${1:-} in
  "") ;;
  --require-all) require_all=1 ;;
  *) echo "usage: bash scripts/test.sh [--require-all]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh

presets=(linux asan tsan fuzz windows windows-x64 package)

# What cannot run here, said now rather than deep inside a step. install-deps.sh installs npm; the
# .NET SDK has no Debian package (https://learn.microsoft.com/dotnet/core/install/linux-debian).
steps=("${presets[@]}")
skipped=()
if command -v dotnet >/dev/null 2>&1; then
  steps+=(dotnet)
else
  skipped+=("dotnet (the .NET SDK is not installed: no dotnet command)")
fi
if command -v npm >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then
  steps+=(node)
else
  skipped+=("node (npm is not installed: run scripts/install-deps.sh as root)")
fi
# The Markdown's code blocks; the C# ones need the .NET SDK, the JavaScript ones npm.
steps+=(readme)
[[ " ${steps[*]} " == *" dotnet "* ]] || skipped+=("readme-csharp (the README's C# blocks: no .NET SDK)")
[[ " ${steps[*]} " == *" node "* ]] || skipped+=("readme-js (the README's JavaScript blocks: no npm)")
echo "test.sh: runs ${steps[*]}"
for s in "${skipped[@]}"; do echo "test.sh: skips $s"; done
if [[ ${#skipped[@]} -gt 0 && $require_all -eq 1 ]]; then
  echo "test.sh: --require-all: a prerequisite is missing" >&2
  exit 1
fi

run_step() {  # run_step NAME COMMAND...: with a line every minute while it runs
  local name=$1 start=$SECONDS rc=0 beat
  shift
  echo "=== $name ==="
  (while sleep 60; do echo "--- $name: still running, $((SECONDS - start)) s"; done) &
  beat=$!
  "$@" || rc=$?
  kill "$beat" 2>/dev/null
  wait "$beat" 2>/dev/null || true
  [[ $rc -eq 0 ]] || { echo "=== $name failed (exit $rc) after $((SECONDS - start)) s ==="; exit "$rc"; }
  echo "=== $name passed in $((SECONDS - start)) s ==="
}
for preset in "${presets[@]}"; do
  run_step "$preset" cmake --workflow --preset "$preset"
done
# The .NET package and C# hosts, from both Windows builds above.
[[ " ${steps[*]} " == *" dotnet "* ]] && run_step dotnet bash tests/dotnet/run.sh
# The Node package under Wine on both architectures, from both Windows builds above.
[[ " ${steps[*]} " == *" node "* ]] && run_step node bash tests/node/run.sh
# Every code block of the Markdown files a reader would run, as printed, on both architectures.
run_step readme bash tests/readme/run.sh
echo "all tests passed: ${steps[*]}; ${#skipped[@]} skipped${skipped:+: ${skipped[*]%% *}}"
