#!/usr/bin/env bash
# Runs one Windows program of ours under Wine on a private display server and a private Wine prefix,
# then tears both down by process id: also after a failure, a timeout or an interrupt, and (through a
# detached reaper) even when this script itself is killed.
#
#   run_wine.sh [--setup NAME] [--arch win32|win64] [--template DIR] [--desktop WxH]
#               [--timeout SECONDS] [--system-dll FILE]... [--system-file FILE]... [--keep]
#               [--compositor] -- PROGRAM.exe [ARGS...]
#   run_wine.sh [options] --group GROUP [--build DIR]
#               shorthand for -- DIR/tests/wine/bin/wine_host.exe GROUP, with DIR's template prefix
#               when it has one and its fake dxva2.dll in the system directory; DIR defaults to the
#               repository's build/windows
#   run_wine.sh --make-template DIR [--arch win32|win64]
#               boot a prefix (win32 by default) into DIR, replacing it, for --template
#
# Setups: xvfb1  Xvfb, one monitor 1920x1080
#         dummy2 Xorg with the dummy driver, two 1920x1080 monitors side by side (DISPLAY2 at 1920,0)
#         dummy3 the same with three monitors
#         clone  Xorg with the dummy driver, two outputs showing the same 1920x1080 picture
# --arch: the prefix's architecture; by default that of PROGRAM.exe (a win64 prefix also runs 32-bit
# programs). A template must be of the same architecture.
# --desktop WxH runs the program inside a Wine virtual desktop of that size.
# --system-dll FILE copies FILE into the prefix's system directory of the DLL's own architecture:
# system32, or syswow64 for a 32-bit DLL in a win64 prefix (where system32 holds the 64-bit DLLs).
# --system-file FILE copies FILE into every system directory of the prefix (the files that set
# up the fake dxva2.dll beside it: fake_ddc_state.txt, fake_ddc_per_display.txt).
# Prefixes report Windows 10 (the Windows builds of Node refuse Wine's default, Windows 7).
# --dotnet keeps Wine's mscoree enabled for the program: a .NET runtime loads its IL-only assemblies
# with LoadLibrary, which Wine completes through mscoree ("Module not found" without it).
# --compositor runs a compositing manager (xcompmgr) on the display, so that layered windows are
# drawn translucent, and default_colormap.py, without which Wine's windows stay opaque under it.
# With an Xorg setup the program may change the outputs in the middle of its run: it writes the
# arguments of one xrandr call, one per line, to the file "request" of the folder that
# WINE_E2E_XRANDR names (write another name, then rename), and waits for the file "reply", which
# holds xrandr's exit code (2: arguments refused) once the change is done and queried back. Only
# --output/--off/--auto/--mode/--right-of/--left-of/--primary, DUMMYn and WxH are accepted.
# The program sees WINE_E2E_SETUP and WINE_E2E_DESKTOP. Exit code: the program's, 124 when it timed
# out, 125 when the environment could not be brought up, 2 for bad usage.
set -u -o pipefail

readonly SELF="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
readonly EXIT_ENV=125
readonly MODE_WIDTH=1920
readonly MODE_HEIGHT=1080
readonly DISPLAY_WAIT_S=15      # display server ready
readonly BOOT_TIMEOUT_S=120     # wineboot of a fresh prefix
readonly STEP_TIMEOUT_S=10      # xrandr, reg, wineserver -k
readonly DEFAULT_PROGRAM_TIMEOUT_S=90

export WINEDEBUG=-all
# No Mono or Gecko prompts; our dxva2.dll in the prefix's system directory wins over Wine's own.
export WINEDLLOVERRIDES="mscoree,mshtml=;dxva2=n,b"

log() { echo "run_wine: $*" >&2; }
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
seconds_since() { local d=$(($(now_ms) - $1)); printf '%d.%02d' $((d / 1000)) $(((d % 1000) / 10)); }
need() { command -v "$1" >/dev/null 2>&1 || { log "missing tool '$1' ($2)"; exit $EXIT_ENV; }; }

