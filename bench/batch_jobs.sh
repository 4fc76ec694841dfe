#!/usr/bin/env bash
# Times a batch of 200 file sets converted with -j 1 against -j 4, using
# hyperfine, after checking that both give the same files and counts.
# The sets are the generated sample takes (walk, wave, squat; 210 to 300
# frames each) in turn.
#
# Usage: bench/batch_jobs.sh [BUILD_DIR]     (default: build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
converter=$build/cli/pellwick-convert
if [ ! -x "$converter" ]; then
  echo "No $converter: build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 2
fi
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$root/samples/make_samples.py" "$work"
takes=(walk wave squat)
for i in $(seq 1 200); do
  echo "humanoid.asf" >&3
  echo "${takes[$((i % 3))]}.amc" >&4
  echo "out/set-$i.bvh" >&5
done 3>asf200.txt 4>amc200.txt 5>bvh200.txt

batch() { "$converter" --quiet --batch -j "$1" asf200.txt amc200.txt bvh200.txt; }

# Same outputs and the same counts either way.
for jobs in 1 4; do
  rm -rf out && mkdir out
  batch "$jobs" | sed 's/ using .*//' >"counts-$jobs.txt"
  rm -rf "out-$jobs" && mv out "out-$jobs"
done
cmp counts-1.txt counts-4.txt
diff -r out-1 out-4 >/dev/null
echo "-j 1 and -j 4: $(cat counts-1.txt), identical files"
rm -rf out-1 out-4

hyperfine --warmup 1 --runs "${RUNS:-10}" --prepare 'rm -rf out && mkdir out' \
  -n "jobs 1" "$converter --quiet --batch -j 1 asf200.txt amc200.txt bvh200.txt" \
  -n "jobs 4" "$converter --quiet --batch -j 4 asf200.txt amc200.txt bvh200.txt"

# Scheduling alone: 200,000 sets that share one skeleton and one motion, all
# declined because every output exists, with -j 1 against -j 8. The time is
# that of ordering and handing out the sets, which must stay linear in
# their number.
python3 - <<'PY'
import os
os.makedirs("taken", exist_ok=True)
n = 200000
with open("asf-declined.txt", "w") as a, open("amc-declined.txt", "w") as m, open("bvh-declined.txt", "w") as b:
    for i in range(n):
        a.write("humanoid.asf\n")
        m.write("walk.amc\n")
        b.write("taken/set-%d.bvh\n" % i)
        open("taken/set-%d.bvh" % i, "w").close()
PY
hyperfine --runs "${DECLINED_RUNS:-3}" -i \
  -n "200,000 declined, jobs 1" "$converter --quiet --batch -j 1 asf-declined.txt amc-declined.txt bvh-declined.txt 2>/dev/null" \
  -n "200,000 declined, jobs 8" "$converter --quiet --batch -j 8 asf-declined.txt amc-declined.txt bvh-declined.txt 2>/dev/null"
