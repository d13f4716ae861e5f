// What the README quotes from elsewhere, so that it cannot drift: each of its
// tables of figures (a "workload" or "rank" column first) holds, cell for
// cell, the figures of the same row and column in docs/benchmarks.md; it names the
// machine that page was measured on; and the version it gives is the
// header's.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doc_pages.h"
#include "regexp.h"

namespace {

using docs::Describe;
using docs::Table;

std::string ReadText(const std::string &name) {
    std::ifstream file(std::string(REGEXP_SOURCE_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Readme, FiguresAreThoseOfTheBenchmarksPage) {
    const docs::Page readme = docs::ReadPageOrFail("README.md");
    const docs::Page benchmarks = docs::ReadPageOrFail("docs/benchmarks.md");
    int figures = 0;
    for (const Table &quoted : readme.tables) {
        if (quoted.header.empty() || (quoted.header[0] != "workload" && quoted.header[0] != "rank"))
            continue;
        for (const Table::Row &row : quoted.rows) {
            SCOPED_TRACE(Describe(row.place) + ": " + row.cells[0]);
            // The row of that workload (or rank) in a table of the page with every column quoted.
            const Table *source = nullptr;
            const Table::Row *measured = nullptr;
            for (const Table &table : benchmarks.tables) {
                bool hasColumns = std::all_of(quoted.header.begin(), quoted.header.end(), [&](const std::string &h) {
                    return std::find(table.header.begin(), table.header.end(), h) != table.header.end();
                });
                for (const Table::Row &candidate : table.rows)
                    if (hasColumns && !measured && candidate.cells[0] == row.cells[0])
                        source = &table, measured = &candidate;
            }
            ASSERT_TRUE(measured) << "no such workload in a table of docs/benchmarks.md with these columns";
            for (size_t column = 1; column < quoted.header.size(); ++column) {
                auto at = std::find(source->header.begin(), source->header.end(), quoted.header[column]);
                EXPECT_EQ(row.cells[column], measured->cells[at - source->header.begin()])
                    << quoted.header[column] << ", as measured at " << Describe(measured->place);
                ++figures;
            }
        }
    }
    EXPECT_GT(figures, 0) << "no figures in the README";

    const std::string page = ReadText("docs/benchmarks.md");
    const std::string cpuLine = "- CPU: ";
    size_t cpu = page.find(cpuLine);
    ASSERT_NE(cpu, std::string::npos);
    cpu += cpuLine.size();
    const std::string machine = page.substr(cpu, page.find('\n', cpu) - cpu);
    EXPECT_NE(ReadText("README.md").find("CPU: " + machine), std::string::npos)
        << "the README does not name the machine of the figures, " << machine;
}

TEST(Readme, NamesTheHeadersVersion) {
    EXPECT_NE(ReadText("README.md").find("This is version " REGEXP_VERSION_STRING ";"), std::string::npos);
}

}  // namespace
