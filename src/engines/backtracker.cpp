// The bounded backtracker's run; see backtracker.h.
#include "engines/backtracker.h"

#include <cstring>

#include "util/diagnostics.h"
#include "util/wstr.h"

// The width counts one position more than the characters, since a visit can also stand at the end
// of the text. Over 100,000 characters, 41 marks need 41 x 100,001 = 4,100,041 bits and fit in
// 4,194,304; 42 marks need 4,200,042 and do not.
bool CBacktracker::FitsBitset(const CProgram &program, const SearchInput &input) {
    uint64_t span = uint64_t(input.length - input.from) + 1;
    return uint64_t(program.MarkCount()) * span <= kBitsetBudget;
}

// Runs once per Search, not per attempt, so visits carry over from one start to the next. The bit
// count is rounded up to whole words: 3 marks over a width of 30 give 90 bits, hence 2 words.
void CBacktracker::PrepareBitset() {
    uint64_t bits = uint64_t(m_program.MarkCount()) * m_width;
    size_t words = static_cast<size_t>((bits + 63) / 64);
    m_bits.Clear();
    uint64_t *cleared = m_bits.Extend(words);
    if (words > 0)
        std::memset(cleared, 0, words * sizeof(uint64_t));
}

void CBacktracker::PrepareSparse() {
    // Starts small: a run whose preferred way succeeds at once touches little.
    m_cache.m_tableUsed = 0;
    m_table.Clear();
    uint64_t *slots = m_table.Extend(1024);
    std::memset(slots, 0, 1024 * sizeof(uint64_t));
}

namespace {

// Where a sparse visit's probe begins in a table of mask + 1 slots.
size_t HomeSlot(uint64_t entry, size_t mask) {
    // The shift binds tighter than the mask. Masking stands in for a modulo only because the table
    // size is a power of two: 1024 at first, then doubled.
    return (entry * 0x9E3779B97F4A7C15ull) >> 20 & mask;
}

}  // namespace

// Returns true when key was already present and records it otherwise. The table stays at most half
// full, so a probe always meets a free slot and ends; with 1024 slots, the call after 512 entries
// doubles it. Room is checked before the lookup, so even a repeated key can trigger growth or, at
// kSparseVisits entries, giving up.
bool CBacktracker::SparseInsert(uint64_t key) {
    if (2 * (m_cache.m_tableUsed + 1) > m_table.Size()) {
        if (m_cache.m_tableUsed + 1 > kSparseVisits) {
            m_gaveUp = true;
            return true;  // seen: ends the way; the run gives up as a whole
        }
        GrowArray<uint64_t> grown;
        size_t capacity = 2 * m_table.Size();
        uint64_t *slots = grown.Extend(capacity);
        std::memset(slots, 0, capacity * sizeof(uint64_t));
        // Home slots depend on the mask, so each entry has to be placed anew. Entries are
        // distinct, so the probe needs no equality test, and m_tableUsed keeps its value.
        for (size_t i = 0; i < m_table.Size(); ++i) {
            uint64_t entry = m_table[i];
            if (!entry)
                continue;
            size_t at = HomeSlot(entry, capacity - 1);
            while (slots[at])
                at = (at + 1) & (capacity - 1);
            slots[at] = entry;
        }
        m_table.Swap(grown);
    }
    // Slot 0 at position 0 has key 0, which would look like a free slot without the added 1.
    uint64_t entry = key + 1;
    size_t mask = m_table.Size() - 1;
    size_t at = HomeSlot(entry, mask);
    for (; m_table[at]; at = (at + 1) & mask)
        if (m_table[at] == entry)
            return true;
    m_table[at] = entry;
    ++m_cache.m_tableUsed;
    return false;
}

bool CBacktracker::Visited(uint32_t slot, uint32_t position) {
    if (m_sparse)
        return SparseInsert(uint64_t(slot) << 32 | position);
    // Each mark owns m_width consecutive bits, counted from m_base. With base 5 and width 11, slot
    // 2 at position 8 is bit 2 x 11 + 3 = 25.
    uint64_t bit = uint64_t(slot) * m_width + (position - m_base);
    uint64_t &word = m_bits[static_cast<size_t>(bit / 64)];
    uint64_t mask = uint64_t(1) << (bit % 64);
    if (word & mask)
        return true;
    word |= mask;
    return false;
}

CBacktracker::CBacktracker(const CProgram &program, const SearchInput &input, bool sparse, CBacktrackCache &cache)
    : m_program(program),
      m_input(input),
      m_folded(input.folded),
      m_text(input.text),
      m_length(static_cast<uint32_t>(input.length)),
      m_base(static_cast<uint32_t>(input.from)),
      m_width(m_length - m_base + 1),
      m_sparse(sparse),
      m_cache(cache),
      m_bits(cache.m_bits),
      m_table(cache.m_table),
      m_jobs(cache.m_jobs) {}

