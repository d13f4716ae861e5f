// Positions, predecessors and character classes of the DFAs; see
// dfa_program.h.
#include "engines/dfa_program.h"

#include <algorithm>
#include <atomic>

#include "util/case_fold.h"

// Each step reads what the earlier ones made: predecessors need the kinds and edges set with the
// positions, and the class table needs the intervals. False means the program needs more than
// kMaxClasses classes. Only pointers to program and folded are kept, so both must outlive this
// object's use.
bool CDfaProgram::Build(const CProgram &program, const CFoldedProgram *folded) {
    for (GrowArray<uint32_t> *array : {&m_next, &m_alt, &m_firstPosition, &m_lastPosition, &m_predStart, &m_preds,
                                       &m_positionInst, &m_intervalStart})
        array->Clear();
    m_kind.Clear();
    m_positionOffset.Clear();
    m_positionLast.Clear();
    m_classTable.Clear();
    m_positionCount = m_classCount = 0;
    m_stepPosition = m_stepAllPosition = m_lineFeedClass = m_nulClass = kNone;
    // A fresh serial for each build lets a cache notice a rebuilt program even at the same
    // address. Adding 1 keeps 0 free for a cache that serves none. Relaxed order is enough, since
    // only uniqueness matters.
    static std::atomic<uint64_t> serials{0};
    m_serial = serials.fetch_add(1, std::memory_order_relaxed) + 1;
    m_program = &program;
    m_folded = folded;
    m_instCount = program.Size();
    m_start = program.Start();
    m_entry = program.Entry();
    m_searchFork = program.SearchFork();
    BuildPositions();
    BuildPredecessors();
    if (!BuildClasses())
        return false;
    BuildClassTable();
    return true;
}

// Gives each character that an instruction consumes a position of its own. A literal of three
// characters met when five positions exist gets 5, 6 and 7, with offsets 0, 1 and 2, and only 7 is
// flagged as last.
void CDfaProgram::BuildPositions() {
    const CProgram &program = *m_program;
    uint8_t *kinds = m_kind.Extend(m_instCount);
    uint32_t *nexts = m_next.Extend(m_instCount);
    uint32_t *alts = m_alt.Extend(m_instCount);
    uint32_t *firsts = m_firstPosition.Extend(m_instCount);
    uint32_t *lasts = m_lastPosition.Extend(m_instCount);
    for (uint32_t i = 0; i < m_instCount; ++i) {
        const Inst &inst = program[i];
        nexts[i] = inst.next;
        // Only a fork's alt is an edge; for literals and sets the same field says which literal or
        // set is meant.
        alts[i] = inst.op == Op::Fork ? inst.alt : 0;
        firsts[i] = lasts[i] = kNone;
        uint32_t length = 0;
        switch (inst.op) {
        case Op::Match: kinds[i] = MATCH; break;
        case Op::Fork: kinds[i] = FORK; break;
        case Op::Bol: kinds[i] = BOL; break;
        case Op::Eol: kinds[i] = EOL; break;
        case Op::Open:
        case Op::Close: kinds[i] = PASS; break;
        case Op::Lits: length = inst.arg; break;
        default: length = 1; break;  // Any, Char, Set, NotSet
        }
        // Instructions that consume nothing keep kNone as their first and last position.
        if (length == 0)
            continue;
        kinds[i] = CONSUMER;
        firsts[i] = m_positionCount;
        for (uint32_t k = 0; k < length; ++k) {
            m_positionInst.Push(i);
            m_positionOffset.Push(static_cast<uint16_t>(k));
            m_positionLast.Push(k == length - 1);
        }
        m_positionCount += length;
        lasts[i] = m_positionCount - 1;
    }
    // A searching program gets one more position for its step, past the instruction's own. It
    // takes every class, whatever the step instruction itself accepts.
    if (program.SearchFork()) {
        m_stepPosition = firsts[program.SearchStep()];
        m_stepAllPosition = m_positionCount++;
        m_positionInst.Push(program.SearchStep());
        m_positionOffset.Push(0);
        m_positionLast.Push(1);
    }
}

