// The forward DFA's closure, transitions and scan; see forward_dfa.h.
#include "engines/forward_dfa.h"

#include "engines/dfa_acceleration.h"

namespace {

constexpr size_t kNoEnd = SIZE_MAX;

// Gathers what inst leads to without consuming, in priority order: a
// fork's next before its alt. True when it reaches acceptance: the caller
// stops there, since everything after has lower priority. atStart lets '^'
// pass, atEnd '$' (else '$' is kept as a pending anchor); step is the
// search step's position (the one that takes line feeds or not).
bool Close(const CDfaProgram &program, CDfaCache &cache, uint32_t inst, bool atStart, bool atEnd, uint32_t step) {
    const uint32_t stepInst = step == CDfaProgram::kNone ? 0 : program.InstOf(step);
    GrowArray<uint32_t> &stack = cache.Stack();
    stack.Clear();
    stack.Push(inst);
    while (stack.Size() > 0) {
        const uint32_t i = stack.Pop();
        if (!cache.FirstVisit(i))
            continue;
        switch (program.KindOf(i)) {
        case CDfaProgram::MATCH:
            return true;
        case CDfaProgram::PASS:
            stack.Push(program.Next(i));
            break;
        case CDfaProgram::FORK:
            if (i == program.SearchFork())
                cache.AddFreshMarker();
            stack.Push(program.Alt(i));
            stack.Push(program.Next(i));
            break;
        case CDfaProgram::BOL:
            if (atStart)
                stack.Push(program.Next(i));
            break;
        case CDfaProgram::EOL:
            if (atEnd)
                stack.Push(program.Next(i));
            else
                cache.AddAnchor(i);
            break;
        case CDfaProgram::CONSUMER:
            cache.AddPosition(i == stepInst && stepInst ? step : program.FirstPosition(i));
            break;
        }
    }
    return false;
}

// The transition value of what was gathered: the state's row with its
// tags, or kDead, kDeadAfterMatch, kGaveUp.
int32_t Finish(CDfaCache &cache, bool matched, uint64_t charsRead, bool *cleared) {
    *cleared = false;
    if (cache.Gathered() == 0)
        return matched ? CDfaCache::kDeadAfterMatch : CDfaCache::kDead;
    bool idle = false;
    for (bool pastLineFeeds : {false, true}) {
        const GrowArray<uint32_t> &items = cache.IdleItems(pastLineFeeds);
        idle = idle || (items.Size() > 0 && cache.GatheredEqual(items.Data(), items.Size()));
    }
    int32_t row = cache.Intern(charsRead, cleared);
    if (row < 0)
        return row;
    return row | (matched ? CDfaCache::kMatchTag : 0) | (idle ? CDfaCache::kIdleTag : 0);
}

// The idle states' items: a fresh attempt alone, away from the text's start.
void LearnIdle(const CDfaProgram &program, CDfaCache &cache) {
    for (bool pastLineFeeds : {false, true}) {
        GrowArray<uint32_t> &items = cache.IdleItems(pastLineFeeds);
        items.Clear();
        const uint32_t step = program.StepPosition(pastLineFeeds);
        if (step == CDfaProgram::kNone)
            continue;
        cache.BeginGathering();
        if (Close(program, cache, program.Start(), false, false, step))
            continue;  // every position matches: no state is idle
        for (size_t i = 0; i < cache.Gathered(); ++i)
            items.Push(cache.GatheredItems()[i]);
    }
    cache.IdleKnown() = true;
}

int32_t StartValue(const CDfaProgram &program, CDfaCache &cache, bool atStart, bool pastLineFeeds) {
    int32_t &start = cache.StartRow((atStart ? 1 : 0) | (pastLineFeeds ? 2 : 0));
    if (start != CDfaCache::kUnknown)
        return start;
    cache.BeginGathering();
    const bool matched = Close(program, cache, program.Start(), atStart, false, program.StepPosition(pastLineFeeds));
    bool cleared;
    const int32_t value = Finish(cache, matched, 0, &cleared);
    if (value != CDfaCache::kGaveUp)
        cache.StartRow((atStart ? 1 : 0) | (pastLineFeeds ? 2 : 0)) = value;
    return value;
}

// Computes the transition of the state at row over class cls, and records
// it unless the cache was cleared on the way.
int32_t Step(const CDfaProgram &program, CDfaCache &cache, int32_t row, uint32_t cls, uint64_t charsRead) {
    cache.BeginGathering();
    const uint32_t *items = cache.Items(row);
    const uint32_t count = cache.ItemCount(row);
    bool matched = false;
    for (uint32_t k = 0; k < count && !matched; ++k) {
        const uint32_t item = items[k];
        if ((item & CDfaCache::kAnchorItem) || !program.Takes(item, cls))
            continue;
        if (!program.IsLast(item)) {
            cache.AddPosition(item + 1);
            continue;
        }
        const uint32_t step = program.IsStep(item) ? item : program.StepPosition(false);
        matched = Close(program, cache, program.Next(program.InstOf(item)), false, false, step);
    }
    bool cleared;
    const int32_t value = Finish(cache, matched, charsRead, &cleared);
    if (!cleared && value != CDfaCache::kGaveUp)
        cache.SetEntry(row, cls, value);
    return value;
}

// Whether the state at row matches at the end of the text: some pending
// '$' leads to acceptance there.
bool AcceptsAtEnd(const CDfaProgram &program, CDfaCache &cache, int32_t row) {
    int8_t &known = cache.Boundary(row);
    if (known >= 0)
        return known != 0;
    bool accepts = false;
    for (uint32_t k = 0; k < cache.ItemCount(row) && !accepts; ++k) {
        const uint32_t item = cache.Items(row)[k];
        if (!(item & CDfaCache::kAnchorItem) || item == CDfaCache::kFreshItem)
            continue;
        cache.BeginGathering();
        accepts = Close(program, cache, program.Next(item & ~CDfaCache::kAnchorItem), false, true,
                        program.StepPosition(false));
    }
    cache.Boundary(row) = accepts;
    return accepts;
}

// Reads text[p, length) from the state at row as long as transitions need
// no attention: known, and (while skipping) not into an idle state; a
// transition at which a match ends moves lastEnd. Returns where it stopped,
// with row the state there. stay counts the characters read in that state
// (it goes on from the caller's count); at kLearnStopsAfter the run stops
// and *stayed says so.
template <bool kSkipping>
size_t Run(const CDfaProgram &program, const char *table, const char16_t *text, size_t p, size_t length,
           int32_t &row, size_t &lastEnd, size_t &stay, bool *stayed) {
    constexpr int32_t attention = kSkipping ? int32_t(0x80000000u | CDfaCache::kIdleTag) : int32_t(0x80000000u);
    int32_t at = row;
    *stayed = false;
    while (p < length) {
        const int32_t next = CDfaCache::Entry(table, at, program.ClassOf(text[p]));
        if (next & attention)
            break;
        ++p;
        if (next & CDfaCache::kMatchTag)
            lastEnd = p;
        if ((next & ~CDfaCache::kTags) != at) {
            at = next & ~CDfaCache::kTags;
            stay = 0;
        } else if (++stay >= kLearnStopsAfter) {
            *stayed = true;
            break;
        }
    }
    row = at;
    return p;
}

}  // namespace

