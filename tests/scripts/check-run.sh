#!/usr/bin/env bash
# Runs scripts/run with no converter attached and PXCCONFIG_PORT unset, offscreen, then
# follows the line it prints: "zcsim --send-control PATH unplug" (and plug) must reach the
# simulator the program is connected to. The program's log shows the connection going and
# coming back.
#   check-run.sh SOURCE BUILD
set -euo pipefail
source="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/pxc-run-XXXXXX")"
run=""
cleanup() {
    [[ -n "$run" ]] && kill "$run" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [[ -f "$work/out" ]] && sed 's/^/  scripts\/run: /' "$work/out" >&2
    exit 1
}
# Waits up to 30 s for the command to succeed.
await() {
    local tries=0
    until "$@"; do
        ((++tries <= 300)) || return 1
        sleep 0.1
    done
}

if compgen -G "/dev/serial/by-id/*FTDI*" >/dev/null || grep -qsx 0403 /sys/bus/usb/devices/*/idVendor; then
    echo "an FTDI converter is attached: scripts/run would use it" >&2
    exit 77
fi

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
# The user's settings (recent files, a chosen port) are neither read nor changed.
export XDG_CONFIG_HOME="$work/config"
export PXCCONFIG_LOG_DIR="$work/log"
export PXCCONFIG_NOSPLASH=1
export QT_QPA_PLATFORM=offscreen
unset PXCCONFIG_PORT
cp "$source/fuzz/corpus/setup/empty-2.0.pxc" "$work/site.pxc"
cd "$work"
# The programs of the build under test as they are: configuring it again would change its
# type, and building it again would race the other tests using it.
PXC_BUILD_DIR="$build" PXC_RUN_BUILT=1 "$source/scripts/run" "$work/site.pxc" >"$work/out" 2>&1 &
run=$!

printed() { grep -q -- "--send-control" "$work/out"; }
await printed || fail "scripts/run printed no way to drive zcsim"
echo "scripts/run: $(grep -- --send-control "$work/out")"
read -r zcsim control < <(sed -n 's/.*: \(\S*zcsim\) --send-control \(\S*\) unplug.*/\1 \2/p' "$work/out")
[[ -x "$zcsim" && -S "$control" ]] || fail "the printed command names no zcsim and control path"
link="$(sed -n 's/.*(zcsim) at \(\S*\)$/\1/p' "$work/out")"

# The program is the script's child; it is connected when it holds the link's terminal.
program_pid() {
    local status
    for status in /proc/[0-9]*/status; do
        grep -qx "PPid:[[:space:]]*$run" "$status" 2>/dev/null || continue
        grep -qx "Name:[[:space:]]*pxcconfig" "$status" && basename "$(dirname "$status")"
    done
}
holds() { # terminal
    local pid fd
    pid="$(program_pid)" && [[ -n "$pid" ]] || return 1
    for fd in /proc/"$pid"/fd/*; do
        [[ "$(readlink "$fd")" == "$1" ]] && return 0
    done
    return 1
}
held=""
holds_terminal() { held="$(readlink -f "$link")" && holds "$held"; }
released_terminal() { [[ ! -e "$link" ]] && ! holds "$held"; }
await holds_terminal || fail "the program did not connect to zcsim at $link"
echo "the program holds $held"

[[ "$("$zcsim" --send-control "$control" unplug)" == "ok unplug" ]] || fail "unplug not answered"
await released_terminal || fail "the program kept the terminal after unplug"
echo "unplugged: the program let $held go"
[[ "$("$zcsim" --send-control "$control" plug)" == "ok plug" ]] || fail "plug not answered"
await holds_terminal || fail "the program did not connect again after plug"
echo "plugged: the program holds $held"

# The program writes its log when it is closed; closing it ends the script and its zcsim.
kill -TERM "$(program_pid)"
wait "$run" || true
run=""
control_gone() { [[ ! -S "$control" ]]; }
await control_gone || fail "zcsim outlived scripts/run"
log="$(cat "$work"/log/*.txt)"
sequence="$(grep -oE "Zone Controller is (NOT )?connected\." <<<"$log" | tr '\n' '|')"
[[ "$sequence" == "Zone Controller is connected.|Zone Controller is NOT connected.|Zone Controller is connected.|" ]] ||
    fail "the log shows \"$sequence\""
echo "scripts/run: zcsim driven through $control"
