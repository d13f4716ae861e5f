#!/usr/bin/env python3
"""Turns the JSON of a regexp_bench run into docs/benchmarks.md and the data
of the ratio chart. Figures are the medians of the repetitions; a ratio is
this library's throughput divided by the peer's (above 1: this library is
faster). With --baseline, the library's figures of an earlier run are shown
beside the current ones; with --engines, the output of regexp_bench_engines
names the engine of this library that answered each workload; with --tools,
the output of tool_timings.sh gives a section on the command-line tool
beside pcre2grep, grep and ripgrep; with --rebar, the JSON of regexp_rebar
gives the rebar-like section (rebar_report.py)."""

import argparse
import json
import re
import rebar_report
from packages import package_version

ENGINE = "regexp"
PEERS = [("pcre2_interp", "PCRE2-16 interp."), ("pcre2_jit", "PCRE2-16 JIT"), ("re2", "RE2"),
         ("std_wregex", "std::wregex"), ("boost", "Boost.Regex")]
SECTIONS = [("text", "Search in one line of 1 MiB of UTF-16 text", "MB/s of UTF-16 text"),
            ("long", "Search in long lines", "MB/s of UTF-16 text"),
            ("calls", "Cost of a call: 100,000 short lines", "calls/s"),
            ("pathological", "Pathological patterns", "calls/s"),
            ("compile", "Compile time", "µs per compile"),
            ("first", "Compile and first match on a fresh handle", "µs per compile and match")]
RATE_SECTIONS = ("text", "long")  # figures in MB/s
TIMED_SECTIONS = ("compile", "first")  # figures in µs per call, not a rate
HELD = ("held", "What a handle holds")
IGNORE_CASE_SUFFIX = "_icase"  # the name of a workload's Ignore Case twin (workloads.h)
CASELESS_PEER = "pcre2_interp"
COUNTERS = ("bytes_compiled", "bytes_matched")


class Figure:
    """Median result of one benchmark: throughput, or why there is none."""

    def __init__(self, value=None, label="", error="", counters=None):
        self.value, self.label, self.error = value, label, error
        self.counters = counters or {}


def load(path):
    with open(path) as f:
        data = json.load(f)
    figures, errors = {}, {}
    for b in data["benchmarks"]:
        name = re.sub(r"/real_time$", "", b.get("run_name", b["name"]))
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
            continue
        if b.get("aggregate_name", "median") != "median":
            continue
        rate = b.get("bytes_per_second") or b.get("items_per_second")
        counters = {k: b[k] for k in COUNTERS if k in b}
        figures[name] = Figure(rate, b.get("label", ""), counters=counters)
    for name, message in errors.items():
        figures.setdefault(name, Figure(error=message))
    return data["context"], figures


def workloads(context):
    """(name, section, title) in the order of the run."""
    return [tuple(context[key].split("\t", 2)) for key in sorted(context) if key.startswith("workload_")]


def fmt_rate(value, section):
    if section in RATE_SECTIONS:
        v = value / 1e6
        return f"{v:,.0f}" if v >= 100 else f"{v:.3g}"
    if section in TIMED_SECTIONS:
        v = 1e6 / value
        return f"{v:,.0f}" if v >= 100 else f"{v:.3g}"
    for scale, suffix in ((1e6, "M"), (1e3, "k")):
        if value >= scale:
            return f"{value / scale:.3g} {suffix}"
    return f"{value:.3g}"


def fmt_ratio(r):
    return f"{r:,.0f}×" if r >= 100 else f"{r:.3g}×"


def timeout_seconds(message):
    m = re.match(r"time-out after ([0-9.]+) s", message)
    return float(m.group(1)) if m else None


def ratio(own, peer):
    """(ratio, is_lower_bound) or None when the peer gave no comparable answer."""
    if own is None or own.value is None or peer is None:
        return None
    if peer.value is not None:
        if peer.label == "limit error":
            return None
        return own.value / peer.value, False
    limit = timeout_seconds(peer.error)
    if limit is not None:
        return own.value * limit, True
    return None


