// md_to_man: writes the manual page regexp-grep.1 from the tool's manual,
// README.md, at build time. It knows the Markdown that the manual uses:
// '#' (the title), '##' and '###' headings, paragraphs, '- ' lists, code
// blocks indented by four spaces, two-column tables, `code` and
// [links](target) (shown as their text).
//   md_to_man README.md regexp-grep.1 VERSION
// Tested by tests/tool (the page holds every option of the manual).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Text as roff reads it: a backslash printed as one, no control character at a line's start.
std::string Escape(const std::string &text, bool code) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-' && code) out += "\\-";
        else out += c;
    }
    return out;
}

std::string StartOfLine(std::string line) {
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line.insert(0, "\\&");
    return line;
}

// Inline Markdown: `code` in bold, [text](target) as its text, \| as |.
std::string Inline(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '`') {
            std::size_t end = text.find('`', i + 1);
            if (end == std::string::npos) end = text.size();
            out += "\\fB" + Escape(text.substr(i + 1, end - i - 1), true) + "\\fR";
            i = end;
        } else if (c == '[' && text.find("](", i) != std::string::npos) {
            std::size_t middle = text.find("](", i), end = text.find(')', middle);
            out += Inline(text.substr(i + 1, middle - i - 1));
            i = end == std::string::npos ? text.size() : end;
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '|') {
            out += '|';
            ++i;
        } else {
            out += Escape(std::string(1, c), false);
        }
    }
    return out;
}

// The cells of a table row "| a | b |", split at bars that are not escaped.
std::vector<std::string> Cells(const std::string &row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += "\\|";
            ++i;
        } else if (row[i] == '|') {
            std::size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

bool StartsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: md_to_man README.md PAGE.1 VERSION\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (!in.eof() || lines.empty()) {
        std::cerr << "md_to_man: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::ostringstream page;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string &line = lines[i];
        if (StartsWith(line, "# ")) {
            std::string name = line.substr(2, line.find('(') - 2);
            std::string upper;
            for (char c : name) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            page << ".TH \"" << upper << "\" \"1\" \"\" \"regexp " << argv[3] << "\" \"User Commands\"\n";
            ++i;
        } else if (StartsWith(line, "## ") || StartsWith(line, "### ")) {
            bool sub = StartsWith(line, "### ");
            page << (sub ? ".SS \"" : ".SH \"") << line.substr(sub ? 4 : 3) << "\"\n";
            ++i;
        } else if (StartsWith(line, "    ")) {
            page << ".PP\n.RS\n.nf\n";
            for (; i < lines.size() && (StartsWith(lines[i], "    ") || lines[i].empty()); ++i) {
                if (lines[i].empty() && (i + 1 == lines.size() || !StartsWith(lines[i + 1], "    "))) break;
                page << StartOfLine(Escape(lines[i].substr(std::min<std::size_t>(4, lines[i].size())), false)) << "\n";
            }
            page << ".fi\n.RE\n";
        } else if (StartsWith(line, "|")) {
            for (std::size_t row = 0; i < lines.size() && StartsWith(lines[i], "|"); ++i, ++row) {
                if (row < 2) continue;  // the header and the rule below it
                std::vector<std::string> cells = Cells(lines[i]);
                page << ".TP\n" << StartOfLine(Inline(cells.size() > 0 ? cells[0] : "")) << "\n"
                     << StartOfLine(Inline(cells.size() > 1 ? cells[1] : "")) << "\n";
            }
        } else if (StartsWith(line, "- ")) {
            std::string item = line.substr(2);
            for (++i; i < lines.size() && StartsWith(lines[i], "  ") && !StartsWith(lines[i], "    "); ++i)
                item += " " + lines[i].substr(2);
            page << ".IP \\(bu 2\n" << StartOfLine(Inline(item)) << "\n";
        } else if (line.empty()) {
            ++i;
        } else {
            page << ".PP\n";
            for (; i < lines.size() && !lines[i].empty() && !StartsWith(lines[i], "#") && !StartsWith(lines[i], "|") &&
                   !StartsWith(lines[i], "- ") && !StartsWith(lines[i], "    ");
                 ++i)
                page << StartOfLine(Inline(lines[i])) << "\n";
        }
    }
    std::ofstream out(argv[2]);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << "md_to_man: cannot write " << argv[2] << "\n";
        return 2;
    }
    return 0;
}
