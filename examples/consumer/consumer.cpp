// A C++ host of regexp: compiles a pattern, rewrites a matching text with a
// template, and reports a pattern error. Shown in README.md.
#include <iostream>
#include "regexp.hpp"

int main() {
    regexp::Session session;  // RE_Init with ready callbacks; RE_Close at the end
    regexp::Pattern address = session.compile(u"(\\w+)@(\\w+)\\.example");
    if (address.match(std::string_view("write to ada@engine.example today")))
        std::cout << address.replace(std::string_view("user \\1 at \\2")) << '\n';  // user ada at engine
    try {
        session.compile(u"(unclosed");
    } catch (const regexp::Error &error) {
        std::cout << regexp::code_name(error.code()) << ": " << error.what() << '\n';  // REE_PAREN: Missing ')'
    }
}
