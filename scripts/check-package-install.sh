#!/usr/bin/env bash
# Installs the Debian packages with dpkg into a disposable copy of this
# system, uses them as root, removes them, and checks that nothing is left:
# - each package's Depends, Recommends and Suggests: pellwick-convert and
#   python3-pellwick need no Qt and no dialog, only pellwick-preview and
#   pellwick need Qt (and the dialog alone Qt's widgets);
# - dpkg -i installs all four without a warning; postinst byte-compiled the
#   module (its __pycache__ is there), root imports and converts with it,
#   and pellwick-convert converts;
# - dpkg --purge removes them without a warning, no file or folder of any
#   package is left (not even a __pycache__ that the import as root wrote),
#   and `import pellwick` fails again.
#
# The copy: an overlay of / in a mount namespace of its own, whose writes go
# to a tmpfs that vanishes with the namespace, entered with chroot; the
# machine's own system is never changed. That needs root and overlayfs; where
# either is missing, the packages are unpacked with dpkg-deb -x and their
# maintainer scripts run against the unpacked tree instead.
#
# Usage: scripts/check-package-install.sh PACKAGES_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
packages=$(realpath "$1")
mapfile -t debs < <(find "$packages" -maxdepth 1 -name '*.deb' | sort)
deb_of() { find "$packages" -maxdepth 1 -name "$1_*.deb" | head -n 1; }
for name in pellwick-convert pellwick-preview pellwick python3-pellwick; do
  if [ -z "$(deb_of "$name")" ]; then
    echo "no package $name in $packages" >&2
    exit 1
  fi
done

echo "-- dependencies"
fail=0
relations() { dpkg-deb -f "$(deb_of "$1")" Depends Recommends Suggests | tr '\n' ' '; }
expect() {  # PACKAGE FIELDS 'has|lacks' PATTERN WHY
  local text
  text=$(dpkg-deb -f "$(deb_of "$1")" $2 | tr '\n' ' ')
  if { [ "$3" = has ] && ! grep -Eq "$4" <<<"$text"; } ||
    { [ "$3" = lacks ] && grep -Eq "$4" <<<"$text"; }; then
    echo "$1 $3 not $4 in $2 ($5): $text" >&2
    fail=1
  fi
}
version=$(dpkg-deb -f "$(deb_of pellwick-convert)" Version)
installs="Depends Recommends"  # what apt installs by default
expect pellwick-convert "$installs" lacks 'qt|libx|libgl|pellwick' "the converter alone needs no Qt"
expect pellwick-convert Suggests has "pellwick-preview \(= $version\)" "the painter is optional"
expect pellwick-preview Depends has 'libqt6gui6' "the painter needs Qt Gui"
expect pellwick-preview "$installs" lacks 'libqt6widgets' "but no widgets"
expect pellwick-preview Depends has "pellwick-convert \(= $version\)" "the painter is the converter's"
expect pellwick Depends has "pellwick-convert \(= $version\)" "the dialog comes with the converter"
expect pellwick Depends has 'libqt6widgets6' "the dialog is Qt's"
expect python3-pellwick "$installs" lacks 'qt|libx|libgl|pellwick' "the module needs neither Qt nor the dialog"
expect python3-pellwick Depends has 'python3-numpy' "Take's arrays"
# The module's interpreter range and extension suffix are /usr/bin/python3's.
system=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
next=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % (3, sys.version_info[1] + 1))')
expect python3-pellwick Depends has "python3 \(>= $system~\), python3 \(<< $next\)" \
  "built for /usr/bin/python3"
suffix=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
contents=$(dpkg-deb -c "$(deb_of python3-pellwick)")
if ! grep -q "/dist-packages/pellwick/_pellwick$suffix\$" <<<"$contents"; then
  echo "python3-pellwick has no _pellwick$suffix, the extension of /usr/bin/python3" >&2
  fail=1
fi
[ "$fail" -eq 0 ] || exit 1
for name in pellwick-convert pellwick-preview pellwick python3-pellwick; do
  echo "$name: $(relations "$name")"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "${debs[@]}" "$work/"

