// The rows of the comparison (see rows.h). The phrases and words are chosen
// from each corpus: the phrase matches a few times, the alternations
// thousands of times; sets spell out their members and '-', so that every
// engine reads the pattern alike.
#include "rows.h"

#include "fixtures.h"

namespace {

// Builds the table of searches once and hands it out by reference. Build walks kCorpora and gives
// both corpora the same workloads through Rebar, which fixes the section and the engine list, and
// Make, which sets the fields; it then adds two rows for the prose alone. What differs from Make's
// defaults is changed on the finished row. The rows are measured in the order they are added, and
// the first engine listed that succeeds supplies the count for the others.
constexpr std::uint64_t kLargeWordsSeed = 1234;
// The name and title of the words_100000 row spell out this number, and the title also the text
// length below, so they must change together.
constexpr int kLargeWords = 100000;
constexpr std::size_t kLargeTextChars = 10000;

// The eight engines that every rebar row compares.
const std::vector<std::string> kRebarEngines = {"regexp", "pcre2_interp", "pcre2_jit", "re2",
                                                "rust_regex", "hyperscan", "oniguruma", "boost"};

struct CorpusWords {
    const char* name;
    const char* phrase;
    const char* fiveWords;
    const char* fiftyWords;
    const char* wordBefore;  // a word, white space, then this literal
};

// The words go into the patterns as they are, so they must hold no regex metacharacters. Covered
// stands before Cover, so an engine that tries alternatives in order takes the longer word where
// both fit.
const CorpusWords kCorpora[] = {
    {"prose", "without warranty of any kind", "license|software|copyright|warranty|distribute",
     "Lesser|OTHERWISE|along|Covered|modifications|works|materials|POSSIBILITY|those|their|promote|whether|"
     "right|ACTION|Cover|GOODS|endorse|author|provision|domain|reasonable|liability|person|control|where|"
     "Franklin|making|particular|holder|third|unless|CLAIM|termination|readable|change|prominent|unlimited|"
     "below|receive|example|respect|system|Collective|restrictions|whose|licensor|patent|notice|source|binary",
     "Foundation"},
    {"python", "raise NotImplementedError", "yield|lambda|assert|raise|while",
     "message|strings|command|compile|negative|warnings|binary|socket|KeyError|point|raised|strict|property|"
     "level|build|available|compute|fallback|finally|buffering|container|support|convert|these|codecs|"
     "__repr__|const|struct|types|above|extend|character|traceback|event|update|clamp|calls|divmod|months|"
     "isinstance|return|lambda|yield|assert|while|import|class|append|format|encoding",
     "import"},
};

// The fields one by one: GCC 12 warns falsely about a braced Row.
Row Make(std::string corpus, const std::string& workload, std::string section, std::string title,
         std::string pattern, Model model, std::vector<std::string> engines) {
    Row row;
    // Must come before corpus is moved from below, as its content can't be relied on after that.
    row.name = corpus + "/" + workload;
    row.section = std::move(section);
    row.title = std::move(title);
    row.corpus = std::move(corpus);
    // 0 stands for the whole corpus, which RowText then leaves uncut.
    row.chars = 0;
    row.search.pattern = std::move(pattern);
    row.search.ignoreCase = false;
    row.search.large = false;
    row.model = model;
    row.engines = std::move(engines);
    row.grows = true;
    return row;
}

Row Rebar(const CorpusWords& c, const std::string& workload, std::string title, std::string pattern,
          Model model = Model::Matches) {
    return Make(c.name, workload, "rebar", std::move(title), std::move(pattern), model, kRebarEngines);
}

std::vector<Row> Build() {
    std::vector<Row> rows;
    for (const CorpusWords& c : kCorpora) {
        const std::string phrase = c.phrase;
        // For the prose this gives \w+\s+Foundation, which matches "Software Foundation".
        const std::string wordBefore = std::string("\\w+\\s+") + c.wordBefore;
        rows.push_back(Rebar(c, "literal", "the phrase '" + phrase + "'", phrase));
        rows.push_back(Rebar(c, "literal_icase", "the same, Ignore Case", phrase));
        // Rebar has no parameter for this, so it is set on the row just added. The title's "the
        // same" relies on the literal row coming right before.
        rows.back().search.ignoreCase = true;
        rows.push_back(Rebar(c, "words_5", "5 words", c.fiveWords));
        rows.push_back(Rebar(c, "words_50", "50 words", c.fiftyWords));
        rows.push_back(Rebar(c, "word_before", "'" + wordBefore + "'", wordBefore));
        rows.push_back(Rebar(c, "suffix", "'[a-zA-Z]+ing'", "[a-zA-Z]+ing"));
        rows.push_back(Rebar(c, "dates", "dates '\\d{4}-\\d{2}-\\d{2}'", "\\d{4}-\\d{2}-\\d{2}"));
        rows.push_back(Rebar(c, "email", "e-mail addresses, three groups",
                             "([a-zA-Z0-9._%+\\-]+)@([a-zA-Z0-9.\\-]+)\\.([a-zA-Z]{2,})"));
        // Each line is searched as a text of its own, so ^ and $ meet its ends without a
        // multi-line option.
        rows.push_back(Rebar(c, "error_lines", "'^.*error.*$', one search per line", "^.*error.*$", Model::Lines));
        rows.push_back(Rebar(c, "assign_lines", "'(\\w+)=(\\d+)', one search per line", "(\\w+)=(\\d+)",
                             Model::Lines));
        rows.push_back(Rebar(c, "no_literal", "'[A-Z][a-z]+[A-Z][a-z]+', no literal to look for",
                             "[A-Z][a-z]+[A-Z][a-z]+"));
    }
    // regexp_cpp fits only rows that count matches, as its CountLines throws. Listed first, it
    // supplies the reference count here if it succeeds.
    rows.push_back(Make("prose", "find_all", "find_all", "'\\w{4,}' over the prose", "\\w{4,}", Model::Matches,
                        {"regexp_cpp", "regexp", "re2", "std_regex"}));
    Row words = Make("prose", "words_100000", "words", "an alternation of 100,000 words against 10,000 characters",
                     WordAlternation(kLargeWords, kLargeWordsSeed), Model::Matches, kRebarEngines);
    words.chars = kLargeTextChars;
    // Lets an engine raise its limits for the huge pattern; RE2 gets 1 GiB of max_mem.
    words.search.large = true;
    // Keeps main from measuring this row on the fourfold text.
    words.grows = false;
    rows.push_back(std::move(words));
    return rows;
}

}  // namespace

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = Build();
    return rows;
}