// The visit set is prepared once for all starts. What follows from an (instruction, position) pair
// depends on the text and never on the slots, so a pair that failed in one attempt would fail in a
// later one too.
CBacktracker::Result CBacktracker::Search(uint32_t *slots) {
    const CProgram &program = m_program;
    const SearchInput &input = m_input;
    if (m_sparse)
        PrepareSparse();
    else
        PrepareBitset();

    if (!program.SearchFork() || input.anchored)
        return Attempt(m_base, slots) ? MATCH : m_gaveUp ? GAVE_UP : NO_MATCH;
    // The search tries every start up to and including its first line feed;
    // a start that leaves fewer characters than the pattern needs cannot
    // match, nor can any later one.
    const uint32_t needed = uint32_t(program[program.Entry()].minLen);
    const CStartFinder *finder = input.finder->Filters() ? input.finder : nullptr;
    for (uint32_t start = m_base;; ++start) {
        if (finder)
            start = static_cast<uint32_t>(finder->Next(m_text, m_length, start, !input.pastLineFeeds));
        // start never exceeds m_length here, so the unsigned difference cannot wrap. With 10
        // characters and 4 needed, start 6 is the last one tried.
        if (m_length - start < needed)
            break;
        if (Attempt(start, slots))
            return MATCH;
        if (m_gaveUp)
            return GAVE_UP;
        // Checked after the attempt, so an empty match at the very end, or a match beginning at
        // the line feed itself, is still found.
        if (start == m_length || (m_text[start] == u'\n' && !input.pastLineFeeds))
            break;
    }
    return NO_MATCH;
}

uint32_t CBacktracker::ScanBody(const Inst &body, uint32_t mark, uint32_t from) {
    // The loop at a position visited before failed from there, with every
    // exit at or past it: the scan ends in front of it. Stopping there keeps
    // each (loop, position) pair scanned once in a run.
    if (m_sparse) {
        uint32_t end = from;
        // The character test must come before Visited, which also records: marking a position the
        // body never reached would wrongly cut off a later arrival there.
        while (end < m_length && Takes(body, m_text[end]) && !Visited(mark, end + 1) && !m_gaveUp) {
            ++end;
            ++m_steps;
        }
        return end;
    }
    // With the bitset: the characters first, then the first visited
    // position among them, a word of marks at a time.
    uint32_t end = TakenRun(body, from);
    // With no visited position FirstVisited returns end + 1, so end stays as it was. From 3 with a
    // run to 9, a visit at 7 cuts the end to 6. An empty run gives back from. The position from
    // itself was marked by Attempt.
    end = FirstVisited(mark, from + 1, end) - 1;
    MarkRange(mark, from + 1, end);
    m_steps += end - from;
    return end;
}

uint32_t CBacktracker::TakenRun(const Inst &body, uint32_t from) const {
    const char16_t *text = m_text;
    uint32_t end = from;
    // Any excludes only the line feed, with or without Ignore Case, so it can use the plain search
    // below.
    if (m_folded && body.op != Op::Any) {
        while (end < m_length && m_folded->Takes(body, text[end]))
            ++end;
        return end;
    }
    switch (body.op) {
    case Op::Any:
        return static_cast<uint32_t>(WStrFind(text + from, text + m_length, u'\n') - text);
    case Op::Char:
        while (end < m_length && text[end] == body.arg)
            ++end;
        return end;
    default: {
        const CharSet &set = m_program.Set(body.alt);
        const CharRange *ranges = m_program.Ranges();
        const bool member = body.op == Op::Set;
        while (end < m_length && set.Contains(text[end], ranges) == member)
            ++end;
        return end;
    }
    }
}

uint32_t CBacktracker::FirstVisited(uint32_t slot, uint32_t from, uint32_t to) const {
    if (from > to)
        return from;
    uint64_t first = uint64_t(slot) * m_width + (from - m_base);
    uint64_t last = first + (to - from);
    for (uint64_t bit = first; bit <= last;) {
        uint64_t word = m_bits[static_cast<size_t>(bit / 64)] >> (bit % 64);
        // The number of bits to look at in this word: the rest of the word or the rest of the
        // range, whichever is smaller. For bit 70 and last 200 that is min(131, 58) = 58.
        uint64_t count = last - bit + 1 < 64 - bit % 64 ? last - bit + 1 : 64 - bit % 64;
        // A full word needs no mask, and shifting a 64-bit value by 64 would be undefined.
        if (count < 64)
            word &= (uint64_t(1) << count) - 1;
        if (word)
            return from + static_cast<uint32_t>(bit - first) + static_cast<uint32_t>(__builtin_ctzll(word));
        bit += count;
    }
    return to + 1;
}

// Sets the range word by word, so both ends may fall inside a word: bits 60 to 130 are set as 4,
// then 64, then 3.
void CBacktracker::MarkRange(uint32_t slot, uint32_t from, uint32_t to) {
    if (from > to)
        return;
    uint64_t first = uint64_t(slot) * m_width + (from - m_base);
    uint64_t last = first + (to - from);
    for (uint64_t bit = first; bit <= last;) {
        uint64_t count = last - bit + 1 < 64 - bit % 64 ? last - bit + 1 : 64 - bit % 64;
        m_bits[static_cast<size_t>(bit / 64)] |= (count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1) << (bit % 64);
        bit += count;
    }
}

