#!/usr/bin/env bash
# The Firebase Authentication emulator (npm firebase-tools, pinned in the lock file) for the
# cloud client tests. Quick when already installed: reinstalls only when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/../../tests/net/cloud/emulators"
stamp=node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ] || [ ! -x node_modules/.bin/firebase ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
