/*
 * A C host of regexp, built with pkg-config:
 *   cc consumer.c $(pkg-config --cflags --libs regexp)
 * Prints the version of the header, installs its callbacks, compiles a
 * pattern, matches a text, expands a template and releases everything
 * before RE_Close.
 */
#include <stdio.h>
#include <stdlib.h>

#include "regexp.h"

static void *RE_CALL host_malloc(size_t size) { return malloc(size); }
static void RE_CALL host_free(void *block) { free(block); }
static void RE_CALL host_reserved(void) {}
static uint32_t RE_CALL host_foldcase(uint32_t ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; }

/* Prints a replacement that holds ASCII only. */
static void print_ascii(const RE_WCHAR *text) {
    for (; *text; ++text) putchar(*text < 0x80 ? (int)*text : '?');
    putchar('\n');
}

int main(void) {
    printf("regexp %s\n", REGEXP_VERSION_STRING);
    RE_CALLBACKS callbacks = {0};
    callbacks.malloc = host_malloc;
    callbacks.free = host_free;
    callbacks.reserved1 = callbacks.reserved2 = callbacks.reserved3 = host_reserved;
    callbacks.foldcase = host_foldcase;
    if (RE_Init(&callbacks) != REE_OK) return 1;

    RE_PATTERN *pattern = RE_NewPattern(RE_TEXT("(a+)b"));
    if (!pattern) {
        fprintf(stderr, "pattern error %d\n", (int)RE_GetLastError());
        return 1;
    }
    if (RE_Match(pattern, RE_TEXT("xaaab")) == REE_MATCH) {
        RE_WCHAR *result = RE_Replace(pattern, RE_TEXT("<\\1>"));
        if (result) print_ascii(result); /* <aaa> */
        RE_FreeReplacement(result);
    }
    RE_DeletePattern(pattern);
    return RE_Close() == REE_OK ? 0 : 1;
}
