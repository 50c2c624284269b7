#!/bin/sh
# Compiles the C# program that writes float texts with the platform's own runtime. Without mcs
# nothing is built and the sweep fails at run time, saying what to install.
# usage: build_platform.sh SOURCE_DIR OUTPUT_DIR
set -eu
src="$1"
out="$2"
mkdir -p "$out"
if ! command -v mcs >/dev/null 2>&1; then
  echo "warning: mcs not found; install mono-mcs and mono-runtime (scripts/packages/nrbf.txt) for the float text sweep" >&2
  rm -f "$out/FloatText.exe"
  exit 0
fi
mcs -nologo -out:"$out/FloatText.exe" "$src/FloatText.cs"
