// What a run is asked, and the engines that may answer it.
#ifndef REGEXP_MATCH_MATCH_REQUEST_H
#define REGEXP_MATCH_MATCH_REQUEST_H

#include <cstddef>
#include <cstdint>

// The engines of a run. A request may force one of the first four (tests
// compare them; AUTOMATIC lets the search plan choose and screen); a result
// names the one that answered, SCREEN where the required characters did,
// DFA where the existence DFA's answer was the whole answer.
enum class Engine : uint8_t { AUTOMATIC, BITSET, SPARSE, BREADTH_FIRST, DFA, SCREEN };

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
    Engine engine = Engine::AUTOMATIC;
};

#endif
