#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12 (run as root). Safe to repeat.
set -euo pipefail

packages=(
  cmake make g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb x11-xserver-utils x11-apps
  libxrandr2:i386 libxinerama1:i386 libxi6:i386 libxcursor1:i386 libxcomposite1:i386
  libxfixes3:i386 libxrender1:i386 libxxf86vm1:i386
  xserver-xorg-core xserver-xorg-video-dummy
  mono-mcs imagemagick fonts-dejavu-core zip unzip
  nlohmann-json3-dev
  xcompmgr python3 python3-xlib
  # clang-14 (above) and ld.lld-14 build the Windows binaries against mingw-w64's headers and
  # libraries; llvm-dlltool, lld-link, llvm-symbolizer and llvm-pdbutil (MSVC import libraries and
  # host, symbols and PDBs), signing
  clang-14 llvm-14 lld-14 osslsigncode openssl
)
# npm fetches the Windows builds of Node and koffi for the Node package's tests; any nodejs that
# brings npm will do (a NodeSource nodejs provides it too).
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: everything is installed"
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: missing packages (run as root): ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
