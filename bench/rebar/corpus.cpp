// Reading the corpora from the machine's files (see corpus.h).
#include "corpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "regexp.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCorpusBytes = std::size_t{1} << 20;

// The entries of a folder, sorted by name (none when it cannot be read).
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    // With an error code passed in, a folder that cannot be opened gives an empty range instead of
    // an exception.
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) entries.push_back(entry.path());
    // The order in which a folder lists its entries is unspecified; without the sort, the bytes
    // kept below the size limit could differ between machines.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A regular file that is not a symbolic link (GPL is a link to GPL-3).
bool PlainFile(const fs::path& path) {
    std::error_code ignored;
    // is_regular_file follows links, so a link to a regular file would pass it; the link test has
    // to be made separately.
    return !fs::is_symlink(path, ignored) && fs::is_regular_file(path, ignored);
}

// The plain files of the folder whose names end with `suffix`.
std::vector<fs::path> Files(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> files;
    for (const fs::path& path : Entries(folder)) {
        const std::string name = path.filename().string();
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the suffix. An empty suffix accepts every name.
        bool named = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (named && PlainFile(path)) files.push_back(path);
    }
    return files;
}

// Every /usr/share/doc/<package>/copyright, sorted by package.
std::vector<fs::path> CopyrightFiles() {
    std::vector<fs::path> files;
    for (const fs::path& package : Entries("/usr/share/doc"))
        if (PlainFile(package / "copyright")) files.push_back(package / "copyright");
    return files;
}

// The newest /usr/lib/python3.N folder ("" when there is none).
fs::path PythonFolder() {
    std::vector<std::pair<int, fs::path>> found;
    for (const fs::path& path : Entries("/usr/lib")) {
        int minor = 0;
        char rest = 0;
        std::error_code ignored;
        // The trailing %c catches anything after the number: "python3.11" converts one item and is
        // kept, "python3.11-x" converts two and is refused.
        if (std::sscanf(path.filename().c_str(), "python3.%d%c", &minor, &rest) == 1 && fs::is_directory(path, ignored))
            found.emplace_back(minor, path);
    }
    // Pairs compare by the number first, so 3.11 wins over 3.9, which an order by name would
    // reverse.
    return found.empty() ? fs::path() : std::max_element(found.begin(), found.end())->second;
}

// Works on single code units, so the length in UTF-16 stays the same: U+1F600, stored as D83D
// DE00, becomes two U+FFFD.
std::u16string Decoded(const std::string& bytes) {
    std::u16string text = regexp::to_utf16(bytes);
    for (char16_t& c : text)
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // an invalid byte, or half of a pair
    return text;
}

std::string Fingerprint(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// Joins whole files in the order given until the limit is reached, then cuts the result. A list
// that yields no bytes throws, so a corpus is never empty.
Corpus Read(std::string name, std::string sources, const std::vector<fs::path>& files) {
    std::string bytes;
    std::size_t read = 0;
    for (const fs::path& file : files) {
        // Tested before a file is opened, so the count holds only files that were read; the last
        // may take the text past the limit.
        if (bytes.size() >= kCorpusBytes) break;
        std::ifstream in(file, std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ++read;
    }
    if (bytes.empty()) throw std::runtime_error("no files for the corpus " + name + " (" + sources + ")");
    bytes.resize(std::min(bytes.size(), kCorpusBytes));
    // The cut at the limit may fall inside a line, or inside a UTF-8 character; going back to the
    // last line feed drops the torn end. A text without any line feed keeps the plain cut.
    std::size_t lastLine = bytes.rfind('\n');
    if (lastLine != std::string::npos) bytes.resize(lastLine + 1);
    Corpus corpus{std::move(name), std::move(sources), read, "", MakeText(Decoded(bytes))};
    // Taken from the converted text, not the raw bytes, so it covers the replaced characters as
    // the engines read them.
    corpus.fingerprint = Fingerprint(corpus.text.utf8);
    return corpus;
}

Corpus Build(const std::string& name) {
    if (name == "prose") {
        std::vector<fs::path> files = Files("/usr/share/common-licenses", "");
        std::vector<fs::path> copyrights = CopyrightFiles();
        files.insert(files.end(), copyrights.begin(), copyrights.end());
        return Read(name, "/usr/share/common-licenses/*, then /usr/share/doc/*/copyright", files);
    }
    if (name == "python") {
        fs::path folder = PythonFolder();
        // Without a Python folder the list is empty, and Read throws its "no files" error.
        return Read(name, folder.string() + "/*.py", folder.empty() ? std::vector<fs::path>() : Files(folder, ".py"));
    }
    throw std::runtime_error("no corpus named " + name);
}

}  // namespace

const Corpus& FindCorpus(const std::string& name) {
    // Map nodes do not move, so a reference handed out earlier stays valid when another corpus is
    // added. When Build throws, nothing is stored and the next call tries again.
    static std::map<std::string, Corpus> corpora;
    auto found = corpora.find(name);
    if (found == corpora.end()) found = corpora.emplace(name, Build(name)).first;
    return found->second;
}

// The copies follow each other with nothing between them. `times` must not be negative, as the
// cast would turn it into a huge size to reserve.
Text Repeated(const Text& text, int times) {
    std::u16string out;
    out.reserve(text.utf16.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += text.utf16;
    return MakeText(std::move(out));
}

// A count beyond the end gives the whole text.
Text Prefix(const Text& text, std::size_t chars) { return MakeText(text.utf16.substr(0, chars)); }
