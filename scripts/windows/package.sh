#!/usr/bin/env bash
# Builds the Windows programs (cross-compiled, static, stripped) and packs
# them as build/windows/pellwick-VERSION-windows-x64.zip: Pellwick.exe,
# pellwick-convert.exe, a README for Windows users, Pellwick's licence and
# the notices of every component compiled into the programs (both made from
# packaging/third-party-notices.txt by scripts/windows/notices.py), in a
# folder of the zip's name, with CR LF line ends in the texts.
# Usage: scripts/windows/package.sh [--from BUILD]   (PELLWICK_JOBS: parallel jobs)
#   --from BUILD: pack the programs of that cross build as they are (the
#   Windows stage packs its own build so), building nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
top=$root/build/windows
if [ "${1:-}" = "--from" ]; then
  build=$2
else
  scripts/install-deps.sh
  jobs=${PELLWICK_JOBS:-$(nproc)}
  build=$top/package-build
  scripts/windows/prepare-prefix.sh "$top/prefix" "$top/work"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DPELLWICK_WINDOWS_PREFIX="$top/prefix" -DCMAKE_BUILD_TYPE=Release \
        -DPELLWICK_BUILD_TESTS=OFF -DPELLWICK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target pellwick-convert Pellwick
fi

version=$(sed -n 's/^#define PELLWICK_VERSION "\(.*\)"$/\1/p' "$build/generated/pellwick/version.h")
name=pellwick-$version-windows-x64
stage=$top/$name
rm -rf "$stage" "$top/$name.zip"
mkdir -p "$stage"
cp "$build/cli/pellwick-convert.exe" "$build/win/Pellwick.exe" "$stage/"
sed 's/$/\r/' win/README-windows.txt >"$stage/README.txt"
python3 scripts/windows/notices.py --windows-licence "$stage/LICENSE.txt"
python3 scripts/windows/notices.py --windows "$stage/THIRD-PARTY-NOTICES.txt"
(cd "$top" && zip -q -r -X "$name.zip" "$name")
ls -l "$top/$name.zip"
unzip -l "$top/$name.zip"
