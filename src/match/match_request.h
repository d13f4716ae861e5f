// What a run is asked, and the engines that may answer it.
#ifndef REGEXP_MATCH_MATCH_REQUEST_H
#define REGEXP_MATCH_MATCH_REQUEST_H

#include <cstddef>
#include <cstdint>

// The engines of a run. A request may force one of the first five (tests
// compare them; AUTOMATIC lets the search plan choose and screen; DFA: the
// DFAs find the whole match, the backtracker its groups); a result names
// the one that answered, SCREEN where the required characters did,
// LITERALS where the literal searcher found the match of a pattern that is
// an alternation of literals.
enum class Engine : uint8_t { AUTOMATIC, BITSET, SPARSE, BREADTH_FIRST, DFA, SCREEN, LITERALS };

// One run: the text (length code units; NUL is an ordinary character), the
// first position at which a match may begin, and the run's options: Ignore
// Case, and whether the search goes on past line feeds (every start is
// tried, not only those up to the first line feed at or after from).
struct MatchRequest {
    const char16_t *text;
    size_t length;
    size_t from;
    bool ignoreCase;
    bool pastLineFeeds;
    // RE_Match's run: the results keep a copy of the whole text.
    bool keepsText = false;
    Engine engine = Engine::AUTOMATIC;
};

#endif