# pe_arch FILE: win32 or win64 from the machine field of a PE file's header, empty for anything else.
pe_arch() {
  local offset machine
  offset=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ') || return 0
  [[ $offset =~ ^[0-9]+$ ]] || return 0
  machine=$(od -An -t x2 -j $((offset + 4)) -N 2 "$1" 2>/dev/null | tr -d ' ')
  case $machine in 014c) echo win32 ;; 8664) echo win64 ;; esac
}
# prefix_arch DIR: the architecture a booted prefix records in its registry.
prefix_arch() { sed -n 's/^#arch=//p' "$1/system.reg" 2>/dev/null | head -n 1; }

# ---- teardown: reads everything from the work folder, so the reaper can run it too ----

# Processes whose environment names this prefix: the wineserver and every Wine process of the run.
prefix_pids() {
  local file pid
  for file in $(grep -lzxF "WINEPREFIX=$1" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" != "$$" ] && echo "$pid"
  done
}

running() {  # running PID: the process exists and is not a zombie waiting for its parent
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

stop_pid() {  # stop_pid PID: TERM, up to 5 s, then KILL
  local pid=$1 i
  running "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null
  for i in $(seq 50); do running "$pid" || return 0; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
}

# teardown_work WORKDIR [XSERVER_PID]: stops the run's Wine processes and display server and removes
# the folder. Works from what it finds, also when the folder is already gone.
teardown_work() {
  local work=$1 prefix="$1/prefix" xpid=${2:-} pid server_dir
  [ -n "$xpid" ] || xpid=$(cat "$work/xserver.pid" 2>/dev/null)
  # The compositor's processes end with the display server anyway; stopped first, by their ids.
  for pid in $(cat "$work/compositor.pids" 2>/dev/null); do
    grep -qaE 'xcompmgr|default_colormap' "/proc/$pid/cmdline" 2>/dev/null && kill -TERM "$pid" 2>/dev/null
  done
  # Debian's Wine keeps the server socket in /tmp/<name recorded in the prefix>.
  server_dir=$(cat "$prefix/wineserver" 2>/dev/null)
  if [ -d "$prefix" ]; then
    WINEPREFIX="$prefix" timeout -k 2 "$STEP_TIMEOUT_S" wineserver -k >/dev/null 2>&1
  fi
  for pid in $(prefix_pids "$prefix"); do kill -KILL "$pid" 2>/dev/null; done
  if [[ "$server_dir" =~ ^wine-[A-Za-z0-9]+$ ]] && [ -O "/tmp/$server_dir" ]; then
    rm -rf "/tmp/$server_dir"
  fi
  # Only a display server of ours: guards against a reused process id.
  if [ -n "$xpid" ] && grep -qa -- -displayfd "/proc/$xpid/cmdline" 2>/dev/null; then
    stop_pid "$xpid"
  fi
  pid=$(cat "$work/reaper.pid" 2>/dev/null)
  if [ -n "$pid" ] && [ "$pid" != "$$" ]; then kill -KILL "$pid" 2>/dev/null; fi
  if [ -e "$work/keep" ]; then
    log "kept $work"
  else
    rm -rf "$work"
  fi
}

# Reaper: waits, detached from the caller, until the run's script is gone, then cleans up whatever
# the script could not (it was killed with SIGKILL, e.g. by a ctest timeout).
if [ "${1:-}" = "--reap" ]; then
  work=$2 owner=$3
  echo $$ >"$work/reaper.pid"
  while kill -0 "$owner" 2>/dev/null && [ -d "$work" ]; do sleep 1; done
  teardown_work "$work"
  exit 0
fi

# ---- prefix ----

apply_template_settings() {  # with WINEPREFIX set and the server running
  # A crash must not wait for a dialog; bare X has no window manager to draw decorations.
  timeout -k 2 "$STEP_TIMEOUT_S" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
    /t REG_DWORD /d 0 /f >/dev/null 2>&1 &&
  timeout -k 2 "$STEP_TIMEOUT_S" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated \
    /t REG_SZ /d N /f >/dev/null 2>&1 &&
  timeout -k 2 "$STEP_TIMEOUT_S" wine reg add 'HKCU\Software\Wine' /v Version \
    /t REG_SZ /d win10 /f >/dev/null 2>&1
}

boot_prefix() {  # boot_prefix DIR: a fresh booted prefix with our settings, server stopped
  local dir=$1 server_dir
  WINEPREFIX="$dir" timeout -k 5 "$BOOT_TIMEOUT_S" wineboot -i >"$dir.boot.log" 2>&1 &&
    WINEPREFIX="$dir" apply_template_settings
  local rc=$?
  # wineserver -k saves the registry before the server ends.
  WINEPREFIX="$dir" timeout -k 2 "$STEP_TIMEOUT_S" wineserver -k >/dev/null 2>&1
  local pid
  for pid in $(prefix_pids "$dir"); do kill -KILL "$pid" 2>/dev/null; done
  server_dir=$(cat "$dir/wineserver" 2>/dev/null)
  if [[ "$server_dir" =~ ^wine-[A-Za-z0-9]+$ ]] && [ -O "/tmp/$server_dir" ]; then
    rm -rf "/tmp/$server_dir"
  fi
  # Copies must not share the template's server folder name.
  rm -f "$dir/wineserver"
  if [ $rc -ne 0 ] || ! grep -q ShowCrashDialog "$dir/user.reg" 2>/dev/null; then
    log "booting a prefix in $dir failed (rc $rc):"
    tail -n 20 "$dir.boot.log" >&2
    rm -f "$dir.boot.log"
    return 1
  fi
  rm -f "$dir.boot.log"
}

if [ "${1:-}" = "--make-template" ]; then
  usage="usage: $0 --make-template DIR [--arch win32|win64]"
  [ $# -eq 2 ] || { [ $# -eq 4 ] && [ "$3" = --arch ]; } || { echo "$usage" >&2; exit 2; }
  export WINEARCH=${4:-win32}
  case $WINEARCH in win32|win64) ;; *) echo "$usage" >&2; exit 2 ;; esac
  need wine "apt-get install wine wine32:i386 wine64"
  template=$(realpath -m "$2")
  mkdir -p "$(dirname "$template")"
  start=$(now_ms)
  staging=$(mktemp -d "$template.XXXXXX") || exit $EXIT_ENV
  unset DISPLAY
  if ! boot_prefix "$staging/prefix"; then rm -rf "$staging"; exit $EXIT_ENV; fi
  # Renames only, so a run copying the old template never sees a half-removed one.
  [ -e "$template" ] && { mv "$template" "$staging/old" || exit $EXIT_ENV; }
  mv "$staging/prefix" "$template" || exit $EXIT_ENV
  rm -rf "$staging"
  log "$WINEARCH template prefix $template booted in $(seconds_since "$start") s"
  exit 0
fi

# ---- arguments ----

setup=xvfb1 template="" desktop="" program_timeout=$DEFAULT_PROGRAM_TIMEOUT_S keep=0 group="" build=""
arch="" system_dlls=() system_files=()
dotnet=0
compositor=0
while [ $# -gt 0 ]; do
  case $1 in
    --setup) setup=${2:?}; shift 2 ;;
    --template) template=${2:?}; shift 2 ;;
    --arch) arch=${2:?}; shift 2 ;;
    --system-dll) system_dlls+=("$(realpath -m "${2:?}")"); shift 2 ;;
    --system-file) system_files+=("$(realpath -m "${2:?}")"); shift 2 ;;
    --desktop) desktop=${2:?}; shift 2 ;;
    --timeout) program_timeout=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    --dotnet) dotnet=1; shift ;;
    --compositor) compositor=1; shift ;;
    --group) group=${2:?}; shift 2 ;;
    --build) build=${2:?}; shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1; see the head of $0" >&2; exit 2 ;;
  esac