def cell(own, peer, section):
    if peer is None:
        return "–"
    if peer.value is None:
        return peer.error
    text = fmt_rate(peer.value, section)
    if peer.label == "limit error":
        return f"limit error after {1e6 / peer.value:,.0f} µs"
    r = ratio(own, peer)
    return f"{text} ({fmt_ratio(r[0])})" if r else text


def own_cell(own, section):
    if own is None:
        return "–"
    return own.error if own.value is None else fmt_rate(own.value, section)


def machine(context):
    lines = [f"- CPU: {context.get('cpu_model', 'unknown')}, {context.get('num_cpus', '?')} cores"
             f" at {context.get('mhz_per_cpu', '?')} MHz"]
    load = context.get("load_avg")
    if load:
        lines.append("- Load average when the run began (other work on the machine adds noise): "
                     + ", ".join(f"{x:.1f}" for x in load))
    caches = context.get("caches", [])
    if caches:
        parts = [f"L{c['level']} {c['type'].lower()} {c['size'] // 1024} KiB" for c in caches]
        lines.append("- Caches (per core or shared): " + ", ".join(parts))
    lines.append(f"- Compiler: {context.get('version_compiler', '?')}; Release build (-O3), "
                 f"Google Benchmark {package_version('libbenchmark-dev')}")
    lines.append(f"- Peers: PCRE2 {context.get('version_pcre2', '?')} (16-bit library, interpreter and JIT), "
                 f"RE2 {package_version('libre2-dev')} (UTF-8), std::wregex of libstdc++, "
                 f"Boost.Regex {context.get('version_boost', '?').replace('_', '.')} (wchar_t), "
                 "all from Debian's packages")
    return lines


def load_engines(path):
    """{workload: which of this library's engines answered it}."""
    with open(path) as f:
        return dict(line.rstrip("\n").split("\t", 1) for line in f if "\t" in line)


SECTION_NOTES = {
    "long": ["One search of one line; the match spans the line or ends 200 characters before its end.", ""],
    "first": ["Compile, one match and release on a fresh handle each time: the first match of a handle also "
              "builds what the handle keeps for its later runs.", ""],
}

ENGINES_NOTE = ("The column \"answered by\" names the engine of this library that answered the searches of "
                "the row, as `regexp_bench_engines` reads it: the bitset backtracker (its visit set fits the "
                "budget of 4 Mbit), the sparse backtracker (beyond it), the breadth-first matcher, the existence "
                "DFA (its yes is the whole answer for a pattern without groups), or a screen (the "
                "required-character check or the DFA's no, before any run). Over many lines, the share of the "
                "lines each one answered.")


def table_head(header):
    return [table_row(header), "|" + "---|" * len(header)]


def table_row(cells):
    """One Markdown table row; a | in a cell is escaped."""
    return "| " + " | ".join(c.replace("|", "\\|") for c in cells) + " |"


def held_table(names, figures, engines):
    """The bytes a handle holds after compile and after its first match."""
    rows = [n for n in names if n[1] == HELD[0] and f"{n[0]}/{ENGINE}" in figures]
    if not rows:
        return []
    out = [f"## {HELD[1]}", "",
           "Bytes that a handle of this library holds from the host's allocator, counted by the benchmark "
           "host's malloc and free: after `RE_NewPattern`, and after the handle's first `RE_Match` on the "
           "text, which adds what the handle keeps for its later runs and the results of the match.", ""]
    header = ["workload", "bytes after compile", "bytes after first match"] + (["answered by"] if engines else [])
    out += table_head(header)
    for name, _, title in rows:
        counters = figures[f"{name}/{ENGINE}"].counters
        cells = [title] + [f"{counters[k]:,.0f}" if k in counters else "–" for k in COUNTERS]
        if engines:
            cells.append(engines.get(name, "–"))
        out.append(table_row(cells))
    return out + [""]


