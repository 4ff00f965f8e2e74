#!/usr/bin/env bash
# Checks the staged package of both architectures: the layout and the architecture of every
# binary; the shipped headers, each compiled alone; the binaries as files (version resources, the
# tools' manifests, stripped and tied to the symbols folder, every export resolved to its source
# line from there: check_binaries.py); the MSVC import libraries against the .def files; for each
# architecture a mingw host and an MSVC-style host (clang for the MSVC target, lld-link, no C
# runtime) built with find_package against the package and run under Wine; the same DLLs in the
# NuGet and npm packages, each with its licence and a README that names only what it holds (as
# the zip's READMEs); and a signing of every PE file with a throwaway certificate
# (scripts/sign.sh), verified, with the signed DLLs run under Wine.
#   check_package.sh STAGE_DIR SOURCE_DIR VERSION [PACKAGE_OUTPUT_DIR]
set -euo pipefail
stage=$(realpath "$1")
source=$(realpath "$2")
version=$3
packages=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() { echo "FAIL $*"; status=1; }

for f in README.md INSTALL.md LICENSE tools/README.md include/zonara_api.h include/dimora_api.h \
         bindings/dotnet/NativeMethods.cs bindings/dotnet/Callbacks.cs \
         lib/cmake/MonitorUtilities/MonitorUtilitiesConfig.cmake \
         lib/cmake/MonitorUtilities/MonitorUtilitiesConfigVersion.cmake; do
  [[ -f "$stage/$f" ]] || fail "the package lacks $f"
done

declare -A format=([win-x86]=pei-i386 [win-x64]=pei-x86-64)
declare -A toolchain=([win-x86]=mingw-i686.cmake [win-x64]=mingw-x86_64.cmake)
declare -A objdump=([win-x86]=i686-w64-mingw32-objdump [win-x64]=x86_64-w64-mingw32-objdump)
for rid in win-x86 win-x64; do
  for f in runtimes/$rid/native/Zonara_API.dll runtimes/$rid/native/Dimora_API.dll \
           tools/$rid/dimora.exe tools/$rid/zonara-host.exe tools/$rid/Zonara_API.dll \
           tools/$rid/Dimora_API.dll lib/$rid/libZonara_API.dll.a lib/$rid/libDimora_API.dll.a \
           lib/$rid/Zonara_API.def lib/$rid/Dimora_API.def lib/$rid/Zonara_API.lib lib/$rid/Dimora_API.lib \
           symbols/$rid/Zonara_API.dll.debug symbols/$rid/Dimora_API.dll.debug \
           symbols/$rid/dimora.exe.debug symbols/$rid/zonara-host.exe.debug \
           symbols/$rid/Zonara_API.pdb symbols/$rid/Dimora_API.pdb symbols/$rid/dimora.pdb symbols/$rid/zonara-host.pdb \
           lib/cmake/MonitorUtilities/MonitorUtilitiesTargets-$rid.cmake; do
    if [[ ! -f "$stage/$f" ]]; then
      fail "the package lacks $f"
    elif [[ $f == *.dll || $f == *.exe ]] &&
         ! "${objdump[$rid]}" -f "$stage/$f" | grep -q "file format ${format[$rid]}\$"; then
      fail "$f is not ${format[$rid]}"
    fi
  done
done
[[ $status -eq 0 ]] && echo "PASS the package holds both architectures in the runtimes/, tools/, lib/ and symbols/ layout"

# The package stands alone: its READMEs name only what it holds, its licence is the project's.
python3 "$source/tests/package/check_readme_paths.py" --label "the zip's" "$stage" README.md INSTALL.md tools/README.md || status=1
cmp -s "$stage/LICENSE" "$source/LICENSE" && echo "PASS the package carries the project's LICENSE" ||
  fail "the package carries the project's LICENSE"