done
if [ -n "$group" ]; then
  [ $# -eq 0 ] || { echo "--group and a program exclude each other" >&2; exit 2; }
  build=$(realpath -m "${build:-$(dirname "$SELF")/../../build/windows}")
  set -- "$build/tests/wine/bin/wine_host.exe" "$group"
  if [ -z "$template" ] && [ -f "$build/tests/wine/prefix-template/system.reg" ]; then
    template=$build/tests/wine/prefix-template
  fi
  [ -f "$build/tests/wine/system/dxva2.dll" ] && system_dlls+=("$build/tests/wine/system/dxva2.dll")
fi
[ $# -ge 1 ] || { echo "no program given; see the head of $0" >&2; exit 2; }
[ $dotnet -eq 1 ] && WINEDLLOVERRIDES=${WINEDLLOVERRIDES/mscoree,/}
case $setup in xvfb1|dummy2|dummy3|clone) ;; *) echo "unknown setup $setup" >&2; exit 2 ;; esac
if [ -n "$desktop" ] && ! [[ "$desktop" =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "--desktop takes WxH, e.g. 1920x1080" >&2; exit 2
fi
[ -f "$1" ] || { log "no such program: $1"; exit $EXIT_ENV; }
program_arch=$(pe_arch "$1")
[ -n "$arch" ] || arch=${program_arch:-win32}
case $arch in win32|win64) ;; *) echo "--arch takes win32 or win64" >&2; exit 2 ;; esac
if [ "$arch" = win32 ] && [ "$program_arch" = win64 ]; then
  log "a win32 prefix cannot run the 64-bit program $1"; exit 2
