#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test (C++ and game server).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
scripts/build
cd "${BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
