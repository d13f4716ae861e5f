// The two texts of the rebar-like comparison, found on any Debian machine:
// prose (the licences in /usr/share/common-licenses, then every
// /usr/share/doc/*/copyright) and Python (the standard library's
// /usr/lib/python3.N/*.py of the newest N). Each is the files' bytes in
// sorted order, symbolic links left out, cut at 1 MiB and back to the end of
// its last whole line, so the same machine gives the same bytes every run.
// Invalid UTF-8 and characters beyond the Basic Multilingual Plane become
// U+FFFD, so that every engine's encoding holds the same characters.
#pragma once

#include <cstddef>
#include <string>

#include "text.h"

struct Corpus {
    std::string name;         // "prose" or "python"
    std::string sources;      // where its files come from, for the report
    std::size_t files;        // files read, the last one perhaps in part
    std::string fingerprint;  // FNV-1a hash of the UTF-8 form, in hexadecimal
    Text text;
};

// The corpus of that name, built on the first call; throws when it has no
// files or the name is unknown.
const Corpus& FindCorpus(const std::string& name);

// The text written `times` times over, and its first `chars` code units.
Text Repeated(const Text& text, int times);
Text Prefix(const Text& text, std::size_t chars);