fi
export WINEARCH=$arch
if [ -n "$template" ] && [ -f "$template/system.reg" ] && [ "$(prefix_arch "$template")" != "$arch" ]; then
  log "template $template is a $(prefix_arch "$template") prefix, this run needs $arch"; exit 2
fi
for dll in "${system_dlls[@]}"; do
  [ -f "$dll" ] || { log "no such DLL: $dll"; exit $EXIT_ENV; }
  dll_arch=$(pe_arch "$dll")
  if [ -z "$dll_arch" ] || { [ "$arch" = win32 ] && [ "$dll_arch" = win64 ]; }; then
    log "$dll is not a DLL that a $arch prefix can load"; exit 2
  fi
done

need wine "apt-get install wine wine32:i386"
need wineserver "apt-get install wine"
if [ $compositor -eq 1 ]; then
  need xcompmgr "apt-get install xcompmgr"
  /usr/bin/python3 -c 'import Xlib' 2>/dev/null || { log "missing python3-xlib (apt-get install python3-xlib)"; exit $EXIT_ENV; }
fi
if [ "$setup" = xvfb1 ]; then
  need Xvfb "apt-get install xvfb"
else
  need Xorg "apt-get install xserver-xorg-core xserver-xorg-video-dummy"
  need xrandr "apt-get install x11-xserver-utils"
fi

# ---- run ----

work=$(mktemp -d "${TMPDIR:-/tmp}/run_wine.XXXXXX") || exit $EXIT_ENV
[ $keep -eq 1 ] && touch "$work/keep"
xserver_pid=""
trap 'teardown_work "$work" "$xserver_pid"' EXIT
trap 'log interrupted; exit 130' INT
trap 'log terminated; exit 143' TERM
trap 'log hung up; exit 129' HUP
# The reaper is started through a subshell that exits at once, so it is not our child and survives
# a kill of this script's process tree.
( setsid bash "$SELF" --reap "$work" $$ </dev/null >/dev/null 2>&1 & )

display_ready() {  # display_ready PID: waits until the server wrote its display number
  local pid=$1 i
  for i in $(seq $((DISPLAY_WAIT_S * 20))); do
    if grep -q '^[0-9][0-9]*$' "$work/displayfd" 2>/dev/null; then return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  log "the display server did not come up; its log:"
  tail -n 30 "$work/xserver.log" "$work/Xorg.log" 2>/dev/null >&2
  return 1
}

