#!/usr/bin/env bash
# Runs soak.exe under Wine on two displays (the dummy2 setup of run_wine.sh), with the display agent
# (xrandr_agent.sh) beside it for the fault that switches a display off and on. Both end with
# this script: the agent watches its process and its folder.
#
#   run_soak.sh [--short] [--build DIR | --program SOAK.exe] [--template DIR] [--system-dll FILE]
#               [--timeout S] [--keep] [-- more soak.exe arguments]
#
# Without --short it is the full soak (about 9 minutes, see tests/wine/README.md). DIR defaults to
# the repository's build/windows (build/windows-x64 for the x64 build); its template prefix is used
# when there is one, and its fake dxva2.dll (FILE, by default tests/wine/system/dxva2.dll beside
# the program's folder) goes into the prefix's system directory. The prefix's architecture follows
# the program's. Exit code: the soak's (0 when it passed), or run_wine.sh's own codes.
set -u -o pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
short="" build="" program="" template="" system_dll="" timeout=3000 keep=()
while [ $# -gt 0 ]; do
  case $1 in
    --short) short=--short; timeout=400; shift ;;
    --build) build=${2:?}; shift 2 ;;
    --program) program=${2:?}; shift 2 ;;
    --template) template=${2:?}; shift 2 ;;
    --system-dll) system_dll=${2:?}; shift 2 ;;
    --timeout) timeout=${2:?}; shift 2 ;;
    --keep) keep=(--keep); shift ;;
    --) shift; break ;;
    *) echo "unknown option $1; see the head of $0" >&2; exit 2 ;;
  esac
done
build=$(realpath -m "${build:-$here/../../../build/windows}")
[ -n "$program" ] || program=$build/tests/wine/bin/soak.exe
[ -f "$program" ] || { echo "run_soak: no $program (build the windows preset first)" >&2; exit 2; }
if [ -z "$template" ] && [ -f "$build/tests/wine/prefix-template/system.reg" ]; then
  template=$build/tests/wine/prefix-template
fi

agent_dir=$(mktemp -d "${TMPDIR:-/tmp}/soak_agent.XXXXXX") || exit 125
bash "$here/xrandr_agent.sh" "$agent_dir" $$ </dev/null >/dev/null 2>&1 &
agent=$!
trap 'kill "$agent" 2>/dev/null; wait "$agent" 2>/dev/null; rm -rf "$agent_dir"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

args=(--setup dummy2 --timeout "$timeout" "${keep[@]}")
[ -n "$template" ] && args+=(--template "$template")
# The fake dxva2 goes into the prefix's system directory, where Dimora_API.dll takes it from.
[ -n "$system_dll" ] || system_dll=$(dirname "$program")/../system/dxva2.dll
args+=(--system-dll "$system_dll")
start=$SECONDS
bash "$here/../run_wine.sh" "${args[@]}" -- "$program" $short --xrandr-dir "$agent_dir" "$@"
rc=$?
echo "run_soak: ${short:-full} soak ended with exit code $rc after $((SECONDS - start)) s" >&2
exit $rc
