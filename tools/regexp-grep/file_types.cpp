// FileTypes: the table, sorted by name; each type's globs are matched
// against a file's name alone.
#include "file_types.hpp"

#include <stdexcept>

namespace grep {

namespace {

struct TypeRow {
    const char *name;
    std::vector<const char *> globs;
};

// Built on the first call and kept until the program ends, so pointers to its rows stay valid.
// List prints the rows in this order, so a new type belongs at its place by name; the lookup in
// the constructor does not depend on the order.
const std::vector<TypeRow> &Table() {
    static const std::vector<TypeRow> table = {
        {"asm", {"*.asm", "*.s", "*.S"}},
        {"c", {"*.c", "*.h"}},
        {"cmake", {"CMakeLists.txt", "*.cmake"}},
        {"cpp", {"*.cpp", "*.cc", "*.cxx", "*.c++", "*.hpp", "*.hh", "*.hxx", "*.h++", "*.h", "*.inl", "*.ipp"}},
        {"cs", {"*.cs", "*.csx"}},
        {"css", {"*.css", "*.scss", "*.sass", "*.less"}},
        {"csv", {"*.csv", "*.tsv"}},
        {"diff", {"*.diff", "*.patch"}},
        {"docker", {"Dockerfile", "Dockerfile.*", "*.dockerfile"}},
        {"go", {"*.go"}},
        {"haskell", {"*.hs", "*.lhs"}},
        {"html", {"*.html", "*.htm", "*.xhtml"}},
        {"java", {"*.java"}},
        {"js", {"*.js", "*.mjs", "*.cjs", "*.jsx"}},
        {"json", {"*.json", "*.jsonl"}},
        {"kotlin", {"*.kt", "*.kts"}},
        {"lisp", {"*.lisp", "*.lsp", "*.el", "*.clj", "*.cljs", "*.scm"}},
        {"log", {"*.log"}},
        {"lua", {"*.lua"}},
        {"make", {"Makefile", "makefile", "GNUmakefile", "*.mk", "*.mak"}},
        {"md", {"*.md", "*.markdown"}},
        {"ocaml", {"*.ml", "*.mli"}},
        {"perl", {"*.pl", "*.pm", "*.t"}},
        {"php", {"*.php"}},
        {"py", {"*.py", "*.pyi", "*.pyw"}},
        {"r", {"*.R", "*.r", "*.Rmd"}},
        {"ruby", {"*.rb", "*.gemspec", "Gemfile", "Rakefile"}},
        {"rust", {"*.rs"}},
        {"scala", {"*.scala", "*.sc"}},
        {"sh", {"*.sh", "*.bash", "*.zsh", "*.ksh", ".bashrc", ".bash_profile", ".profile", ".zshrc"}},
        {"sql", {"*.sql"}},
        {"swift", {"*.swift"}},
        {"tex", {"*.tex", "*.sty", "*.cls", "*.bib"}},
        {"toml", {"*.toml"}},
        {"ts", {"*.ts", "*.tsx", "*.mts", "*.cts"}},
        {"txt", {"*.txt"}},
        {"xml", {"*.xml", "*.xsd", "*.xsl", "*.xslt", "*.svg"}},
        {"yaml", {"*.yaml", "*.yml"}},
    };
    return table;
}

}  // namespace

// Compiles the globs of each chosen type once, so that Match only has to run them. A name missing
// from the table throws, and no FileTypes object comes into being.
FileTypes::FileTypes(const std::vector<TypeChoice> &choices) {
    for (const TypeChoice &choice : choices) {
        const TypeRow *row = nullptr;
        // The comparison is exact, case included. The loop runs on after a hit, which is harmless
        // as long as each name has one row; with two, the later would win.
        for (const TypeRow &candidate : Table())
            if (choice.name == candidate.name) row = &candidate;
        if (!row) throw std::invalid_argument("unknown file type '" + choice.name + "' (--type-list lists them)");
        Choice compiled{{}, choice.wanted};
        for (const char *glob : row->globs) compiled.globs.emplace_back(glob, Glob::Mode::Name);
        // The command-line order is kept, and a type named twice is stored twice, because Match
        // lets the position decide.
        m_choices.push_back(std::move(compiled));
        m_anyWanted |= choice.wanted;
    }
}

// Goes from the last choice to the first, so the first hit is the latest choice that applies. With
// -t cpp -T c, "a.h" fits both types and is ignored through c, "a.cpp" fits only cpp and is kept,
// and "a.py" fits neither and is ignored because a type was wanted.
Verdict FileTypes::Match(std::string_view fileName) const {
    for (auto choice = m_choices.rbegin(); choice != m_choices.rend(); ++choice)
        for (const Glob &glob : choice->globs)
            if (glob.Matches(fileName)) return choice->wanted ? Verdict::Keep : Verdict::Ignore;
    // With only -T choices, or none at all, a file that fits no glob gets None: the types have no
    // say about it.
    return m_anyWanted ? Verdict::Ignore : Verdict::None;
}

std::string FileTypes::List() {
    std::string list;
    for (const TypeRow &row : Table()) {
        list.append(row.name).append(":");
        // The first glob follows a space and the others a comma, as in "c: *.c, *.h".
        for (std::size_t i = 0; i < row.globs.size(); ++i) list.append(i ? ", " : " ").append(row.globs[i]);
        list.push_back('\n');
    }
    return list;
}

}  // namespace grep