start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${MODE_WIDTH}x${MODE_HEIGHT}x24" -nolisten tcp -noreset \
    3>"$work/displayfd" </dev/null >"$work/xserver.log" 2>&1 &
  xserver_pid=$!
  echo $xserver_pid >"$work/xserver.pid"
  display_ready "$xserver_pid"
}

start_dummy() {  # start_dummy OUTPUTS side|clone
  local outputs=$1 arrangement=$2 width=$((MODE_WIDTH * $1)) i
  mkdir -p "$work/xorg.conf.d"
  cat >"$work/xorg.conf" <<EOF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam $((width * MODE_HEIGHT * 4 / 1024 + 16384))
EndSection
Section "Monitor"
  Identifier "monitor0"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen0"
  Device "dummy"
  Monitor "monitor0"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual $width $MODE_HEIGHT
  EndSubSection
EndSection
EOF
  # The server binary itself, not the setuid wrapper, so that it also starts for a non-root user.
  local xorg=/usr/lib/xorg/Xorg
  [ -x "$xorg" ] || xorg=Xorg
  "$xorg" -displayfd 3 -config "$work/xorg.conf" -configdir "$work/xorg.conf.d" \
    -logfile "$work/Xorg.log" -nolisten tcp -noreset -novtswitch -sharevts \
    3>"$work/displayfd" </dev/null >"$work/xserver.log" 2>&1 &
  xserver_pid=$!
  echo $xserver_pid >"$work/xserver.pid"
  display_ready "$xserver_pid" || return 1

  local mode="${MODE_WIDTH}x${MODE_HEIGHT}"
  xr() { DISPLAY=":$(cat "$work/displayfd")" timeout -k 2 "$STEP_TIMEOUT_S" xrandr "$@"; }
  xr --output DUMMY0 --mode "$mode" || return 1
  for ((i = 1; i < outputs; i++)); do
    xr --addmode "DUMMY$i" "$mode" || return 1
    if [ "$arrangement" = clone ]; then
      xr --output "DUMMY$i" --mode "$mode" --same-as DUMMY0 || return 1
    else
      xr --output "DUMMY$i" --mode "$mode" --right-of "DUMMY$((i - 1))" || return 1
    fi
  done
  # One plain query after the changes, before Wine looks at the outputs.
  xr >/dev/null || return 1
  local active
  active=$(xr --listactivemonitors | sed -n 's/^Monitors: //p')
  if [ "$arrangement" = side ] && [ "$active" != "$outputs" ]; then
    log "xrandr reports $active monitors, wanted $outputs"; xr --listactivemonitors >&2; return 1
  fi
}

t_start=$(now_ms)
case $setup in
  xvfb1) start_xvfb ;;
  dummy2) start_dummy 2 side ;;
  dummy3) start_dummy 3 side ;;
  clone) start_dummy 2 clone ;;
esac || { log "setup $setup could not be brought up"; exit $EXIT_ENV; }
export DISPLAY=":$(cat "$work/displayfd")"
if [ $compositor -eq 1 ]; then
  xcompmgr </dev/null >"$work/compositor.log" 2>&1 &
  echo $! >>"$work/compositor.pids"
  /usr/bin/python3 "$(dirname "$SELF")/default_colormap.py" </dev/null >>"$work/compositor.log" 2>&1 &
  echo $! >>"$work/compositor.pids"
  # The program's first window must already be composited: wait (bounded) until the compositor
  # owns its selection.
  timeout -k 2 "$STEP_TIMEOUT_S" /usr/bin/python3 -c '
import time
from Xlib import display
d = display.Display()
atom = d.intern_atom("_NET_WM_CM_S0")
while d.get_selection_owner(atom) == 0:
    time.sleep(0.02)
' || { log "the compositor did not come up:"; cat "$work/compositor.log" >&2; exit $EXIT_ENV; }
fi
t_display=$(seconds_since "$t_start")

t_start=$(now_ms)
export WINEPREFIX="$work/prefix"
if [ -n "$template" ] && [ -f "$template/system.reg" ]; then
  cp -a "$template" "$WINEPREFIX" || exit $EXIT_ENV
  rm -f "$WINEPREFIX/wineserver"
  prefix_how="copied from the template"
