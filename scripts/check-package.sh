#!/usr/bin/env bash
# Checks the Debian packages that `cmake --workflow --preset package` made,
# with the ecosystem's own validators and by using what they install,
# unpacked into a temporary folder (nothing is installed on the machine):
# - lintian --pedantic finds no error and no warning in any of the four
#   packages (pellwick-convert, pellwick-preview, pellwick, python3-pellwick);
# - the changelog's newest entry has the package's version;
# - desktop-file-validate passes the menu entry and appstreamcli the
#   metainfo, alone and with the installed tree (validate-tree), with no
#   network, failing on warnings and hints too (--strict);
# - every icon has the size of its folder, and scripts/draw-icon.py still
#   draws the two that the dialog compiles in (app/resources);
# - the unpacked pellwick-convert converts the bundled samples, one by one
#   and as a batch, to the bytes of the build tree's converter, and draws a
#   --preview through the unpacked preview module (found next to the
#   program, as installed), the same picture as the build tree's;
# - man -l renders both manual pages without a warning, with the options
#   of --help;
# - the bash completion offers the options and the right files;
# - the copyright and changelog.gz of every package are packaging/'s;
# - the Python module's package imports in Debian's python3 from the
#   unpacked folder;
# - Pellwick without a display says so in one line and exits with 1;
# - scripts/check-package-install.sh: the dependencies of each package, and
#   dpkg installs, the module imports as root, dpkg purges, nothing is left.
#
# Usage: scripts/check-package.sh PACKAGE_BUILD_DIR REFERENCE_CONVERTER
# (./test.sh: build/package and build/release/cli/pellwick-convert)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
reference=$(realpath "$2")

version=$("$reference" --version | sed -n 's/^pellwick-convert //p')
arch=$(dpkg --print-architecture)
debs=()
for name in pellwick-convert pellwick-preview pellwick python3-pellwick; do
  deb="$build/packages/${name}_${version}_$arch.deb"
  if [ ! -f "$deb" ]; then
    echo "no package $deb: run cmake --workflow --preset package" >&2
    exit 1
  fi
  debs+=("$deb")
done
python_deb="$build/packages/python3-pellwick_${version}_$arch.deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- lintian ${debs[*]##*/}"
lintian --pedantic --fail-on error,warning --display-info "${debs[@]}"

changelog_version=$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)
if [ "$changelog_version" != "$version" ]; then
  echo "packaging/changelog starts with version $changelog_version, the package has $version:" \
    "add an entry for $version" >&2
  exit 1
fi

unpacked="$work/root"
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$unpacked"
done
usr="$unpacked/usr"

echo "-- copyright and changelog.gz of each package"
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  cmp "$usr/share/doc/$name/copyright" "$root/packaging/copyright"
  gzip -dc "$usr/share/doc/$name/changelog.gz" | cmp - "$root/packaging/changelog"
done

echo "-- desktop-file-validate, appstreamcli validate, validate-tree"
desktop-file-validate "$usr/share/applications/pellwick.desktop"
appstreamcli validate --no-net --strict "$usr"/share/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net --strict "$unpacked"

echo "-- icons"
python3 - "$usr/share/icons/hicolor" <<'EOF'
import pathlib, struct, sys
icons = sorted(pathlib.Path(sys.argv[1]).glob("*/apps/pellwick.png"))
problems = []
for icon in icons:
    data = icon.read_bytes()
    width, height = struct.unpack(">II", data[16:24])
    if data[:8] != b"\x89PNG\r\n\x1a\n" or f"{width}x{height}" != icon.parent.parent.name:
        problems.append(f"{icon}: {width}x{height}")
sizes = sorted(int(icon.parent.parent.name.split("x")[0]) for icon in icons)
if problems or not {16, 32, 48, 64, 128, 256} <= set(sizes):
    sys.exit(f"icons: sizes {sizes}, wrong: {problems}")
print("icons:", " ".join(map(str, sizes)))
EOF
python3 "$root/scripts/draw-icon.py" "$work/icons"
cmp "$work/icons/pellwick-16.png" "$root/app/resources/pellwick-16.png"
cmp "$work/icons/pellwick-32.png" "$root/app/resources/pellwick-32.png"

echo "-- the unpacked pellwick-convert against $reference"
converter="$usr/bin/pellwick-convert"
mkdir -p "$work/package" "$work/reference"
sets=0
while IFS= read -r asf <&3 && IFS= read -r amc <&4 && IFS= read -r bvh <&5; do
  (cd "$root/samples" && "$converter" "$asf" "$amc" "$work/package/$bvh")
  (cd "$root/samples" && "$reference" "$asf" "$amc" "$work/reference/$bvh")
  cmp "$work/package/$bvh" "$work/reference/$bvh"
  sets=$((sets + 1))
