// The links between the documentation pages and from the README: every
// relative link names a file or folder that exists and, after '#', a heading
// of that file (as GitHub derives anchors from headings).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kRoot = REGEXP_SOURCE_DIR;

// GitHub's anchor of a heading: lower case, punctuation other than '-' and
// '_' dropped, spaces as '-'.
std::string Anchor(const std::string &heading) {
    std::string anchor;
    // The bytes are taken as unsigned because isalnum and tolower do not accept negative values.
    // Bytes from 0x80 on belong to UTF-8 letters and are kept. "Codes & `REE_OK`" becomes
    // "codes--ree_ok": both spaces stay although the '&' between them goes.
    for (unsigned char c : heading) {
        if (c == ' ')
            anchor += '-';
        else if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
            anchor += static_cast<char>(std::tolower(c));
    }
    return anchor;
}

bool ReadLines(const std::string &path, std::vector<std::string> &lines) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // Reading to the end sets eof, even for an empty file; a file that did not open has only the
    // fail bit and gives false.
    return static_cast<bool>(file.eof());
}

std::set<std::string> Anchors(const std::vector<std::string> &lines) {
    std::set<std::string> anchors;
    bool inBlock = false;
    for (const std::string &line : lines) {
        // A fence switches the state, so '#' lines inside code blocks are not taken for headings.
        if (line.rfind("```", 0) == 0)
            inBlock = !inBlock;
        else if (!inBlock && line.rfind("#", 0) == 0)
            anchors.insert(Anchor(line.substr(line.find_first_not_of('#') + 1)));
    }
    return anchors;
}

TEST(DocLinks, NameExistingFilesAndHeadings) {
    // Group 1 is the path, possibly empty, and group 3 the anchor without its '#'.
    const std::regex link(R"(\]\(([^)#\s]*)(#([^)\s]+))?\))");
    for (std::string page : {"README.md", "docs/syntax.md", "docs/api.md", "docs/matching.md", "docs/cpp.md"}) {
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadLines(kRoot + "/" + page, lines)) << page;
        // Links are relative to the page's own folder: "docs/" for "docs/api.md", nothing for the
        // README.
        std::string folder = page.find('/') == std::string::npos ? "" : page.substr(0, page.rfind('/') + 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), link), end; m != end; ++m) {
                std::string target = (*m)[1], anchor = (*m)[3];
                if (target.find("://") != std::string::npos)
                    continue;
                SCOPED_TRACE(page + ":" + std::to_string(i + 1) + ": " + m->str());
                std::vector<std::string> targetLines;
                // A link such as "#limits" has no path and points into the page itself.
                std::string path = target.empty() ? page : folder + target;
                // A folder has no headings, so it is accepted only without an anchor.
                if (std::filesystem::is_directory(kRoot + "/" + path) && anchor.empty())
                    continue;
                if (!ReadLines(kRoot + "/" + path, targetLines)) {
                    ADD_FAILURE() << "no file " << path;
                    continue;
                }
                if (!anchor.empty()) {
                    EXPECT_EQ(Anchors(targetLines).count(anchor), 1u) << "no heading for #" << anchor;
                }
            }
        }
    }
}

}  // namespace
