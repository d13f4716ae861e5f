// A C++ host of regexp: compiles a pattern, matches lines, rewrites the
// matching ones with a template, and reports a pattern error.
#include <iostream>
#include <string_view>

#include "regexp.hpp"

int main() {
    regexp::Session session;
    regexp::Pattern address = session.compile(u"(\\w+)@(\\w+)\\.example");
    for (std::string_view line : {"write to ada@engine.example today", "no address here"}) {
        if (address.match(line))
            std::cout << address.replace(std::string_view("user \\1 at \\2")) << '\n';
        else
            std::cout << "no match: " << line << '\n';
    }
    try {
        session.compile(u"(unclosed");
    } catch (const regexp::Error &error) {
        std::cout << regexp::code_name(error.code()) << ": " << error.what() << '\n';
    }
}
