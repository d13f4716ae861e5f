// Candidate starts of a search; see start_finder.h. The vector loops read
// 16 bytes at a time with unaligned loads, never past the text's length.
#include "match/start_finder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adds to builder every character with which a match from the program's
// entry can begin; false when that can be any character, or none (the
// match may be empty).
bool GatherFirstChars(const CProgram &program, CCharSetBuilder &builder) {
    GrowArray<uint8_t> seen;
    uint8_t *seenAt = seen.Extend(program.Size());
    for (uint32_t i = 0; i < program.Size(); ++i)
        seenAt[i] = 0;
    GrowArray<uint32_t> todo;
    todo.Push(program.Entry());
    while (todo.Size() > 0) {
        uint32_t at = todo.Pop();
        // Branches that join and loops can push an instruction more than once; without this mark a
        // loop that consumes nothing would be walked for ever.
        if (seenAt[at])
            continue;
        seenAt[at] = 1;
        const Inst &inst = program[at];
        switch (inst.op) {
        case Op::Match:
        case Op::Any:
            return false;
        case Op::Char:
            if (inst.arg)
                builder.Add(char16_t(inst.arg));
            break;
        case Op::Lits:
            if (char16_t first = program.Literal(inst.alt)[0])
                builder.Add(first);
            break;
        case Op::Set:
            builder.AddSet(program.Set(inst.alt), program.Ranges());
            break;
        case Op::NotSet:
            builder.AddComplement(program.Set(inst.alt), program.Ranges());
            break;
        case Op::Fork:
            // Either branch may supply the first character, so both are walked, and their order is
            // irrelevant because the builder collects a union.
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

void CStartFinder::Plan(const CProgram &program, GrowArray<CharRange> &pool) {
    // This holds until a narrower plan replaces it, so every early return that sets nothing leaves
    // all positions as candidates.
    m_kind = EVERY_POSITION;
    if (!program.SearchFork())
        return;
    const Inst &entry = program[program.Entry()];
    // A literal is cut to its first kMaxLiteral characters: a shorter prefix may give more
    // candidates but skips no match.
    if (entry.op == Op::Lits)
        return FindLiteral(program.Literal(entry.alt), entry.arg < kMaxLiteral ? entry.arg : kMaxLiteral);
    if (entry.op == Op::Char)
        return FindFirstChar(char16_t(entry.arg));
    CCharSetBuilder builder;
    builder.Clear();
    if (!GatherFirstChars(program, builder))
        return;
    // The search ends at the line feed: it stops there too.
    builder.Add(u'\n');
    // The line feed is a member by now, so a count of two means one other character: {'\n', 'a'}
    // leaves single at 'a', and the literal scan, which stops at line feeds by itself, replaces
    // the set look-ups. The line feed alone counts one and stays a set.
    uint32_t members = 0;
    char16_t single = 0;
    builder.ForEachMember([&](char16_t c) {
        ++members;
        if (c != u'\n')
            single = c;
    });
    if (members == 2)
        return FindFirstChar(single);
    // The pool's data pointer is taken only after Emit has had the pool, and the finder keeps that
    // pointer, so the ranges must stay where they are while it is used.
    CharSet set = builder.Emit(pool);
    FindFirstChars(set, pool.Data());
}

void CStartFinder::FindFirstChars(const CharSet &set, const CharRange *ranges) {
    m_kind = FIRST_CHARS;
    m_set = set;
    m_ranges = ranges;
}

void CStartFinder::FindFirstChar(char16_t c) {
    m_kind = FIRST_CHAR;
    m_first = c;
}

void CStartFinder::FindLiteral(const char16_t *literal, size_t length) {
    if (length < 2)
        return FindFirstChar(literal[0]);
    m_kind = LITERAL;
    // Only the two end characters are kept; those between are not compared, so a hit is a
    // candidate and not yet a match.
    m_first = literal[0];
    m_lastOffset = length - 1;
    m_last = literal[m_lastOffset];
}

// Looks at one character only, so for a literal it accepts more positions than Next, which also
// compares the last character.
bool CStartFinder::MayBegin(char16_t c) const {
    switch (m_kind) {
    case FIRST_CHARS: return m_set.Contains(c, m_ranges);
    case FIRST_CHAR:
    case LITERAL: return c == m_first || c == u'\n';
    default: return true;
    }
}

size_t CStartFinder::Next(const char16_t *text, size_t length, size_t from) const {
    switch (m_kind) {
    case FIRST_CHARS: return NextInSet(text, length, from);
    case FIRST_CHAR:
    case LITERAL: return NextLiteral(text, length, from);
    default: return from;
    }
}

size_t CStartFinder::NextInSet(const char16_t *text, size_t length, size_t from) const {
    size_t p = from;
    while (p < length && !m_set.Contains(text[p], m_ranges))
        ++p;
    return p;
}

// A single first character is a literal of length one: its last character
// is its first.
size_t CStartFinder::NextLiteral(const char16_t *text, size_t length, size_t from) const {
    const size_t lastOffset = m_kind == LITERAL ? m_lastOffset : 0;
    const char16_t last = m_kind == LITERAL ? m_last : m_first;
    size_t p = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(m_first));
    const __m128i tail = _mm_set1_epi16(static_cast<short>(last));
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    // A lane is set where both end characters fit, or where a line feed stands whatever follows
    // it.
    auto hitsAt = [&](size_t at) {
        __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at + lastOffset));
        return _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(here, first), _mm_cmpeq_epi16(there, tail)),
                            _mm_cmpeq_epi16(here, lineFeed));
    };
    // Sixteen positions a step, then eight.
    while (p + lastOffset + 16 <= length && !_mm_movemask_epi8(_mm_or_si128(hitsAt(p), hitsAt(p + 8))))
        p += 16;
    // The wide loop stops without saying where its hit is, so this one tests the same positions
    // again, eight at a time.
    while (p + lastOffset + 8 <= length) {
        // The mask has two bits per character: a first hit in lane 3 sets bits 6 and 7, the lowest
        // set bit is 6, and 6 >> 1 gives 3.
        if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hitsAt(p))))
            return p + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
        p += 8;
    }
#endif
    // Takes the positions whose block would pass the end. With length 20 and lastOffset 3,
    // position 17 has no room for the last character (17 + 3 = 20), so only a line feed can stop
    // there.
    for (; p < length; ++p) {
        char16_t c = text[p];
        if (c == u'\n' || (c == m_first && p + lastOffset < length && text[p + lastOffset] == last))
            return p;
    }
    return length;
}