// Stores the edges reversed in one flat array: the predecessors of instruction i lie in m_preds
// from m_predStart[i] up to m_predStart[i + 1]. Edges 1 to 3, 2 to 3 and 2 to 4 give starts 0, 2
// and 3 for instructions 3, 4 and 5, and the list 1, 2, 2.
void CDfaProgram::BuildPredecessors() {
    const CProgram &program = *m_program;
    const uint32_t fork = program.SearchFork(), step = program.SearchStep();
    uint32_t *starts = m_predStart.Extend(m_instCount + 1);
    std::fill(starts, starts + m_instCount + 1, 0u);
    // Counting and filling share this walk, because both must see exactly the same edges for the
    // bounds to fit.
    auto forEachEdge = [&](auto visit) {
        for (uint32_t i = 1; i < m_instCount; ++i) {
            if (fork && (i == fork || i == step))
                continue;  // the search prefix is no part of a match
            visit(m_next[i], i);
            if (m_kind[i] == FORK)
                visit(m_alt[i], i);
        }
    };
    // Counted one place further on, so that the running sum below turns the counts into starts.
    forEachEdge([&](uint32_t to, uint32_t) { ++starts[to + 1]; });
    for (uint32_t i = 0; i < m_instCount; ++i)
        starts[i + 1] += starts[i];
    uint32_t *preds = m_preds.Extend(starts[m_instCount]);
    GrowArray<uint32_t> filled;
    uint32_t *at = filled.Extend(m_instCount);
    // The fill advances a copy, leaving the starts intact as bounds.
    std::copy(starts, starts + m_instCount, at);
    forEachEdge([&](uint32_t to, uint32_t from) { preds[at[to]++] = from; });
}

// Cuts the character values wherever some instruction begins or ceases to accept, so that all
// values of one interval behave alike. Without Ignore Case, the set [b-d] and the character c cut
// at 98, 99, 100 and 101; with the cuts at 0, 1, 10 and 11 that makes eight classes.
bool CDfaProgram::BuildClasses() {
    const CProgram &program = *m_program;
    const CFoldedProgram *folded = m_folded;
    GrowArray<uint32_t> cuts;
    auto edges = [&cuts](uint32_t first, uint32_t last) {
        cuts.Push(first);
        cuts.Push(last + 1);
    };
    // Under Ignore Case the intervals divide folds, not characters, so the cut is made at the
    // fold.
    auto edge = [&](char16_t c) {
        const uint32_t value = folded ? caseFold(c) : c;
        edges(value, value);
    };
    cuts.Push(0);
    if (!folded) {
        edges(0, 0);  // NUL, an ordinary character of a text given with its length
        edges(u'\n', u'\n');
    }
    for (uint32_t i = 1; i < m_instCount; ++i) {
        const Inst &inst = program[i];
        switch (inst.op) {
        case Op::Char:
            if (inst.arg)
                edge(char16_t(inst.arg));
            break;
        case Op::Lits:
            for (uint32_t k = 0; k < inst.arg; ++k)
                edge(program.Literal(inst.alt)[k]);
            break;
        case Op::Set:
        // A negated set changes its answer at the same places as the plain one, so both give the
        // same cuts.
        case Op::NotSet:
            if (folded)
                folded->Set(inst.alt).ForEachRange(folded->Ranges(), edges);
            else
                program.Set(inst.alt).ForEachRange(program.Ranges(), edges);
            break;
        default:
            break;
        }
    }
    std::sort(cuts.Data(), cuts.Data() + cuts.Size());
    for (size_t i = 0; i < cuts.Size(); ++i) {
        const uint32_t first = cuts[i];
        // Drops repeated cuts, and the cut at 0x10000 left by a range that ends at 0xFFFF.
        if (first > 0xFFFF || (m_intervalStart.Size() > 0 && first == m_intervalStart[m_intervalStart.Size() - 1]))
            continue;
        if (m_classCount == kMaxClasses)
            return false;
        m_intervalStart.Push(first);
        ++m_classCount;
    }
    // These two classes come after the intervals and have no entry in m_intervalStart, so code
    // that indexes it by class must handle them first.
    if (folded) {
        if (m_classCount + 2 > kMaxClasses)
            return false;
        m_lineFeedClass = m_classCount++;
        m_nulClass = m_classCount++;
    }
    return true;
}

uint32_t CDfaProgram::IntervalOf(uint32_t value) const {
    // The last interval starting at or before value; the first starts at 0.
    size_t low = 0, high = m_intervalStart.Size();
    // The interval at low starts at or before value, and the one at high, if there is one, after
    // it. With starts 0, 1, 10 and 11, value 5 narrows to low 1 and high 2, giving interval 1.
    while (high - low > 1) {
        size_t middle = (low + high) / 2;
        if (m_intervalStart[middle] <= value)
            low = middle;
        else
            high = middle;
    }
    return static_cast<uint32_t>(low);
}

