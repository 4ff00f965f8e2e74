#!/usr/bin/env bash
# The Node package (bindings/node) under Wine with the Windows builds of Node, on every
# architecture that is built: packs the package with both architectures' DLLs, installs the
# tarball into an empty folder and runs the Node test suite there (`node --test`) against the fake
# dxva2.dll and drag_child.exe. The versions of Node and koffi are pinned in
# bindings/node/package.json; their npm packages are fetched once into build/node/cache.
#
#   tests/node/run.sh [--bench] [--arch ia32|x64]
#     --bench   also run the event-loop benchmark (tests/node/bench.js) and print its figures
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
here=$repo/tests/node
pkg=$repo/bindings/node
out=$repo/build/node
cache=$out/cache
run_wine=$repo/tests/wine/run_wine.sh
bench=0
only=""
while [ $# -gt 0 ]; do
  case $1 in
    --bench) bench=1; shift ;;
    --arch) only=${2:?}; shift 2 ;;
    *) echo "usage: $0 [--bench] [--arch ia32|x64]" >&2; exit 2 ;;
  esac
done

log() { echo "node tests: $*"; }
command -v npm >/dev/null || { log "npm is missing (scripts/install-deps.sh installs it)"; exit 1; }

# ---- pinned versions, from the package itself ----
field() { node -p "const p = require('$pkg/package.json'); $1"; }
koffi_version=$(field "p.dependencies.koffi")
declare -A node_spec=([ia32]=$(field "p.testRuntimes.ia32") [x64]=$(field "p.testRuntimes.x64"))
declare -A build_dir=([ia32]=$repo/build/windows [x64]=$repo/build/windows-x64)
declare -A wine_arch=([ia32]=win32 [x64]=win64)

# Which architectures can run: the DLLs are built, and for x64 the driver knows 64-bit prefixes.
arches=()
for arch in ia32 x64; do
  [ -n "$only" ] && [ "$only" != "$arch" ] && continue
  [ -f "${build_dir[$arch]}/Dimora_API.dll" ] || { log "no ${build_dir[$arch]}: $arch skipped"; continue; }
  arches+=("$arch")
