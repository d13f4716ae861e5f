// Candidate starts of a search; see start_finder.h. The vector loops read
// 16 bytes at a time with unaligned loads, never past the text's length.
#include "program/start_finder.h"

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

}  // namespace

void CStartFinder::Plan(const CProgram &program, const CFoldedProgram *folded, const CPrefixLiterals *prefixes,
                        GrowArray<CharRange> &pool) {
    m_kind = EVERY_POSITION;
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
    case FEW_CHARS: return NextOfFew(text, length, from);
    case FIRST_CHAR: return NextFirstChar(text, length, from);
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
    // Sixteen positions a step, then eight.
    while (p + 16 <= length && !_mm_movemask_epi8(_mm_or_si128(hitsAt(p), hitsAt(p + 8))))
        p += 16;
    while (p + 8 <= length) {
        if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hitsAt(p))))
            return p + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
        p += 8;
    }
#endif
    while (p < length && !MayBegin(text[p]))
        ++p;
    return p;
}

size_t CStartFinder::NextOfFew(const char16_t *text, size_t length, size_t from) const {
    size_t p = from;
#if defined(__SSE2__)
    const __m128i few[kFewChars] = {
        _mm_set1_epi16(static_cast<short>(m_few[0])), _mm_set1_epi16(static_cast<short>(m_few[1])),
        _mm_set1_epi16(static_cast<short>(m_few[2])), _mm_set1_epi16(static_cast<short>(m_few[3]))};
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    auto hitsAt = [&](size_t at) {
        __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        return _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(here, few[0]), _mm_cmpeq_epi16(here, few[1])),
                                         _mm_or_si128(_mm_cmpeq_epi16(here, few[2]), _mm_cmpeq_epi16(here, few[3]))),
                            _mm_cmpeq_epi16(here, lineFeed));
    };
    while (p + 8 <= length) {
        if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hitsAt(p))))
            return p + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
        p += 8;
    }
#endif
    while (p < length && !MayBegin(text[p]))
        ++p;
    return p;
}

size_t CStartFinder::NextFirstChar(const char16_t *text, size_t length, size_t from) const {
    size_t p = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(m_first));
    const __m128i other = _mm_set1_epi16(static_cast<short>(m_firstOther));
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    auto hitsAt = [&](size_t at) {
        __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(here, first), _mm_cmpeq_epi16(here, other)),
                            _mm_cmpeq_epi16(here, lineFeed));
    };
    // Sixteen positions a step, then eight.
    while (p + 16 <= length && !_mm_movemask_epi8(_mm_or_si128(hitsAt(p), hitsAt(p + 8))))
        p += 16;
    while (p + 8 <= length) {
        if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hitsAt(p))))
            return p + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
        p += 8;
    }
#endif
    while (p < length && !MayBegin(text[p]))
        ++p;
    return p;
}
