#!/usr/bin/env bash
# The .NET side end to end: packs the Vemo.Interop NuGet package from both Windows builds, restores
# it from a local folder feed into the C# hosts, publishes them self-contained for win-x86 and
# win-x64 and runs them under Wine (32-bit and 64-bit prefixes); builds a consumer for .NET
# Framework per PlatformTarget (which DLLs the package's .targets copies) and for modern .NET as
# AnyCPU without a RID (both runtime folders deployed). Each host runs twice: its raw-binding
# checks on one display, then the managed monitor API on three displays (dummy3; the console hosts
# with a recording dxva2.dll planted beside them; the WinForms host prints the BENCH line of its
# sliders). The sample (tests/dotnet/sample, cancellation and await foreach) runs on three displays
# for both architectures, its output checked here. Needs the windows and windows-x64 workflows to have run (their DLLs, drag_child.exe,
# the fake and planted dxva2.dll and template prefixes). Prints one line per step and check, and
# "N passed, M failed" last.
#
#   tests/dotnet/run.sh [--skip-wine]     --skip-wine: package, restore and publish only
set -u -o pipefail
cd "$(dirname "$0")/../.."
root=$PWD
readonly BUILD_X86=$root/build/windows
readonly BUILD_X64=$root/build/windows-x64
readonly OUT=$root/build/dotnet
readonly DRIVER=$root/tests/wine/run_wine.sh
readonly PROGRAM_TIMEOUT_S=150
skip_wine=0
[ "${1:-}" = "--skip-wine" ] && skip_wine=1

export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
# No MSBuild nodes or compiler server stay behind after the run.
export MSBUILDDISABLENODEREUSE=1 UseSharedCompilation=false
# Restores go through tests/dotnet/NuGet.config (local feed, packages folder in build/dotnet).
unset NUGET_PACKAGES