else
  [ -n "$template" ] && log "no template prefix at $template: booting a fresh prefix"
  boot_prefix "$WINEPREFIX" || exit $EXIT_ENV
  prefix_how="booted"
fi
if [ -n "$desktop" ]; then
  # Written before the server starts, which reads it when the first desktop process comes up.
  stamp=$(date +%s)
  printf '%s\n' "" "[Software\\\\Wine\\\\Explorer] $stamp" '"Desktop"="Default"' "" \
    "[Software\\\\Wine\\\\Explorer\\\\Desktops] $stamp" "\"Default\"=\"$desktop\"" >>"$WINEPREFIX/user.reg"
fi
for dll in "${system_dlls[@]}"; do
  system_dir=system32
  [ "$arch" = win64 ] && [ "$(pe_arch "$dll")" = win32 ] && system_dir=syswow64
  cp -f "$dll" "$WINEPREFIX/drive_c/windows/$system_dir/" || exit $EXIT_ENV
done
for file in "${system_files[@]}"; do
  for system_dir in system32 syswow64; do
    [ -d "$WINEPREFIX/drive_c/windows/$system_dir" ] || continue
    cp -f "$file" "$WINEPREFIX/drive_c/windows/$system_dir/" || exit $EXIT_ENV
  done
done
t_prefix=$(seconds_since "$t_start")

# serve_xrandr DIR: answers the program's xrandr requests (see the usage above) until killed.
serve_xrandr() {
  local dir=$1 arg ok code
  local -a args
  while sleep 0.05; do
    [ -f "$dir/request" ] || continue
    mapfile -t args <"$dir/request"
    rm -f "$dir/request"
    args=("${args[@]%$'\r'}")  # written by a Windows program
    ok=1
    for arg in "${args[@]}"; do
      [[ "$arg" =~ ^(--output|--off|--auto|--mode|--right-of|--left-of|--primary|DUMMY[0-9]|[0-9]{1,5}x[0-9]{1,5})$ ]] || ok=0
    done
    code=2
    if [ $ok -eq 1 ] && [ ${#args[@]} -gt 0 ]; then
      timeout -k 2 "$STEP_TIMEOUT_S" xrandr "${args[@]}" >&2
      code=$?
      timeout -k 2 "$STEP_TIMEOUT_S" xrandr >/dev/null 2>&1
      log "xrandr ${args[*]}: exit $code"
    else
      log "xrandr request refused: ${args[*]}"
    fi
    echo $code >"$dir/reply.tmp" && mv -f "$dir/reply.tmp" "$dir/reply"
  done
}

t_start=$(now_ms)
xrandr_server=""
xrandr_dir=""
if [ "$setup" != xvfb1 ]; then
  xrandr_dir="$work/xrandr"
  mkdir -p "$xrandr_dir"
  serve_xrandr "$xrandr_dir" </dev/null &
  xrandr_server=$!
  xrandr_dir="Z:${xrandr_dir//\//\\}"
fi
# In the background, so that a signal to this script interrupts the wait and runs the teardown.
WINE_E2E_SETUP=$setup WINE_E2E_DESKTOP=$desktop WINE_E2E_XRANDR=$xrandr_dir \
  timeout -k 5 "$program_timeout" wine "$@" </dev/null &
wait $!
rc=$?
[ -n "$xrandr_server" ] && kill "$xrandr_server" 2>/dev/null && wait "$xrandr_server" 2>/dev/null
t_program=$(seconds_since "$t_start")
[ $rc -eq 124 ] && log "$(basename "$1") timed out after $program_timeout s"

t_start=$(now_ms)
trap - EXIT
teardown_work "$work" "$xserver_pid"
log "$arch setup $setup${desktop:+ desktop $desktop}: display up in $t_display s, prefix $prefix_how in" \
  "$t_prefix s, program ran $t_program s (exit $rc), teardown $(seconds_since "$t_start") s"
exit $rc