done 3<"$root/samples/list_asf.txt" 4<"$root/samples/list_amc.txt" 5<"$root/samples/list_bvh.txt"
if [ "$sets" -lt 3 ]; then
  echo "only $sets sample sets were converted" >&2
  exit 1
fi
mkdir "$work/batch"
sed "s|^|$work/batch/|" "$root/samples/list_bvh.txt" >"$work/bvh_list.txt"
(cd "$root/samples" && "$converter" --batch -j 2 list_asf.txt list_amc.txt "$work/bvh_list.txt" >/dev/null)
for bvh in "$work"/reference/*.bvh; do
  cmp "$bvh" "$work/batch/${bvh##*/}"
done
echo "$sets sample sets and their batch: the bytes of the build tree's converter"

module=$(find "$usr/lib" -name pellwick-preview.so)
(cd "$root/samples" &&
  LD_DEBUG=files "$converter" --preview "$work/package/walk.png" humanoid.asf walk.amc \
    "$work/package/preview.bvh" 2>"$work/ld_debug.txt")
loaded=$(sed -n 's/.*calling init: \(.*pellwick-preview\.so\)$/\1/p' "$work/ld_debug.txt")
if [ -z "$loaded" ] || [ "$(realpath "$loaded")" != "$module" ]; then
  echo "--preview did not load the unpacked module $module but [$loaded]" >&2
  exit 1
fi
(cd "$root/samples" && "$reference" --preview "$work/reference/walk.png" humanoid.asf walk.amc \
  "$work/reference/preview.bvh")
cmp "$work/package/walk.png" "$work/reference/walk.png"
echo "--preview: drawn through ${module#"$unpacked"}, the build tree's picture"

# The converter's package alone converts, and --preview names the package
# it needs.
alone="$work/alone"
dpkg-deb -x "${debs[0]}" "$alone"
(cd "$root/samples" && "$alone/usr/bin/pellwick-convert" -q humanoid.asf walk.amc "$alone/walk.bvh")
cmp "$alone/walk.bvh" "$work/reference/walk.bvh"
status=0
(cd "$root/samples" && "$alone/usr/bin/pellwick-convert" --preview "$alone/walk.png" humanoid.asf \
  walk.amc "$alone/preview.bvh") 2>"$alone/preview.err" || status=$?
if [ "$status" -ne 2 ] || ! grep -q "package pellwick-preview" "$alone/preview.err"; then
  echo "pellwick-convert without pellwick-preview: --preview gave $status:" >&2
  cat "$alone/preview.err" >&2
  exit 1
fi
echo "pellwick-convert alone: converts; --preview: $(cat "$alone/preview.err")"

echo "-- man -l"
for page in pellwick-convert Pellwick; do
  file="$usr/share/man/man1/$page.1.gz"
  MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err"
  if [ -s "$work/$page.err" ]; then
    echo "man -l $file warns:" >&2
    cat "$work/$page.err" >&2
    exit 1
  fi
  program="$usr/bin/$page"
  for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    if ! grep -q -- "$option" "$work/$page.txt"; then
      echo "the page of $page lacks $option of its --help" >&2
      exit 1
    fi
  done
  echo "$page(1): $(wc -l <"$work/$page.txt") lines, $(head -n 1 "$work/$page.txt" | tr -s ' ')"
done

echo "-- bash completion"
"$root/scripts/check-completion.sh" "$usr/share/bash-completion/completions/pellwick-convert" \
  "$converter"

echo "-- python3-pellwick"
(cd "$work" && PYTHONPATH="$usr/lib/python3/dist-packages" PYTHONNOUSERSITE=1 \
  /usr/bin/python3 -c "import pellwick; print('import pellwick:', pellwick.__file__)")

echo "-- Pellwick without a display"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/Pellwick" >"$work/dialog.out" \
  2>"$work/dialog.err" || status=$?
if [ "$status" -ne 1 ] || [ "$(wc -l <"$work/dialog.err")" -ne 1 ] || [ -s "$work/dialog.out" ]; then
  echo "Pellwick without a display: exit $status, not 1 with one line:" >&2
  cat "$work/dialog.err" >&2
  exit 1
fi
echo "exit 1: $(cat "$work/dialog.err")"

"$root/scripts/check-package-install.sh" "$build/packages"

echo "-- contents"
for deb in "${debs[@]}"; do
  echo "${deb##*/}: $(dpkg-deb -c "$deb" | grep -vc '/$') files;" \
    "Depends: $(dpkg-deb -f "$deb" Depends)"
done
