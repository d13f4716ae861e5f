// The list of engines of the suite and the peers' versions.
#include <cstdio>

#include "engine.h"

// Binds the engine factories, declared here by hand, to the names used in benchmarks and reports,
// and rewrites templates for the engines that want $N. The order of the list matters: the runner
// treats the first entry as this library.
std::unique_ptr<Engine> MakeRegexpEngine();
std::unique_ptr<Engine> MakePcre2Interpreter();
std::unique_ptr<Engine> MakePcre2Jit();
std::unique_ptr<Engine> MakeRe2();
std::unique_ptr<Engine> MakeStdRegex();
std::unique_ptr<Engine> MakeBoostRegex();
std::string Pcre2Version();
std::string BoostVersion();

const std::vector<EngineInfo>& Engines() {
    // Static because the runner keeps pointers to these entries until the benchmarks run.
    static const std::vector<EngineInfo> engines = {
        {"regexp", "regexp", MakeRegexpEngine},
        {"pcre2_interp", "PCRE2-16 interpreter", MakePcre2Interpreter},
        {"pcre2_jit", "PCRE2-16 JIT", MakePcre2Jit},
        {"re2", "RE2 (UTF-8)", MakeRe2},
        {"std_wregex", "std::wregex", MakeStdRegex},
        {"boost", "Boost.Regex (wchar_t)", MakeBoostRegex},
    };
    return engines;
}

std::vector<std::pair<std::string, std::string>> EngineVersions() {
    char compiler[64];
    std::snprintf(compiler, sizeof compiler, "GCC %d.%d.%d, libstdc++ %d", __GNUC__, __GNUC_MINOR__,
                  __GNUC_PATCHLEVEL__, __GLIBCXX__);
    return {{"pcre2", Pcre2Version()}, {"boost", BoostVersion()}, {"compiler", compiler}};
}

std::string DollarTemplate(const std::string& templ) {
    std::string out;
    for (std::size_t i = 0; i < templ.size(); ++i) {
        // Just the backslash is swapped; the digit is copied on the next pass. "\2-\1" becomes
        // "$2-$1", while "\0" or a final backslash stays as it is.
        bool reference = templ[i] == '\\' && i + 1 < templ.size() && templ[i + 1] >= '1' && templ[i + 1] <= '9';
        out += reference ? '$' : templ[i];
    }
    return out;
}
