#!/usr/bin/env bash
# pxcctl.exe under wine against zcsim behind the COM port with-zcsim-com.sh mapped
# (PXC_TEST_COM_PORT): get, send --verify with its backup, and info, each with exit 0; info
# again without --port, from the port chosen in the window; then setups named outside ASCII,
# whose backups must go where the window puts them.
#   pxcctl-over-com.sh EMULATOR ... PXCCTL.EXE
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export PXCCONFIG_LOG_DIR="$work/logs"
# wine reads the command line's names in the locale's encoding.
export LC_ALL=C.UTF-8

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
# The window names a setup's backups folder by its file's name, "Zürich" and "東京" as they
# are: pxcctl's backup goes there too, and pxcctl backups finds it by that name (its JSON
# writes every character outside ASCII as \uXXXX).
for name in "Zürich:Z\\u00fcrich" "東京:\\u6771\\u4eac"; do
    setup="${name%%:*}" escaped="${name#*:}"
    cp "$work/held.pxc" "$work/$setup.pxc"
    run "Backup of the Zone Controller's configuration" send "Z:${work//\//\\}\\$setup.pxc"
    listed="$("${command[@]}" backups "Z:${work//\//\\}\\$setup.pxc" --json 2>&1)"
    if [[ "$listed" != *"\"setup\": \"$escaped\""* || "$listed" != *"/backups/$escaped/"* ]]; then
        echo "FAIL: pxcctl backups $setup.pxc did not list its backup under $escaped: $listed" >&2
        exit 1
    fi
    echo "pxcctl send and backups $setup.pxc: ok"
done
