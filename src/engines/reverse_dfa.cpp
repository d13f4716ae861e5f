// The reverse DFA's closure, transitions and scan; see reverse_dfa.h.
#include "engines/reverse_dfa.h"

#include "engines/dfa_acceleration.h"

namespace {

constexpr size_t kNoStart = SIZE_MAX;

// Gathers the positions that may come right before inst, walking back over
// the instructions that consume nothing; true when the walk meets the entry,
// where an attempt begins. atEnd lets '$' pass (the walk stands at the
// text's end), atStart '^' (at its start; else '^' is kept as a pending
// anchor).
bool Close(const CDfaProgram &program, CDfaCache &cache, uint32_t inst, bool atStart, bool atEnd) {
    bool begins = false;
    GrowArray<uint32_t> &stack = cache.Stack();
    stack.Clear();
    stack.Push(inst);
    while (stack.Size() > 0) {
        const uint32_t i = stack.Pop();
        begins = begins || i == program.Entry();
        for (const uint32_t *p = program.PredecessorsBegin(i); p != program.PredecessorsEnd(i); ++p) {
            const uint32_t before = *p;
            switch (program.KindOf(before)) {
            case CDfaProgram::CONSUMER:
                cache.AddPosition(program.LastPosition(before));
                break;
            case CDfaProgram::BOL:
                if (!cache.FirstVisit(before))
                    break;
                if (atStart)
                    stack.Push(before);
                else
                    cache.AddAnchor(before);
                break;
            case CDfaProgram::EOL:
                if (atEnd && cache.FirstVisit(before))
                    stack.Push(before);
                break;
            default:  // PASS, FORK
                if (cache.FirstVisit(before))
                    stack.Push(before);
                break;
            }
        }
    }
    return begins;
}

// The transition value of what was gathered (see the forward DFA's).
int32_t Finish(CDfaCache &cache, bool begins, uint64_t charsRead, bool *cleared) {
    *cleared = false;
    cache.SortGathered();
    if (cache.Gathered() == 0)
        return begins ? CDfaCache::kDeadAfterMatch : CDfaCache::kDead;
    const int32_t row = cache.Intern(charsRead, cleared);
    return row < 0 ? row : row | (begins ? CDfaCache::kMatchTag : 0);
}

// The state right before instruction `before` (acceptance: at a match's
// end), by whether that is the text's start or end.
int32_t StartValue(const CDfaProgram &program, CDfaCache &cache, uint32_t before, bool atStart, bool atEnd) {
    int32_t &start = cache.StartRow((atStart ? 1 : 0) | (atEnd ? 2 : 0));
    if (start != CDfaCache::kUnknown)
        return start;
    cache.BeginGathering();
    cache.FirstVisit(before);
    const bool begins = Close(program, cache, before, atStart, atEnd);
    bool cleared;
    const int32_t value = Finish(cache, begins, 0, &cleared);
    if (value != CDfaCache::kGaveUp)
        cache.StartRow((atStart ? 1 : 0) | (atEnd ? 2 : 0)) = value;
    return value;
}

int32_t Step(const CDfaProgram &program, CDfaCache &cache, int32_t row, uint32_t cls, uint64_t charsRead) {
    cache.BeginGathering();
    const uint32_t *items = cache.Items(row);
    const uint32_t count = cache.ItemCount(row);
    bool begins = false;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t item = items[k];
        if ((item & CDfaCache::kAnchorItem) || !program.Takes(item, cls))
            continue;
        if (!program.IsFirst(item)) {
            cache.AddPosition(item - 1);
            continue;
        }
        const uint32_t inst = program.InstOf(item);
        if (cache.FirstVisit(inst))
            begins = Close(program, cache, inst, false, false) || begins;
    }
    bool cleared;
    const int32_t value = Finish(cache, begins, charsRead, &cleared);
    if (!cleared && value != CDfaCache::kGaveUp)
        cache.SetEntry(row, cls, value);
    return value;
}

// Whether a pending '^' of the state at row leads to the entry at the text's
// start.
bool BeginsAtStart(const CDfaProgram &program, CDfaCache &cache, int32_t row) {
    int8_t &known = cache.Boundary(row);
    if (known >= 0)
        return known != 0;
    bool begins = false;
    for (uint32_t k = 0; k < cache.ItemCount(row) && !begins; ++k) {
        const uint32_t item = cache.Items(row)[k];
        if (!(item & CDfaCache::kAnchorItem))
            continue;
        cache.BeginGathering();
        cache.FirstVisit(item & ~CDfaCache::kAnchorItem);
        begins = Close(program, cache, item & ~CDfaCache::kAnchorItem, true, false);
    }
    cache.Boundary(row) = begins;
    return begins;
}

}  // namespace

DfaAnswer FindMatchStart(const CDfaProgram &program, CDfaCache &cache, const char16_t *text, size_t length,
                         size_t from, size_t end, size_t *start, uint32_t before, size_t *reached) {
    cache.Prepare(program);
    cache.BeginSearch();
    size_t leastStart = kNoStart;
    size_t p = end;
    int32_t value = StartValue(program, cache, before, end == 0, before == 0 && end == length);
    for (;;) {
        if (value < 0) {
            if (value == CDfaCache::kGaveUp)
                return DfaAnswer::GAVE_UP;
            if (value == CDfaCache::kDeadAfterMatch)
                leastStart = p;
            break;
        }
        if (value & CDfaCache::kMatchTag)
            leastStart = p;
        int32_t row = value & ~CDfaCache::kTags;
        const char *table = cache.Table();
        // Known transitions are taken here, a match that may begin where one
        // leads moving leastStart; a long stay in one state may jump to its
        // next stop.
        size_t stay = 0;
        while (p > from) {
            const int32_t next = CDfaCache::Entry(table, row, program.ClassOf(text[p - 1]));
            if (next < 0)
                break;
            --p;
            if (next & CDfaCache::kMatchTag)
                leastStart = p;
            if ((next & ~CDfaCache::kTags) != row) {
                row = next & ~CDfaCache::kTags;
                stay = 0;
            } else if (++stay >= kLearnStopsAfter) {
                // An accelerated state jumps to its next stop, and after it
                // to the one after as long as it stays.
                if (IsAccelerated(program, cache, row,
                                  [&](uint32_t cls) { return Step(program, cache, row, cls, end - p); }))
                    p = PassBackward(cache, row, text, from, p, leastStart);
                else
                    stay = 0;
                table = cache.Table();
            }
        }
        if (p == from) {
            if (from == 0 && BeginsAtStart(program, cache, row))
                leastStart = 0;
            break;
        }
        const uint32_t cls = program.ClassOf(text[p - 1]);
        value = CDfaCache::Entry(table, row, cls);
        if (value == CDfaCache::kUnknown)
            value = Step(program, cache, row, cls, end - p);
        --p;
    }
    if (reached)
        *reached = p;
    if (leastStart == kNoStart)
        return DfaAnswer::NO_MATCH;
    *start = leastStart;
    return DfaAnswer::MATCH;
}
