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
export WINEPATH="$path" WINEDEBUG="${WINEDEBUG:--all}"
[[ -n "${PXC_WINE_FONT_DIR:-}" ]] && export WINEQT_QPA_FONTDIR="Z:${PXC_WINE_FONT_DIR//\//\\}"
[[ -n "${QT_QPA_PLATFORM:-}" ]] && export WINEQT_QPA_PLATFORM="$QT_QPA_PLATFORM"
exec "$PXC_WINE" "$@"
