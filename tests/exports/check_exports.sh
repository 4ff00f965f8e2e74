#!/usr/bin/env bash
# Compares a DLL's export table with the names its .def file declares, and checks that the DLL is
# of the architecture asked for (win32: PE32 i386, win64: PE32+ x86-64) and imports system DLLs
# only.
#   check_exports.sh DLL DEF [win32|win64]
set -euo pipefail
dll=$1
def=$2
arch=${3:-win32}
case $arch in
  win32) objdump=${OBJDUMP:-i686-w64-mingw32-objdump} format=pei-i386 magic=0x10b ;;
  win64) objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump} format=pei-x86-64 magic=0x20b ;;
  *) echo "unknown architecture $arch" >&2; exit 2 ;;
esac

expected=$(awk '/^EXPORTS/{on=1; next} on && NF {sub(/=.*/, "", $1); print $1}' "$def" | sort)
dump=$("$objdump" -p "$dll")
actual=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1; next} on && /^[ \t]*\[/ {print $NF; next} on && !NF {on=0}' <<<"$dump" | sort)

status=0
if [[ "$expected" != "$actual" ]]; then
  echo "export table of $dll differs from $def:"
  diff <(echo "$expected") <(echo "$actual") || true
  status=1
fi
grep -q "file format $format\$" <<<"$dump" || { echo "$dll is not $format"; status=1; }
# The optional header's magic: 0x10b for PE32, 0x20b for PE32+.
grep -qE "^Magic[[:space:]]+0*${magic#0x}[[:space:]]" <<<"$dump" || { echo "$dll lacks the $arch PE magic"; status=1; }

# kernel32, user32, shlwapi and msvcrt are known DLLs, which Windows always takes from the system
# directory; dxva2.dll is not, so it must not be imported (it is loaded from System32 at run time).
allowed='^(kernel32|user32|shlwapi|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'
while read -r name; do
  lower=${name,,}
  if [[ ! $lower =~ $allowed ]]; then
    echo "$dll imports a non-system DLL: $name"
    status=1
  fi
done < <(awk '/DLL Name:/ {print $3}' <<<"$dump")

count=$(grep -c . <<<"$expected")
[[ $status -eq 0 ]] && echo "$(basename "$dll") ($format): $count exports match, imports are system DLLs only"
exit $status
