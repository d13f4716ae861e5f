// The engines of the rebar-like comparison, in the order of its tables.
#include "counter.h"

// Joins the engines' factory functions into one table, where an entry has a short name, a title
// for reports and a factory that makes a fresh counter. Rows pick their engines by the short name,
// and a measurement calls the factory itself.
std::unique_ptr<Counter> MakeRegexpCounter();
std::unique_ptr<Counter> MakeRegexpCppCounter();
std::unique_ptr<Counter> MakePcre2InterpreterCounter();
std::unique_ptr<Counter> MakePcre2JitCounter();
std::unique_ptr<Counter> MakeRe2Counter();
std::unique_ptr<Counter> MakeRustCounter();
std::unique_ptr<Counter> MakeHyperscanCounter();
std::unique_ptr<Counter> MakeOnigurumaCounter();
std::unique_ptr<Counter> MakeBoostCounter();
std::unique_ptr<Counter> MakeStdRegexCounter();

const std::vector<CounterInfo>& Counters() {
    // Built on the first call and constant from then on, so the pointers to its entries that
    // results keep stay valid to the end of the run.
    static const std::vector<CounterInfo> counters = {
        {"regexp", "regexp", MakeRegexpCounter},
        {"regexp_cpp", "regexp, C++ find_all", MakeRegexpCppCounter},
        {"pcre2_interp", "PCRE2-16 interpreter", MakePcre2InterpreterCounter},
        {"pcre2_jit", "PCRE2-16 JIT", MakePcre2JitCounter},
        {"re2", "RE2", MakeRe2Counter},
        {"rust_regex", "Rust regex", MakeRustCounter},
        {"hyperscan", "Hyperscan", MakeHyperscanCounter},
        {"oniguruma", "Oniguruma", MakeOnigurumaCounter},
        {"boost", "Boost.Regex", MakeBoostCounter},
        {"std_regex", "std::wregex", MakeStdRegexCounter},
    };
    return counters;
}