done
[ ${#arches[@]} -gt 0 ] || { log "nothing built to test"; exit 1; }

# ---- the npm packages, fetched once ----
mkdir -p "$cache"
fetch() {  # fetch NAME@VERSION: prints the tarball's path
  local wanted=$1 name file attempt
  name=${wanted%@*}
  file=$cache/$(echo "${name#@}" | tr / -)-${wanted##*@}.tgz
  if [ ! -s "$file" ]; then
    for attempt in 1 2 3; do
      (cd "$cache" && timeout 300 npm pack --silent "$wanted" >/dev/null 2>"$cache/npm-pack.log") && break
      log "npm pack $wanted failed (attempt $attempt):"; tail -n 5 "$cache/npm-pack.log"
      sleep 3
    done
  fi
  [ -s "$file" ] || { log "could not fetch $wanted"; exit 1; }
  echo "$file"
}
koffi_tgz=$(fetch "koffi@$koffi_version")

# ---- pack the package with every architecture's DLLs that is built ----
packed=()
for arch in ia32 x64; do
  [ -f "${build_dir[$arch]}/Dimora_API.dll" ] && packed+=("$arch=${build_dir[$arch]}")
done
tarball=$(bash "$pkg/pack.sh" "$out/stage" "$out" "${packed[@]}")
log "packed $(basename "$tarball") with the DLLs of ${packed[*]%%=*}"

# ---- the declarations compile for a TypeScript host (on this machine's Node) ----
types=$out/types
typescript=$(field "p.testTools.typescript")
types_node=$(field "p.testTools['@types/node']")
rm -rf "$types" && mkdir -p "$types"
log "types: npm install of the tarball and TypeScript (about 30 s the first time)..."
echo '{ "name": "types-check", "version": "1.0.0", "private": true }' >"$types/package.json"
(cd "$types" && timeout 300 npm install --silent --no-audit --no-fund --force --ignore-scripts \
  --omit=optional --prefer-offline "$koffi_tgz" "$tarball" "typescript@$typescript" \
  "@types/node@$types_node" >npm-install.log 2>&1) || { log "types: npm install failed:"; tail -n 20 "$types/npm-install.log"; exit 1; }
cp "$here/types.ts" "$here/conventions.ts" "$types/"
if (cd "$types" && node node_modules/typescript/bin/tsc --noEmit --strict --types node types.ts conventions.ts >tsc.log 2>&1); then
  log "index.d.ts: a host's use of the whole API compiles, the refused calls do not"
else
  log "index.d.ts: the TypeScript check failed:"; cat "$types/tsc.log"; exit 1
fi
# The README's TypeScript sample, compiled as a host compiles it; sample.test.js runs the output.
sed -n '/<!-- typescript sample -->/,/<!-- \/typescript sample -->/p' "$pkg/README.md" |
  sed '1,/^```ts$/d; /^```$/,$d' >"$types/sample.ts"
if (cd "$types" && node node_modules/typescript/bin/tsc --strict --types node --target es2022 --module commonjs \
  --outDir sample sample.ts >tsc-sample.log 2>&1); then
  log "the README's TypeScript sample compiles with --strict"
else
  log "the README's TypeScript sample does not compile:"; cat "$types/tsc-sample.log"; exit 1
fi

status=0
for arch in "${arches[@]}"; do
  start=$SECONDS
  work=$out/$arch
  prebuilt_tgz=$(fetch "@koromix/koffi-win32-$arch@$koffi_version")
  node_tgz=$(fetch "${node_spec[$arch]}")

  # Windows Node; the fake dxva2 goes where Dimora_API looks for it, the system directory.
  if [ ! -f "$work/node/bin/node.exe" ] || [ "$node_tgz" -nt "$work/node/bin/node.exe" ]; then
    rm -rf "$work/node" && mkdir -p "$work/node"
    tar xzf "$node_tgz" -C "$work/node" --strip-components=1
  fi
  fake=${build_dir[$arch]}/tests/wine/system/dxva2.dll
  # The recording dxva2.dll that an attacker would plant beside node.exe: nothing may load it.
  cp "${build_dir[$arch]}/tests/wine/bin/dxva2.dll" "$work/node/bin/dxva2.dll"
  wine_opts=(--template "$work/prefix" --timeout 150)
  wine_opts+=(--system-dll "$fake" --arch "${wine_arch[$arch]}")

  # A booted prefix (run_wine.sh makes it report Windows 10, which Node needs): the one the
  # workflow of this architecture made, else one of our own, made once.
  prefix=${build_dir[$arch]}/tests/wine/prefix-template
  if [ ! -f "$prefix/system.reg" ]; then
    prefix=$work/prefix
    [ -f "$prefix/system.reg" ] || bash "$run_wine" --make-template "$prefix" --arch "${wine_arch[$arch]}"
  fi
  wine_opts[1]=$prefix

  # An empty project that installs the tarball, as a user would (koffi's prebuilt for Windows
  # given explicitly: this machine is not Windows).
  rm -rf "$work/app" && mkdir -p "$work/app/test" "$work/results"
  echo '{ "name": "quickstart-app", "version": "1.0.0", "private": true }' >"$work/app/package.json"
  log "$arch: npm install of the tarball into an empty project..."
  (cd "$work/app" && timeout 300 npm install --silent --no-audit --no-fund --force --ignore-scripts \
    --omit=optional --prefer-offline "$koffi_tgz" "$prebuilt_tgz" "$tarball" >"$work/results/npm-install.log" 2>&1) ||
    { log "$arch: npm install failed:"; tail -n 20 "$work/results/npm-install.log"; exit 1; }
  cp "$here"/*.test.js "$here"/helpers.js "$here"/bench.js "$here"/three-displays.js "$work/app/test/"
  sed -n '/<!-- quick start -->/,/<!-- \/quick start -->/p' "$pkg/README.md" |
    sed '1,/^```js$/d; /^```$/,$d' >"$work/app/quickstart.js"
  cp "$types/sample/sample.js" "$work/app/sample.js"

  winpath() { echo "Z:${1//\//\\}"; }
  export ZD_REPO=$(winpath "$repo")
  export ZD_BIN=$(winpath "${build_dir[$arch]}/tests/wine/bin")
  export ZD_RESULTS=$(winpath "$work/results")
  rm -f "$work/results/"*.tap "$work/results/"*.txt
  tests=()
  for t in "$work/app/test/"*.test.js; do tests+=("test/$(basename "$t")"); done
  log "$arch: node --test under Wine (${#tests[@]} files, about a minute)..."
  set +e
  (cd "$work/app" && bash "$run_wine" "${wine_opts[@]}" -- "$work/node/bin/node.exe" --test \
    --test-concurrency=1 --test-force-exit --test-timeout=60000 --test-reporter=tap --test-reporter-destination="$(winpath "$work/results/suite.tap")" \
    "${tests[@]}" >"$work/results/wine.log" 2>&1)
  rc=$?
  set -e
  # Seen once in many runs: node.exe under Wine did not end after its runner had reported every
  # test file (each file's own process had ended). The verdicts are complete then; say so.
  if [ $rc -eq 124 ] && grep -q '^# fail 0$' "$work/results/suite.tap" 2>/dev/null &&
    grep -q '^# pass [1-9]' "$work/results/suite.tap"; then
    log "$arch: node.exe did not exit after a complete run with no failure; taking its verdicts"
    rc=0
  fi
  cat "$work/results/suite.tap" 2>/dev/null | grep -E '^(not ok|ok|# (tests|pass|fail))' | sed "s/^/  [$arch] /"
  # Three displays, each with its own fake monitor, outputs switched with xrandr mid-use.
  set +e
  (cd "$work/app" && bash "$run_wine" "${wine_opts[@]}" --setup dummy3 -- "$work/node/bin/node.exe" --test \
    --test-force-exit --test-timeout=60000 --test-reporter=tap --test-reporter-destination="$(winpath "$work/results/three.tap")" \
    test/three-displays.js >"$work/results/wine-three.log" 2>&1)
  rc3=$?
  set -e
  grep -E '^(not ok|ok|# displayschange|# display ids)' "$work/results/three.tap" 2>/dev/null | sed "s/^/  [$arch, three displays] /"
  if [ $rc3 -ne 0 ]; then
    log "$arch: the three-display run failed (exit $rc3):"
    grep -v '^ *\(ok\|#\)' "$work/results/three.tap" 2>/dev/null | head -n 40
    tail -n 20 "$work/results/wine-three.log"
    rc=1
  fi
  if [ $rc -ne 0 ]; then
    log "$arch: the suite failed (exit $rc); its output:"
    grep -v '^ *\(ok\|#\)' "$work/results/suite.tap" 2>/dev/null | head -n 80
    tail -n 20 "$work/results/wine.log"
    status=1
  else
    log "$arch: passed in $((SECONDS - start)) s"
  fi

  if [ $bench -eq 1 ]; then
    (cd "$work/app" && bash "$run_wine" "${wine_opts[@]}" -- "$work/node/bin/node.exe" test/bench.js \
      >"$work/results/bench.log" 2>&1) || { log "$arch: the benchmark failed"; tail -n 20 "$work/results/bench.log"; status=1; }
    sed "s/^/  [$arch] /" "$work/results/bench.txt" 2>/dev/null || true
  fi
done
exit $status
