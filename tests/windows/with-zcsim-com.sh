#!/usr/bin/env bash
# Runs a Windows program under wine with a simulated Zone Controller behind a COM port:
#   with-zcsim-com.sh ZCSIM WINEPREFIX COMn [zcsim options ...] -- PROGRAM [arguments ...]
# zcsim serves a pseudo-terminal; the prefix's dosdevices/comN link points at it, which is how
# wine maps COM ports. PXC_TEST_COM_PORT names the port for the program.
set -euo pipefail
zcsim="$1" prefix="$2" port="$3"
shift 3
options=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
    options+=("$1")
    shift
done
shift
folder="$(mktemp -d)"
"$zcsim" --link "$folder/link" "${options[@]}" >/dev/null &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$folder"' EXIT
for _ in $(seq 100); do [[ -e "$folder/link" ]] && break; sleep 0.05; done
[[ -e "$folder/link" ]] || { echo "zcsim did not start" >&2; exit 1; }
# The prefix is made on first use; its dosdevices folder is where the port goes.
mkdir -p "$prefix/dosdevices"
lower="$(tr '[:upper:]' '[:lower:]' <<<"$port")"
ln -sfn "$(readlink -f "$folder/link")" "$prefix/dosdevices/$lower"
PXC_TEST_COM_PORT="$port" "$@"
