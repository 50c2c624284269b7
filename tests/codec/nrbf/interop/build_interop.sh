#!/bin/sh
# Compiles the C# side of the interop tests: the record classes as the assembly Assembly-CSharp
# and the driver program that references it. Without mcs nothing is built and the interop tests
# fail at run time, saying what to install.
# usage: build_interop.sh SOURCE_DIR OUTPUT_DIR
set -eu
src="$1"
out="$2"
mkdir -p "$out"
if ! command -v mcs >/dev/null 2>&1; then
  echo "warning: mcs not found; install mono-mcs and mono-runtime (scripts/packages/nrbf.txt) for the NRBF interop tests" >&2
  rm -f "$out/Interop.exe" "$out/Assembly-CSharp.dll"
  exit 0
fi
mcs -nologo -target:library -out:"$out/Assembly-CSharp.dll" "$src/GameClasses.cs"
mcs -nologo -r:"$out/Assembly-CSharp.dll" -out:"$out/Interop.exe" "$src/Interop.cs"
