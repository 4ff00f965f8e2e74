#!/usr/bin/env bash
# Runs every code block of the Markdown files that a reader would run, as printed, on both
# architectures under Wine against the simulated monitor (extract.py says which blocks; a block is
# left out only when marked `<!-- not run: why -->`):
#   cpp     compiled by mingw-w64 with the headers and import libraries, run beside the DLLs
#   csharp  Program.cs of a console project that references the NuGet package, published for
#           win-x86 and win-x64 and run
#   js      a script in a project with the packed npm package installed, run by the Windows
#           builds of Node (ia32 and x64)
#   sh      run by bash in a folder that holds the unpacked zip of the package step (when it was
#           made), build/try (the try-it prefix of scripts/try.sh), build/package and the blocks of
#           the same Markdown file that are named after their language (```cpp host.cpp), with
#           `dimora` being dimora.exe under Wine; once per architecture when it calls dimora,
#           else once. HOME is a folder of its own there, so that NuGet's user settings and
#           packages (dotnet nuget add source) stay in it.
#   json    a dimora profile is loaded (--dry-run --force); any other document must parse
# Each block starts from a fresh monitor. Needs the windows and windows-x64 builds; without npm the
# js blocks, without the .NET SDK the csharp blocks are skipped (and counted). Prints one line per
# block and architecture, and "N passed, M failed, K skipped" last.
set -u -o pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=$repo/build/readme
blocks=$out/blocks
try=$out/try
cd "$repo"

passed=0 failed=0 skipped=0
have_npm=0 have_dotnet=0
command -v npm >/dev/null 2>&1 && have_npm=1
command -v dotnet >/dev/null 2>&1 && have_dotnet=1
say() { echo "readme: $*"; }
result() {  # result NAME LOG RC
  if [ "$3" -eq 0 ]; then
    echo "PASS $1"; passed=$((passed + 1))
  else
    echo "FAIL $1 (exit $3); its output:"; tail -n 30 "$2" | sed 's/^/  /'; failed=$((failed + 1))
  fi
}

rm -rf "$blocks"
python3 tests/readme/extract.py "$repo" "$blocks" || { say "the Markdown has blocks no check runs"; exit 1; }

# The prefix, dimora of both architectures, the npm package (x64 project) and the NuGet feed.
say "setting up a try-it prefix in build/readme/try..."
TRY_DIR=$try bash scripts/try.sh >"$out/try.log" 2>&1 || { tail -n 30 "$out/try.log"; exit 1; }
declare -A build=([x86]=$repo/build/windows [x64]=$repo/build/windows-x64)
declare -A cxx=([x86]=i686-w64-mingw32-g++ [x64]=x86_64-w64-mingw32-g++)
declare -A rid=([x86]=win-x86 [x64]=win-x64)
declare -A node_app=([x64]=$try/node-app [x86]=$out/node-app-ia32)
declare -A node_exe=([x64]=$try/node/node.exe [x86]=$out/node-ia32/node.exe)

