#!/usr/bin/env bash
# Packs the npm package with the DLLs of each architecture given: stages the package's files and
# the DLLs under dll/<arch>/ in STAGE, runs `npm pack` there and prints the tarball's path.
#
#   bindings/node/pack.sh STAGE OUT_DIR [ia32=DIR] [x64=DIR]
#     DIR holds Zonara_API.dll and Dimora_API.dll of that architecture
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 3 ] || { echo "usage: $0 STAGE OUT_DIR ia32=DIR [x64=DIR]" >&2; exit 2; }
stage=$1 out=$2
shift 2
rm -rf "$stage" && mkdir -p "$stage" "$out"
cp -r "$here/package.json" "$here/index.js" "$here/index.d.ts" "$here/README.md" "$here/lib" "$stage/"
# The project's one licence text (npm packs a LICENSE file whatever "files" lists).
cp "$here/../../LICENSE" "$stage/LICENSE"
arches=()
for given in "$@"; do
  arch=${given%%=*} dir=${given#*=}
  case $arch in ia32|x64) ;; *) echo "$0: unknown architecture $arch" >&2; exit 2 ;; esac
  mkdir -p "$stage/dll/$arch"
  cp "$dir/Zonara_API.dll" "$dir/Dimora_API.dll" "$stage/dll/$arch/"
  arches+=("$arch")
done
# The package's prepack check refuses a tarball without the DLLs of the architectures named.
name=$(cd "$stage" && ZONARA_DIMORA_PACK_ARCHES=$(IFS=,; echo "${arches[*]}") \
  npm pack --silent --pack-destination "$out")
echo "$out/$name"
