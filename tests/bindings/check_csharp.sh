#!/usr/bin/env bash
# The C# bindings compile (the declarations with the callback owners, as the zip ships them), and declare exactly the names each library's .def exports (an export may
# have overloads, e.g. a delegate and an IntPtr form of a callback registration).
set -euo pipefail
root=$1
cs=$root/bindings/dotnet/NativeMethods.cs
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$root/tests/bindings/csc.sh" "$out/Bindings.dll" "$cs" "$root/bindings/dotnet/Callbacks.cs"

status=0
check() {  # class name, .def file
  local declared expected
  declared=$(awk -v cls="$1" '
    $0 ~ "public static class " cls {on=1; next}
    on && /public static class / {on=0}
    on && /EntryPoint = "/ {match($0, /EntryPoint = "[^"]+"/); print substr($0, RSTART + 14, RLENGTH - 15)}' "$cs" | sort -u)
  expected=$(awk '/^EXPORTS/{on=1; next} on && NF {sub(/=.*/, "", $1); print $1}' "$2" | sort)
  if [[ "$declared" != "$expected" ]]; then
    echo "$1 declarations differ from $2:"
    diff <(echo "$expected") <(echo "$declared") || true
    status=1
  fi
}
check ZonaraApi "$root/src/layout/Zonara_API.def"
check DimoraApi "$root/src/monitor/Dimora_API.def"
[[ $status -eq 0 ]] && echo "C# bindings compile and match both export tables"
exit $status
