#!/usr/bin/env bash
# The Windows stage of ./test.sh: cross-builds Pellwick for 64-bit Windows
# with MinGW-w64, runs its unit tests under wine, and compares the BVH bytes
# (and the --check reports) of pellwick-convert.exe with those of the Linux
# build, which must be built already (build/release).
#
# Everything goes to build/windows/: the cross prefix (GoogleTest, CLI11),
# the build, and wine's prefix, private to this folder; wine's server is
# ended at the end.
# Usage: scripts/windows/stage.sh   (PELLWICK_JOBS: parallel jobs)
# PELLWICK_DATA may name a folder of real takes (one .asf skeleton and its
# .amc motions, such as a subject of the CMU database): they are compared
# with and without the options in place of a generated take.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=${PELLWICK_JOBS:-$(nproc)}
top=$root/build/windows
build=$top/build
linux=$root/build/release/cli/pellwick-convert
make_take=$root/build/release/bench/pellwick_make_take

if [ ! -x "$linux" ] || [ ! -x "$make_take" ]; then
  echo "stage.sh: the Linux release build is missing; first: cmake --preset release &&" \
       "cmake --build --preset release" >&2
  exit 1
fi

export WINEPREFIX=$top/wineprefix WINEARCH=win64 WINEDEBUG=-all
# No .NET or HTML engine prompts; no display: the command-line tests need none.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
trap 'wineserver -k 2>/dev/null || true' EXIT

scripts/windows/prepare-prefix.sh "$top/prefix" "$top/work"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DPELLWICK_WINDOWS_PREFIX="$top/prefix" -DCMAKE_BUILD_TYPE=Release \
      -DPELLWICK_BUILD_BENCH=OFF >/dev/null
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
fi
cmake --build "$build" -j "$jobs"
# The manifests, version information and icons, read out of the programs.
python3 scripts/windows/check-resources.py "$build/generated/pellwick/version.h" \
  "$build/cli/pellwick-convert.exe" "$build/win/Pellwick.exe"
# One wine server for all the tests: left to itself it ends a few seconds
# after its last client, and a test started in that moment could fail to
# start. Its services start here, so that they hold no test's output open.
start_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -p
  wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
}
start_wine

echo "== windows tests (under wine)"
# A wine process that fails to start at all (seen now and then with many
# started at once: no output, gone in 10 ms) is run once more.
ctest --test-dir "$build" -j "$jobs" --output-on-failure --repeat until-pass:2 -LE windows-dialog
# The dialog's tests need a display: a wine server of their own on Xvfb.
# They run one at a time, as windows of several would take the focus from
# one another on the one display.
echo "== windows dialog tests (under wine and Xvfb)"
wineserver -k 2>/dev/null || true
xvfb-run -a -s "-screen 0 1024x768x24" bash -c 'wineserver -p &&
  wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
  ctest --test-dir "$1" --output-on-failure --repeat until-pass:2 -L windows-dialog
  status=$?
  wineserver -k; exit $status' dialog-tests "$build"
start_wine

# The process tests of the Linux build, run once more against the .exe
# through a wine wrapper. Left out, as Windows differs there by nature:
# trailing blanks in list paths (Win32 drops them), the progress line on a
# pseudo-terminal (wine's console rewrites it), and --preview (no Qt).
echo "== windows process tests (the Linux tests against the .exe)"
wrapper=$top/pellwick-convert-wine
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$build/cli/pellwick-convert.exe" >"$wrapper"
chmod +x "$wrapper"
for test in convert_process_test options_process_test skeleton_tolerant_process_test; do
  PELLWICK_TEST_CONVERTER=$wrapper "$root/build/release/tests/cli/$test" --gtest_brief=1 \
    --gtest_filter='-ConvertProcess.paths_in_lists_are_used_exactly_as_written:ConvertTerminal.*:OptionsProcess.*preview*'
done

echo "== windows zip"
# The zip of this build: the programs, the README with its CR LF, the
# licence and the notices of what the programs hold, in one folder.
scripts/windows/package.sh --from "$build" >/dev/null
version=$(sed -n 's/^#define PELLWICK_VERSION "\(.*\)"$/\1/p' "$build/generated/pellwick/version.h")
name=pellwick-$version-windows-x64
expected="$name/
$name/LICENSE.txt
$name/Pellwick.exe
$name/README.txt
$name/THIRD-PARTY-NOTICES.txt
$name/pellwick-convert.exe"
if [ "$(unzip -Z1 "$top/$name.zip" | sort)" != "$expected" ]; then
  echo "stage.sh: the zip holds:" >&2
  unzip -Z1 "$top/$name.zip" >&2
  exit 1
