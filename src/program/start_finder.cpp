// Candidate starts of a search; see start_finder.h. The vector loops read
// 16 bytes at a time with unaligned loads, never past the text's length.
#include "program/start_finder.h"

#include <algorithm>
#include <cmath>

#include "prefilter/char_rank.h"
#include "util/case_fold.h"
#include "util/wstr.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adds to builder every character with which a match from the program's
// entry can begin, or under Ignore Case (folded not null) the fold of every
// such character; false when that can be any character, or none (the match
// may be empty).
bool GatherFirstChars(const CProgram &program, const CFoldedProgram *folded, CCharSetBuilder &builder,
                      bool &takesNul) {
    GrowArray<uint8_t> seen;
    uint8_t *seenAt = seen.Extend(program.Size());
    for (uint32_t i = 0; i < program.Size(); ++i)
        seenAt[i] = 0;
    // NUL is an ordinary character of a text given with its length; under
    // Ignore Case '\x0000' takes it alone, whatever it folds to.
    auto add = [&](char16_t c) {
        if (folded && c == 0)
            takesNul = true;
        else
            builder.Add(folded ? caseFold(c) : c);
    };
    GrowArray<uint32_t> todo;
    todo.Push(program.Entry());
    while (todo.Size() > 0) {
        uint32_t at = todo.Pop();
        if (seenAt[at])
            continue;
        seenAt[at] = 1;
        const Inst &inst = program[at];
        switch (inst.op) {
        case Op::Match:
        case Op::Any:
            return false;
        case Op::Char:
            add(char16_t(inst.arg));
            break;
        case Op::Lits:
            add(program.Literal(inst.alt)[0]);
            break;
        case Op::Set:
            if (folded)
                builder.AddSet(folded->Set(inst.alt), folded->Ranges());
            else
                builder.AddSet(program.Set(inst.alt), program.Ranges());
            break;
        case Op::NotSet:
            if (!folded) {
                builder.AddComplement(program.Set(inst.alt), program.Ranges());
                builder.Add(0);  // no set holds NUL
                break;
            }
            builder.AddComplement(folded->Set(inst.alt), folded->Ranges());
            // A character may fold to 0; the set's complement holds it then.
            if (!folded->Set(inst.alt).Contains(0, folded->Ranges()))
                builder.Add(0);
            break;
        case Op::Fork:
            todo.Push(inst.alt);
            todo.Push(inst.next);
            break;
        default:  // anchors and groups consume nothing
            todo.Push(inst.next);
            break;
        }
    }
    return true;
}

#if defined(__SSE2__)
// Moves p to the first position, among whole blocks of eight from p on
// before length, where hitsAt(block) marks a hit (sixteen positions a step,
// then eight); false, p at the first position no block covered, when none.
template <typename Hits>
bool FindInBlocks(Hits hitsAt, size_t length, size_t &p) {
    while (p + 16 <= length && !_mm_movemask_epi8(_mm_or_si128(hitsAt(p), hitsAt(p + 8))))
        p += 16;
    for (; p + 8 <= length; p += 8)
        if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hitsAt(p)))) {
            p += static_cast<unsigned>(__builtin_ctz(mask)) >> 1;
            return true;
        }
    return false;
}
#endif

// How often a unit of a given rank occurs, roughly: the space about one
// character in six, each step of ten ranks half as often.
double Frequency(char16_t c) {
    return 0.16 * std::exp2((double(CharRank(c)) - 255.0) / 10.0);
}

}  // namespace

