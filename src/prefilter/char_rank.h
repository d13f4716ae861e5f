// How common a UTF-16 unit is in ASCII-heavy text (prose and source code),
// as a rank from 0 (never seen) to 255 (the space). The single-literal
// searcher scans for the literal's two rarest characters. Units from 256 on
// all take one rank, that of an uncommon Latin-1 letter. The table comes
// from tools/char_ranks/generate.py. Tested through the searcher's choice of
// characters (tests/prefilter).
#ifndef REGEXP_PREFILTER_CHAR_RANK_H
#define REGEXP_PREFILTER_CHAR_RANK_H

#include <cstdint>

uint8_t CharRank(char16_t c);

#endif
