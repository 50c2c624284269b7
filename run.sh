#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
scripts/build
exec "${BUILD_DIR:-build}/app/gridracer" "$@"
