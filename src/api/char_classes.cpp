// The special-character list, the class strings and the five setters
// RE_SetSpecialChars, RE_Set{Word,Digit,Lowercase,Uppercase}Chars.
// Tested in tests/frame, and through later patterns in tests/compile.
#include "api/char_classes.h"

#include "api/frame.h"
#include "util/diagnostics.h"
#include "util/memory.h"
#include "util/wstr.h"

char16_t specialchars[SC_COUNT + 1] = u"^$\\.[-]*+?(){}|";

namespace {

const char16_t defaultWord[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
const char16_t defaultDigit[] = u"0123456789";
const char16_t defaultLower[] = u"abcdefghijklmnopqrstuvwxyz";
const char16_t defaultUpper[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

const char16_t *wordchars = defaultWord;
const char16_t *digitchars = defaultDigit;
const char16_t *lowerchars = defaultLower;
const char16_t *upperchars = defaultUpper;

namespace {

// One configurable class: its current string and its built-in default.
struct CharClass {
    const char16_t *&current;
    const char16_t *const builtin;
};

// In the order in which RE_Close restores them.
CharClass wordClass = {wordchars, defaultWord};
CharClass digitClass = {digitchars, defaultDigit};
CharClass lowerClass = {lowerchars, defaultLower};
CharClass upperClass = {upperchars, defaultUpper};

// Makes replacement the class string, then releases the old one unless it is
// the built-in default. The class lets go of the old string first, so that a
// host free that throws leaves no class pointing at a released block.
void Replace(CharClass &cls, const char16_t *replacement) {
    const char16_t *old = cls.current;
    cls.current = replacement;
    if (old != cls.builtin)
        MemFree(const_cast<char16_t *>(old));
}

void Restore(CharClass &cls) {
    Replace(cls, cls.builtin);
}

// The copy is made before the old string goes, so a failed copy keeps it.
tagREE_RETCODE Install(CharClass &cls, const char16_t *chars) {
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
    Restore(wordClass);
    Restore(digitClass);
    Restore(lowerClass);
    Restore(upperClass);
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
                    [](const char16_t *s) { return Install(wordClass, s); });
}

RE_API REE_RETCODE RE_CALL RE_SetDigitChars(const RE_WCHAR *chars) {
    return SetClass("Function RE_SetDigitChars entered", chars,
                    [](const char16_t *s) { return Install(digitClass, s); });
}

RE_API REE_RETCODE RE_CALL RE_SetLowercaseChars(const RE_WCHAR *chars) {
    return SetClass("Function RE_SetLowercaseChars entered", chars,
                    [](const char16_t *s) { return Install(lowerClass, s); });
}

RE_API REE_RETCODE RE_CALL RE_SetUppercaseChars(const RE_WCHAR *chars) {
    return SetClass("Function RE_SetUppercaseChars entered", chars,
                    [](const char16_t *s) { return Install(upperClass, s); });
}

}  // extern "C"
