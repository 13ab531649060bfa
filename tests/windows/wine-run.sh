#!/usr/bin/env bash
# Runs a Windows program of the build under wine:  wine-run.sh PROGRAM [arguments ...]
# From the environment: PXC_WINE (the loader), WINEPREFIX, PXC_WINE_DLL_DIRS (':'-separated
# Linux folders of the DLLs the program loads: Qt's and MinGW's runtime) and PXC_WINE_FONT_DIR
# (the fonts of the headless platform). Wine passes no QT_ variables; WINEQT_ ones arrive as QT_.
set -euo pipefail
dirs=()
IFS=: read -ra dirs <<<"${PXC_WINE_DLL_DIRS:-}"
path=""
for dir in "${dirs[@]}"; do path+="${path:+;}Z:${dir//\//\\}"; done
# No .NET or HTML engine: a new prefix made with a display would stop to offer their download.
export WINEPATH="$path" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
[[ -n "${PXC_WINE_FONT_DIR:-}" ]] && export WINEQT_QPA_FONTDIR="Z:${PXC_WINE_FONT_DIR//\//\\}"
# A wineserver started without a display breaks the next run with one: the windows platform,
# which needs one, gets a prefix of its own.
if [[ -n "${QT_QPA_PLATFORM:-}" ]]; then
    export WINEQT_QPA_PLATFORM="$QT_QPA_PLATFORM"
    [[ "$QT_QPA_PLATFORM" == windows ]] && export WINEPREFIX="$WINEPREFIX-display"
fi
if [[ "${QT_QPA_PLATFORM:-}" != windows ]]; then
    exec "$PXC_WINE" "$@"
fi
# The display stays until the prefix's wineserver has gone.
status=0
"$PXC_WINE" "$@" || status=$?
WINEPREFIX="$WINEPREFIX" "$(dirname "$PXC_WINE")/wineserver" -w
exit "$status"
