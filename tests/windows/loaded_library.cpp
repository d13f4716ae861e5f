// Loading the library and resolving its exports by name; see loaded_library.h.
#include "loaded_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
using Module = HMODULE;
Module Open(const char *path) { return LoadLibraryA(path); }
void *Find(Module module, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(module, name));
}
#else
using Module = void *;
// RTLD_NOW makes a library with unresolvable function references fail here rather than at a later
// call; RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
Module Open(const char *path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void *Find(Module module, const char *name) { return dlsym(module, name); }
#endif

// Resolves name into slot; appends the name to missing when it is absent.
template <typename Function>
void Resolve(Module module, const char *name, Function &slot, std::string &missing) {
    void *address = Find(module, name);
    // Two absent names give "RE_Init, RE_Close": the separator goes in only once missing holds
    // something.
    if (!address)
        missing += std::string(missing.empty() ? "" : ", ") + name;
    slot = reinterpret_cast<Function>(address);
}

}  // namespace

std::string LoadedLibrary::Load(const char *path) {
    Module module = Open(path);
    // Returns before any slot is written, so the table keeps its earlier pointers.
    if (!module)
        return std::string("cannot load ") + path;
    std::string missing;
// For Init this looks up "RE_Init" and fills the member Init, whose declared type Resolve deduces
// for the cast.
#define REGEXP_RESOLVE(name) Resolve(module, "RE_" #name, name, missing);
    REGEXP_EXPORTS(REGEXP_RESOLVE)
#undef REGEXP_RESOLVE
#define REGEXP_RESOLVE_EXTENSION(name) Resolve(module, "REX_" #name, rex.name, missing);
    REGEXP_EXTENSIONS(REGEXP_RESOLVE_EXTENSION)
#undef REGEXP_RESOLVE_EXTENSION
    return missing.empty() ? "" : "missing exports: " + missing;
}
