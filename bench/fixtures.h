// Seeded generators of the benchmark texts. A fixed seed gives the same text
// on every machine: the generator is a local splitmix64, not <random>'s
// implementation-defined distributions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Words that Prose never produces, so that a workload can plant them.
extern const char* const kPlantedWords[];

// One line (no line feed) of exactly `chars` characters of pseudo-English
// words, with a few non-ASCII letters and punctuation. It contains none of
// kPlantedWords and no "ing".
std::u16string Prose(std::size_t chars, std::uint64_t seed);

// Overwrites the text near its end (200 characters before it) with the word,
// surrounded by spaces.
std::u16string PlantNearEnd(std::u16string text, const std::string& word);

// `count` short lines without line feeds: most carry a date written
// year-month-day, some a phone-like number with one dash, some no dash.
std::vector<std::u16string> DateLines(std::size_t count, std::uint64_t seed);

// `count` short lines of one to sixteen words (about 10 to 150 characters):
// most carry an address written user@host.com among the words, some one
// that ends in .org, some no '@'.
std::vector<std::u16string> AddressLines(std::size_t count, std::uint64_t seed);

// One line of exactly `chars` lower-case ASCII letters.
std::u16string Letters(std::size_t chars, std::uint64_t seed);

// The text with every character of `chars` replaced by a space.
std::u16string Blank(std::u16string text, const std::u16string& chars);

// The character repeated n times, and the ASCII string repeated n times.
std::u16string RepeatChar(char16_t c, int n);
std::string RepeatAscii(const std::string& s, int n);

// An alternation of n distinct lower-case words, "w1|w2|...|wn".
std::string WordAlternation(int n, std::uint64_t seed);
