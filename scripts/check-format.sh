#!/usr/bin/env bash
# Checks that every tracked C++ file (*.cpp, *.h) is formatted as
# .clang-format says; exits with 1 and names each file that is not.
# Usage: scripts/check-format.sh          # check only, changes nothing
#        scripts/check-format.sh --fix    # rewrite the files in place
# CLANG_FORMAT names the clang-format to run (default: clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format not found (Debian package clang-format)" >&2
  exit 1
fi

mode=(--dry-run -Werror)
if [ "${1:-}" = "--fix" ]; then
  mode=(-i)
elif [ $# -gt 0 ]; then
  echo "usage: scripts/check-format.sh [--fix]" >&2
  exit 2
fi

# Tracked files only: build trees and scratch files are not checked.
if git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r "$clang_format" "${mode[@]}"; then
  exit 0
fi
echo "check-format: files above differ from .clang-format; scripts/check-format.sh --fix rewrites them" >&2
exit 1
