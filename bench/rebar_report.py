#!/usr/bin/env python3
"""The rebar-like section of docs/benchmarks.md, from the JSON that
regexp_rebar writes (bench/rebar/main.cpp). report.py adds it to the page;
run alone, it prints the section to standard output, for a quick look at a
few rows: bench/rebar_report.py RESULTS.json. Ratios here are of times
(above 1x: slower). Scores are rebar's: on each row, an engine's time over
the fastest engine's; an engine's score is the geometric mean of its ratios
over the rows it was timed on."""

import argparse
import json
import math

from packages import package_version

OURS = "regexp"
CORPUS_TITLES = {"prose": "prose", "python": "Python sources"}
PACKAGES = [("PCRE2", "libpcre2-dev"), ("RE2", "libre2-dev"), ("Rust regex", "librust-regex-dev"),
            ("Hyperscan", "libhyperscan-dev"), ("Oniguruma", "libonig-dev"), ("Boost.Regex", "libboost-regex-dev")]


class Run:
    """One run of regexp_rebar: its rows, engines and results by (row, engine, scale)."""

    def __init__(self, data):
        self.context = data["context"]
        self.titles = {e["name"]: e["title"] for e in data["engines"]}
        self.rows = data["rows"]
        self.results = {(r["row"], r["engine"], r["scale"]): r for r in data["results"]}
        self.growth = self.context["growth"]

    def measured(self, row, scale=1):
        return any((row["name"], e, scale) in self.results for e in row["engines"])

    def rows_of(self, section, corpus=None):
        return [r for r in self.rows if r["section"] == section and (corpus is None or r["corpus"] == corpus)
                and self.measured(r)]

    def seconds(self, row, engine, scale=1):
        """The engine's time on the row, or None where it has none."""
        r = self.results.get((row["name"], engine, scale))
        return r.get("seconds") if r and "error" not in r else None

    def cell(self, row, engine, scale=1):
        """The engine's result as text without a ratio: its time, or why there is none."""
        r = self.results.get((row["name"], engine, scale))
        if r is None:
            return "–"
        if "expected" in r:
            return f"counts {r['count']:,}"
        if "error" in r:
            return r["error"]
        return fmt_time(r["seconds"])

    def count(self, row, scale=1):
        """The row's count: that of its first engine with figures."""
        for e in row["engines"]:
            r = self.results.get((row["name"], e, scale))
            if r and "error" not in r:
                return r["count"]
        return None


def fmt_time(seconds):
    if seconds >= 1:
        return f"{seconds:.3g} s"
    ms = 1e3 * seconds
    return f"{ms:,.0f} ms" if ms >= 100 else f"{ms:.3g} ms"


def fmt_ratio(r):
    return f"{r:,.0f}×" if r >= 100 else f"{r:.3g}×"


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else None


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(c.replace("|", "\\|") for c in cells) + " |" for cells in rows]
    return out + [""]


def peers_of(run, rows):
    """The engines of the rows that have a result in this run, in table order."""
    engines = []
    for row in rows:
        engines += [e for e in row["engines"] if e not in engines
                    and any((row["name"], e, scale) in run.results for scale in (1, run.growth))]
    return engines


def fastest(run, row):
    times = [t for t in (run.seconds(row, e) for e in row["engines"]) if t]
    return min(times) if times else None


def times_table(run, rows):
    """Each engine's time on each row, with its ratio to the row's fastest engine."""
    engines = peers_of(run, rows)
    body = []
    for row in rows:
        best = fastest(run, row)
        cells = [row["title"], f"{run.count(row):,}" if run.count(row) is not None else "–"]
        for e in engines:
            t = run.seconds(row, e)
            cells.append(f"{fmt_time(t)} ({fmt_ratio(t / best)})" if t else run.cell(row, e))
        body.append(cells)
    return table(["workload", "count"] + [run.titles[e] for e in engines], body)


def scores(run, rows):
    """rebar's score of each engine, and this library's time over each engine's."""
    engines = peers_of(run, rows)
    ratios = {e: [] for e in engines}
    ours_over = {e: [] for e in engines}
    for row in rows:
        best = fastest(run, row)
        ours = run.seconds(row, OURS)
        for e in engines:
            t = run.seconds(row, e)
            if t:
                ratios[e].append(t / best)
                if ours:
                    ours_over[e].append(ours / t)
    ranked = sorted((e for e in engines if ratios[e]), key=lambda e: geomean(ratios[e]))
    body = []
    for rank, e in enumerate(ranked, 1):
        mine = geomean(ours_over[e])
        body.append([str(rank), run.titles[e], f"{geomean(ratios[e]):.2f}", f"{len(ratios[e])} of {len(rows)}",
                     "" if e == OURS else fmt_ratio(mine) if mine else "–"])
    return table(["rank", "engine", "score (geometric mean of time / fastest)", "rows timed",
                  "regexp / engine (geometric mean of times)"], body)


