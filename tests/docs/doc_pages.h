// Reading the documentation pages as test data: the tables, the fenced blocks
// and the hidden setup notes of a Markdown page, and the notation of their
// cells (a code span is a string, (empty) the empty string, control pictures
// such as U+240A stand for control characters, \| in a table is a bar).
// Anything that does not follow the notation is reported, never skipped.
#ifndef REGEXP_TESTS_DOCS_DOC_PAGES_H
#define REGEXP_TESTS_DOCS_DOC_PAGES_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace docs {

// Where something stands: the page's path from the project root and the
// 1-based line, for failure messages.
struct Place {
    std::string page;
    int line = 0;
};
std::string Describe(const Place &place);

// A table: its header cells and its rows of cells, each row with its place.
// setups holds the "<!-- setup: ... -->" notes written since the previous
// table or block.
struct Table {
    Place place;
    std::vector<std::string> setups;
    std::vector<std::string> header;
    struct Row {
        Place place;
        std::vector<std::string> cells;
    };
    std::vector<Row> rows;
};

// A fenced block with the "<!-- name: argument -->" note in front of it,
// for the notes dump, example, input, output, recipe and run. text is the block's lines,
// each ending with a line feed.
struct Block {
    Place place;
    std::vector<std::string> setups;
    std::string note;
    std::string argument;
    std::string text;
};

struct Page {
    std::vector<Table> tables;
    std::vector<Block> blocks;
};

// Reads a page, named by its path from the project root ("docs/api.md");
// problems with the page's form go to errors.
Page ReadPage(const std::string &name, std::vector<std::string> &errors);
// The same, each problem a failure of the running test.
Page ReadPageOrFail(const std::string &name);

// The string of a cell: a code span or (empty), in UTF-16 with control
// pictures replaced; nullopt when the cell is neither.
std::optional<std::u16string> CellString(std::string_view cell);

// UTF-8 to UTF-16 (the pages are UTF-8), with U+2401 to U+241F replaced by
// the control characters 1 to 31 they picture.
std::u16string FromPage(std::string_view utf8);

}  // namespace docs

#endif
