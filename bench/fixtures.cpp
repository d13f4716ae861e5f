// Seeded fixture generators: prose lines, date and address lines, letters,
// repeated characters.
#include "fixtures.h"

#include <stdexcept>
#include <unordered_set>

// Builds the benchmark texts from small tables and a seeded generator. Each function that takes a
// seed starts its own Rng, so calls do not influence one another, but changing a table, a bound or
// the number of draws alters the text that follows. Word is the building block of prose, date and
// address lines, and it rejects words that would collide with planted ones. The closing nullptr
// ends the loop in ContainsForbidden.
const char* const kPlantedWords[] = {"Holmes",   "Sherlock", "Watson",  "Irene",
                                     "Moriarty", "Lestrade", "morning", nullptr};

namespace {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        // The state moves by an odd constant, so it visits all 2^64 values before it repeats; the
        // steps below scramble only the copy z. Unsigned overflow wraps, as intended.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform enough for fixtures: n is tiny against 2^64.
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }

private:
    std::uint64_t m_state;
};

// Each entry starts with a lower-case ASCII letter, which Word relies on when it capitalises.
const char16_t* const kOnsets[] = {u"b", u"c", u"d", u"f", u"g", u"h", u"l", u"m", u"n", u"p",
                                   u"r", u"s", u"t", u"v", u"w", u"st", u"th", u"ch", u"br", u"tr"};
const char16_t* const kVowels[] = {u"a", u"e", u"i", u"o", u"u", u"ea", u"ou", u"ai", u"é", u"ü"};
// Repeated entries act as weights: three of the ten are empty, so about 30% of syllables end in
// their vowel.
const char16_t* const kCodas[] = {u"", u"", u"", u"n", u"r", u"s", u"t", u"ng", u"ck", u"ll"};
const char16_t* const kSeparators[] = {u" ", u" ", u" ", u" ", u" ", u" ", u", ", u". ", u"; ", u" — "};

template <std::size_t N>
const char16_t* Pick(Rng& rng, const char16_t* const (&table)[N]) {
    return table[rng.Below(N)];
}

// Checking word by word is enough for prose, because the separators contain no letters and so no
// forbidden string can span two words. "ing" does arise, from the vowel "i" and the coda "ng".
bool ContainsForbidden(const std::u16string& word) {
    if (word.find(u"ing") != std::u16string::npos) return true;
    for (const char* const* p = kPlantedWords; *p; ++p) {
        std::u16string planted(*p, *p + std::char_traits<char>::length(*p));
        if (word.find(planted) != std::u16string::npos) return true;
    }
    return false;
}

std::u16string Word(Rng& rng) {
    for (;;) {
        std::u16string w;
        unsigned syllables = 1 + rng.Below(3);
        for (unsigned i = 0; i < syllables; ++i) {
            w += Pick(rng, kOnsets);
            w += Pick(rng, kVowels);
            w += Pick(rng, kCodas);
        }
        // About one word in twelve gets a capital, 'b' - 'a' + 'A' being 'B'. This comes before
        // the check, since most planted words are capitalised and the comparison is
        // case-sensitive.
        if (rng.Below(12) == 0) w[0] = static_cast<char16_t>(w[0] - u'a' + u'A');
        if (!ContainsForbidden(w)) return w;
    }
}

// Digits are drawn one by one, so the length is exact and leading zeros can occur.
std::u16string Number(Rng& rng, unsigned digits) {
    std::u16string n;
    for (unsigned i = 0; i < digits; ++i) n += static_cast<char16_t>(u'0' + rng.Below(10));
    return n;
}

}  // namespace

std::u16string Prose(std::size_t chars, std::uint64_t seed) {
    Rng rng(seed);
    std::u16string text;
    // A word has at most 18 characters and a separator 3, so the last round overshoots by less
    // than the 64 spare.
    text.reserve(chars + 64);
    while (text.size() < chars) {
        text += Word(rng);
        text += Pick(rng, kSeparators);
    }
    // May cut the last word short, which cannot create a forbidden string that the whole word
    // lacked.
    text.resize(chars);
    return text;
}

std::u16string PlantNearEnd(std::u16string text, const std::string& word) {
    std::u16string planted = u" " + std::u16string(word.begin(), word.end()) + u" ";
    if (text.size() < planted.size() + 200) throw std::logic_error("text too short to plant a word");
    // Overwrites as many characters as it writes, so the length stays the same: in a text of 1000,
    // " Holmes " takes positions 800 to 807.
    text.replace(text.size() - 200, planted.size(), planted);
    return text;
}

std::vector<std::u16string> DateLines(std::size_t count, std::uint64_t seed) {
    Rng rng(seed);
    std::vector<std::u16string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string line = Word(rng) + u" " + Number(rng, 1 + rng.Below(5)) + u" " + Word(rng) + u" ";
        // Of 20 values, 14 give a date, 3 a phone-like number and 3 a plain word. Date digits are
        // random, so a month such as 58 can appear.
        unsigned kind = rng.Below(20);
        if (kind < 14) {
            line += u"20" + Number(rng, 2) + u"-" + Number(rng, 2) + u"-" + Number(rng, 2);
        } else if (kind < 17) {
            line += Number(rng, 3) + u"-" + Number(rng, 4);
        } else {
            line += Word(rng);
        }
        line += u" " + Word(rng);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::u16string> AddressLines(std::size_t count, std::uint64_t seed) {
    Rng rng(seed);
    std::vector<std::u16string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned words = 1 + rng.Below(16);
        // Below the word count, so the chosen position always exists, even in a line of one word.
        unsigned address = rng.Below(words);
        unsigned kind = rng.Below(20);
        std::u16string line;
        for (unsigned k = 0; k < words; ++k) {
            if (k) line += u' ';
            line += Word(rng);
            // Joined to the word just added, which becomes the part before the '@'. As kind is
            // drawn once per line, 14 of 20 values give .com, 3 give .org and 3 no address.
            if (k == address && kind < 17) line += u'@' + Word(rng) + (kind < 14 ? u".com" : u".org");
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::u16string Letters(std::size_t chars, std::uint64_t seed) {
    Rng rng(seed);
    std::u16string text(chars, u'a');
    for (char16_t& c : text) c = static_cast<char16_t>(u'a' + rng.Below(26));
    return text;
}

std::u16string Blank(std::u16string text, const std::u16string& chars) {
    for (char16_t& c : text)
        if (chars.find(c) != std::u16string::npos) c = u' ';
    return text;
}

// n must not be negative, as the cast would turn it into a huge length.
std::u16string RepeatChar(char16_t c, int n) { return std::u16string(static_cast<std::size_t>(n), c); }

std::string RepeatAscii(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string WordAlternation(int n, std::uint64_t seed) {
    Rng rng(seed);
    std::unordered_set<std::string> seen;
    std::string out;
    while (static_cast<int>(seen.size()) < n) {
        std::string w;
        unsigned letters = 4 + rng.Below(6);
        for (unsigned i = 0; i < letters; ++i) w += static_cast<char>('a' + rng.Below(26));
        // A duplicate is dropped and drawn again, so the result has exactly n words of 4 to 9
        // letters. The set serves only this test; the output keeps the order of the draws.
        if (!seen.insert(w).second) continue;
        if (!out.empty()) out += '|';
        out += w;
    }
    return out;
}
