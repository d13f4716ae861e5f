// Building the record of a comparison mode; see comparison_mode.h.
#include "match/comparison_mode.h"

#include "program/required_char.h"
#include "util/case_fold.h"
#include "util/wstr.h"

// Builds one mode's record and then tells from it whether a text can hold a match at all. The
// parts are made in the order they depend on each other: the fold, the finder that reads it, the
// required characters, the DFA, and last the screen, whose choice weighs the others. The
// generation is zeroed on entry and set at the very end, so a build that raises midway leaves a
// record that IsCurrent rejects.
void CComparisonMode::Build(const CProgram &program, const CPrefixLiterals *prefixes, bool ignoreCase) {
    m_generation = 0;
    m_ignoreCase = ignoreCase;
    m_hasDfa = false;
    m_hasInner = false;
    if (ignoreCase)
        m_folded.Build(program);
    m_finderRanges.Clear();
    m_finder.Plan(program, Folded(), prefixes, m_finderRanges);
    m_requiredCount = 0;
    const int32_t required = FindRequiredChar(program);
    if (required != kNoRequiredChar && !ignoreCase) {
        m_required[0] = char16_t(required);
        m_requiredCount = 1;
    } else if (required != kNoRequiredChar) {
        CCaseFold::Preimage preimage = caseFold.PreimageOf(char16_t(required));
        // With three or more characters folding alike the count stays 0, so this mode screens
        // nothing; a letter with just its two cases gives 2.
        if (preimage.count <= 2) {
            m_required[0] = preimage.chars[0];
            m_required[1] = preimage.chars[1];
            m_requiredCount = preimage.count;
        }
    }
    m_hasDfa = m_dfa.Build(program, Folded());
    m_hasInner = !ignoreCase && m_hasDfa && !m_finder.SeeksRareChars() && m_inner.Plan(program);
    // A search from the inner literal finds its absence at once, and so does
    // a finder that seeks the required character; else a required literal
    // screens exact runs better than a character.
    m_screens =
        m_requiredCount > 0 && !m_hasInner && !(m_requiredCount == 1 && m_finder.SeeksChar(m_required[0]));
    m_screensByLiteral = false;
    if (m_screens && !ignoreCase) {
        // Index 0 means no literal was found, and the character screen then stays in force.
        if (const uint32_t literal = FindRequiredLiteral(program)) {
            const LiteralRef ref = {program.Literal(program[literal].alt), program[literal].arg};
            m_screenLiteral.Build(&ref, 1, false);
            m_screensByLiteral = true;
        }
    }
    m_generation = caseFold.Generation();
}

bool CComparisonMode::IsCurrent() const {
    return m_generation != 0 && (!m_ignoreCase || m_generation == caseFold.Generation());
}

bool CComparisonMode::MayHoldMatch(const char16_t *text, size_t length) const {
    if (!m_screens)
        return true;
    if (m_screensByLiteral)
        return m_screenLiteral.Find(text, 0, length, nullptr) != CLiteralSearcher::kNotFound;
    const char16_t *end = text + length;
    // One hit is enough: of two characters that fold alike, both must be missing before the text
    // is refused.
    for (uint32_t i = 0; i < m_requiredCount; ++i)
        if (WStrFind(text, end, m_required[i]) != end)
            return true;
    return false;
}
