#!/usr/bin/env bash
# Compares a DLL's export table with the names its .def file declares, and checks that the DLL
# imports system DLLs only.
set -euo pipefail
dll=$1
def=$2
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

expected=$(awk '/^EXPORTS/{on=1; next} on && NF {sub(/=.*/, "", $1); print $1}' "$def" | sort)
dump=$("$objdump" -p "$dll")
actual=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1; next} on && /^[ \t]*\[/ {print $NF; next} on && !NF {on=0}' <<<"$dump" | sort)

status=0
if [[ "$expected" != "$actual" ]]; then
  echo "export table of $dll differs from $def:"
  diff <(echo "$expected") <(echo "$actual") || true
  status=1
fi
grep -q "PE32 executable\|file format pei-i386" <<<"$dump" || { echo "$dll is not PE32 i386"; status=1; }

allowed='^(kernel32|user32|shlwapi|dxva2|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'
while read -r name; do
  lower=${name,,}
  if [[ ! $lower =~ $allowed ]]; then
    echo "$dll imports a non-system DLL: $name"
    status=1
  fi
done < <(awk '/DLL Name:/ {print $3}' <<<"$dump")

count=$(grep -c . <<<"$expected")
[[ $status -eq 0 ]] && echo "$(basename "$dll"): $count exports match, imports are system DLLs only"
exit $status
