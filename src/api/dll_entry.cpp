// Entry point of regexp.dll. Loading the library needs no set-up: the
// default classes and special characters are static data. The entry point
// only turns off the thread attach and detach notifications, which the
// library has no use for, and never refuses to load.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(instance);
    return TRUE;
}
