#!/usr/bin/env bash
# Each public header compiles alone, first in its file, as C and as C++, with the compilers a host
# uses for this architecture: mingw gcc and clang for the MSVC target (what a Visual Studio
# project gets); win32 also with the native gcc and clang, as the native tests include them.
#   check_headers.sh DIR win32|win64    (DIR/include: the repository's or a package's headers)
set -euo pipefail
source=$(realpath "$1")
arch=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $arch in
  win32) mingw=i686-w64-mingw32 msvc=i686-pc-windows-msvc ;;
  win64) mingw=x86_64-w64-mingw32 msvc=x86_64-pc-windows-msvc ;;
  *) echo "unknown architecture $arch" >&2; exit 2 ;;
esac
clang=$(command -v clang-14 || command -v clang)
# name | C compiler | C++ compiler
compilers=(
  "mingw gcc|$mingw-gcc|$mingw-g++"
  "clang $msvc|$clang --target=$msvc|$clang --target=$msvc"
)
[[ $arch == win32 ]] && compilers+=("native gcc|gcc|g++" "native clang|$clang|$clang")

strict=(-Wall -Wextra -Wpedantic -Werror -fsyntax-only -I "$source/include")
status=0
count=0
# compile LABEL LANGUAGE(c|c++) STANDARD FILE COMPILER...
compile() {
  local label=$1 language=$2 standard=$3 file=$4 out
  shift 4
  count=$((count + 1))
  if ! out=$("$@" -x "$language" -std="$standard" "${strict[@]}" "$file" 2>&1); then
    echo "FAIL $(basename "$file" .src) alone as $language ($standard) with $label:"
    echo "$out"
    status=1
  fi
}
for header in "$source"/include/*.h; do
  name=$(basename "$header")
  file=$work/$name.src
  echo "#include \"$name\"" >"$file"
  for entry in "${compilers[@]}"; do
    IFS='|' read -r label cc cxx <<<"$entry"
    # The compiler fields may carry a --target option: split them on spaces on purpose.
    # shellcheck disable=SC2086
    compile "$label" c c99 "$file" $cc
    # shellcheck disable=SC2086
    compile "$label" c++ c++11 "$file" $cxx
  done
done
[[ $status -eq 0 ]] && echo "PASS every public header compiles alone ($count compilations: C and C++, ${#compilers[@]} compilers)"
exit $status
