#!/usr/bin/env bash
# Makes a wine prefix when it does not exist yet:  make-prefix.sh WINE PREFIX [TEMPLATE]
# Wine's first setup of a prefix can spin for ever when it finds a display, so the prefix is
# made without one; its wineserver is waited for, since one started without a display breaks
# the next run with one. With TEMPLATE, a prefix this script made, the new one is a copy of it:
# wine takes a quarter of a minute or more to make one.
set -euo pipefail
wine="$1" prefix="$2" template="${3:-}"
[[ -f "$prefix/system.reg" ]] && exit 0
if [[ -n "$template" ]]; then
    "$0" "$wine" "$template"
    rm -rf "$prefix.part"
    cp -a "$template" "$prefix.part"
    mv "$prefix.part" "$prefix"
    exit 0
fi
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$wine" wineboot --init >/dev/null 2>&1
WINEPREFIX="$prefix" "$(dirname "$wine")/wineserver" -w
[[ -f "$prefix/system.reg" ]] || { echo "wine could not make the prefix $prefix" >&2; exit 1; }
