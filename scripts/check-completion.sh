#!/usr/bin/env bash
# Drives the bash completion of pellwick-convert the way bash does on Tab
# (COMP_WORDS, COMP_CWORD, COMP_LINE, COMP_POINT, then the completion
# function) and checks what it offers: every long option that
# `pellwick-convert --help` lists, the values of --offsets, and for each of
# the three paths the files of its kind (or list files with --batch) and
# folders, nothing else.
#
# Usage: scripts/check-completion.sh COMPLETION_FILE PELLWICK_CONVERT
set -euo pipefail
completion=$(realpath "$1")
converter=$(realpath "$2")

if [ ! -f /usr/share/bash-completion/bash_completion ]; then
  echo "bash-completion is missing: run scripts/install-deps.sh" >&2
  exit 1
fi
# shellcheck disable=SC1091
set +eu
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"
set -eu

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch walk.asf RUN.ASF walk.amc old.bvh lists.txt sheet.png notes.md
mkdir takes

failures=0

# Completes the words given and leaves the sorted offers in $offered. The
# cursor is at the end of the last word, or of word N after a first
# argument @N. The line is the words joined by blanks, but for a word "="
# which stands between its neighbours without blanks (bash cuts
# "--offsets=e" into three words so).
complete_words() {
  local cursor= i
  if [[ $1 == @* ]]; then
    cursor=${1#@}
    shift
  fi
  COMP_WORDS=(pellwick-convert "$@")
  COMP_CWORD=${cursor:-$((${#COMP_WORDS[@]} - 1))}
  COMP_LINE=${COMP_WORDS[0]}
  for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do
    if [[ ${COMP_WORDS[i]} == = || ${COMP_WORDS[i - 1]} == = ]]; then
      COMP_LINE+=${COMP_WORDS[i]}
    else
      COMP_LINE+=" ${COMP_WORDS[i]}"
    fi
    if ((i == COMP_CWORD)); then
      COMP_POINT=${#COMP_LINE}
    fi
  done
  COMPREPLY=()
  # As bash runs it on Tab: without errexit and nounset.
  set +eu
  _pellwick_convert
  set -eu
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
  offered=${offered# }
  offered=${offered% }
}

expect() {
  local want=$1
  shift
  complete_words "$@"
  if [ "$offered" != "$want" ]; then
    echo "completion of [pellwick-convert $*] offers [$offered], expected [$want]" >&2
    failures=$((failures + 1))
  fi
}

# Every long option of the help text, with --offsets= for the option that
# takes its value after "=".
complete_words --
mapfile -t options < <("$converter" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
if [ ${#options[@]} -lt 10 ]; then
  echo "pellwick-convert --help lists only ${#options[@]} options" >&2
  exit 1
fi
for option in "${options[@]}"; do
  case " $offered " in
    *" $option "* | *" $option= "*) ;;
    *)
      echo "completion of -- does not offer $option" >&2
      failures=$((failures + 1))
      ;;
  esac
done

#      offers                       the words typed
expect "RUN.ASF takes walk.asf"     ''
expect "takes walk.amc"             walk.asf ''
expect "old.bvh takes"              walk.asf walk.amc ''
expect ""                           walk.asf walk.amc old.bvh ''
expect "takes walk.amc"             -j 4 --fps 120 --scale 0.5 walk.asf ''
expect "takes walk.amc"             --offsets exact walk.asf ''
expect "old.bvh takes"              -- walk.asf -odd.amc ''
expect "lists.txt takes"            --batch ''
expect "lists.txt takes"            --batch lists.txt lists.txt ''
expect "lists.txt"                  @1 li --batch
expect "exact standard"             --offsets ''
expect "exact"                      --offsets = e
expect "sheet.png takes"            --preview ''
expect ""                           --fps ''
expect "--figure --first-frame --folder --format= --fps --frame-time" --f
expect "y z"                        --up-axis ''
expect "--up-axis="                 --up
expect "takes"                      --folder ''
expect "takes"                      --folder --top-only takes ''
expect ""                           --folder takes takes ''
expect "--drop-bones --drop-groups= --dry-run" --folder --d
expect "--quiet"                    --q

# With no .txt file, any file may be a list.
rm lists.txt
expect "RUN.ASF notes.md old.bvh sheet.png takes walk.amc walk.asf" --batch ''

if [ "$failures" -ne 0 ]; then
  echo "$failures completion checks failed" >&2
  exit 1
fi
echo "completion: ${#options[@]} options and the file kinds of the three paths offered"