void CStartFinder::Plan(const CProgram &program, const CFoldedProgram *folded, const CPrefixLiterals *prefixes,
                        GrowArray<CharRange> &pool) {
    m_kind = EVERY_POSITION;
    m_lineFeedBegins = false;
    if (!program.SearchFork())
        return;
    // Literals of two characters or more find fewer false candidates than
    // any set of first characters; so do many literals; and literals that
    // are the matches answer a search alone.
    if (prefixes && prefixes->Count() > 0 &&
        (prefixes->Exact() || prefixes->Shortest() >= 2 || prefixes->Count() > kFewChars)) {
        GrowArray<LiteralRef> literals;
        for (uint32_t i = 0; i < prefixes->Count(); ++i)
            literals.Push(LiteralRef{prefixes->Literal(i), prefixes->Length(i)});
        m_searcher.Build(literals.Data(), prefixes->Count(), folded != nullptr);
        m_kind = PREFIX_LITERALS;
        return;
    }
    if (!folded && FindOffsetChar(program))
        return;
    const Inst &entry = program[program.Entry()];
    if (!folded && entry.op == Op::Char)
        return FindFirstChar(char16_t(entry.arg), char16_t(entry.arg));
    CCharSetBuilder builder;
    builder.Clear();
    bool takesNul = false;
    if (!GatherFirstChars(program, folded, builder, takesNul))
        return;
    if (folded) {
        // The characters whose folds were gathered.
        CCharSetBuilder folds;
        folds.Clear();
        builder.ForEachMember([&folds](char16_t c) { folds.Add(c); });
        builder.Clear();
        for (uint32_t c = 0; c <= 0xFFFF; ++c)
            if (folds.Contains(caseFold(char16_t(c))))
                builder.Add(char16_t(c));
        if (takesNul)
            builder.Add(0);
    }
    // The search ends at the line feed: it stops there too.
    m_lineFeedBegins = builder.Contains(u'\n');
    builder.Add(u'\n');
    uint32_t members = 0;
    char16_t chars[kFewChars] = {};
    builder.ForEachMember([&](char16_t c) {
        if (c != u'\n' && members < kFewChars)
            chars[members] = c;
        if (c != u'\n')
            ++members;
    });
    if (members == 1 || members == 2)
        return FindFirstChar(chars[0], chars[members - 1]);
    if (members <= kFewChars)
        return FindFewChars(chars, members);
    CharSet set = builder.Emit(pool);
    uint32_t ranges = 0;
    set.ForEachRange(pool.Data(), [&ranges](char16_t, char16_t) { ++ranges; });
    if (ranges <= kFewRanges)
        return FindFewRanges(set, pool.Data());
    FindFirstChars(set, pool.Data());
}

bool CStartFinder::FindOffsetChar(const CProgram &program) {
    m_ranges = program.Ranges();
    m_placeCount = 0;
    // The places up to the first way that forks, or the end of the match.
    for (uint32_t at = program.Entry(); m_placeCount < kMostPlaces;) {
        const Inst &inst = program[at];
        if (inst.op == Op::Match || inst.op == Op::Fork)
            break;
        if (inst.op == Op::Lits) {
            const char16_t *literal = program.Literal(inst.alt);
            for (uint32_t i = 0; i < inst.arg && m_placeCount < kMostPlaces; ++i)
                m_places[m_placeCount++] = Place{Place::ONE_CHAR, literal[i], {}};
        } else if (inst.op == Op::Char) {
            m_places[m_placeCount++] = Place{Place::ONE_CHAR, char16_t(inst.arg), {}};
        } else if (inst.op == Op::Set) {
            m_places[m_placeCount++] = Place{Place::IN_SET, 0, program.Set(inst.alt)};
        } else if (inst.op == Op::Any || inst.op == Op::NotSet) {
            m_places[m_placeCount++] = Place{Place::ANY_CHAR, 0, {}};
        }
        at = inst.next;
    }
    if (m_placeCount < 2)
        return false;
    // How often the first place holds in a text, against the rarest
    // character of the others (never a line feed, where searches stop).
    double first = 0;
    if (m_places[0].holds == Place::ONE_CHAR)
        first = Frequency(m_places[0].c);
    else if (m_places[0].holds == Place::IN_SET)
        m_places[0].set.ForEachRange(m_ranges, [&first](char16_t low, char16_t high) {
            for (uint32_t c = low; c <= high; ++c)
                first += Frequency(char16_t(c));
        });
    else
        first = 1;
    // The rarest character past the first place, and the next rarest of
    // any place (the same again when there is no other).
    uint32_t rarest = kMostPlaces, other = kMostPlaces;
    auto rarer = [this](uint32_t i, uint32_t than) {
        return m_places[i].holds == Place::ONE_CHAR && m_places[i].c != u'\n' &&
               (than == kMostPlaces || CharRank(m_places[i].c) < CharRank(m_places[than].c));
    };
    for (uint32_t i = 1; i < m_placeCount; ++i)
        if (rarer(i, rarest))
            rarest = i;
    if (rarest == kMostPlaces || Frequency(m_places[rarest].c) * 2 > first)
        return false;
    for (uint32_t i = 0; i < m_placeCount; ++i)
        if (i != rarest && rarer(i, other))
            other = i;
    if (other == kMostPlaces)
        other = rarest;
    m_kind = OFFSET_CHAR;
    m_rareAt[0] = rarest;
    m_rareAt[1] = other;
    return true;
}

