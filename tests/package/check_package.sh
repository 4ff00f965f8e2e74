#!/usr/bin/env bash
# Checks the staged package of both architectures: the layout, the architecture of every binary,
# and for each architecture a mingw host built with find_package against it, which takes the DLLs
# of its own architecture from the package config and runs under Wine.
#   check_package.sh STAGE_DIR SOURCE_DIR
set -euo pipefail
stage=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() { echo "FAIL $*"; status=1; }

for f in README.md INSTALL.md tools/README.md include/zonara_api.h include/dimora_api.h \
         lib/cmake/MonitorUtilities/MonitorUtilitiesConfig.cmake \
         lib/cmake/MonitorUtilities/MonitorUtilitiesConfigVersion.cmake; do
  [[ -f "$stage/$f" ]] || fail "the package lacks $f"
done

declare -A format=([win-x86]=pei-i386 [win-x64]=pei-x86-64)
declare -A toolchain=([win-x86]=mingw-i686.cmake [win-x64]=mingw-x86_64.cmake)
declare -A objdump=([win-x86]=i686-w64-mingw32-objdump [win-x64]=x86_64-w64-mingw32-objdump)
for rid in win-x86 win-x64; do
  for f in runtimes/$rid/native/Zonara_API.dll runtimes/$rid/native/Dimora_API.dll \
           tools/$rid/dimora.exe tools/$rid/zonara-host.exe tools/$rid/Zonara_API.dll \
           tools/$rid/Dimora_API.dll lib/$rid/libZonara_API.dll.a lib/$rid/libDimora_API.dll.a \
           lib/$rid/Zonara_API.def lib/$rid/Dimora_API.def \
           lib/cmake/MonitorUtilities/MonitorUtilitiesTargets-$rid.cmake; do
    if [[ ! -f "$stage/$f" ]]; then
      fail "the package lacks $f"
    elif [[ $f == *.dll || $f == *.exe ]] &&
         ! "${objdump[$rid]}" -f "$stage/$f" | grep -q "file format ${format[$rid]}\$"; then
      fail "$f is not ${format[$rid]}"
    fi
  done
done
[[ $status -eq 0 ]] && echo "PASS the package holds both architectures in the runtimes/, tools/ and lib/ layout"

for rid in win-x86 win-x64; do
  build=$work/consumer-$rid
  if ! cmake -S "$source/tests/package/consumer" -B "$build" \
      -DCMAKE_TOOLCHAIN_FILE="$source/cmake/${toolchain[$rid]}" -DCMAKE_BUILD_TYPE=Release \
      -DMonitorUtilities_DIR="$stage/lib/cmake/MonitorUtilities" -DCMAKE_C_FLAGS="-Wall -Werror" >"$work/$rid.log" 2>&1 ||
     ! cmake --build "$build" >>"$work/$rid.log" 2>&1; then
    cat "$work/$rid.log"
    fail "a $rid host builds with find_package against the package"
    continue
  fi
  echo "PASS a $rid host builds with find_package against the package"
  # The consumer copies the DLLs that the package config handed it beside itself.
  for dll in Zonara_API.dll Dimora_API.dll; do
    cmp -s "$build/$dll" "$stage/runtimes/$rid/native/$dll" ||
      fail "the $rid host got the $rid $dll from the package config"
  done
  if out=$(bash "$source/tests/wine/run_wine.sh" --timeout 60 -- "$build/consumer.exe" 2>"$work/$rid.wine.log") &&
     grep -q "^consumer ran as ${rid#win-}" <<<"$out"; then
    echo "PASS the $rid host runs under Wine with the package's DLLs: $out"
  else
    cat "$work/$rid.wine.log"
    fail "the $rid host runs under Wine (printed: $out)"
  fi
done
[[ $status -eq 0 ]] && echo "package: every check passed"
exit $status
