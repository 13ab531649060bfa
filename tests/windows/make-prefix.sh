#!/usr/bin/env bash
# Makes a wine prefix when it does not exist yet:  make-prefix.sh WINE PREFIX
# Wine's first setup of a prefix can spin for ever when it finds a display, so the prefix is
# made without one; its wineserver is waited for, since one started without a display breaks
# the next run with one.
set -euo pipefail
wine="$1" prefix="$2"
[[ -f "$prefix/system.reg" ]] && exit 0
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$wine" wineboot --init >/dev/null 2>&1
WINEPREFIX="$prefix" "$(dirname "$wine")/wineserver" -w
[[ -f "$prefix/system.reg" ]] || { echo "wine could not make the prefix $prefix" >&2; exit 1; }