templates=$(ls "$source"/docs/templates/*.svg | wc -l)
[[ $templates -gt 0 && $(ls "$stage"/templates/*.svg 2>/dev/null | wc -l) -eq $templates ]] &&
  echo "PASS the package carries the $templates template pictures" ||
  fail "the package carries the $templates template pictures of docs/templates"

# The binaries as files.
for rid in win-x86 win-x64; do
  python3 "$source/tests/package/check_binaries.py" "$stage" "$rid" "$version" \
    "$source/src/layout/Zonara_API.def" "$source/src/monitor/Dimora_API.def" || status=1
done

# The shipped headers, each alone (C and C++; mingw gcc and clang for the MSVC target).
for arch in win32 win64; do
  bash "$source/tests/headers/check_headers.sh" "$stage" "$arch" || status=1
done

# The MSVC import libraries import every name of the .def files (x86 symbols carry the C
# underscore) and nothing else.
declare -A machine=([win-x86]=i386 [win-x64]=i386:x86-64)
declare -A underscore=([win-x86]=_ [win-x64]=)
llvm_nm=$(command -v llvm-nm-14 || command -v llvm-nm)
for rid in win-x86 win-x64; do
  for lib in Zonara_API Dimora_API; do
    def=$stage/lib/$rid/$lib.def
    expected=$(awk '/^EXPORTS/{on=1; next} on && NF {sub(/=.*/, "", $1); print $1}' "$def" | sort)
    imported=$("$llvm_nm" "$stage/lib/$rid/$lib.lib" 2>/dev/null |
      sed -n "s/^.* __imp_${underscore[$rid]}\(.*\)\$/\1/p" | sort)
    if [[ -n $expected && "$expected" == "$imported" ]]; then
      echo "PASS lib/$rid/$lib.lib imports the $(grep -c . <<<"$expected") names of $lib.def"
    else
      fail "lib/$rid/$lib.lib imports the names of $lib.def: $(diff <(echo "$expected") <(echo "$imported") | tr '\n' ' ')"
    fi
  done
done

# The package's own version number is the one the bindings' packages carry.
node_version=$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' "$source/bindings/node/package.json" | head -n 1)
dotnet_version=$(sed -n 's:.*<VemoInteropVersion>\(.*\)</VemoInteropVersion>.*:\1:p' \
  "$source/bindings/dotnet/Versions.props")
if [[ $node_version == "$version" && $dotnet_version == "$version" ]]; then
  echo "PASS the npm and NuGet packages have the project's version $version"
else
  fail "the npm ($node_version) and NuGet ($dotnet_version) packages have the project's version $version"
fi
# ... and their DLLs are the package's, version resources included.
if [[ -n $packages ]]; then
  nupkg=$packages/Vemo.Interop.$version.nupkg
  tarball=$(ls "$packages"/zonara-dimora-"$version".tgz 2>/dev/null | head -n 1 || true)
  # Each stands alone too: a licence and a README that names only what it holds.
  if [[ -f $nupkg ]]; then
    mkdir -p "$work/nupkg" && unzip -q -o "$nupkg" -d "$work/nupkg"
    grep -q '<license type="expression">MIT</license>' "$work/nupkg/Vemo.Interop.nuspec" &&
      echo "PASS the NuGet package declares the licence MIT" || fail "the NuGet package declares the licence MIT"
    python3 "$source/tests/package/check_readme_paths.py" --label "the NuGet package's" "$work/nupkg" README.md || status=1
  fi
  if [[ -n $tarball ]]; then
    mkdir -p "$work/npm" && tar -xzf "$tarball" -C "$work/npm"
    cmp -s "$work/npm/package/LICENSE" "$source/LICENSE" &&
      echo "PASS the npm package carries the project's LICENSE" || fail "the npm package carries the project's LICENSE"
    python3 "$source/tests/package/check_readme_paths.py" --label "the npm package's" "$work/npm/package" README.md || status=1
  fi
  declare -A npm_arch=([win-x86]=ia32 [win-x64]=x64)
  for rid in win-x86 win-x64; do
    for dll in Zonara_API.dll Dimora_API.dll; do
      if [[ -f $nupkg ]]; then
        unzip -p "$nupkg" "runtimes/$rid/native/$dll" >"$work/nuget-$dll" 2>/dev/null || true
        cmp -s "$work/nuget-$dll" "$stage/runtimes/$rid/native/$dll" &&
          echo "PASS the NuGet package carries the package's $rid $dll" ||
          fail "the NuGet package carries the package's $rid $dll"
      fi
      if [[ -n $tarball ]]; then
        tar -xOzf "$tarball" "package/dll/${npm_arch[$rid]}/$dll" >"$work/npm-$dll" 2>/dev/null || true
        cmp -s "$work/npm-$dll" "$stage/runtimes/$rid/native/$dll" &&
          echo "PASS the npm package carries the package's $rid $dll" ||
          fail "the npm package carries the package's $rid $dll"
      fi
    done
  done
