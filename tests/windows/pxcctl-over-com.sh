#!/usr/bin/env bash
# pxcctl.exe under wine against zcsim behind the COM port with-zcsim-com.sh mapped
# (PXC_TEST_COM_PORT): get, send --verify with its backup, and info, each with exit 0; info
# again without --port, from the port chosen in the window.
#   pxcctl-over-com.sh EMULATOR ... PXCCTL.EXE
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export PXCCONFIG_LOG_DIR="$work/logs"

run() {
    local expected="$1"
    shift
    if ! output="$("${command[@]}" --port "$PXC_TEST_COM_PORT" "$@" 2>&1)"; then
        echo "FAIL: pxcctl $* ended with an error: $output" >&2
        exit 1
    fi
    if [[ "$output" != *"$expected"* ]]; then
        echo "FAIL: pxcctl $* did not say \"$expected\": $output" >&2
        exit 1
    fi
    echo "pxcctl $*: ok"
}
command=("$@")
# wine sees the Unix folder as drive Z:.
out="Z:${work//\//\\}\\held.pxc"
run "" get -o "$out"
[[ -s "$work/held.pxc" ]] || { echo "FAIL: get wrote no file" >&2; exit 1; }
run "Verified" send "$out" --verify
run "Zone Controller" info
# Without --port, the port chosen in the window (System Info > Port), which Qt keeps in the
# registry.
emulator=("${command[@]:0:${#command[@]}-1}")
key='HKCU\Software\Vornakel QR7 Paxmere Programmer 2\pxcconfig\Settings'
"${emulator[@]}" reg add "$key" /v Port /d "$PXC_TEST_COM_PORT" /f >/dev/null
status=0
output="$(env -u PXCCONFIG_PORT "${command[@]}" info 2>&1)" || status=$?
"${emulator[@]}" reg delete "$key" /f >/dev/null
[[ "$status" -eq 0 && "$output" == *"Zone Controller"* ]] ||
    { echo "FAIL: pxcctl info without --port did not take the window's port: $output" >&2; exit 1; }
echo "pxcctl info with the window's port: ok"
