#!/usr/bin/env bash
# scripts/run starts the program in the folder it was started from, not in the checkout, so a
# setup saved from the demo lands there; a relative path on its command line means the same
# file. The script runs in a stand-in checkout whose build tools, packages, simulator and
# program are stubs; the program stub records where it ran and what it was given.
#   check-run-folder.sh PATH-OF-scripts/run
set -euo pipefail
# The stand-in checkout has its build in "build", whichever build folder runs this test.
unset PXC_BUILD_DIR

work="$(cd "$(mktemp -d "${TMPDIR:-/tmp}/pxc-run-XXXXXX")" && pwd -P)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

checkout="$work/checkout"
mkdir -p "$checkout/scripts" "$checkout/build/src/shell" "$checkout/build/tools/zcsim" \
    "$checkout/build/tools/pxcctl" \
    "$work/bin" "$work/runtime" "$work/site"
cp "$1" "$checkout/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$checkout/scripts/install-deps"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
# The simulator stub makes its link and waits to be stopped.
cat >"$checkout/build/tools/zcsim/zcsim" <<'SIM'
#!/bin/sh
while [ "$#" -gt 0 ]; do
    [ "$1" = "--link" ] && touch "$2"
    shift
done
exec sleep 30
SIM
# The port search stub finds a port only when one is named, as the real one does here.
printf '#!/bin/sh\n[ -n "$PXCCONFIG_PORT" ]\n' >"$checkout/build/tools/pxcctl/pxcctl"
cat >"$checkout/build/src/shell/pxcconfig" <<PROGRAM
#!/bin/sh
pwd -P >"$work/ran-in"
printf '%s\n' "\$@" >"$work/arguments"
PROGRAM
chmod +x "$checkout/scripts/"* "$work/bin/cmake" "$checkout/build/tools/zcsim/zcsim" \
    "$checkout/build/tools/pxcctl/pxcctl" \
    "$checkout/build/src/shell/pxcconfig"

# Once with a named port, once with the simulator (or the converter, where one is attached).
for port in "$work/no-device" ""; do
    rm -f "$work/ran-in" "$work/arguments"
    (cd "$work/site" && PATH="$work/bin:$PATH" XDG_RUNTIME_DIR="$work/runtime" \
        PXCCONFIG_PORT="$port" ../checkout/scripts/run north.pxc >/dev/null) ||
        fail "scripts/run failed (PXCCONFIG_PORT=$port)"
    [[ -f "$work/ran-in" ]] || fail "the program was not started (PXCCONFIG_PORT=$port)"
    [[ "$(cat "$work/ran-in")" == "$work/site" ]] ||
        fail "the program ran in $(cat "$work/ran-in"), not in $work/site (PXCCONFIG_PORT=$port)"
    [[ "$(cat "$work/arguments")" == "north.pxc" ]] ||
        fail "the program was given \"$(cat "$work/arguments")\" (PXCCONFIG_PORT=$port)"
done
echo "scripts/run starts the program in the caller's folder"