# What runs as root on the installed system: install, use, remove, check.
cat >"$work/round-trip.sh" <<'EOF'
set -euo pipefail
cd "$1"
dpkg_quiet() {  # dpkg with its warnings made failures
  if ! dpkg "$@" >dpkg.log 2>&1 || grep -i 'warning' dpkg.log; then
    cat dpkg.log >&2
    echo "dpkg $* failed or warned" >&2
    exit 1
  fi
}
# Every path of the packages, and those of them that were there before (the
# folders that other packages share).
mapfile -t files < <(for deb in ./*.deb; do dpkg-deb -c "$deb"; done |
  awk '{print substr($6, 2)}' | sed 's|/$||' | sort -u)
files+=(/usr/lib/python3/dist-packages/pellwick)
before=()
for file in "${files[@]}"; do
  [ -e "$file" ] && before+=("$file")
done
dpkg_quiet -i ./*.deb
site=/usr/lib/python3/dist-packages/pellwick
ls "$site"/__pycache__/__init__.*.pyc >/dev/null  # byte-compiled by postinst
rm -rf "$site/__pycache__"                        # as a python3 -B system would have it
cp "$2/humanoid.asf" "$2/walk.amc" .
/usr/bin/python3 -c 'import pellwick, sys
pellwick.convert("humanoid.asf", "walk.amc", "python.bvh")
assert pellwick.__file__.startswith(sys.argv[1]), pellwick.__file__' "$site"
ls "$site"/__pycache__/__init__.*.pyc >/dev/null  # the import as root wrote one
pellwick-convert -q humanoid.asf walk.amc cli.bvh
cmp python.bvh cli.bvh
dpkg_quiet --purge python3-pellwick pellwick pellwick-preview pellwick-convert
left=()
for file in "${files[@]}"; do
  if [ -e "$file" ] && ! printf '%s\n' "${before[@]}" | grep -qxF "$file"; then
    left+=("$file")
  fi
done
if [ ${#left[@]} -gt 0 ]; then
  echo "left after removal: ${left[*]}" >&2
  exit 1
fi
if /usr/bin/python3 -c 'import pellwick' 2>/dev/null; then
  echo "import pellwick still works after removal" >&2
  exit 1
fi
echo "installed with dpkg (${#files[@]} paths, ${#before[@]} there before), imported and converted as root, purged:" \
  "nothing left, import pellwick fails"
EOF

overlay_works() {
  [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null &&
    unshare -m sh -c "mount -t tmpfs tmpfs '$work' -o size=1k" 2>/dev/null
}

if overlay_works; then
  echo "-- dpkg -i, use, dpkg --purge in an overlay of / (a disposable system)"
  unshare -m --propagation private bash -euo pipefail -c '
    work=$1 samples=$2
    layer=$(mktemp -d)
    mount -t tmpfs tmpfs "$layer"
    mkdir "$layer/upper" "$layer/work" "$layer/system"
    mount -t overlay overlay -o "lowerdir=/,upperdir=$layer/upper,workdir=$layer/work" "$layer/system"
    for mountpoint in /proc /dev /sys; do mount --rbind "$mountpoint" "$layer/system$mountpoint"; done
    mkdir -p "$layer/system/run/check" "$layer/system/run/samples"
    mount --bind "$work" "$layer/system/run/check"
    mount --bind "$samples" "$layer/system/run/samples"
    chroot "$layer/system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      bash /run/check/round-trip.sh /run/check /run/samples
  ' sh "$work" "$root/samples"
else
  echo "-- no overlay of / here: dpkg-deb -x and the maintainer scripts against the unpacked tree"
  tree="$work/tree"
  mkdir -p "$tree"
  python_deb=$(deb_of python3-pellwick)
  dpkg-deb -x "$python_deb" "$tree"
  dpkg-deb -e "$python_deb" "$work/control"
  site=$(find "$tree" -type d -path '*/dist-packages/pellwick')
  # py3compile -p and py3clean -p ask /usr/bin/dpkg -L (by that path) for an
  # installed package's files, which this one is not: the scripts find
  # shims first on PATH that hand the real tools the unpacked folder
  # instead, and a dpkg -L that lists the unpacked files.
  mkdir "$work/shim"
  for tool in py3compile py3clean; do
    printf '#!/bin/sh\n[ "$1" = -p ] && [ "$2" = python3-pellwick ] && shift 2 && set -- %q "$@"\nexec /usr/bin/%s "$@"\n' \
      "$site" "$tool" >"$work/shim/$tool"
  done
  printf '#!/bin/sh\n[ "$1" = -L ] && exec find %q -path "*/pellwick*"\nexec /usr/bin/dpkg "$@"\n' \
    "$tree" >"$work/shim/dpkg"
  chmod +x "$work/shim/"*
  PATH="$work/shim:$PATH" sh "$work/control/postinst" configure
  ls "$site"/__pycache__/__init__.*.pyc >/dev/null
  PYTHONPATH="$(dirname "$site")" /usr/bin/python3 -c 'import pellwick; pellwick.Take'
  PATH="$work/shim:$PATH" sh "$work/control/prerm" remove
  if [ -e "$site/__pycache__" ]; then
    echo "prerm left $site/__pycache__" >&2
    exit 1
  fi
  echo "postinst byte-compiled the unpacked module, prerm removed every byte-compiled file"
fi
