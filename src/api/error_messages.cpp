// REX_ErrorMessage: the meaning of each result code as one line of English,
// for hosts that report a failure without capturing the log. A pure table:
// no frame, no state, safe before RE_Init and on any thread. The texts are
// checked, code by code, against the result-code table of docs/api.md
// (tests/docs); tests/match/extension_calls_test.cpp checks the call.
#include "regexp.h"

extern "C" RE_API const char *RE_CALL REX_ErrorMessage(REE_RETCODE code) {
    switch (code) {
    case REE_OK: return "success";
    case REE_MATCH: return "a match was found";
    case REE_NOMATCH: return "no match";
    case REE_NOMEMORY: return "out of memory, or the pattern passes a size limit of the library";
    case REE_NULLARG: return "a required pointer argument is null";
    case REE_BADPARAM:
        return "a bad argument: a missing required callback, a special-character list without 15 characters, "
               "a start past the end, an unknown flag or a negative count";
    case REE_INTERNAL: return "internal failure, or a callback threw an exception";
    case REE_EMPTYPATTERN: return "the pattern is empty";
    case REE_NULLCALLBACK: return "the library is not initialised (before RE_Init or after RE_Close)";
    case REE_SETEXCLUSIVE: return "an exclusive class (\\W, \\D, \\S, \\L, \\U) inside a set";
    case REE_BADRANGE:
        return "a range whose ends lie in different pages of 256 characters, or whose start is above its end";
    case REE_RANGEWITHSET: return "a class as an end of a range";
    case REE_PAREN: return "a missing or superfluous parenthesis";
    case REE_NOSETEND: return "the pattern ends inside a set";
    case REE_NOBRACE: return "bounds without their closing brace";
    case REE_BADDIGIT: return "bounds that do not begin with a digit";
    case REE_BADLIMIT: return "an upper bound of 0, below the lower bound, or above 65535";
    case REE_TRAILINGESCAPE: return "the pattern ends with the escape character";
    case REE_BADHEX: return "a hexadecimal escape without four hexadecimal digits";
    case REE_EMPTYATOM: return "a quantifier after an atom that can match the empty string";
    case REE_UNEXPECTED: return "a quantifier character where an atom must begin (missing escape?)";
    case REE_ILLEGAL: return "the pattern begins with a closing parenthesis";
    }
    return "unknown result code";
}