passed=0 failed=0
pass() { echo "PASS $*"; passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
finish() { echo "dotnet: $passed passed, $failed failed"; [ $failed -eq 0 ] && [ $passed -gt 0 ]; exit $?; }
step() {  # step NAME COMMAND...: runs a build step quietly, its log shown on failure
  local name=$1 log="$OUT/logs/$1.log" start=$SECONDS
  shift
  mkdir -p "$OUT/logs"
  echo "...  $name"
  if "$@" >"$log" 2>&1; then
    pass "$name ($((SECONDS - start)) s)"
  else
    fail "$name; its log:"
    tail -n 40 "$log"
    return 1
  fi
}

pe_machine() {  # the Machine field of a PE file: 14c (x86) or 8664 (x64)
  local pe
  pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ') || return 1
  printf '%x' "$((16#$(od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' ')))"
}

command -v dotnet >/dev/null || {
  fail "the .NET SDK (dotnet) is installed: it has no Debian package; see"
  echo "  https://learn.microsoft.com/dotnet/core/install/linux-debian (or the dotnet-install.sh script)"
  finish
}
for dir in "$BUILD_X86" "$BUILD_X64"; do
  for f in Zonara_API.dll Dimora_API.dll tests/wine/bin/drag_child.exe tests/wine/bin/Foreground_Child.exe \
    tests/wine/system/dxva2.dll; do
    [ -f "$dir/$f" ] || { fail "$dir/$f exists (run the windows and windows-x64 workflows first)"; finish; }
  done
done

# ---- the package ----
rm -rf "$OUT/feed" "$OUT/packages/vemo.interop"  # same version as last time: drop the cached copy
step pack dotnet pack bindings/dotnet/Vemo.Interop.csproj -c Release \
  -p:VemoNativeX86Dir="$BUILD_X86/" -p:VemoNativeX64Dir="$BUILD_X64/" || finish
nupkg=$(ls "$OUT"/feed/Vemo.Interop.*.nupkg)
listing=$(unzip -Z1 "$nupkg")
for entry in lib/netstandard2.0/Vemo.Interop.dll build/net461/Vemo.Interop.targets \
  runtimes/win-x86/native/Zonara_API.dll runtimes/win-x86/native/Dimora_API.dll \
  runtimes/win-x64/native/Zonara_API.dll runtimes/win-x64/native/Dimora_API.dll; do
  check "the package holds $entry" grep -qxF "$entry" <<<"$listing"
done
unpacked=$OUT/unpacked
rm -rf "$unpacked" && mkdir -p "$unpacked" && unzip -q "$nupkg" -d "$unpacked"
for rid in win-x86 win-x64; do
  build=$BUILD_X86 machine=14c
  [ $rid = win-x64 ] && build=$BUILD_X64 machine=8664
  for dll in Zonara_API.dll Dimora_API.dll; do
    check "runtimes/$rid/native/$dll is the $(basename "$build") build (PE machine $machine)" \
      test "$(pe_machine "$unpacked/runtimes/$rid/native/$dll")" = $machine -a \
      "$(sha256sum <"$unpacked/runtimes/$rid/native/$dll")" = "$(sha256sum <"$build/$dll")"
  done
done

# ---- .NET Framework: the .targets copies the DLLs of the platform ----
for target in x86:14c x64:8664 AnyCPU:8664 AnyCPU-Prefer32Bit:14c; do
  platform=${target%%:*} machine=${target#*:}
  props=(-p:PlatformTarget="${platform%%-*}")
  [ "$platform" = AnyCPU-Prefer32Bit ] && props+=(-p:Prefer32Bit=true)
  dir=$OUT/netfx/$platform
  rm -rf "$dir"
  step "netfx-$platform" dotnet build tests/dotnet/consumer/Consumer.csproj -c Release -f net48 \
    "${props[@]}" -o "$dir" || continue
  check ".NET Framework $platform: the package copies the PE $machine DLLs beside the program" \
    test "$(pe_machine "$dir/Zonara_API.dll")" = $machine -a \
    "$(pe_machine "$dir/Dimora_API.dll")" = $machine
done

# ---- modern .NET, AnyCPU without a RID: both folders, picked at run time by the process's RID ----
dir=$OUT/anycpu
rm -rf "$dir"
tfm=$(sed -n 's:.*<VemoHostTargetFramework>\(.*\)</VemoHostTargetFramework>.*:\1:p' bindings/dotnet/Versions.props)
if step anycpu dotnet build tests/dotnet/consumer/Consumer.csproj -c Release -f "$tfm" -o "$dir"; then
  for rid in win-x86 win-x64; do
    check "AnyCPU: runtimes/$rid/native/ is deployed and listed for $rid in deps.json" \
      test -f "$dir/runtimes/$rid/native/Zonara_API.dll" -a -f "$dir/runtimes/$rid/native/Dimora_API.dll" -a \
      "$(grep -A1 "\"runtimes/$rid/native/\(Zonara\|Dimora\)_API.dll\"" "$dir/Consumer.deps.json" |
        grep -c "\"rid\": \"$rid\"")" = 2
  done
fi

# ---- the hosts, published self-contained ----
publish() {  # publish PROJECT RID DIR
  rm -rf "$3"
  step "publish-$(basename "$1" .csproj)-$2" dotnet publish "$1" -c Release -r "$2" -o "$3"
}
hosts=()
for rid in win-x86 win-x64; do
  dir=$OUT/publish/$rid
  publish tests/dotnet/host/DotnetHost.csproj $rid "$dir" || continue
  hosts+=("$rid:$dir")
  for dll in Zonara_API.dll Dimora_API.dll; do
    check "$rid publish: $dll comes from the package's runtimes/$rid/native" \
      cmp -s "$dir/$dll" "$unpacked/runtimes/$rid/native/$dll"
  done
done
samples=()
for rid in win-x86 win-x64; do
  dir=$OUT/publish/sample-$rid
  publish tests/dotnet/sample/Sample.csproj $rid "$dir" && samples+=("$rid:$dir")
done
if [ -f tests/dotnet/winforms/WinFormsHost.csproj ]; then
  dir=$OUT/publish/winforms-x64
  publish tests/dotnet/winforms/WinFormsHost.csproj win-x64 "$dir" && hosts+=("winforms-x64:$dir")
fi
[ $skip_wine -eq 1 ] && finish

# ---- under Wine ----
# WinForms of .NET 10 calls GetThreadDpiHostingBehavior when Windows reports 10 (1803) or later,
# and Wine 8's user32 lacks it: the WinForms host gets a prefix in which Wine reports Windows 8.1 to
# that program (the console hosts run in the usual Windows 10 prefixes).
winforms_template() {  # winforms_template BUILD: a copy of BUILD's template (or a fresh win64 one)
  local tpl=$OUT/prefix-winforms
  rm -rf "$tpl"
  if [ -f "$1/tests/wine/prefix-template/system.reg" ]; then
    cp -a "$1/tests/wine/prefix-template" "$tpl" || return 1
  else
    bash "$DRIVER" --make-template "$tpl" --arch win64 || return 1
  fi
  printf '%s\n' "" "[Software\\\\Wine\\\\AppDefaults\\\\winforms_host.exe] $(date +%s)" \
    '"Version"="win81"' >>"$tpl/user.reg"
  echo "$tpl"
}

# run_host NAME EXE BUILD [driver options...] -- [program arguments...]
run_host() {
  local name=$1 exe=$2 build=$3 log start rc summary
  shift 3
  local -a options=(--dotnet --timeout "$PROGRAM_TIMEOUT_S" --system-dll "$build/tests/wine/system/dxva2.dll")
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  cp "$build/tests/wine/bin/drag_child.exe" "$(dirname "$exe")/"
  cp "$build/tests/wine/bin/Foreground_Child.exe" "$(dirname "$exe")/"
  log=$OUT/logs/wine-$name.log
  start=$SECONDS
  echo "...  $name under Wine"
  bash "$DRIVER" "${options[@]}" -- "$exe" "$@" >"$log" 2>&1
  rc=$?
  tr -d '\r' <"$log" >"$log.txt" && mv "$log.txt" "$log"
  sed "s/^/  $name: /" "$log"
  summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1)
  if [ $rc -eq 0 ] && [[ "$summary" =~ ^[1-9][0-9]*\ passed,\ 0\ failed$ ]]; then
    pass "$name under Wine: $summary ($((SECONDS - start)) s)"
  else
    fail "$name under Wine: exit $rc, ${summary:-no summary}"
  fi
}