bool CStartFinder::HoldsPlaces(const char16_t *text, size_t length, size_t at) const {
    if (length - at < m_placeCount)
        return false;
    for (uint32_t i = 0; i < m_placeCount; ++i) {
        const Place &place = m_places[i];
        const char16_t c = text[at + i];
        if ((place.holds == Place::ONE_CHAR && c != place.c) ||
            (place.holds == Place::IN_SET && !place.set.Contains(c, m_ranges)))
            return false;
    }
    return true;
}

size_t CStartFinder::NextByOffsetChar(const char16_t *text, size_t length, size_t from,
                                      bool stopsAtLineFeed) const {
    size_t p = from;
#if defined(__SSE2__)
    // Eight starts a step: those whose two rare places hold their
    // characters, and line feeds where the search stops at them.
    const uint32_t at0 = m_rareAt[0], at1 = m_rareAt[1];
    const __m128i rare0 = _mm_set1_epi16(static_cast<short>(m_places[at0].c));
    const __m128i rare1 = _mm_set1_epi16(static_cast<short>(m_places[at1].c));
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i stopsHere = stopsAtLineFeed ? _mm_cmpeq_epi16(lineFeed, lineFeed) : _mm_setzero_si128();
    const size_t reach = std::max(at0, at1) + 8;
    while (length - p >= reach) {
        const __m128i hits =
            _mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + p + at0)), rare0),
                          _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + p + at1)), rare1));
        const __m128i stops = _mm_and_si128(
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text + p)), lineFeed), stopsHere);
        // Each start's two bytes of the mask are set together.
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(hits, stops))); mask;) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            const size_t at = p + (bit >> 1);
            if ((stopsAtLineFeed && text[at] == u'\n') || HoldsPlaces(text, length, at))
                return at;
            mask &= ~(3u << bit);
        }
        p += 8;
    }
#endif
    for (; p < length; ++p)
        if ((stopsAtLineFeed && text[p] == u'\n') || HoldsPlaces(text, length, p))
            return p;
    return length;
}

void CStartFinder::FindFewRanges(const CharSet &set, const CharRange *ranges) {
    m_kind = FEW_RANGES;
    uint32_t count = 0;
    set.ForEachRange(ranges, [&](char16_t first, char16_t last) {
        m_rangeFirst[count] = first;
        m_rangeSpan[count] = static_cast<char16_t>(last - first);
        ++count;
    });
    m_rangeCount = count;
}

void CStartFinder::FindFewChars(const char16_t *chars, uint32_t count) {
    m_kind = FEW_CHARS;
    // Unused places repeat the first member, so that every place is compared.
    for (uint32_t i = 0; i < kFewChars; ++i)
        m_few[i] = chars[i < count ? i : 0];
}

void CStartFinder::FindFirstChars(const CharSet &set, const CharRange *ranges) {
    m_kind = FIRST_CHARS;
    m_set = set;
    m_ranges = ranges;
}

void CStartFinder::FindFirstChar(char16_t first, char16_t other) {
    m_kind = FIRST_CHAR;
    m_first = first;
    m_firstOther = other;
}

bool CStartFinder::MayBegin(char16_t c) const {
    switch (m_kind) {
    case FIRST_CHARS: return m_set.Contains(c, m_ranges);
    case FEW_RANGES:
        for (uint32_t i = 0; i < m_rangeCount; ++i)
            if (char16_t(c - m_rangeFirst[i]) <= m_rangeSpan[i])
                return true;
        return false;
    case FEW_CHARS: return c == m_few[0] || c == m_few[1] || c == m_few[2] || c == m_few[3] || c == u'\n';
    case FIRST_CHAR: return c == m_first || c == m_firstOther || c == u'\n';
    case OFFSET_CHAR: {
        const Place &first = m_places[0];
        return c == u'\n' || first.holds == Place::ANY_CHAR || (first.holds == Place::ONE_CHAR && c == first.c) ||
               (first.holds == Place::IN_SET && first.set.Contains(c, m_ranges));
    }
    default: return true;
    }
}

