#!/usr/bin/env bash
# A Wine prefix to try everything by hand: a 64-bit prefix with the simulated DDC/CI monitor (the
# tests' fake dxva2.dll) installed for both architectures, the x64 one in system32 and the x86 one
# in syswow64. The monitor keeps its registers in build/try/monitor-state.txt, so what one program
# sets another reads. Also there: dimora.exe of both architectures, and, where npm and the .NET
# SDK are installed, a Node project with the packed npm package and a published C# program.
#
#   bash scripts/try.sh [--fresh] [--monitor-per-display]
#     --fresh                 a new prefix and a new monitor (state file emptied)
#     --monitor-per-display   each display its own simulated monitor (DISPLAY1 the first, DISPLAY2
#                             the second, ...), kept in the same state file; without it every
#                             display shows the one monitor
# TRY_DIR=DIR puts all of it into DIR instead of build/try (the README checks use their own).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
try=$(realpath -m "${TRY_DIR:-$repo/build/try}")
shown=${try#"$repo"/}  # as the printed commands name it
fresh=0 per_display=0
for arg in "$@"; do
  case $arg in
    --fresh) fresh=1 ;;
    --monitor-per-display) per_display=1 ;;
    *) echo "usage: bash scripts/try.sh [--fresh] [--monitor-per-display]" >&2; exit 2 ;;
  esac
done
say() { echo "try: $*"; }

bash scripts/install-deps.sh >/dev/null
for preset in windows windows-x64; do
  say "building $preset..."
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j"$(nproc)" >"build/$preset.try-build.log" 2>&1 ||
    { tail -n 30 "build/$preset.try-build.log"; exit 1; }
done

prefix=$try/prefix
if [[ $fresh -eq 1 || ! -f $prefix/system.reg ]]; then
  say "booting a 64-bit Wine prefix (about 20 s)..."
  bash tests/wine/run_wine.sh --make-template "$prefix" --arch win64
  : >"$try/monitor-state.txt"
fi
[[ -f $try/monitor-state.txt ]] || : >"$try/monitor-state.txt"
windows=$prefix/drive_c/windows
cp build/windows-x64/tests/wine/system/dxva2.dll "$windows/system32/dxva2.dll"
cp build/windows/tests/wine/system/dxva2.dll "$windows/syswow64/dxva2.dll"
# The fake keeps its registers when a file of this name lies beside it; both point at one file.
for dir in system32 syswow64; do ln -sfn "$try/monitor-state.txt" "$windows/$dir/fake_ddc_state.txt"; done
# ... and gives each display a monitor of its own when this file lies beside it.
for dir in system32 syswow64; do
  if [[ $per_display -eq 1 ]]; then : >"$windows/$dir/fake_ddc_per_display.txt"
  else rm -f "$windows/$dir/fake_ddc_per_display.txt"; fi
done
for arch in x86 x64; do
  build=build/windows
  [[ $arch = x64 ]] && build=build/windows-x64
  mkdir -p "$try/$arch"
  cp "$build/dimora.exe" "$build/zonara-host.exe" "$build/Zonara_API.dll" "$build/Dimora_API.dll" "$try/$arch/"
done

# build/try/wine: wine in this prefix, with the fake taking dxva2.dll's place.
cat >"$try/wine" <<EOF
#!/usr/bin/env bash
# wine in the try-it prefix of scripts/try.sh: build/try/wine PROGRAM.exe [ARGS...]
# mscoree stays enabled: a .NET program's assemblies load through it.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mshtml=;dxva2=n,b"
exec wine "\$@"
EOF
chmod +x "$try/wine"