fi

# One booted 64-bit prefix serves every Wine run below (it runs x86 programs too).
template=$work/prefix
if ! bash "$source/tests/wine/run_wine.sh" --make-template "$template" --arch win64 >"$work/template.log" 2>&1; then
  cat "$work/template.log"
  fail "a Wine prefix boots"
  exit 1
fi
# run_host LABEL EXPECTED_LAST_LINE_PREFIX EXE: runs a consumer under Wine.
run_host() {
  local label=$1 expected=$2 exe=$3 out
  if out=$(bash "$source/tests/wine/run_wine.sh" --arch win64 --template "$template" --timeout 60 \
             -- "$exe" 2>"$work/wine.log") && grep -q "^$expected" <<<"$out"; then
    echo "PASS $label: $(tail -n 1 <<<"$out")"
  else
    cat "$work/wine.log"
    fail "$label (printed: $out)"
  fi
}

declare -A msvc_target=([win-x86]=i686-pc-windows-msvc [win-x64]=x86_64-pc-windows-msvc)
for rid in win-x86 win-x64; do
  arch=${rid#win-}
  # A mingw host.
  build=$work/consumer-$rid
  if ! cmake -S "$source/tests/package/consumer" -B "$build" \
      -DCMAKE_TOOLCHAIN_FILE="$source/cmake/${toolchain[$rid]}" -DCMAKE_BUILD_TYPE=Release \
      -DMonitorUtilities_DIR="$stage/lib/cmake/MonitorUtilities" -DCMAKE_C_FLAGS="-Wall -Werror" >"$work/$rid.log" 2>&1 ||
     ! cmake --build "$build" >>"$work/$rid.log" 2>&1; then
    cat "$work/$rid.log"
    fail "a $rid mingw host builds with find_package against the package"
  else
    echo "PASS a $rid mingw host builds with find_package against the package"
    # The consumer copies the DLLs that the package config handed it beside itself.
    for dll in Zonara_API.dll Dimora_API.dll; do
      cmp -s "$build/$dll" "$stage/runtimes/$rid/native/$dll" ||
        fail "the $rid host got the $rid $dll from the package config"
    done
    run_host "the $rid mingw host runs under Wine with the package's DLLs" "consumer ran as $arch: 0 checks failed" \
      "$build/consumer.exe"
  fi

  # An MSVC-style host: clang for the MSVC target and lld-link, the package's <name>.lib, and a
  # kernel32 import library made the same way (x86: -k drops the @N of __stdcall from the names).
  build=$work/msvc-consumer-$rid
  mkdir -p "$build"
  if [[ $rid == win-x86 ]]; then
    cp "$source/tests/package/msvc_consumer/kernel32.def" "$build/kernel32.def"
  else
    sed 's/@[0-9]*$//' "$source/tests/package/msvc_consumer/kernel32.def" >"$build/kernel32.def"
  fi
  dlltool=$(command -v llvm-dlltool-14 || command -v llvm-dlltool)
  if ! "$dlltool" -m "${machine[$rid]}" -k -d "$build/kernel32.def" -l "$build/kernel32.lib" >"$work/$rid.msvc.log" 2>&1 ||
     ! cmake -S "$source/tests/package/msvc_consumer" -B "$build/b" \
      -DCMAKE_TOOLCHAIN_FILE="$source/tests/package/msvc_consumer/clang-msvc.cmake" \
      -DMSVC_TARGET="${msvc_target[$rid]}" -DCMAKE_BUILD_TYPE=Release -DKERNEL32_LIB="$build/kernel32.lib" \
      -DMonitorUtilities_DIR="$stage/lib/cmake/MonitorUtilities" -DCMAKE_C_FLAGS="-Wall -Werror" >>"$work/$rid.msvc.log" 2>&1 ||
     ! cmake --build "$build/b" >>"$work/$rid.msvc.log" 2>&1; then
    cat "$work/$rid.msvc.log"
    fail "a $rid MSVC-style host builds with find_package against the package"
    continue
  fi
  handed=$(tr '\n' ' ' <"$build/b/import_libraries.txt")
  [[ $handed == "$stage/lib/$rid/Zonara_API.lib $stage/lib/$rid/Dimora_API.lib " ]] &&
    echo "PASS the package config hands the $rid MSVC-style host the .lib import libraries" ||
    fail "the package config hands the $rid MSVC-style host the .lib import libraries (got $handed)"
  # No C runtime: it imports our two DLLs and kernel32, nothing else.
  imports=$("${objdump[$rid]}" -p "$build/b/msvc_consumer.exe" | awk '/DLL Name:/ {print tolower($3)}' | sort | tr '\n' ' ')
  [[ $imports == "dimora_api.dll kernel32.dll zonara_api.dll " ]] &&
    echo "PASS the $rid MSVC-style host imports only Zonara_API, Dimora_API and kernel32" ||
    fail "the $rid MSVC-style host imports only Zonara_API, Dimora_API and kernel32 (imports: $imports)"
  run_host "the $rid MSVC-style host runs under Wine with the package's DLLs" \
    "msvc consumer ran as $arch: every check passed" "$build/b/msvc_consumer.exe"
done

# Signing: a throwaway self-signed certificate with a password-protected key; every PE file of
# the package signed by scripts/sign.sh, each verified by osslsigncode, the signature covering the
# file and the file otherwise unchanged; then the hosts run against the signed DLLs.
signed=$work/signed
mkdir -p "$signed"
(cd "$stage" && find . -type f \( -name '*.dll' -o -name '*.exe' \) -print0 | xargs -0 cp --parents -t "$signed")
for rid in win-x86 win-x64; do
  for exe in "$work/consumer-$rid/consumer.exe" "$work/msvc-consumer-$rid/b/msvc_consumer.exe"; do
    [[ -f $exe ]] && cp "$exe" "$signed/runtimes/$rid/native/"
  done
done
# A package built with a certificate (scripts/sign.sh by the package preset) is signed already:
# the baseline is its files without their signatures.
already=0
while IFS= read -r -d '' f; do
  if osslsigncode extract-signature -in "$f" -out "$work/signature.der" >/dev/null 2>&1; then
    osslsigncode remove-signature -in "$f" -out "$work/bare.bin" >/dev/null 2>&1 && mv -f "$work/bare.bin" "$f"
    already=$((already + 1))
  fi
  rm -f "$work/signature.der"
done < <(find "$signed" -type f \( -name '*.dll' -o -name '*.exe' \) -print0)
[[ $already -gt 0 ]] && echo "NOTE $already PE files of the package are signed; the check signs them anew"
cp -r "$signed" "$work/unsigned"
password=throwaway-$RANDOM
if ! openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=MonitorUtilities test signing" \
     -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" \
     -passout "pass:$password" >"$work/openssl.log" 2>&1; then
  cat "$work/openssl.log"
  fail "openssl makes a throwaway code-signing certificate"
elif ! out=$(SIGN_CERT="$work/cert.pem" SIGN_KEY="$work/key.pem" SIGN_KEY_PASSWORD="$password" \
             bash "$source/scripts/sign.sh" "$signed" 2>&1); then
  echo "$out"
  fail "scripts/sign.sh signs the package"
else
  echo "PASS scripts/sign.sh: $out"
  bad=()
  count=0
  while IFS= read -r -d '' f; do
    count=$((count + 1))
    rel=${f#"$signed"/}
    log=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$f" 2>&1) || { bad+=("$rel: verify failed"); continue; }
    current=$(sed -n 's/^Current message digest *: *//p' <<<"$log" | tr -d ' ')
    calculated=$(sed -n 's/^Calculated message digest *: *//p' <<<"$log" | tr -d ' ')
    [[ -n $current && $current == "$calculated" ]] || bad+=("$rel: the signature does not cover the file")
    # Without its signature the file is the original, but for the header's checksum field and
    # the padding that aligns the signature.
    osslsigncode remove-signature -in "$f" -out "$work/stripped.bin" >/dev/null 2>&1 || true
    python3 - "$work/unsigned/$rel" "$work/stripped.bin" <<'PY' || bad+=("$rel: signing changed more than the signature")
import struct, sys
a, b = (open(p, "rb").read() for p in sys.argv[1:])
(pe,) = struct.unpack_from("<I", a, 0x3C)
checksum = slice(pe + 24 + 64, pe + 24 + 68)
a, b = bytearray(a), bytearray(b)
a[checksum] = b[checksum] = b"\0\0\0\0"
sys.exit(0 if b[:len(a)] == a and not any(b[len(a):]) else 1)
PY
    rm -f "$work/stripped.bin"
  done < <(find "$signed" -type f \( -name '*.dll' -o -name '*.exe' \) -print0)
  if [[ ${#bad[@]} -eq 0 && $count -gt 0 ]]; then
    echo "PASS osslsigncode verifies all $count signed PE files: signature present, covering the file, nothing else changed"
  else
    fail "osslsigncode verifies the signed files: ${bad[*]}"
  fi
  for rid in win-x86 win-x64; do
    arch=${rid#win-}
    dir=$signed/runtimes/$rid/native
    [[ -f $dir/consumer.exe ]] &&
      run_host "the $rid mingw host runs under Wine with the signed DLLs" "consumer ran as $arch: 0 checks failed" "$dir/consumer.exe"
    [[ -f $dir/msvc_consumer.exe ]] &&
      run_host "the $rid MSVC-style host runs under Wine with the signed DLLs" \
        "msvc consumer ran as $arch: every check passed" "$dir/msvc_consumer.exe"
  done
fi
# A signing that cannot be done as asked fails and leaves the file as it was, never a file that
# ships unsigned or half-written: the key without its certificate, a wrong key password, a
# time-stamp server that does not answer (a closed port on this machine).
if [[ -f $work/cert.pem ]]; then
  probe=$work/unsigned/runtimes/win-x86/native/Zonara_API.dll
  refusals=(
    "a key without its certificate|SIGN_KEY=$work/key.pem"
    "a wrong key password|SIGN_CERT=$work/cert.pem SIGN_KEY=$work/key.pem SIGN_KEY_PASSWORD=wrong"
    "an unreachable time-stamp server|SIGN_CERT=$work/cert.pem SIGN_KEY=$work/key.pem SIGN_KEY_PASSWORD=$password SIGN_TIMESTAMP_URL=http://127.0.0.1:9"
  )
  for refusal in "${refusals[@]}"; do
    what=${refusal%%|*}
    cp "$probe" "$work/probe.dll"
    # shellcheck disable=SC2046
    if env -u SIGN_CERT -u SIGN_KEY -u SIGN_PKCS12 ${refusal#*|} bash "$source/scripts/sign.sh" "$work/probe.dll" >/dev/null 2>&1; then
      fail "scripts/sign.sh refuses $what"
    elif ! cmp -s "$probe" "$work/probe.dll"; then
      fail "scripts/sign.sh refuses $what and leaves the file as it was"
    else
      echo "PASS scripts/sign.sh refuses $what and leaves the file as it was"
    fi
  done
fi
# Without a certificate the script signs nothing and says so.
out=$(env -u SIGN_CERT -u SIGN_KEY -u SIGN_PKCS12 bash "$source/scripts/sign.sh" "$work/unsigned" 2>&1) &&
  grep -q "left unsigned" <<<"$out" && ! osslsigncode verify -in "$work/unsigned/runtimes/win-x86/native/Zonara_API.dll" >/dev/null 2>&1 &&
  echo "PASS without a certificate scripts/sign.sh leaves the files unsigned" ||
  fail "without a certificate scripts/sign.sh leaves the files unsigned ($out)"

[[ $status -eq 0 ]] && echo "package: every check passed"
exit $status
