#!/usr/bin/env bash
# The type check of the Python package: mypy --strict (Debian's mypy) over
# the package and the Python examples of README.md and docs/python.md, and
# pyright's --verifytypes (npm, pinned in python/tools/package-lock.json)
# over the installed package: every public name fully typed.
# Usage: scripts/check-python-types.sh VENV   (a virtual environment with pellwick installed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
venv=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The ```python blocks of each document, in order, are one file: a reader
# runs them one after the other.
/usr/bin/python3 - "$work" "$root/README.md" "$root/docs/python.md" <<'PY'
import pathlib, re, sys
out = pathlib.Path(sys.argv[1])
for number, document in enumerate(sys.argv[2:]):
    blocks = re.findall(r"```python\n(.*?)```", pathlib.Path(document).read_text(), re.S)
    if blocks:
        (out / f"example_{number}.py").write_text("\n".join(blocks))
        print(f"{document}: {len(blocks)} examples")
PY
# Unpack[TypedDict] for **options is an "incomplete feature" of Debian 12's mypy 1.0.
mypy_flags=(--strict --no-incremental --cache-dir=/dev/null)
if mypy --help | grep -q -- --enable-incomplete-feature; then
  mypy_flags+=(--enable-incomplete-feature=Unpack)
fi
(cd "$root/python" && mypy "${mypy_flags[@]}" pellwick)
(cd "$work" && MYPYPATH="$root/python" mypy "${mypy_flags[@]}" example_*.py)

if [ ! -f "$root/python/tools/node_modules/.package-lock.json" ] ||
  [ "$root/python/tools/package-lock.json" -nt "$root/python/tools/node_modules/.package-lock.json" ]; then
  (cd "$root/python/tools" && npm ci --no-audit --no-fund --loglevel=error)
fi
(cd "$work" && PATH="$venv/bin:$PATH" "$root/python/tools/node_modules/.bin/pyright" \
  --verifytypes pellwick --ignoreexternal >"$work/verifytypes.txt") || {
  cat "$work/verifytypes.txt" >&2
  exit 1
}
grep -E "Type completeness score" "$work/verifytypes.txt"
