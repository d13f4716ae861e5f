// The five setters of the syntax, RE_SetSpecialChars and
// RE_Set{Word,Digit,Lowercase,Uppercase}Chars, and the restoring of the
// default classes at RE_Close.
// Tested in tests/frame, and through later patterns in tests/compile.
#include "api/char_classes.h"

#include "api/frame.h"
#include "util/diagnostics.h"
#include "util/memory.h"
#include "util/wstr.h"

namespace {

// Makes replacement the class string, then releases the old one unless it is
// the built-in default.
void Replace(ClassString &cls, const char16_t *replacement) {
    ReplaceHeld(cls.current, replacement, [&cls](const char16_t *old) {
        if (old != cls.builtin)
            MemFree(const_cast<char16_t *>(old));
    });
}

void Restore(ClassString &cls) {
    Replace(cls, cls.builtin);
}

// The copy is made before the old string goes, so a failed copy keeps it.
tagREE_RETCODE Install(ClassString &cls, const char16_t *chars) {
    Replace(cls, MemStrDup(chars));
    return REE_OK;
}

template <typename Work>
REE_RETCODE SetClass(const char *trace, const RE_WCHAR *chars, Work work) {
    if (!chars)
        return REE_NULLARG;
    return RunFramed(trace, [&] { return work(AsChar16(chars)); });
}

}  // namespace

void RestoreDefaultClasses() {
    Restore(wordchars);
    Restore(digitchars);
    Restore(lowerchars);
    Restore(upperchars);
}

extern "C" {

RE_API REE_RETCODE RE_CALL RE_SetSpecialChars(const RE_WCHAR *chars) {
    return SetClass("Function RE_SetSpecialChars entered", chars, [](const char16_t *list) {
        if (WStrLen(list) != SC_COUNT)
            RaiseError(REE_BADPARAM, "Special character list is of wrong size!\n");
        WStrCopy(specialchars, list, SC_COUNT + 1);
        return REE_OK;
    });
}

RE_API REE_RETCODE RE_CALL RE_SetWordChars(const RE_WCHAR *chars) {
    return SetClass("Function RE_SetWordChars entered", chars,
                    [](const char16_t *s) { return Install(wordchars, s); });
}

RE_API REE_RETCODE RE_CALL RE_SetDigitChars(const RE_WCHAR *chars) {
    return SetClass("Function RE_SetDigitChars entered", chars,
                    [](const char16_t *s) { return Install(digitchars, s); });
}

RE_API REE_RETCODE RE_CALL RE_SetLowercaseChars(const RE_WCHAR *chars) {
    return SetClass("Function RE_SetLowercaseChars entered", chars,
                    [](const char16_t *s) { return Install(lowerchars, s); });
}

RE_API REE_RETCODE RE_CALL RE_SetUppercaseChars(const RE_WCHAR *chars) {
    return SetClass("Function RE_SetUppercaseChars entered", chars,
                    [](const char16_t *s) { return Install(upperchars, s); });
}

}  // extern "C"
