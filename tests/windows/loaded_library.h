// The library as a host loads it at run time: LoadLibrary and GetProcAddress
// on Windows, dlopen and dlsym elsewhere. Every export is resolved by its
// plain name into a pointer of the header's own type, so a call through the
// table uses the calling convention that the header declares.
#ifndef REGEXP_TESTS_WINDOWS_LOADED_LIBRARY_H
#define REGEXP_TESTS_WINDOWS_LOADED_LIBRARY_H

#include <string>

#include "regexp.h"

// X(Name) for each of the fourteen exports RE_Name.
#define REGEXP_EXPORTS(X)                                                                  \
    X(Init) X(Close) X(GetLastError) X(SetOptions) X(SetSpecialChars) X(SetWordChars)      \
    X(SetDigitChars) X(SetLowercaseChars) X(SetUppercaseChars) X(NewPattern)              \
    X(DeletePattern) X(Match) X(Replace) X(FreeReplacement)

// X(Name) for the extension calls REX_Name that the cases use.
#define REGEXP_EXTENSIONS(X) X(Match) X(NewMatchData) X(DeleteMatchData) X(MatchInto)

struct LoadedLibrary {
#define REGEXP_EXPORT_POINTER(name) decltype(&RE_##name) name = nullptr;
    REGEXP_EXPORTS(REGEXP_EXPORT_POINTER)
#undef REGEXP_EXPORT_POINTER
    struct Extensions {
#define REGEXP_EXTENSION_POINTER(name) decltype(&REX_##name) name = nullptr;
        REGEXP_EXTENSIONS(REGEXP_EXTENSION_POINTER)
#undef REGEXP_EXTENSION_POINTER
    } rex;

    // Loads the library at path and resolves every export. Returns "" on
    // success, otherwise what could not be loaded or resolved.
    std::string Load(const char *path);
};

#endif