def growth(run, row, engine):
    """Time on four times the text over the time on the text, as text; a
    time-out on the larger text makes it a lower bound."""
    small = run.seconds(row, engine, 1)
    if not small:
        return "–"
    large = run.results.get((row["name"], engine, run.growth))
    if large is None:
        return "–"
    if "seconds" in large and "error" not in large:
        return fmt_ratio(large["seconds"] / small)
    if large.get("timed_out"):
        return "≥ " + fmt_ratio(run.context["time_limit"] / small)
    return large.get("error", "–")


def ours_table(run, rows):
    """This library's time over each peer's on every row, and how its time grows."""
    peers = [e for e in peers_of(run, rows) if e != OURS]
    body = []
    for row in rows:
        ours = run.seconds(row, OURS)
        cells = [f"{CORPUS_TITLES[row['corpus']]}: {row['title']}", run.cell(row, OURS)]
        for e in peers:
            t = run.seconds(row, e)
            cells.append(fmt_ratio(ours / t) if ours and t else "–")
        peer_growth = [g for g in (growth(run, row, e) for e in peers) if g.endswith("×") and not g.startswith("≥")]
        values = sorted(float(g[:-1].replace(",", "")) for g in peer_growth)
        if not values:
            spread = "–"
        elif values[0] == values[-1]:
            spread = f"{values[0]:.3g}×"
        else:
            spread = f"{values[0]:.3g}–{values[-1]:.3g}×"
        cells += [growth(run, row, OURS), spread]
        body.append(cells)
    return table(["row", "regexp"] + [f"regexp / {run.titles[e]}" for e in peers]
                 + [f"growth ×{run.growth} (regexp)", "growth of the peers"], body)


def find_all_table(run, row):
    re2 = run.seconds(row, "re2")
    body = []
    for e in row["engines"]:
        t = run.seconds(row, e)
        title = "regexp, C loop" if e == OURS else run.titles[e]
        body.append([title, run.cell(row, e), run.cell(row, e, run.growth), growth(run, row, e),
                     fmt_ratio(t / re2) if t and re2 else "–"])
    return table(["engine", "time", f"time on ×{run.growth} the text", "growth", "time / RE2's"], body)


def words_table(run, row):
    body = []
    for e in row["engines"]:
        r = run.results.get((row["name"], e, 1))
        compiled = fmt_time(r["compile_seconds"]) if r and "compile_seconds" in r else "–"
        body.append([run.titles[e], compiled, run.cell(row, e)])
    return table(["engine", "compile", "count every match"], body)


def counted(run, row):
    n = run.count(row)
    return f"{n:,} matches" if n is not None else "no count"


def disagreements(run):
    """Every engine that counted otherwise than a row, as list items: its
    count and the row's, on the text and on the larger one."""
    found = {}
    for (name, engine, scale), r in run.results.items():
        if "expected" in r:
            found.setdefault((name, engine), {})[scale] = r
    items = []
    for (name, engine), by_scale in found.items():
        parts = [f"{by_scale[s]['count']:,} where the others count {by_scale[s]['expected']:,}"
                 + ("" if s == 1 else f" on ×{s} the text") for s in sorted(by_scale)]
        items.append(f"- {name}: {run.titles[engine]} counts " + "; ".join(parts))
    return items


