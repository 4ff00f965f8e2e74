#!/usr/bin/env bash
# Signs every PE file (.dll, .exe) under the given files and folders with Authenticode
# (osslsigncode, SHA-256), in place. The package preset runs it on the staged package before the
# zip, NuGet and npm packages are made from it.
#
#   scripts/sign.sh PATH...
#
# Environment:
#   SIGN_CERT           the code-signing certificate (PEM or DER; may hold the chain after it)
#   SIGN_KEY            its private key (PEM or DER)
#   SIGN_PKCS12         instead of both: a PKCS#12 file with certificate and key
#   SIGN_KEY_PASSWORD   the key's password, when it has one (handed over a pipe, never argv)
#   SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server, so that signatures outlive the certificate
#   SIGN_DESCRIPTION    the description shown in the signature (default: MonitorUtilities)
#   SIGN_URL            a URL shown with it
# With none of SIGN_CERT, SIGN_KEY and SIGN_PKCS12 set, nothing is signed and the script says so;
# with only one of SIGN_CERT and SIGN_KEY it fails, so a broken setup never ships unsigned files.
set -euo pipefail

usage() { echo "usage: $0 PATH..." >&2; exit 2; }
[[ $# -ge 1 ]] || usage

cert=${SIGN_CERT:-} key=${SIGN_KEY:-} pkcs12=${SIGN_PKCS12:-}
if [[ -z $cert && -z $key && -z $pkcs12 ]]; then
  echo "sign: no certificate given (SIGN_CERT and SIGN_KEY, or SIGN_PKCS12): files left unsigned"
  exit 0
fi
if [[ -n $pkcs12 && ( -n $cert || -n $key ) ]]; then
  echo "sign: give SIGN_PKCS12 or SIGN_CERT with SIGN_KEY, not both" >&2
  exit 2
fi
if [[ -z $pkcs12 && ( -z $cert || -z $key ) ]]; then
  echo "sign: SIGN_CERT and SIGN_KEY go together (only one is set)" >&2
  exit 2
fi
for f in $cert $key $pkcs12; do
  [[ -r $f ]] || { echo "sign: cannot read $f" >&2; exit 2; }
done
command -v osslsigncode >/dev/null || { echo "sign: osslsigncode is not installed" >&2; exit 2; }

if [[ -n $pkcs12 ]]; then
  credentials=(-pkcs12 "$pkcs12")
else
  credentials=(-certs "$cert" -key "$key")
fi
options=(-h sha256 -n "${SIGN_DESCRIPTION:-MonitorUtilities}")
[[ -n ${SIGN_URL:-} ]] && options+=(-i "$SIGN_URL")
[[ -n ${SIGN_TIMESTAMP_URL:-} ]] && options+=(-ts "$SIGN_TIMESTAMP_URL")

# is_pe FILE: starts with the MZ header.
is_pe() { [[ $(head -c 2 "$1" 2>/dev/null) == MZ ]]; }

files=()
for path in "$@"; do
  if [[ -d $path ]]; then
    while IFS= read -r -d '' f; do files+=("$f"); done \
      < <(find "$path" -type f \( -iname '*.dll' -o -iname '*.exe' \) -print0 | sort -z)
  elif [[ -f $path ]]; then
    files+=("$path")
  else
    echo "sign: no such file or folder: $path" >&2
    exit 2
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
signed=0
for f in "${files[@]}"; do
  is_pe "$f" || { echo "sign: not a PE file: $f" >&2; exit 1; }
  out=$scratch/signed-$signed
  password=()
  if [[ -n ${SIGN_KEY_PASSWORD:-} ]]; then
    # A pipe of this shell, so that the password appears in no command line or file.
    exec {pass_fd}< <(printf '%s' "$SIGN_KEY_PASSWORD")
    password=(-readpass "/dev/fd/$pass_fd")
  fi
  if ! log=$(osslsigncode sign "${credentials[@]}" "${password[@]}" "${options[@]}" \
               -in "$f" -out "$out" 2>&1); then
    echo "sign: signing $f failed:" >&2
    echo "$log" >&2
    exit 1
  fi
  [[ -n ${pass_fd:-} ]] && exec {pass_fd}<&- && unset pass_fd
  # Written over the original in place: keeps its permissions and any hard links.
  cat "$out" >"$f"
  rm -f "$out"
  signed=$((signed + 1))
done
echo "sign: signed $signed files${SIGN_TIMESTAMP_URL:+, time-stamped by $SIGN_TIMESTAMP_URL}"