node_line="" csharp_line=""
# ---- Node: the Windows build of Node and a project with the packed package installed ----
if command -v npm >/dev/null 2>&1; then
  node_spec=$(node -p "require('./bindings/node/package.json').testRuntimes.x64")
  cache=$repo/build/node/cache
  mkdir -p "$cache"
  node_tgz=$cache/${node_spec%@*}-${node_spec##*@}.tgz
  if [[ ! -s $node_tgz ]]; then
    say "fetching $node_spec (the Windows build of Node)..."
    (cd "$cache" && npm pack --silent "$node_spec" >/dev/null)
  fi
  if [[ ! -f $try/node/node.exe ]]; then
    mkdir -p "$try/node" && tar xzf "$node_tgz" -C "$try/node" --strip-components=1
    cp "$try/node/bin/node.exe" "$try/node/node.exe"
  fi
  tarball=$(bash bindings/node/pack.sh "$try/node-stage" "$try" ia32="$repo/build/windows" x64="$repo/build/windows-x64")
  app=$try/node-app
  mkdir -p "$app"
  [[ -f $app/package.json ]] || echo '{ "name": "try-zonara-dimora", "version": "1.0.0", "private": true }' >"$app/package.json"
  say "npm install of $(basename "$tarball") for win32 x64 (about 20 s)..."
  (cd "$app" && npm install --silent --no-audit --no-fund --force --os=win32 --cpu=x64 "$tarball" >"$try/npm-install.log" 2>&1) ||
    { tail -n 20 "$try/npm-install.log"; exit 1; }
  cat >"$app/try.js" <<'EOF'
// Reads and raises the brightness of the primary display's monitor (the simulated one).
const zd = require('zonara-dimora');

(async () => {
  const monitor = await zd.openMonitor();
  const { current, maximum } = await monitor.get('brightness');
  await monitor.set('brightness', Math.min(maximum, current + 5));
  console.log(`brightness ${current} -> ${(await monitor.get('brightness')).current} of ${maximum}`);
  await monitor.close();
})();
EOF
  node_line="$shown/wine $shown/node/node.exe $shown/node-app/try.js"
else
  say "npm is not installed: no Node project (scripts/install-deps.sh installs npm)"
fi

# ---- C#: a console program that references the NuGet package, published for win-x64 ----
if command -v dotnet >/dev/null 2>&1; then
  export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 MSBUILDDISABLENODEREUSE=1
  feed=$try/feed
  rm -rf "$feed" "$try/dotnet-packages/vemo.interop"
  say "dotnet pack of the NuGet package..."
  dotnet pack bindings/dotnet/Vemo.Interop.csproj -c Release -o "$feed" \
    -p:VemoNativeX86Dir="$repo/build/windows/" -p:VemoNativeX64Dir="$repo/build/windows-x64/" >"$try/dotnet.log" 2>&1 ||
    { tail -n 20 "$try/dotnet.log"; exit 1; }
  cs=$try/csharp
  mkdir -p "$cs"
  runtime=$(sed -n 's:.*<VemoDotNetRuntimeVersion>\(.*\)</VemoDotNetRuntimeVersion>.*:\1:p' bindings/dotnet/Versions.props)
  tfm=$(sed -n 's:.*<VemoHostTargetFramework>\(.*\)</VemoHostTargetFramework>.*:\1:p' bindings/dotnet/Versions.props)
  cat >"$cs/nuget.config" <<EOF
<configuration>
  <config><add key="globalPackagesFolder" value="$try/dotnet-packages" /></config>
  <packageSources><add key="vemo" value="$feed" /></packageSources>
</configuration>
EOF
  cat >"$cs/TryIt.csproj" <<EOF
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <OutputType>Exe</OutputType>
    <TargetFramework>$tfm</TargetFramework>
    <RuntimeFrameworkVersion>$runtime</RuntimeFrameworkVersion>
    <Nullable>enable</Nullable>
    <ImplicitUsings>enable</ImplicitUsings>
  </PropertyGroup>
  <ItemGroup><PackageReference Include="Vemo.Interop" Version="*" /></ItemGroup>
</Project>
EOF
  cat >"$cs/Program.cs" <<'EOF'
using Vemo.Interop;

// Binds the primary display's monitor (the simulated one) and reads its brightness.
if (!DimoraApi.init_MCCS(0, @"\\.\DISPLAY1", 0, 0)) {
  Console.WriteLine("no DDC/CI monitor behind \\\\.\\DISPLAY1");
  return 1;
}
DimoraApi.Monitor_GET_Brightness(out uint min, out uint cur, out uint max);
Console.WriteLine($"brightness {cur} (range {min}..{max})");
DimoraApi.FreePhysicalMonitor();
return 0;
EOF
  say "dotnet publish of a C# console program for win-x64 (about 30 s)..."
  (cd "$cs" && dotnet publish -c Release -r win-x64 --self-contained -o "$try/csharp-publish" >>"$try/dotnet.log" 2>&1) ||
    { tail -n 20 "$try/dotnet.log"; exit 1; }
  csharp_line="$shown/wine $shown/csharp-publish/TryIt.exe"
else
  say "the .NET SDK is not installed: no C# program (https://learn.microsoft.com/dotnet/core/install/linux-debian)"
fi

cat <<EOF

The try-it prefix is ready: $shown/prefix (64-bit), a simulated DDC/CI monitor behind
\\\\.\\DISPLAY1 for 64-bit and 32-bit programs alike; its registers are kept in
$shown/monitor-state.txt (empty it, or run with --fresh, for a new monitor).
$([[ $per_display -eq 1 ]] && echo "Each display has a monitor of its own (--monitor-per-display)." ||
  echo "Every display shows that one monitor (--monitor-per-display: one per display).")

  $shown/wine $shown/x64/dimora.exe set brightness 70
  $shown/wine $shown/x86/dimora.exe get brightness
  $shown/wine $shown/x64/dimora.exe save day.json
EOF
[[ -n $node_line ]] && echo "  $node_line"
[[ -n $csharp_line ]] && echo "  $csharp_line"
echo
