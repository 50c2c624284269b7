#!/usr/bin/env bash
# The game server's npm packages (also used by the C++ Socket.IO client tests).
set -euo pipefail
cd "$(dirname "$0")/../../server"
# Reinstall only when the lock file changed since the last install.
stamp=node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
  npm ci --no-audit --no-fund
fi