fi
unzipped=$top/unzipped
rm -rf "$unzipped"
unzip -q "$top/$name.zip" -d "$unzipped"
for text in README LICENSE THIRD-PARTY-NOTICES; do
  if grep -q -v $'\r$' "$unzipped/$name/$text.txt"; then
    echo "stage.sh: $text.txt has a line without CR LF" >&2
    exit 1
  fi
done
for notice in CLI11 ZPL-2.1 winpthreads Lockless 'GCC RUNTIME LIBRARY EXCEPTION'; do
  grep -q "$notice" "$unzipped/$name/THIRD-PARTY-NOTICES.txt" ||
    { echo "stage.sh: the notices lack $notice" >&2; exit 1; }
done
grep -q 'not yet chosen a licence' "$unzipped/$name/LICENSE.txt"
grep -q 'osslsigncode' "$unzipped/$name/README.txt"
cmp "$unzipped/$name/pellwick-convert.exe" "$build/cli/pellwick-convert.exe"

exe=$build/cli/pellwick-convert.exe
echo "== windows command line and lists as Windows makes them"
# /? is the help; the help offers no --preview (not built here).
wine "$exe" '/?' >"$top/help.txt" 2>&1
if ! grep -q -- '--batch' "$top/help.txt" || grep -q -- '--preview' "$top/help.txt"; then
  echo "stage.sh: /? shows no help, or the help offers --preview:" >&2
  cat "$top/help.txt" >&2
  exit 1
fi
# List lines in the ANSI code page (wine's is 1252 here: "ë" is one byte
# EB) and in double quotes (Explorer's "Copy as path"), each against the
# Linux build's file of the same set.
lists=$top/lists
rm -rf "$lists"
mkdir -p "$lists/Zoë"
cp samples/humanoid.asf "$lists/Zoë/walk.asf"
cp samples/walk.amc "$lists/Zoë/walk.amc"
"$linux" -q "$lists/Zoë/walk.asf" "$lists/Zoë/walk.amc" "$lists/linux.bvh"
(
  cd "$lists"
  printf 'Zo\xEB\\walk.asf\r\n"Zoë\\walk.asf"\r\n' >asf.txt
  printf '"Zo\xEB\\walk.amc"\r\nZoë\\walk.amc\r\n' >amc.txt
  printf 'Zo\xEB\\ansi.bvh\r\n"Zoë\\quoted.bvh"\r\n' >bvh.txt
  wine "$exe" -q --batch asf.txt amc.txt bvh.txt >batch.out 2>&1 || { cat batch.out; exit 1; }
)
for bvh in ansi quoted; do
  cmp "$lists/linux.bvh" "$lists/Zoë/$bvh.bvh"
done

