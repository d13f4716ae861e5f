#!/bin/sh
# Times the command-line tool beside pcre2grep, GNU grep and ripgrep, in one
# run. On one file (four copies of the Python standard library's sources
# concatenated) each counts (-c) the lines that match patterns of several
# kinds, with and without -i, whole words (-w), and a list of 100 words
# given as 100 -e; on one line of 50 MB (the same sources with their line
# feeds as spaces; kind "line") each prints every match (-o), colors them,
# and counts whole words; on two
# trees, the Python standard library's folder (about 1,400 files; kind
# "tree") and the system's shared data, /usr/share (60,000 files or so, many
# of them binary; kind "large"), each lists (-l) the files that match: the
# tool with its threads, with one and with eight, ripgrep with its threads
# and with one. Wall time is the best of RUNS runs of hyperfine (after one
# warm-up run), with the output into a pipe: GNU grep stops at the first
# match when it writes to /dev/null, hyperfine's default. Writes one line
# "kind<TAB>pattern<TAB>command<TAB>seconds<TAB>answer" per timing to
# standard output, kind "file", "line", "tree" or "large"; the answer is the
# count (file), the bytes printed (line) or the number of files listed
# (trees).
#   bench/tool_timings.sh REGEXP_GREP WORK_DIR
# Environment: RUNS (default 10); LARGE_TREE (default /usr/share). pcre2grep
# runs in UTF mode (-u; -U on the trees, whose compiled files are not UTF-8),
# but not on the long line (it refuses a line longer than its buffer, and
# given one of 128 MB it takes some fifty seconds for -o), grep in the
# C.UTF-8 locale, so that all of them read UTF-8 and ignore case
# beyond ASCII; on the trees the tool and ripgrep search every file with -uu
# (no ignore files, hidden files too; ripgrep still passes over a binary
# file at its first NUL), grep -r and pcre2grep -r do anyway. A peer that is
# not installed is left out.
set -eu
tool=$1
work=$2
runs=${RUNS:-10}

command -v hyperfine >/dev/null || { echo "tool_timings.sh: hyperfine is not installed" >&2; exit 1; }
mkdir -p "$work"
corpus=$work/python-stdlib.py
tree=$(find /usr/lib -maxdepth 1 -name 'python3.*' -type d | LC_ALL=C sort | tail -n 1)
large=${LARGE_TREE:-/usr/share}
sources=$(find /usr/lib/python3.* -name '*.py' -type f | LC_ALL=C sort)
# shellcheck disable=SC2086 # one word per file name; the names have no spaces
cat $sources $sources $sources $sources >"$corpus"
line=$work/one-line.txt
{ cat "$corpus" "$corpus" | tr '\n' ' ' | head -c 50000000; echo; } >"$line"
# 100 words of the corpus, each of six letters or more, as 100 -e options.
words=$(LC_ALL=C grep -o -E '\b[a-z]{6,}\b' "$corpus" | LC_ALL=C sort -u | awk 'NR % 40 == 1' | head -n 100)
word_options=$(for w in $words; do printf -- '-e %s ' "$w"; done)

# Times one command line, given as arguments, and prints its line.
time_one() {
    kind=$1
    pattern=$2
    shift 2
    case $kind in
    file) answer=$("$@" || true) ;;
    line) answer=$("$@" | wc -c || true) ;;
    *) answer=$("$@" | wc -l || true) ;;
    esac
    csv=$work/timing.csv
    hyperfine --shell=none --warmup 1 --runs "$runs" --ignore-failure --output=pipe --command-name run \
        --export-csv "$csv" "$(quoted "$@")" >/dev/null
    seconds=$(awk -F, 'NR == 2 { print $7 }' "$csv")
    printf '%s\t%s\t%s\t%s\t%s\n' "$kind" "$pattern" "$(shown "$@")" "$seconds" "$answer"
}

# The arguments as one shell word each, for hyperfine.
quoted() {
    for arg in "$@"; do printf "'%s' " "$arg"; done
}

# The command as the report shows it: the tool's name, not its path; the
# corpus, the trees and the word list by name.
shown() {
    name=$(basename "$1")
    shift
    echo "$name $*" | sed -e "s|$corpus|corpus|" -e "s|$line|line|" -e "s|$tree|tree|" -e "s|$large|large-tree|" \
        -e "s|$word_options|-e WORD... |"
}

# Every peer on one search: kind, label, options before the pattern words.
each_peer() {
    kind=$1
    label=$2
    shift 2
    case $kind in
    file | line)
        if [ "$kind" = file ]; then input=$corpus; else input=$line; fi
        time_one "$kind" "$label" "$tool" "$@" "$input"
        if [ "$kind" = file ] && command -v pcre2grep >/dev/null; then
            time_one "$kind" "$label" pcre2grep -u "$@" "$input"
        fi
        time_one "$kind" "$label" env LC_ALL=C.UTF-8 grep -E "$@" "$input"
        if command -v rg >/dev/null; then time_one "$kind" "$label" rg "$@" "$input"; fi
        ;;
    *)
        if [ "$kind" = tree ]; then folder=$tree; else folder=$large; fi
        time_one "$kind" "$label" "$tool" -uu "$@" "$folder"
        time_one "$kind" "$label" "$tool" -uu -j 1 "$@" "$folder"
        time_one "$kind" "$label" "$tool" -uu -j 8 "$@" "$folder"
        if command -v rg >/dev/null; then
            time_one "$kind" "$label" rg -uu "$@" "$folder"
            time_one "$kind" "$label" rg -uu -j 1 "$@" "$folder"
        fi
        if command -v pcre2grep >/dev/null; then time_one "$kind" "$label" pcre2grep -U -r "$@" "$folder"; fi
        time_one "$kind" "$label" env LC_ALL=C.UTF-8 grep -E -r "$@" "$folder"
        ;;
    esac
}

for pattern in 'Exception' 'xyzzy' 'self' '[A-Z][a-z]+ing' 'socket|thread|signal|select|queue' '\w+Error\('; do
    for case_flag in "" -i; do
        # shellcheck disable=SC2086 # $case_flag is empty or one word
        each_peer file "$pattern" -c $case_flag "$pattern"
    done
done
for case_flag in "" -i; do
    # shellcheck disable=SC2086
    each_peer file "-w self" -c -w $case_flag self
done
# shellcheck disable=SC2086 # $word_options is many words
each_peer file "100 words" -c $word_options
each_peer line '-o Exception' -o Exception
each_peer line '--color Exception' --color=always Exception
each_peer line '-c -w elf' -c -w elf
for pattern in 'Exception' 'socket|thread|signal|select|queue'; do
    for case_flag in "" -i; do
        # shellcheck disable=SC2086
        each_peer tree "$pattern" -l $case_flag "$pattern"
    done
done
if [ -d "$large" ]; then
    for pattern in 'Exception' 'xyzzy' 'socket|thread|signal|select|queue'; do
        each_peer large "$pattern" -l "$pattern"
    done
fi