def ignore_case_table(names, figures):
    """Each Ignore Case row beside its row without: this library's cost of
    ignoring case, and its lead over PCRE2's caseless interpreter."""
    titles = dict((name, title) for name, _, title in names)
    rows = [n for n, _, _ in names if n.endswith(IGNORE_CASE_SUFFIX) and f"{n}/{ENGINE}" in figures]
    if not rows:
        return []
    out = ["## Ignore Case", "",
           "Each row with Ignore Case beside the same row without, both measured in this run. The library "
           "compares through the host's foldcase, here the C++ layer's table of Unicode simple case folding "
           "(`regexp::fold_case`); the peers run in their caseless modes (`PCRE2_CASELESS`, RE2's "
           "`case_sensitive` off, `icase`). \"slowdown\" is the throughput without Ignore Case divided by "
           "the throughput with it; the last column is the ratio of this library's throughput to PCRE2's "
           "caseless interpreter.", ""]
    header = ["workload", "regexp", "regexp, Ignore Case", "slowdown", "PCRE2-16 interp., caseless",
              "regexp to PCRE2-16 interp."]
    out += table_head(header)
    for name in rows:
        plain_name = name[:-len(IGNORE_CASE_SUFFIX)]
        section = next(s for n, s, _ in names if n == name)
        plain, caseless = figures.get(f"{plain_name}/{ENGINE}"), figures[f"{name}/{ENGINE}"]
        peer = figures.get(f"{name}/{CASELESS_PEER}")
        slowdown = ratio(plain, caseless)
        lead = ratio(caseless, peer)
        cells = [titles[plain_name], own_cell(plain, section), own_cell(caseless, section),
                 fmt_ratio(slowdown[0]) if slowdown else "–", own_cell(peer, section),
                 fmt_ratio(lead[0]) if lead else "–"]
        out.append(table_row(cells))
    return out + [""]


def load_tool_timings(path):
    """[(kind, pattern, command, seconds, answer)] in the order of the run; kind "file", "line", "tree" or
    "large"."""
    with open(path) as f:
        return [(k, p, c, float(s), n)
                for k, p, c, s, n in (line.rstrip("\n").split("\t") for line in f if line.strip())]


TOOL = "regexp-grep"


def tool_rows(timings, kind, answer_name):
    """One table: each command with its time, answer, the tool's time over it (above 1x the peer is
    faster; the tool's row with its threads is the reference) and the -i cost; on a tree also the
    tool's time on one thread over its time in the row (the speed-up of its threads)."""
    rows = [t for t in timings if t[0] == kind]
    seconds = {(p, c): s for _, p, c, s, _ in rows}
    reference, single = {}, {}  # (pattern, caseless) -> the tool's time with its threads, with one
    for _, p, c, s, _ in rows:
        if c.startswith(TOOL + " ") and " -j " not in c:
            reference.setdefault((p, " -i " in c), s)
        if c.startswith(TOOL + " ") and " -j 1 " in c:
            single.setdefault((p, " -i " in c), s)
    tree = kind in ("tree", "large")
    head = ["pattern", "command", "best (ms)", answer_name, "tool / this", "-i / without"]
    out = table_head(head + ["tool -j 1 / this"] if tree else head)
    for _, pattern, command, s, answer in rows:
        plain = seconds.get((pattern, command.replace(" -i ", " ", 1))) if " -i " in command else None
        key = (pattern, " -i " in command)
        own, alone = reference.get(key), single.get(key)
        ours = command.startswith(TOOL + " ")
        versus = "" if ours and " -j " not in command or not own else fmt_ratio(own / s)
        cells = [f"`{pattern}`", f"`{command}`", f"{1e3 * s:,.1f}", answer, versus,
                 fmt_ratio(s / plain) if plain else ""]
        if tree:
            cells.append(fmt_ratio(alone / s) if ours and alone and " -j 1 " not in command else "")
        out.append(table_row(cells))
    return out