// Runs one start with an explicit stack in place of recursion. The inner loop follows the
// preferred way until it fails, then the newest job is popped. False means either that all ways
// failed or that the run gave up; Search tells them apart by m_gaveUp.
bool CBacktracker::Attempt(uint32_t start, uint32_t *slots) {
    const CProgram &program = m_program;
    const uint32_t slotCount = 2 * (uint32_t(program.Groups()) + 1);
    for (uint32_t i = 0; i < slotCount; ++i)
        slots[i] = kUnset;
    slots[0] = start;
    m_jobs.Clear();
    m_jobs.Push(BacktrackJob{kTry, program.Entry(), start, 0});
    const char16_t *text = m_text;
    const uint32_t length = m_length;
    while (m_jobs.Size() > 0 && !m_gaveUp) {
        BacktrackJob job = m_jobs.Pop();
        uint32_t pc = job.a;
        uint32_t p = job.b;
        // Captures are undone in reverse order: a restore lies above the alternatives pushed
        // before the capture, so those resume with the old value.
        if (job.kind == kRestore) {
            slots[job.a] = job.b;
            continue;
        }
        if (job.kind == kExits) {
            // The exits of a greedy loop, from the longest run down, passing
            // those where the way out refuses the next character at once.
            const uint32_t guard = program.ExitGuard(pc);
            while (guard && !GuardTakes(program[guard], p) && p > job.c)
                --p;
            if (guard && !GuardTakes(program[guard], p))
                continue;
            if (p > job.c)
                m_jobs.Push(BacktrackJob{kExits, pc, p - 1, job.c});
            // Goes straight to the way out: the scan has already marked the fork at this position,
            // so entering through the fork would be cut off as visited.
            pc = program[pc].alt;
        }
        for (;;) {
            const Inst &inst = program[pc];
            if (length - p < uint32_t(inst.minLen))
                break;
            uint32_t mark = program.MarkSlot(pc);
            // Visited records as well as tests, so it may be asked only once per arrival. The
            // length check comes first and keeps hopeless pairs out of the visit set.
            if (mark != kNoMark && Visited(mark, p))
                break;
            if (++m_steps > kSparseSteps && m_sparse) {
                m_gaveUp = true;
                return false;
            }
            switch (inst.op) {
            case Op::Match:
                slots[1] = p;
                return true;
            // The minimum length above keeps every consuming step inside the text.
            case Op::Any:
            case Op::Char:
            case Op::Set:
            case Op::NotSet:
                if (!Takes(inst, text[p]))
                    goto fail;
                ++p;
                pc = inst.next;
                continue;
            case Op::Lits:
                if (m_folded ? !m_folded->LiteralAt(inst, text + p)
                             : std::memcmp(text + p, program.Literal(inst.alt), inst.arg * sizeof(char16_t)) != 0)
                    goto fail;
                p += inst.arg;
                pc = inst.next;
                continue;
            case Op::Bol:
                // Tests the start of the text, not the start of the search: a search from a later
                // position does not satisfy it there.
                if (p != 0)
                    goto fail;
                pc = inst.next;
                continue;
            case Op::Eol:
                if (p != length || !m_input.atTextEnd)
                    goto fail;
                pc = inst.next;
                continue;
            case Op::Open:
            case Op::Close: {
                // Slots 0 and 1 hold the whole match, so group 0 uses 2 and 3, and the close of
                // group 1 is 2 x 2 + 1 = 5.
                uint32_t slot = 2 * (uint32_t(inst.arg) + 1) + (inst.op == Op::Close);
                m_jobs.Push(BacktrackJob{kRestore, slot, slots[slot], 0});
                slots[slot] = p;
                pc = inst.next;
                continue;
            }
            case Op::Fork:
                if (inst.greedyLoop) {
                    // Take the body's characters in one scan, marking the loop
                    // at every position it covers (the exits tried from here
                    // are all the ways on from there), then try the exits,
                    // the longest first.
                    uint32_t end = ScanBody(program[inst.next], mark, p);
                    const uint32_t guard = program.ExitGuard(pc);
                    if (guard && !GuardTakes(program[guard], end)) {
                        if (end == p)
                            goto fail;
                        // The exit at end is refused, so only the shorter ones are queued; the
                        // break leads to fail, which pops this job at once.
                        m_jobs.Push(BacktrackJob{kExits, pc, end - 1, p});
                        break;
                    }
                    // The longest exit is followed directly and the shorter ones wait: a scan from
                    // 2 to 5 goes on at 5 and queues 4 down to 2.
                    if (end > p)
                        m_jobs.Push(BacktrackJob{kExits, pc, end - 1, p});
                    p = end;
                    pc = inst.alt;
                    continue;
                }
                // The less preferred way waits on the stack and is tried only after everything
                // reached through next has failed.
                m_jobs.Push(BacktrackJob{kTry, inst.alt, p, 0});
                pc = inst.next;
                continue;
            }
        fail:
            break;
        }
    }
    return false;
}
