#!/usr/bin/env bash
# The .NET package's zone-code reading against the shared table (tests/data/zone_codes.json).
set -euo pipefail
root=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$root/tests/bindings/csc.sh" "$out/ZoneCodesTest.exe" "$root/bindings/dotnet/NativeMethods.cs" \
  "$root/bindings/dotnet/Zones.cs" "$root/tests/bindings/ZoneCodesTest.cs"
dotnet "$out/ZoneCodesTest.exe" "$root/tests/data/zone_codes.json"