# The 32-bit Node project: the Windows x86 build of Node and the package installed for ia32.
if [ $have_npm -eq 1 ] && grep -qx '[0-9]*	js	.*' "$blocks/blocks.tsv"; then
  spec=$(node -p "require('./bindings/node/package.json').testRuntimes.ia32")
  cache=$repo/build/node/cache
  tgz=$cache/${spec%@*}-${spec##*@}.tgz
  [ -s "$tgz" ] || (cd "$cache" && npm pack --silent "$spec" >/dev/null)
  if [ ! -f "${node_exe[x86]}" ]; then
    mkdir -p "$out/node-ia32" && tar xzf "$tgz" -C "$out/node-ia32" --strip-components=1
    cp "$out/node-ia32/bin/node.exe" "${node_exe[x86]}"
  fi
  mkdir -p "${node_app[x86]}"
  echo '{ "name": "readme-ia32", "version": "1.0.0", "private": true }' >"${node_app[x86]}/package.json"
  say "npm install of the package for win32 ia32..."
  (cd "${node_app[x86]}" && npm install --silent --no-audit --no-fund --force --os=win32 --cpu=ia32 \
    "$try"/zonara-dimora-*.tgz >"$out/npm-ia32.log" 2>&1) || { tail -n 20 "$out/npm-ia32.log"; exit 1; }
fi

# One X server for all the blocks (the layouts want a display), ended by its process id.
display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  WINEPREFIX=$try/prefix wineserver -k >/dev/null 2>&1
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display

run_in_wine() {  # run_in_wine LOG PROGRAM ARGS...: with a fresh monitor, at most 90 s
  local log=$1
  shift
  : >"$try/monitor-state.txt"
  timeout -k 5 90 "$try/wine" "$@" </dev/null >"$log" 2>&1
}

zip=$(ls "$repo"/build/package/MonitorUtilities-*-windows.zip 2>/dev/null | head -n 1)
while IFS=$'\t' read -r number kind file line named; do
  src=$blocks/$number.$kind
  arches=(x86 x64)
  [ "$kind" = sh ] && ! grep -qw dimora "$src" && arches=(x64)
  for arch in "${arches[@]}"; do
    name="$file:$line ($kind, $arch)"
    work=$out/run/$number-$arch
    rm -rf "$work" && mkdir -p "$work"
    log=$work/output.log
    start=$SECONDS
    if { [ "$kind" = cs ] && [ $have_dotnet -eq 0 ]; } || { [ "$kind" = js ] && [ $have_npm -eq 0 ]; }; then
      echo "SKIP $name: $([ "$kind" = cs ] && echo "the .NET SDK" || echo npm) is not installed"
      skipped=$((skipped + 1))
      continue
    fi
    case $kind in
      cpp)  # as the README builds host.cpp
        "${cxx[$arch]}" -std=c++17 "$src" -I include "${build[$arch]}/libZonara_API.dll.a" \
          "${build[$arch]}/libDimora_API.dll.a" -static -o "$work/block.exe" >"$log" 2>&1 &&
          cp "${build[$arch]}/Zonara_API.dll" "${build[$arch]}/Dimora_API.dll" "$work/" &&
          (cd "$work" && run_in_wine "$log" "$work/block.exe")
        rc=$? ;;
      cs)
        cp "$try/csharp/TryIt.csproj" "$work/Block.csproj" && cp "$try/csharp/nuget.config" "$work/" && cp "$src" "$work/Program.cs"
        (cd "$work" && dotnet publish -c Release -r "${rid[$arch]}" --self-contained -o "$work/publish" </dev/null >"$log" 2>&1) &&
          (cd "$work" && run_in_wine "$log" "$work/publish/Block.exe")
        rc=$? ;;
      js)
        cp "$src" "${node_app[$arch]}/block-$number.js"
        (cd "${node_app[$arch]}" && run_in_wine "$log" "${node_exe[$arch]}" "block-$number.js")
        rc=$? ;;
      sh)
        cat >"$work/env.sh" <<EOF
dimora() { timeout -k 5 60 "$try/wine" "$try/$arch/dimora.exe" "\$@"; }
EOF
        mkdir -p "$work/build" && ln -s "$try" "$work/build/try"
        [ -d "$repo/build/package" ] && ln -s "$repo/build/package" "$work/build/package"
        if [ -n "$zip" ]; then
          unzip -q "$zip" -d "$work/zip" && cp -r "$work/zip"/*/. "$work/" && rm -rf "$work/zip"
        fi
        while IFS=$'\t' read -r n k f l as; do  # the named blocks of the same file
          [ -n "$as" ] && [ "$f" = "$file" ] && cp "$blocks/$n.$k" "$work/$as"
        done <"$blocks/blocks.tsv"
        mkdir -p "$work/home"
        : >"$try/monitor-state.txt"
        (cd "$work" && HOME=$work/home DOTNET_CLI_HOME=$work/home NUGET_PACKAGES=$work/packages \
          BASH_ENV=$work/env.sh bash -e -o pipefail "$src" </dev/null >"$log" 2>&1)
        rc=$? ;;
      json)
        if grep -q '"format": *"dimora-profile"' "$src"; then
          cp "$src" "$work/profile.json"
          (cd "$work" && run_in_wine "$log" "$try/$arch/dimora.exe" load profile.json --dry-run --force)
        else
          python3 -m json.tool "$src" >"$log" 2>&1
        fi
        rc=$? ;;
      *) echo "no runner for $kind" >"$log"; rc=1 ;;
    esac
    result "$name in $((SECONDS - start)) s" "$log" "$rc"
    [ "$kind" = json ] && ! grep -q dimora-profile "$src" && break  # the same on both
  done
done <"$blocks/blocks.tsv"
echo "readme: $passed passed, $failed failed, $skipped skipped"
[ $failed -eq 0 ] && [ $passed -gt 0 ]