def tool_table(timings, runs):
    """The command-line tool beside pcre2grep, GNU grep and ripgrep: on one file, and on two trees."""
    out = ["## The command-line tool", "",
           "`regexp-grep` beside `pcre2grep -u`, GNU `grep -E` (in the C.UTF-8 locale) and ripgrep (`rg`), "
           "side by side in one run of `bench/tool_timings.sh` with hyperfine: wall time, the best of "
           f"{runs} runs after one warm-up run, output through a pipe. \"tool / this\" is the time of "
           "`regexp-grep` (with its threads) divided by the time of the command in the row: above 1× the "
           "row's command is faster. \"-i / without\" is the time with `-i` divided by the time of the same "
           "command without it.", "",
           "### One file", "",
           "Counting (`-c`) the matching lines of four copies of the Python standard library's sources "
           "(`*.py` under `/usr/lib/python3.*`) concatenated; \"100 words\" is a list of 100 words of the "
           "corpus given as 100 `-e` options. \"lines\" is what the command counted (the caseless counts "
           "differ where a tool folds differently).", ""]
    out += tool_rows(timings, "file", "lines")
    if any(t[0] == "line" for t in timings):
        out += ["", "### One long line", "",
                "The same sources with their line feeds as spaces, cut to one line of 50 MB: every match "
                "printed (`-o`), the line printed with its matches colored, and its whole words counted. "
                "\"bytes\" is what the command printed.", ""]
        out += tool_rows(timings, "line", "bytes")
    trees = [("tree", "A tree: the Python standard library",
              "Listing (`-l`) the files that match under the Python standard library's folder (sources and "
              "compiled `.pyc` files, which are binary), searched recursively"),
             ("large", "A large tree: the system's shared data",
              "Listing (`-l`) the files that match under `/usr/share` (some 60,000 files, many of them binary: "
              "images, translations, compressed manual pages), searched recursively")]
    for kind, title, what in trees:
        if not any(t[0] == kind for t in timings):
            continue
        out += ["", f"### {title}", "",
                what + ": `regexp-grep -uu` (every file) with a thread per core, with one (`-j 1`) and with "
                "eight (`-j 8`), ripgrep with `-uu` (every file, though it stops reading a binary file at its "
                "first NUL) with its threads and with one, `pcre2grep -U -r` (UTF mode that allows invalid "
                "bytes), `grep -r`. \"files\" is the number of files listed; \"tool -j 1 / this\" is the "
                "tool's time on one thread divided by its time in the row: how much its threads gain.", ""]
        out += tool_rows(timings, kind, "files")
    return out + [""]


def threads_table(path):
    """One pattern shared by eight threads beside a pattern per thread (regexp_bench_threads's lines)."""
    with open(path) as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    out = ["## One pattern shared by threads", "",
           "Eight threads each search an eighth of two million address lines with `(\\w+)@(\\w+)\\.com` and "
           "read the groups of each match: with a compiled pattern of their own, and with one pattern that they "
           "share (this library's C interface through match data per thread, `REX_MatchInto`; the C++ layer's "
           "`Pattern::find`; RE2's `Match`). Wall time, the best of five runs of `regexp_bench_threads`. "
           "\"shared / own\" is the shared pattern's time divided by the time with a pattern per thread.", ""]
    out += table_head(["setup", "best (ms)", "matches", "shared / own"])
    own = None
    for setup, ms, matches in rows:
        shared = "one" in setup
        if not shared:
            own = float(ms)
        out.append(table_row([setup, f"{float(ms):,.1f}", f"{int(matches):,}",
                              fmt_ratio(float(ms) / own) if shared and own else ""]))
    return out + [""]