size_t CStartFinder::Next(const char16_t *text, size_t length, size_t from, bool stopsAtLineFeed) const {
    switch (m_kind) {
    case PREFIX_LITERALS: {
        size_t p = m_searcher.Find(text, from, length, nullptr);
        if (p == CLiteralSearcher::kNotFound)
            p = length;
        return stopsAtLineFeed ? size_t(WStrFind(text + from, text + p, u'\n') - text) : p;
    }
    case FIRST_CHARS: return NextInSet(text, length, from);
    case FEW_RANGES: return NextInRanges(text, length, from);
    case FEW_CHARS: return NextOfFew(text, length, from, stopsAtLineFeed);
    case FIRST_CHAR: return NextFirstChar(text, length, from, stopsAtLineFeed);
    case OFFSET_CHAR: return NextByOffsetChar(text, length, from, stopsAtLineFeed);
    default: return from;
    }
}

size_t CStartFinder::NextInSet(const char16_t *text, size_t length, size_t from) const {
    size_t p = from;
    while (p < length && !m_set.Contains(text[p], m_ranges))
        ++p;
    return p;
}

size_t CStartFinder::NextInRanges(const char16_t *text, size_t length, size_t from) const {
    size_t p = from;
#if defined(__SSE2__)
    // c lies in a range when c - first, taken without sign, is at most the
    // span: the saturating difference with the span is then zero.
    __m128i first[kFewRanges], span[kFewRanges];
    const uint32_t count = m_rangeCount;
    for (uint32_t i = 0; i < count; ++i) {
        first[i] = _mm_set1_epi16(static_cast<short>(m_rangeFirst[i]));
        span[i] = _mm_set1_epi16(static_cast<short>(m_rangeSpan[i]));
    }
    const __m128i zero = _mm_setzero_si128();
    auto hitsAt = [&](size_t at) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        __m128i hits = zero;
        for (uint32_t i = 0; i < count; ++i)
            hits = _mm_or_si128(
                hits, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(here, first[i]), span[i]), zero));
        return hits;
    };
    if (FindInBlocks(hitsAt, length, p))
        return p;
#endif
    while (p < length && !MayBegin(text[p]))
        ++p;
    return p;
}

size_t CStartFinder::NextOfFew(const char16_t *text, size_t length, size_t from, bool stopsAtLineFeed) const {
    const char16_t stop = stopsAtLineFeed || m_lineFeedBegins ? u'\n' : m_few[0];
    size_t p = from;
#if defined(__SSE2__)
    const __m128i few[kFewChars] = {
        _mm_set1_epi16(static_cast<short>(m_few[0])), _mm_set1_epi16(static_cast<short>(m_few[1])),
        _mm_set1_epi16(static_cast<short>(m_few[2])), _mm_set1_epi16(static_cast<short>(m_few[3]))};
    const __m128i lineFeed = _mm_set1_epi16(static_cast<short>(stop));
    auto hitsAt = [&](size_t at) {
        __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        return _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(here, few[0]), _mm_cmpeq_epi16(here, few[1])),
                                         _mm_or_si128(_mm_cmpeq_epi16(here, few[2]), _mm_cmpeq_epi16(here, few[3]))),
                            _mm_cmpeq_epi16(here, lineFeed));
    };
    if (FindInBlocks(hitsAt, length, p))
        return p;
#endif
    while (p < length && text[p] != m_few[0] && text[p] != m_few[1] && text[p] != m_few[2] && text[p] != m_few[3] &&
           text[p] != stop)
        ++p;
    return p;
}

size_t CStartFinder::NextFirstChar(const char16_t *text, size_t length, size_t from, bool stopsAtLineFeed) const {
    const char16_t stop = stopsAtLineFeed || m_lineFeedBegins ? u'\n' : m_first;
    size_t p = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(m_first));
    const __m128i other = _mm_set1_epi16(static_cast<short>(m_firstOther));
    const __m128i lineFeed = _mm_set1_epi16(static_cast<short>(stop));
    auto hitsAt = [&](size_t at) {
        __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(here, first), _mm_cmpeq_epi16(here, other)),
                            _mm_cmpeq_epi16(here, lineFeed));
    };
    if (FindInBlocks(hitsAt, length, p))
        return p;
#endif
    while (p < length && text[p] != m_first && text[p] != m_firstOther && text[p] != stop)
        ++p;
    return p;
}
