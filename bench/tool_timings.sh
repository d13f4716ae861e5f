#!/bin/sh
# Times the command-line tool with and without -i beside pcre2grep and GNU
# grep: each counts (-c) the lines of one corpus, four copies of the Python
# standard library's sources concatenated, that match a few patterns. Wall
# time is the best of RUNS runs of hyperfine (after one warm-up run), with
# the output into a pipe: GNU grep stops at the first match when it writes
# to /dev/null, hyperfine's default. Writes one line
# "pattern<TAB>command<TAB>seconds<TAB>count" per timing to standard output.
#   bench/tool_timings.sh REGEXP_GREP WORK_DIR
# Environment: RUNS (default 10). pcre2grep runs in UTF mode (-u), grep in
# the C.UTF-8 locale, so that all three read UTF-8 and ignore case beyond
# ASCII; a peer that is not installed is left out.
set -eu
tool=$1
work=$2
runs=${RUNS:-10}

command -v hyperfine >/dev/null || { echo "tool_timings.sh: hyperfine is not installed" >&2; exit 1; }
mkdir -p "$work"
corpus=$work/python-stdlib.py
sources=$(find /usr/lib/python3.* -name '*.py' -type f | LC_ALL=C sort)
# shellcheck disable=SC2086 # one word per file name; the names have no spaces
cat $sources $sources $sources $sources >"$corpus"

# Times one command line, given as arguments, and prints its line.
time_one() {
    pattern=$1
    shift
    count=$("$@" || true)
    csv=$work/timing.csv
    hyperfine --shell=none --warmup 1 --runs "$runs" --ignore-failure --output=pipe --command-name run \
        --export-csv "$csv" "$(quoted "$@")" >/dev/null
    seconds=$(awk -F, 'NR == 2 { print $7 }' "$csv")
    printf '%s\t%s\t%s\t%s\n' "$pattern" "$(shown "$@")" "$seconds" "$count"
}

# The arguments as one shell word each, for hyperfine.
quoted() {
    for arg in "$@"; do printf "'%s' " "$arg"; done
}

# The command as the report shows it: the tool's name, not its path.
shown() {
    name=$(basename "$1")
    shift
    echo "$name $*" | sed "s|$corpus|corpus|"
}

for pattern in 'Exception' '[A-Z][a-z]+ing' 'socket|thread|signal|select|queue'; do
    for case_flag in "" -i; do
        # shellcheck disable=SC2086 # $case_flag is empty or one word
        time_one "$pattern" "$tool" -c $case_flag "$pattern" "$corpus"
        if command -v pcre2grep >/dev/null; then
            # shellcheck disable=SC2086
            time_one "$pattern" pcre2grep -u -c $case_flag "$pattern" "$corpus"
        fi
        # shellcheck disable=SC2086
        time_one "$pattern" env LC_ALL=C.UTF-8 grep -E -c $case_flag "$pattern" "$corpus"
    done
done