// Splits the 65536 characters into 256 blocks of 256. The class of c is found in m_classTable at
// m_classBlock[c >> 8] plus the low byte of c.
void CDfaProgram::BuildClassTable() {
    // Blocks of one class share a block of the table, made at its first use.
    GrowArray<uint32_t> uniform;
    // Indexed by class: where the shared block of that class begins, or kNone while there is none.
    uint32_t *uniformAt = uniform.Extend(m_classCount);
    std::fill(uniformAt, uniformAt + m_classCount, kNone);
    uint8_t classes[256];
    for (uint32_t block = 0; block < 256; ++block) {
        // Without Ignore Case a block that no interval begins inside has
        // the class of its first character.
        const uint32_t first = IntervalOf(block * 256);
        bool same = !m_folded && (first + 1 == m_classCount || m_intervalStart[first + 1] > block * 256 + 255);
        for (uint32_t i = 0; i < 256 && same; ++i)
            classes[i] = static_cast<uint8_t>(first);
        // Folds can scatter neighbouring characters over distant intervals, so under Ignore Case
        // each character is looked up.
        for (uint32_t i = 0; i < 256 && (m_folded || !same); ++i) {
            const char16_t c = static_cast<char16_t>(block * 256 + i);
            uint32_t cls;
            // Line feed and NUL are picked out before folding, so that they reach their own
            // classes and not the interval of their fold.
            if (!m_folded)
                cls = IntervalOf(c);
            else
                cls = c == u'\n' ? m_lineFeedClass : c == 0 ? m_nulClass : IntervalOf(caseFold(c));
            classes[i] = static_cast<uint8_t>(cls);
        }
        // A block looked up character by character under Ignore Case may still prove uniform and
        // be shared.
        if (m_folded || !same)
            same = std::all_of(classes, classes + 256, [&classes](uint8_t cls) { return cls == classes[0]; });
        if (same && uniformAt[classes[0]] != kNone) {
            m_classBlock[block] = uniformAt[classes[0]];
            continue;
        }
        m_classBlock[block] = static_cast<uint32_t>(m_classTable.Size());
        if (same)
            uniformAt[classes[0]] = m_classBlock[block];
        std::copy(classes, classes + 256, m_classTable.Extend(256));
    }
}

// An interval runs up to the start of the next one, the last up to 0xFFFF: with starts 0, 1, 10
// and 11, class 1 is 1 to 9. On false, first and last are left unset.
bool CDfaProgram::RangeOf(uint32_t cls, char16_t *first, char16_t *last) const {
    if (m_folded) {
        // A class of folds is no range; line feed's and NUL's are.
        if (cls != m_lineFeedClass && cls != m_nulClass)
            return false;
        *first = *last = cls == m_nulClass ? 0 : u'\n';
        return true;
    }
    *first = static_cast<char16_t>(m_intervalStart[cls]);
    *last = static_cast<char16_t>((cls + 1 < m_classCount ? m_intervalStart[cls + 1] : 0x10000) - 1);
    return true;
}

// One character answers for the whole class, since BuildClasses cut the intervals so that no
// instruction tells their members apart. The start of the interval serves as that character.
bool CDfaProgram::Takes(uint32_t position, uint32_t cls) const {
    if (position == m_stepAllPosition)
        return true;
    const Inst &inst = (*m_program)[m_positionInst[position]];
    const uint32_t k = m_positionOffset[position];
    if (!m_folded) {
        const char16_t c = static_cast<char16_t>(m_intervalStart[cls]);
        return inst.op == Op::Lits ? m_program->Literal(inst.alt)[k] == c : m_program->Takes(inst, c);
    }
    // Under Ignore Case a class holds the characters of an interval of
    // folds, or is line feed's or NUL's alone.
    if (cls == m_lineFeedClass || cls == m_nulClass) {
        // Tested as the character itself, because the class holds nothing else.
        const char16_t c = cls == m_nulClass ? 0 : u'\n';
        return inst.op == Op::Lits ? m_folded->LiteralFold(inst, k) == caseFold(c) : m_folded->Takes(inst, c);
    }
    const char16_t fold = static_cast<char16_t>(m_intervalStart[cls]);
    if (inst.op == Op::Lits)
        return m_folded->LiteralFold(inst, k) == fold;
    // Line feed has been dealt with above, so Any takes whatever fold is left.
    return inst.op == Op::Any || m_folded->TakesFold(inst, fold);
}