echo "== windows bytes against the Linux build"
out=$top/compare
rm -rf "$out"
mkdir -p "$out/linux" "$out/windows"
compared=0
# compare NAME ARGS...: converts with both builds (the BVH path is the
# last argument, a name under the output folder) and compares the files
# and what each printed.
compare() {
  local name=$1
  shift
  local args=("$@")
  local last=$((${#args[@]} - 1))
  local bvh=${args[$last]}
  args[$last]=$out/linux/$bvh
  "$linux" -q "${args[@]}" >"$out/linux/$name.stdout" 2>&1 || true
  args[$last]=$out/windows/$bvh
  wine "$exe" -q "${args[@]}" >"$out/windows/$name.stdout" 2>&1 || true
  if ! cmp -s "$out/linux/$bvh" "$out/windows/$bvh"; then
    echo "differs: $name (BVH)"
    return 1
  fi
  # What they print names their own output folder.
  if ! cmp -s <(sed "s|$out/linux/|OUT/|g" "$out/linux/$name.stdout") \
              <(sed "s|$out/windows/|OUT/|g" "$out/windows/$name.stdout"); then
    echo "differs: $name (printed)"
    diff "$out/linux/$name.stdout" "$out/windows/$name.stdout" | head -5
    return 1
  fi
  compared=$((compared + 1))
}
s=$root/samples
for take in walk squat wave; do
  compare "$take" "$s/humanoid.asf" "$s/$take.amc" "$take.bvh"
done
compare walk-options --fps 120 --scale 0.056444 --offsets=exact --check \
        "$s/humanoid.asf" "$s/walk.amc" walk-options.bvh
# Takes with the options: the real ones of PELLWICK_DATA, or else a
# generated humanoid take.
if [ -n "${PELLWICK_DATA:-}" ]; then
  data=$PELLWICK_DATA
else
  data=$out/data
  mkdir -p "$data"
  "$make_take" 3000 "$data" 5 humanoid
fi
asfs=("$data"/*.asf)
amcs=("$data"/*.amc)
if [ ! -f "${asfs[0]}" ] || [ ! -f "${amcs[0]}" ]; then
  echo "stage.sh: $data holds no .asf skeleton and .amc motions" >&2
  exit 1
fi
for amc in "${amcs[@]}"; do
  take=$(basename "$amc" .amc)
  compare "data-$take" "${asfs[0]}" "$amc" "data-$take.bvh"
  compare "data-$take-options" --fps 60 --offsets=exact --check "${asfs[0]}" "$amc" \
          "data-$take-o.bvh"
  compare "data-$take-frame-time" --frame-time 0.008333 --scale 0.056444 "${asfs[0]}" "$amc" \
          "data-$take-t.bvh"
done
# Generated takes, as the golden test makes them (humanoid and varied
# skeletons, several seeds).
for generated in "2000 1 humanoid" "2000 1 varied" "3001 7 varied" "4000 11 varied"; do
  read -r frames seed kind <<<"$generated"
  folder=$out/take-$frames-$seed-$kind
  mkdir -p "$folder"
  "$make_take" "$frames" "$folder" "$seed" "$kind"
  compare "take-$frames-$seed-$kind" "$folder/take.asf" "$folder/take.amc" "take-$frames-$seed-$kind.bvh"
done
# glTF and the editing options: the floats of the keys, the quaternions'
# signs and the JSON's numbers come from the same rules on both builds.
glTake=$out/take-2000-1-varied
compare glb "$glTake/take.asf" "$glTake/take.amc" take.glb
compare gltf-figure --figure --rest-frame --units cm "$glTake/take.asf" "$glTake/take.amc" \
        take-figure.gltf
compare glb-edits --up-axis z --resample 45 --portable-root --drop-groups fingers,toes,fixed \
        "$s/humanoid.asf" "$s/walk.amc" walk-edits.glb
compare bvh-edits --resample 45 --rest-frame --first-frame 5 --units m \
        "$s/humanoid.asf" "$s/walk.amc" walk-edits.bvh
# A batch on four threads: lists with CR LF and "\" in an output path, and
# one output named twice (declined the second time).
(
  cd "$out"
  printf '%s\r\n' "$s/humanoid.asf" "$s/humanoid.asf" "$s/humanoid.asf" "$s/humanoid.asf" >asf.txt
  printf '%s\r\n' "$s/walk.amc" "$s/wave.amc" "$s/squat.amc" "$s/walk.amc" >amc.txt
  for side in linux windows; do
    mkdir -p "$side/batch"
  done
  printf '%s\r\n' linux/batch/a.bvh linux/batch/b.bvh linux/batch/c.bvh linux/batch/a.bvh >bvh-linux.txt
  printf '%s\r\n' 'windows\batch\a.bvh' windows/batch/b.bvh windows/batch/c.bvh windows/batch/a.bvh \
    >bvh-windows.txt
  "$linux" -q --batch -j 4 asf.txt amc.txt bvh-linux.txt >linux/batch.stdout 2>&1 || true
  wine "$exe" -q --batch -j 4 asf.txt amc.txt bvh-windows.txt >windows/batch.stdout 2>&1 || true
)
for bvh in a b c; do
  cmp "$out/linux/batch/$bvh.bvh" "$out/windows/batch/$bvh.bvh"
done
# The same texts but for the folder names and the time taken.
sed 's/linux/SIDE/g; s/using [0-9.]* seconds/using S seconds/' "$out/linux/batch.stdout" \
  >"$out/linux/batch.norm"
sed 's/windows/SIDE/g; s/using [0-9.]* seconds/using S seconds/' "$out/windows/batch.stdout" \
  >"$out/windows/batch.norm"
if ! cmp -s "$out/linux/batch.norm" "$out/windows/batch.norm"; then
  echo "differs: batch (printed)"
  diff "$out/linux/batch.norm" "$out/windows/batch.norm" | head -10
  exit 1
fi
compared=$((compared + 1))
echo "windows: $compared conversions give the same bytes as the Linux build"