DfaAnswer FindMatchEnd(const CDfaProgram &program, CDfaCache &cache, const DfaSearch &search, size_t *end,
                       size_t *resume) {
    const char16_t *const text = search.text;
    const size_t length = search.length;
    const size_t from = search.from;
    *resume = from;
    cache.Prepare(program);
    cache.BeginSearch();
    if (from == length) {
        // An empty rest: the start's closure with both anchors passing.
        cache.BeginGathering();
        if (!Close(program, cache, program.Start(), from == 0, true, program.StepPosition(search.pastLineFeeds)))
            return DfaAnswer::NO_MATCH;
        *end = from;
        return DfaAnswer::MATCH;
    }
    if (!cache.IdleKnown())
        LearnIdle(program, cache);
    size_t lastEnd = kNoEnd;
    size_t p = from;
    bool skipping = cache.SkipsPay();
    // value: the state at position p, as the transition into it gives it.
    int32_t value = StartValue(program, cache, from == 0, search.pastLineFeeds);
    // Characters read in the state stayRow, for acceleration.
    size_t stay = 0;
    int32_t stayRow = CDfaCache::kUnknown;
    for (;;) {
        if (value < 0) {
            if (value == CDfaCache::kGaveUp)
                return DfaAnswer::GAVE_UP;
            if (value == CDfaCache::kDeadAfterMatch)
                lastEnd = p;
            break;
        }
        if (value & CDfaCache::kMatchTag)
            lastEnd = p;
        if (value & CDfaCache::kIdleTag) {
            *resume = p;
            if (skipping) {
                // Every character up to the finder's next candidate leaves
                // the state idle.
                const size_t candidate = search.finder->Next(text, length, p, !search.pastLineFeeds);
                skipping = cache.LearnSkip(candidate - p);
                p = candidate;
            }
        }
        int32_t row = value & ~CDfaCache::kTags;
        if (row != stayRow)
            stay = 0;
        bool stayed;
        p = skipping ? Run<true>(program, cache.Table(), text, p, length, row, lastEnd, stay, &stayed)
                     : Run<false>(program, cache.Table(), text, p, length, row, lastEnd, stay, &stayed);
        stayRow = row;
        if (stayed) {
            // An accelerated state jumps to its next stop, and after it to
            // the one after as long as it stays.
            if (IsAccelerated(program, cache, row,
                              [&](uint32_t cls) { return Step(program, cache, row, cls, p - from); }))
                p = PassForward(cache, row, text, p, length, lastEnd);
            else
                stay = 0;
        }
        const char *table = cache.Table();
        if (p == length) {
            if (AcceptsAtEnd(program, cache, row))
                lastEnd = length;
            break;
        }
        const uint32_t cls = program.ClassOf(text[p]);
        value = CDfaCache::Entry(table, row, cls);
        if (value == CDfaCache::kUnknown)
            value = Step(program, cache, row, cls, p - from);
        ++p;
    }
    if (lastEnd == kNoEnd)
        return DfaAnswer::NO_MATCH;
    *end = lastEnd;
    return DfaAnswer::MATCH;
}
