#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds a mingw host against it with find_package.
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/Zonara_API.dll bin/Dimora_API.dll include/zonara_api.h include/dimora_api.h \
         lib/libZonara_API.dll.a lib/libDimora_API.dll.a lib/Zonara_API.def lib/Dimora_API.def \
         lib/cmake/MonitorUtilities/MonitorUtilitiesConfig.cmake; do
  [[ -f "$work/prefix/$f" ]] || { echo "install tree lacks $f"; exit 1; }
done
cmake -S "$source/tests/package/consumer" -B "$work/consumer" \
  -DCMAKE_TOOLCHAIN_FILE="${3:-$source/cmake/mingw-i686.cmake}" \
  -DMonitorUtilities_DIR="$work/prefix/lib/cmake/MonitorUtilities" -DCMAKE_C_FLAGS="-Wall -Werror" >/dev/null
cmake --build "$work/consumer" >/dev/null
[[ -f "$work/consumer/consumer.exe" ]] || { echo "consumer.exe was not built"; exit 1; }
echo "installed package builds a mingw host with find_package"
