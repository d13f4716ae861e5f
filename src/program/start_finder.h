// Where an attempt of an unanchored search may begin, found from the program
// for one comparison mode: the positions whose character can begin a match.
// Tested in tests/match (shortcuts) and through every engine.
#ifndef REGEXP_PROGRAM_START_FINDER_H
#define REGEXP_PROGRAM_START_FINDER_H

#include <cstddef>
#include <cstdint>

#include "prefilter/literal_searcher.h"
#include "program/char_set.h"
#include "program/folded_program.h"
#include "program/prefix_literals.h"
#include "program/program.h"
#include "util/grow_array.h"

// The candidates come from the literals with which every match begins
// (found by a literal searcher), a rare character that every match holds at
// a fixed offset from its start (where the first characters are common:
// '\d{4}-' finds each '-' and checks the places before it), a single first
// character, up to four first characters or up to four ranges of them
// (compared eight positions a step), or the set of first characters,
// gathered by one walk over the instructions that consume nothing from the
// entry on. Without a filter every position is a candidate.
class CStartFinder {
public:
    enum Kind : uint8_t {
        EVERY_POSITION,
        FIRST_CHARS,
        FEW_RANGES,
        FEW_CHARS,
        FIRST_CHAR,
        OFFSET_CHAR,
        PREFIX_LITERALS
    };
    // Most first characters compared one by one rather than through a set,
    // and most ranges of them (line feed's among them) compared as ranges.
    static constexpr uint32_t kFewChars = 4;
    static constexpr uint32_t kFewRanges = 5;
    // Most places of a match's fixed beginning read for OFFSET_CHAR.
    static constexpr uint32_t kMostPlaces = 8;

    // Chooses how the program's attempts are found: the literals with which
    // every match begins (prefixes, when there are any), the character that
    // every match begins with, else the set of first characters, else every
    // position (also for a pattern anchored at the start, which has no
    // search). The set's ranges go to pool, which must outlive this. May
    // raise REE_NOMEMORY. Under Ignore Case (folded not null) a character is
    // a candidate when it folds like one with which a match can begin (the
    // fold table is filled for that).
    void Plan(const CProgram &program, const CFoldedProgram *folded, const CPrefixLiterals *prefixes,
              GrowArray<CharRange> &pool);

    bool Filters() const { return m_kind != EVERY_POSITION; }
    // Whether the candidates are found by rare characters (literals, or a
    // character at an offset) rather than by the first characters.
    bool SeeksRareChars() const { return m_kind == PREFIX_LITERALS || m_kind == OFFSET_CHAR; }
    // Whether every candidate holds c at its start (a finder of one first
    // character, or of either of two).
    bool SeeksChar(char16_t c) const { return m_kind == FIRST_CHAR && (c == m_first || c == m_firstOther); }
    // The searcher of the prefix literals, or null.
    const CLiteralSearcher *Searcher() const { return m_kind == PREFIX_LITERALS ? &m_searcher : nullptr; }
    // Whether c can begin a match (or ends the search): the search state
    // stays alone past every other character.
    bool MayBegin(char16_t c) const;

    // The first position p >= from, p <= length, where text[p] may begin a
    // match, where text[p] is a line feed (a search that goes on past line
    // feeds may be told of them too), or length.
    size_t Next(const char16_t *text, size_t length, size_t from, bool stopsAtLineFeed = true) const;

private:
    // What a match holds at one place of its fixed beginning.
    struct Place {
        enum Holds : uint8_t { ANY_CHAR, ONE_CHAR, IN_SET } holds;
        char16_t c;
        CharSet set;
    };
    // Reads the places of the program's fixed beginning and takes the
    // rarest character past the first place, when it is far rarer than the
    // first place's members, and the next rarest; false when there is none
    // worth it.
    bool FindOffsetChar(const CProgram &program);
    bool HoldsPlaces(const char16_t *text, size_t length, size_t at) const;
    size_t NextByOffsetChar(const char16_t *text, size_t length, size_t from, bool stopsAtLineFeed) const;
    void FindFirstChars(const CharSet &set, const CharRange *ranges);
    // chars holds count (3 to kFewChars) distinct characters.
    void FindFewChars(const char16_t *chars, uint32_t count);
    // The set's members, line feed among them, are count ranges (at most
    // kFewRanges).
    void FindFewRanges(const CharSet &set, const CharRange *ranges);
    // A candidate holds first or other.
    void FindFirstChar(char16_t first, char16_t other);
    size_t NextInSet(const char16_t *text, size_t length, size_t from) const;
    size_t NextInRanges(const char16_t *text, size_t length, size_t from) const;
    // The next of the few characters, or of the first character (or the
    // other), or a line feed where the search stops at them.
    size_t NextOfFew(const char16_t *text, size_t length, size_t from, bool stopsAtLineFeed) const;
    size_t NextFirstChar(const char16_t *text, size_t length, size_t from, bool stopsAtLineFeed) const;

    Kind m_kind = EVERY_POSITION;
    char16_t m_first = 0;            // FIRST_CHAR: the first character, or either of two
    char16_t m_firstOther = 0;
    bool m_lineFeedBegins = false;  // FIRST_CHAR, FEW_CHARS: a match may begin with a line feed
    // OFFSET_CHAR: the places of a match's fixed beginning (their sets in
    // the program's ranges) and the two whose characters are compared.
    Place m_places[kMostPlaces] = {};
    uint32_t m_placeCount = 0;
    uint32_t m_rareAt[2] = {};
    char16_t m_few[kFewChars] = {};  // FEW_CHARS: the characters
    // FEW_RANGES: the first character and the length less one of each range.
    char16_t m_rangeFirst[kFewRanges] = {};
    char16_t m_rangeSpan[kFewRanges] = {};
    uint32_t m_rangeCount = 0;
    CharSet m_set = {};
    const CharRange *m_ranges = nullptr;
    CLiteralSearcher m_searcher;  // PREFIX_LITERALS
};

#endif
