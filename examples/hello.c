/*
 * hello.c - the smallest complete host of the regexp library: installs its
 * callbacks, compiles '(a+)b', matches it against 'xaaab' and prints the
 * expansion of the template '<\1>', then releases everything and closes.
 * Errors are reported through the log callback; the exit status is 0 only
 * when every step worked.
 */
#include <stdio.h>
#include <stdlib.h>

#include "regexp.h"

static void RE_CALL Log(int level, REE_RETCODE code, const char *message) {
    if (level > RE_LOG_TRACE)
        fprintf(stderr, "regexp error %d: %s\n", (int)code, message);
}

static void *RE_CALL Allocate(size_t size) { return malloc(size); }

static void RE_CALL Release(void *block) { free(block); }

static void RE_CALL Reserved(void) {}

/* Case folding for Ignore Case: ASCII letters only. */
static uint32_t RE_CALL FoldCase(uint32_t ch) {
    return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch;
}

/* Prints a 16-bit string as UTF-8 (each code unit on its own). */
static void PrintText(const RE_WCHAR *text) {
    for (; *text; ++text) {
        unsigned c = (unsigned)*text & 0xFFFFu;
        if (c < 0x80) {
            putchar((int)c);
        } else if (c < 0x800) {
            putchar((int)(0xC0 | (c >> 6)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else {
            putchar((int)(0xE0 | (c >> 12)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
}

int main(void) {
    RE_CALLBACKS callbacks = {Log, Allocate, Release, Reserved, Reserved, Reserved, FoldCase, NULL};
    RE_PATTERN *pattern;
    RE_WCHAR *expansion = NULL;
    REE_RETCODE result;
    int expanded;

    if (RE_Init(&callbacks) != REE_OK)
        return 1;
    pattern = RE_NewPattern(RE_TEXT("(a+)b"));
    if (!pattern) {
        RE_Close();
        return 1;
    }
    result = RE_Match(pattern, RE_TEXT("xaaab"));
    printf("pattern (a+)b, text xaaab: %s\n",
           result == REE_MATCH ? "match" : result == REE_NOMATCH ? "no match" : "error");
    if (result == REE_MATCH)
        expansion = RE_Replace(pattern, RE_TEXT("<\\1>"));
    expanded = expansion != NULL;
    if (expanded) {
        printf("template <\\1> expands to ");
        PrintText(expansion);
        printf("\n");
    }
    RE_FreeReplacement(expansion);
    RE_DeletePattern(pattern);
    RE_Close();
    return expanded ? 0 : 1;
}