def method(run):
    c = run.context
    sampling = ("one warm-up run and one sample per figure (quick run)" if c["quick"] else
                f"up to {c['warmup_runs']} warm-up runs or {c['warmup_time']:g} s, then samples of one run "
                f"each for up to {c['max_time']:g} s or {c['max_samples']} samples")
    corpora = [f"- {CORPUS_TITLES[k['name']]}: {k['bytes']:,} bytes of UTF-8 ({k['units']:,} UTF-16 code units) "
               f"from {k['files']} files of {k['sources']}, in sorted order, cut at 1 MiB and back to the last "
               f"line end; fingerprint {k['fingerprint']}" for k in c["corpora"]]
    versions = ", ".join(f"{name} {package_version(package)}" for name, package in PACKAGES)
    return [
        "Written from `regexp_rebar` (bench/rebar/), modelled on rebar's `count` and `grep` models: each "
        "engine counts every non-overlapping match of a whole text through its own iteration (this library: "
        "`REX_Match` from increasing offsets with `REX_PASTLINEFEEDS`, `REX_GetSpans` for where each match "
        "ends, one code unit on after an empty match), or, in the per-line rows, searches each line once, as "
        "a user reading lines does (asking for the groups where the pattern has any), and counts the lines "
        "that match. The splitting into lines is part of the time. Every engine must count what the row's "
        "first engine counted (this library); one that counts otherwise is listed with its count and not "
        "timed. The texts are two corpora found on any Debian machine:", ""] + corpora + [
        "",
        "Each figure is one engine measured in a child process of its own: compile, one run whose count is "
        f"checked, {sampling}; the figure is the median sample, in process CPU time. A first run that takes "
        f"longer than the sampling time is the only sample; one that takes more than {c['time_limit']:g} s "
        "is a time-out. Every row is measured again on its text written four times over (\"growth\": the "
        "time on it over the time on the text; 4× is linear).", "",
        f"Engines: this library on UTF-16; PCRE2-16 on the same code units (no `PCRE2_UTF`), interpreter and "
        "JIT, both through `pcre2_match`; RE2 on UTF-8; Rust's regex (`regex::bytes`, Unicode off, so its "
        f"classes and case folding are ASCII like the others'; built with {c['rustc']}); Hyperscan in block "
        "mode with `HS_FLAG_SOM_LEFTMOST`, counting every match it reports, as rebar counts it; Oniguruma on "
        "UTF-16 in Perl syntax, its classes and Ignore Case limited to ASCII; Boost.Regex on `wchar_t`. "
        f"{versions}, all from Debian's packages; this library and the C++ engines built with {c['compiler']}, "
        "-O3.", "",
        "In this section every ratio is of times: above 1× the first engine named is slower.", ""]


def section(data):
    """The section as a list of Markdown lines."""
    run = Run(data)
    out = ["## Counting every match: a rebar-like comparison", ""] + method(run)
    rebar_rows = run.rows_of("rebar")
    if rebar_rows:
        out += ["### Scores", "",
                "As rebar scores: on each row, an engine's time over the fastest engine's time on that row; an "
                "engine's score is the geometric mean of those ratios over the rows it was timed on (1.00: the "
                "fastest on every row). The last column is the geometric mean of this library's time over the "
                "engine's, on the rows both were timed on.", ""]
        out += scores(run, rebar_rows)
        for corpus, title in CORPUS_TITLES.items():
            rows = run.rows_of("rebar", corpus)
            if rows:
                out += [f"### Times on the {title}", "",
                        "Each time is followed by its ratio to the row's fastest engine. The count is of matches, "
                        "or of matching lines in the per-line rows.", ""]
                out += times_table(run, rows)
        out += ["### This library against each peer", "",
                "This library's time over each peer's on each row, and how each time grows on four times the "
                "text (the peers' growth as the range over the peers).", ""]
        out += ours_table(run, rebar_rows)
    for row in run.rows_of("find_all"):
        out += ["### The C++ layer's find_all", "",
                f"`Pattern::find_all` with `past_line_feeds`, every match counted, beside the C loop of the rows "
                f"above, RE2 and std::wregex (its `regex_iterator`): {row['title']}, {counted(run, row)}.", ""]
        out += find_all_table(run, row)
    for row in run.rows_of("words"):
        out += ["### An alternation of 100,000 words", "",
                "Every match of an alternation of 100,000 distinct lower-case words of 4 to 9 letters in the "
                "first 10,000 characters of the prose, with each engine's size limits raised where it has them "
                "(RE2's `max_mem`, Rust's `size_limit` and `dfa_size_limit`, 1 GiB each). Compile time beside. "
                f"Hyperscan would take the words as a database of 100,000 patterns, which this row does not "
                f"measure. {counted(run, row).capitalize()}.", ""]
        out += words_table(run, row)
    items = disagreements(run)
    if items:
        out += ["### Counts that differ", "",
                "The results that counted otherwise than the row, and so were not timed. Hyperscan reports "
                "every end of a match, overlapping ones too (`[a-zA-Z]+ing` matches \"singing\" at two ends), "
                "so wherever a match can end at several places its count is larger than the other engines':",
                ""] + items + [""]
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("json")
    args = parser.parse_args()
    with open(args.json) as f:
        print("\n".join(section(json.load(f))))


if __name__ == "__main__":
    main()
