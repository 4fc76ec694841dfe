#!/usr/bin/env bash
# Whole-process timings of pellwick-convert: a generated take and, when a
# folder of real takes is given, each take there (with its skeleton),
# converted from scratch in a fresh process. Reports the median and best
# wall time, frames per second, input megabytes per second and the peak
# resident memory, next to the memory bound 2 x motion size + BVH size +
# 20 MB.
#
#   bench/whole_process.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/release (a Release build with the benchmarks
# on, e.g. cmake --preset release && cmake --build --preset release).
# Environment: FRAMES (generated take, default 100000), RUNS (timed runs per
# take, default 5), DATA (a folder with one .asf skeleton and its .amc
# motions, such as a subject of the CMU database; default $PELLWICK_DATA,
# none when that is unset), CONVERTER (the converter to time), CORE (the
# one CPU the converter is pinned to with taskset, default 1; empty for no
# pinning), BASELINE (another converter to compare with, for example a
# build of an older commit: each take is then also converted RUNS times by
# each of the two in turn, and the median of the per-pair ratios of wall
# times is reported; on a shared machine whose speed drifts, only such
# pairs compare two builds fairly).
# Times come from hyperfine when it is installed, else from repeated runs
# under /usr/bin/time; peak memory always from /usr/bin/time -v.
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME and awk with a decimal point

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/release}
frames=${FRAMES:-100000}
runs=${RUNS:-5}
data=${DATA:-${PELLWICK_DATA:-}}
converter=${CONVERTER:-$build/cli/pellwick-convert}
core=${CORE-1}
pin=()
if [[ -n $core ]] && command -v taskset >/dev/null; then pin=(taskset -c "$core"); fi
make_take=$build/bench/pellwick_make_take

work=$(mktemp -d /tmp/pellwick-whole-XXXXXX)
trap 'rm -rf "$work"' EXIT

if [[ ! -x $converter ]]; then
  # No command-line converter yet: the benchmark binary's whole conversion
  # is the closest figure (in-process, so no separate memory figure).
  echo "no converter at $converter; timing the in-process whole conversion instead"
  "$build/bench/pellwick_bench" --benchmark_filter='BM_ConvertFileSet$' \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true
  exit 0
fi

# Median wall seconds of `converter -q asf amc out`, the output removed
# before every run.
median_seconds() {
  local asf=$1 amc=$2 out=$3
  if command -v hyperfine >/dev/null; then
    hyperfine --style none --warmup 1 --runs "$runs" --prepare "rm -f '$out'" \
      --export-csv "$work/times.csv" "${pin[*]} '$converter' -q '$asf' '$amc' '$out'" >/dev/null
    awk -F, 'NR == 2 { print $4, $7 }' "$work/times.csv"
  else
    local i
    for ((i = 0; i < runs; ++i)); do
      rm -f "$out"
      "${pin[@]}" /usr/bin/time -f %e -o "$work/time.txt" "$converter" -q "$asf" "$amc" "$out"
      cat "$work/time.txt"
    done | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)], t[1] }'
  fi
}

# Wall seconds of one run of `$1 -q asf amc out`, the output removed first.
one_run() {
  local program=$1 asf=$2 amc=$3 out=$4 start end
  rm -f "$out"
  start=$EPOCHREALTIME
  "${pin[@]}" "$program" -q "$asf" "$amc" "$out"
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}

# With BASELINE: RUNS pairs of the converter and the baseline, first one
# and then the other first, each writing its own output (removing a file
# just written leaves the file system work that can slow the next run);
# prints the baseline's median seconds and the median of the per-pair
# ratios.
paired() {
  local asf=$1 amc=$2 out=$3 i a b
  for ((i = 0; i < runs; ++i)); do
    if ((i % 2 == 0)); then
      a=$(one_run "$converter" "$asf" "$amc" "$out.a")
      b=$(one_run "$BASELINE" "$asf" "$amc" "$out.b")
    else
      b=$(one_run "$BASELINE" "$asf" "$amc" "$out.b")
      a=$(one_run "$converter" "$asf" "$amc" "$out.a")
    fi
    echo "$a $b"
  done | awk '{ base[NR] = $2; ratio[NR] = $1 / $2 }
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) {
        t = v[j]; v[j] = v[j - 1]; v[j - 1] = t
      }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    END { printf "%.3f %.4f\n", median(base, NR), median(ratio, NR) }'
}

# Peak resident memory in kilobytes of one run.
peak_kilobytes() {
  local asf=$1 amc=$2 out=$3
  rm -f "$out"
  "${pin[@]}" /usr/bin/time -v -o "$work/rss.txt" "$converter" -q "$asf" "$amc" "$out"
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/rss.txt"
}

report() {
  local label=$1 asf=$2 amc=$3 out=$work/out.bvh
  local seconds best kilobytes count amcBytes inBytes bvhBytes
  read -r seconds best < <(median_seconds "$asf" "$amc" "$out")
  kilobytes=$(peak_kilobytes "$asf" "$amc" "$out")
  count=$(grep -a -m1 '^Frames: ' "$out" | tr -dc 0-9)
  amcBytes=$(stat -c %s "$amc")
  inBytes=$((amcBytes + $(stat -c %s "$asf")))
  bvhBytes=$(stat -c %s "$out")
  awk -v l="$label" -v s="$seconds" -v m="$best" -v k="$kilobytes" -v f="$count" -v i="$inBytes" \
    -v a="$amcBytes" -v b="$bvhBytes" 'BEGIN {
      bound = (2 * a + b) / 1048576 + 20
      printf "%-16s %8d %9.1f %9.3f %9.3f %12.0f %9.1f %9.1f %9.1f\n", l, f, i / 1e6, s, m,
             f / s, i / 1e6 / s, k / 1024, bound
    }'
  if [[ -n ${BASELINE:-} ]]; then
    local baseSeconds ratio
    read -r baseSeconds ratio < <(paired "$asf" "$amc" "$out")
    printf "%-16s baseline median s %.3f, ratio %.4f (median of %d pairs, %.2fx)\n" "" \
      "$baseSeconds" "$ratio" "$runs" "$(awk -v r="$ratio" 'BEGIN { print 1 / r }')"
  fi
}

printf "%-16s %8s %9s %9s %9s %12s %9s %9s %9s\n" take frames "in MB" "median s" "best s" \
  frames/s "in MB/s" "peak MiB" "bound MiB"
if [[ -n $data ]]; then
  asfs=("$data"/*.asf)
  amcs=("$data"/*.amc)
  if [[ ! -f ${asfs[0]} || ! -f ${amcs[0]} ]]; then
    echo "whole_process.sh: $data holds no .asf skeleton and .amc motions" >&2
    exit 1
  fi
  for amc in "${amcs[@]}"; do report "$(basename "$amc" .amc)" "${asfs[0]}" "$amc"; done
fi
mkdir "$work/take"
"$make_take" "$frames" "$work/take"
report "generated" "$work/take/take.asf" "$work/take/take.amc"
