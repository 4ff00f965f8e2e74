#!/usr/bin/env bash
# Compiles C# with the .NET SDK's own compiler, as a host's project would, against the installed
# reference assemblies: the latest language version, warnings as errors.
#   csc.sh OUTPUT(.dll|.exe) SOURCE...
# An .exe gets a runtimeconfig beside it so that `dotnet OUTPUT.exe` runs it. Exits 77 (ctest's skip)
# when there is no .NET SDK.
set -euo pipefail
out=$1
shift
command -v dotnet >/dev/null 2>&1 || { echo "csc.sh: no .NET SDK (dotnet), skipped"; exit 77; }
root=$(dirname "$(readlink -f "$(command -v dotnet)")")
sdk=$(ls -d "$root"/sdk/*/ | sort -V | tail -1)
ref=$(ls -d "$root"/packs/Microsoft.NETCore.App.Ref/*/ref/net*/ | sort -V | tail -1)
runtime=$(basename "$(ls -d "$root"/shared/Microsoft.NETCore.App/*/ | sort -V | tail -1)")
target=library
[[ $out == *.exe ]] && target=exe
refs=()
for r in "$ref"*.dll; do refs+=("-reference:$r"); done
dotnet exec "$sdk/Roslyn/bincore/csc.dll" -nologo -noconfig -nostdlib -target:$target \
  -langversion:latest -warnaserror -out:"$out" "${refs[@]}" "$@"
if [[ $target == exe ]]; then
  cat >"${out%.exe}.runtimeconfig.json" <<JSON
{"runtimeOptions": {"tfm": "net${runtime%.*}", "framework": {"name": "Microsoft.NETCore.App", "version": "$runtime"}}}
JSON
fi
