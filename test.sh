#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test (C++ and game server),
# then the tests of everything that reads outside input again under AddressSanitizer and UBSan
# (scripts/test-sanitized, in build-asan). Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
scripts/build
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure --parallel "$(nproc)" "$@")
scripts/test-sanitized "$@"