def write_report(args, context, figures, baseline, engines):
    names = workloads(context)
    out = ["# Benchmarks", "",
           "Written by `bench/run.sh`; do not edit by hand. Every figure is the median of "
           f"{args.repetitions} repetitions of CPU time (not wall time), all engines measured side by side in "
           "one run on this machine:", ""]
    out += machine(context)
    out += ["",
            "Each engine is used the way its users use it, on the same text converted once, before "
            "timing, to the engine's own encoding (UTF-16 for this library and PCRE2, UTF-8 for RE2, "
            "32-bit `wchar_t` for std::wregex and Boost). The patterns mean the same in every engine "
            "(no line feeds in the texts, classes spelled out, anchors only where a row shows them). Before an engine is timed it "
            "runs the workload once in a child process with a time limit, and its matches, groups and "
            "replacements are checked against this library's; a peer that disagrees is not timed. "
            "Texts are generated from fixed seeds.", "",
            "In the tables, the figure of each peer is followed by the ratio of this library's throughput "
            "to the peer's: above 1× this library is faster. Where a backtracking peer runs into the time "
            "limit the ratio is a lower bound (≥); where it gives up with a limit error it gave no answer "
            "and has no ratio." + (" The baseline is this library as it was first measured; the speed-up "
                                   "is its throughput now divided by its throughput then." if baseline else "")
            + (" " + ENGINES_NOTE if engines else ""), "",
            "![Ratio of this library's throughput to each peer's](benchmarks.svg)", ""]
    compile_chart = ["How compile time grows with the pattern: 'a{n}' makes n nodes here (PCRE2 and Boost "
                     "keep a count instead of copies), an alternation of n words about three per word.", "",
                     "![Compile time against pattern size](benchmarks-compile.svg)", ""]
    chart_rows = []
    for section, heading, unit in SECTIONS:
        rows = [n for n in names if n[1] == section and any(k.startswith(n[0] + "/") for k in figures)]
        if not rows:
            continue
        out += [f"## {heading}", "", f"Figures in {unit}.", ""]
        if section == "compile":
            out += compile_chart
        out += SECTION_NOTES.get(section, [])
        answered = engines is not None and section != "compile"
        header = (["workload", "regexp"] + (["answered by"] if answered else [])
                  + (["regexp, baseline", "speed-up"] if baseline else []) + [t for _, t in PEERS])
        out += table_head(header)
        for name, _, title in rows:
            own = figures.get(f"{name}/{ENGINE}")
            cells = [title, own_cell(own, section)]
            if answered:
                cells.append(engines.get(name, "–"))
            if baseline:
                base = baseline.get(f"{name}/{ENGINE}")
                faster = base and base.value and own and own.value
                cells += [own_cell(base, section), fmt_ratio(own.value / base.value) if faster else "–"]
            chart = [name]
            for peer_name, _ in PEERS:
                peer = figures.get(f"{name}/{peer_name}")
                c = cell(own, peer, section)
                r = ratio(own, peer)
                if r and r[1]:
                    c = f"{peer.error} (≥ {fmt_ratio(r[0])})"
                cells.append(c)
                chart.append(f"{r[0]:.6g}" if r else "NaN")
            out.append(table_row(cells))
            chart_rows.append(chart)
        out.append("")
    out += ignore_case_table(names, figures)
    out += held_table(names, figures, engines)
    if args.threads:
        out += threads_table(args.threads)
    if args.tools:
        out += tool_table(load_tool_timings(args.tools), args.tool_runs)
    if args.rebar:
        with open(args.rebar) as f:
            out += rebar_report.section(json.load(f))
    with open(args.markdown, "w") as f:
        f.write("\n".join(out))
    with open(args.chart_data, "w") as f:
        f.write("workload " + " ".join(f'"{t}"' for _, t in PEERS) + "\n")
        for row in chart_rows:
            f.write(" ".join(row) + "\n")


def write_compile_data(path, names, figures):
    """One block per pattern family (compile_repeat_N, compile_words_N): n,
    then the µs per compile of each engine (NaN where there is none)."""
    engines = [ENGINE] + [p for p, _ in PEERS]
    with open(path, "w") as f:
        for family in ("compile_repeat_", "compile_words_"):
            f.write("n " + " ".join(engines) + "\n")
            for name, _, _ in names:
                if not name.startswith(family):
                    continue
                row = [name[len(family):]]
                for engine in engines:
                    fig = figures.get(f"{name}/{engine}")
                    row.append(f"{1e6 / fig.value:.6g}" if fig and fig.value else "NaN")
                f.write(" ".join(row) + "\n")
            f.write("\n\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("json")
    parser.add_argument("--baseline")
    parser.add_argument("--engines")
    parser.add_argument("--tools")
    parser.add_argument("--threads")
    parser.add_argument("--tool-runs", type=int, default=10)
    parser.add_argument("--rebar")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--markdown", required=True)
    parser.add_argument("--chart-data", required=True)
    parser.add_argument("--compile-data", required=True)
    args = parser.parse_args()
    context, figures = load(args.json)
    baseline = load(args.baseline)[1] if args.baseline else None
    engines = load_engines(args.engines) if args.engines else None
    write_report(args, context, figures, baseline, engines)
    write_compile_data(args.compile_data, workloads(context), figures)


if __name__ == "__main__":
    main()
