// Markdown reading for the documentation tests; see doc_pages.h.
#include "doc_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "regexp_utf8.hpp"

namespace docs {

namespace {

// Strips spaces only, so a tab or carriage return stays. The result is a view into the caller's
// characters and must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr clamps the length, so a line shorter than the prefix compares unequal instead of
    // throwing.
    return s.substr(0, prefix.size()) == prefix;
}

// The cells of a table row: split at bars that no backslash escapes, then
// every \| becomes a bar, as GitHub's tables do.
std::vector<std::string> SplitRow(std::string_view line) {
    line = Trim(line);
    if (StartsWith(line, "|"))
        line.remove_prefix(1);
    // The closing bar goes too, or "| a | b |" would yield a third, empty cell; an escaped bar at
    // the end belongs to the last cell and stays.
    if (!line.empty() && line.back() == '|' && (line.size() < 2 || line[line.size() - 2] != '\\'))
        line.remove_suffix(1);
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 0; i < line.size(); ++i) {
        // Only a backslash right before a bar is consumed; the one in \d reaches the cell
        // unchanged.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (line[i] == '|') {
            // emplace_back copies the trimmed view into a new string before clear() empties the
            // buffer it points into.
            cells.emplace_back(Trim(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    // The last cell has no bar after it to trigger the push, so even an empty line gives one cell
    // and cells[0] exists for every row.
    cells.emplace_back(Trim(cell));
    return cells;
}

// "<!-- name: argument -->" -> name and argument.
bool ReadNote(std::string_view line, std::string &name, std::string &argument) {
    constexpr std::string_view open = "<!-- ", close = " -->";
    // The length test keeps the two markers from sharing a space: "<!-- -->" has 8 characters,
    // under the 5 + 4 needed, though it both starts and ends correctly.
    if (!StartsWith(line, open) || line.size() < open.size() + close.size() ||
        line.substr(line.size() - close.size()) != close)
        return false;
    std::string_view body = line.substr(open.size(), line.size() - open.size() - close.size());
    // The first ": " divides the note, so an argument may itself contain a colon and space.
    size_t colon = body.find(": ");
    if (colon == std::string_view::npos)
        return false;
    name = body.substr(0, colon);
    argument = body.substr(colon + 2);
    return true;
}

}  // namespace

std::string Describe(const Place &place) {
    return place.page + ":" + std::to_string(place.line);
}

Page ReadPage(const std::string &name, std::vector<std::string> &errors) {
    Page page;
    std::ifstream file(std::string(REGEXP_SOURCE_DIR) + "/" + name);
    if (!file) {
        errors.push_back("cannot read " + name);
        return page;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);

    // Setup notes pile up here until a table or a block with a note takes them; a block without a
    // note leaves them waiting.
    std::vector<std::string> setups;
    std::string noteName, noteArgument;
    int noteLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        Place place{name, static_cast<int>(i + 1)};
        std::string n, a;
        if (ReadNote(line, n, a)) {
            if (n == "setup") {
                setups.push_back(a);
            } else if (n == "dump" || n == "example" || n == "input" || n == "output" || n == "recipe" || n == "run") {
                noteName = n, noteArgument = a, noteLine = place.line;
            } else {
                errors.push_back(Describe(place) + ": unknown note '" + n + "'");
            }
        } else if (StartsWith(line, "```")) {
            Block block{place, setups, noteName, noteArgument, {}};
            size_t end = i + 1;
            while (end < lines.size() && !StartsWith(lines[end], "```"))
                block.text += lines[end++] + "\n";
            // An unclosed block has swallowed the rest of the page, so the outer loop ends after
            // it.
            if (end == lines.size())
                errors.push_back(Describe(place) + ": unclosed block");
            if (!noteName.empty()) {
                if (noteLine != place.line - 1)
                    errors.push_back(Describe(place) + ": note not right before its block");
                page.blocks.push_back(block);
                setups.clear();
            }
            noteName.clear();
            // Resumes after the closing fence, which would otherwise open a new block. Lines
            // inside a block are thus never read as notes or tables, even when it has no note.
            i = end;
        } else if (StartsWith(line, "|") && i + 1 < lines.size() && StartsWith(lines[i + 1], "|---")) {
            Table table{place, setups, SplitRow(line), {}};
            setups.clear();
            // Skips the header and the |--- line beneath it.
            size_t row = i + 2;
            for (; row < lines.size() && StartsWith(lines[row], "|"); ++row) {
                Table::Row r{{name, static_cast<int>(row + 1)}, SplitRow(lines[row])};
                if (r.cells.size() != table.header.size())
                    errors.push_back(Describe(r.place) + ": " + std::to_string(r.cells.size()) +
                                     " cells under a header of " + std::to_string(table.header.size()));
                table.rows.push_back(std::move(r));
            }
            page.tables.push_back(std::move(table));
            // row is the first line past the table; stepping back one lets the loop's increment
            // land on it, so a note or fence there is still read.
            i = row - 1;
        }
    }
    if (!setups.empty())
        errors.push_back(name + ": setup note without a table or block after it");
    return page;
}

Page ReadPageOrFail(const std::string &name) {
    std::vector<std::string> errors;
    Page page = ReadPage(name, errors);
    // ADD_FAILURE does not stop the test, so every problem is listed and the page is still
    // returned.
    for (const std::string &error : errors)
        ADD_FAILURE() << error;
    return page;
}

std::u16string FromPage(std::string_view utf8) {
    std::u16string out;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        char16_t units[2];
        char16_t *written = units;
        // The return value advances past the bytes read, while written moves past the units
        // stored: one, or two for a surrogate pair.
        p += regexp::decode_utf8_char(p, end, written);
        // The control pictures stand for the control characters.
        if (written - units == 1 && units[0] >= 0x2401 && units[0] <= 0x241F)
            units[0] = static_cast<char16_t>(units[0] - 0x2400);
        out.append(units, static_cast<size_t>(written - units));
    }
    return out;
}

std::optional<std::u16string> CellString(std::string_view cell) {
    if (cell == "(empty)")
        return std::u16string();
    size_t fence = 0;
    while (fence < cell.size() && cell[fence] == '`')
        ++fence;
    // Requires at least one character between the fences; a cell of two backticks counts as a
    // fence of 2 and fails, since 2 is less than 5.
    if (fence == 0 || cell.size() < 2 * fence + 1)
        return std::nullopt;
    std::string_view close = cell.substr(0, fence);
    if (cell.substr(cell.size() - fence) != close)
        return std::nullopt;
    std::string_view body = cell.substr(fence, cell.size() - 2 * fence);
    // Rejects a cell such as `a` or `b`, which begins and ends with a backtick but holds two
    // spans.
    if (body.find(close) != std::string_view::npos)
        return std::nullopt;
    // A code span drops one space on each side when it has both.
    if (body.size() >= 2 && body.front() == ' ' && body.back() == ' ' &&
        body.find_first_not_of(' ') != std::string_view::npos)
        body = body.substr(1, body.size() - 2);
    return FromPage(body);
}

}  // namespace docs