# The sample prints no checks of its own: what it prints is checked here.
sample_lines() {  # sample_lines LOG PATTERN...: lines matching the patterns (grep -E) in this order
  local log=$1 line=0 found
  shift
  for pattern in "$@"; do
    found=$(tail -n +$((line + 1)) "$log" | grep -nE -m1 "$pattern" | cut -d: -f1) || return 1
    [ -n "$found" ] || return 1
    line=$((line + found))
  done
}
run_sample() {  # run_sample RID DIR
  local rid=$1 dir=$2 build=$BUILD_X64 log=$OUT/logs/wine-sample-$1.log rc
  [ "$rid" = win-x86 ] && build=$BUILD_X86
  local -a prefix=()
  [ -f "$build/tests/wine/prefix-template/system.reg" ] && prefix=(--template "$build/tests/wine/prefix-template")
  echo "...  sample-$rid under Wine"
  bash "$DRIVER" --dotnet --timeout "$PROGRAM_TIMEOUT_S" --system-dll "$build/tests/wine/system/dxva2.dll" \
    "${prefix[@]}" --setup dummy3 -- "$dir/monitor_sample.exe" >"$log" 2>&1
  rc=$?
  tr -d '\r' <"$log" >"$log.txt" && mv "$log.txt" "$log"
  sed "s/^/  sample-$rid: /" "$log"
  check "sample-$rid under Wine: exits 0" test $rc -eq 0
  check "sample-$rid: reads the brightness of three monitors" test "$(grep -c ': brightness [0-9]* of [0-9]*$' "$log")" -eq 3
  check "sample-$rid: the closed page's three reads each answered or cancelled" \
    grep -qE '^settings page closed: 3 reads, [0-3] answered, [0-3] cancelled$' "$log"
  check "sample-$rid: await foreach sees two displays, then three, and ends at the timeout" \
    sample_lines "$log" '^displays changed: 2 ' '^displays changed: 3 ' '^done watching$'
  check "sample-$rid: the unplugged monitor raises Gone, then Back" \
    sample_lines "$log" '^\\\\\.\\DISPLAY3: gone$' '^\\\\\.\\DISPLAY3: back$'
}
for sample in "${samples[@]}"; do
  run_sample "${sample%%:*}" "${sample#*:}"
done

for host in "${hosts[@]}"; do
  name=${host%%:*} dir=${host#*:}
  build=$BUILD_X64
  [ "$name" = win-x86 ] && build=$BUILD_X86
  # Dimora_API takes dxva2.dll from the system directory: the fake goes there.
  if [ "$name" = winforms-x64 ]; then
    template=$(winforms_template "$build") || { fail "a prefix for the WinForms host"; continue; }
    run_host "$name" "$dir/winforms_host.exe" "$build" --template "$template" --
    # The managed monitor API on the UI thread: sliders on three displays, and the benchmark.
    run_host "$name-monitors" "$dir/winforms_host.exe" "$build" --template "$template" --setup dummy3 -- monitors
    continue
  fi
  prefix=()
  [ -f "$build/tests/wine/prefix-template/system.reg" ] && prefix=(--template "$build/tests/wine/prefix-template")
  run_host "$name" "$dir/dotnet_host.exe" "$build" "${prefix[@]}" --
  # The managed monitor API with three displays, one switched off and on with xrandr, and a
  # recording dxva2.dll planted beside the program.
  cp "$build/tests/wine/bin/dxva2.dll" "$dir/dxva2.dll"
  cp tests/data/monitor_sessions.json "$dir/"  # the behaviour table the managed API runs
  run_host "$name-monitors" "$dir/dotnet_host.exe" "$build" "${prefix[@]}" --setup dummy3 -- monitors
  rm -f "$dir/dxva2.dll"
done
finish
