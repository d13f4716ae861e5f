// Set-up and tear-down exports: RE_Init (with its embedded RE_Close),
// RE_Close, RE_GetLastError and RE_SetOptions. Tested in tests/frame.
#include "api/char_classes.h"
#include "api/frame.h"
#include "util/case_fold.h"

extern "C" {

RE_API REE_RETCODE RE_CALL RE_Close(void) {
    return RunFramed("Function RE_Close entered", [] {
        RestoreDefaultClasses();
        caseFold.Release();
        callbacks = RE_CALLBACKS{};
        return REE_OK;
    });
}

RE_API REE_RETCODE RE_CALL RE_Init(const RE_CALLBACKS *table) {
    if (!table)
        return REE_NULLARG;
    if (!HasRequiredCallbacks(*table))
        return REE_BADPARAM;
    // The embedded close releases replaced classes through the new table.
    callbacks = *table;
    RE_Close();
    callbacks = *table;
    return RunFramed("Function RE_Init entered", [] { return REE_OK; });
}

RE_API REE_RETCODE RE_CALL RE_GetLastError(void) {
    return LastError();
}

RE_API uint32_t RE_CALL RE_SetOptions(uint32_t newOptions) {
    uint32_t previous = options;
    options = newOptions;
    return previous;
}

}  // extern "C"
