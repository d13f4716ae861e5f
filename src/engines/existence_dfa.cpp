// The existence DFA: character classes, consuming positions, and the lazy
// construction of states; see existence_dfa.h.
#include "engines/existence_dfa.h"

#include <algorithm>

#include "util/memory.h"

namespace {

// A hash of a set of items that does not depend on their order, so that
// a gathered set needs no sorting: the sum of each item's mix.
uint32_t HashSet(const GrowArray<uint32_t> &items, uint32_t seed) {
    uint32_t hash = 0;
    for (size_t i = 0; i < items.Size(); ++i)
        hash += (items[i] ^ seed) * 0x9E3779B1u >> 3 ^ items[i];
    return hash;
}

}  // namespace

CExistenceDfa::CExistenceDfa(const CProgram &program, const CStartFinder &finder, const CFoldedProgram *folded)
    : m_program(&program),
      m_folded(folded),
      m_instCount(program.Size()),
      m_startInst(program.Start()),
      m_finder(&finder),
      m_searchInst(program.SearchFork()) {
    for (int32_t &at : m_foldedBlockAt)
        at = -1;
}

int32_t CExistenceDfa::FillFoldedBlock(uint32_t block) {
    const int32_t at = static_cast<int32_t>(m_foldedClasses.Size());
    uint16_t *classes = m_foldedClasses.Extend(256);
    for (uint32_t i = 0; i < 256; ++i) {
        char16_t c = static_cast<char16_t>(block * 256 + i);
        classes[i] = static_cast<uint16_t>(c == u'\n' ? m_newlineClass : c == 0 ? m_nulClass : IntervalOf(caseFold(c)));
    }
    m_foldedBlockAt[block] = at;
    return at;
}

CExistenceDfa::~CExistenceDfa() {}

CExistenceDfa *CExistenceDfa::Create(const CProgram &program, const CStartFinder &finder,
                                     const CFoldedProgram *folded) {
    Owned<CExistenceDfa> dfa(New<CExistenceDfa>(program, finder, folded));
    dfa->BuildPositions();
    if (!dfa->BuildClasses() || !dfa->BuildAccepts())
        return nullptr;
    dfa->GrowHash();
    return dfa.Take();
}

void CExistenceDfa::BuildPositions() {
    const CProgram &program = *m_program;
    m_kind.Extend(m_instCount);
    m_next.Extend(m_instCount);
    m_alt.Extend(m_instCount);
    m_firstPosition.Extend(m_instCount);
    for (uint32_t i = 0; i < m_instCount; ++i) {
        const Inst &inst = program[i];
        m_next[i] = inst.next;
        m_alt[i] = inst.op == Op::Fork ? inst.alt : 0;
        m_firstPosition[i] = 0;
        uint32_t length = 0;
        switch (inst.op) {
        case Op::Fork: m_kind[i] = FORK; break;
        case Op::Bol: m_kind[i] = BOL; break;
        case Op::Eol: m_kind[i] = EOL; break;
        case Op::Match:
        case Op::Open:
        case Op::Close: m_kind[i] = PASS; break;
        case Op::Lits: length = inst.arg; break;
        default: length = 1; break;  // Any, Char, Set, NotSet
        }
        if (length == 0)
            continue;
        m_kind[i] = CONSUMER;
        m_firstPosition[i] = static_cast<uint32_t>(m_positionInst.Size());
        for (uint32_t k = 0; k < length; ++k) {
            m_positionInst.Push(i);
            m_positionLast.Push(k == length - 1);
        }
    }
    if (m_searchInst)
        m_searchPosition = m_firstPosition[program.SearchStep()];
    size_t marks = size_t(m_instCount) + m_positionInst.Size();
    uint32_t *mark = m_mark.Extend(marks);
    std::fill(mark, mark + marks, 0u);
}

bool CExistenceDfa::BuildClasses() {
    // The first character of every interval over which each position takes
    // all characters or none: the edges of what each one takes, 1 (character
    // 0 is a text's end, never one of its characters), line feed, which '.'
    // refuses, and 256, where the low table ends. An interval is a class.
    // Under Ignore Case the intervals cut the folds of the characters (a
    // character may fold to 0), and line feed, which '.' refuses whatever
    // it folds to, is a class of its own.
    const CProgram &program = *m_program;
    const CFoldedProgram *folded = m_folded;
    GrowArray<uint32_t> cuts;
    auto edges = [&cuts](uint32_t first, uint32_t last) {
        cuts.Push(first);
        cuts.Push(last + 1);
    };
    auto edge = [&](char16_t c) { edges(folded ? caseFold(c) : c, folded ? caseFold(c) : c); };
    const uint32_t lowest = 0;
    edges(lowest, 255);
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
    bool started = false;
    uint32_t previous = 0;
    for (size_t i = 0; i < cuts.Size(); ++i) {
        uint32_t first = cuts[i];
        if ((started && first == previous) || first < lowest || first > 0xFFFF)
            continue;
        started = true;
        previous = first;
        if (m_classCount == kMaxClasses)
            return false;
        uint16_t cls = static_cast<uint16_t>(m_classCount++);
        m_classStart.Push(char16_t(first));
        if (first >= 256) {
            m_highStarts.Push(char16_t(first));
            m_highClass.Push(cls);
        }
    }
    // The low table: each character's class is that of the last interval
    // starting at or before it.
    uint32_t cls = 0;
    for (uint32_t c = lowest; c < 256; ++c) {
        while (cls + 1 < m_classCount && m_classStart[cls + 1] <= c)
            ++cls;
        m_lowClass[c] = static_cast<uint16_t>(cls);
    }
    if (folded) {
        // Line feed, which '.' refuses, and NUL, which '\x0000' takes,
        // whatever they fold to.
        if (m_classCount + 2 > kMaxClasses)
            return false;
        m_newlineClass = m_classCount++;
        m_classStart.Push(u'\n');
        m_nulClass = m_classCount++;
        m_classStart.Push(0);
    }
    return true;
}

uint32_t CExistenceDfa::HighClassOf(char16_t c) const {
    // The last interval starting at or before c; the first starts at 256.
    size_t low = 0, high = m_highStarts.Size();
    while (high - low > 1) {
        size_t middle = (low + high) / 2;
        if (m_highStarts[middle] <= c)
            low = middle;
        else
            high = middle;
    }
    return m_highClass[low];
}

bool CExistenceDfa::BuildAccepts() {
    // One bit per position and class: whether the position takes the
    // class's characters, tested on its first.
    const CProgram &program = *m_program;
    m_acceptWords = (m_classCount + 31) / 32;
    size_t positions = m_positionInst.Size();
    if (positions * m_acceptWords > kMaxAcceptWords)
        return false;
    uint32_t *accepts = m_accepts.Extend(positions * m_acceptWords);
    std::fill(accepts, accepts + positions * m_acceptWords, 0u);
    for (size_t p = 0; p < positions; ++p) {
        uint32_t *bits = accepts + p * m_acceptWords;
        uint32_t index = m_positionInst[p];
        const Inst &inst = program[index];
        const uint32_t k = static_cast<uint32_t>(p - m_firstPosition[index]);
        for (uint32_t cls = 0; cls < m_classCount; ++cls) {
            // Under Ignore Case the class holds the characters of a fold, or
            // is line feed's or NUL's alone.
            char16_t c = m_classStart[cls];
            const bool single = cls == m_newlineClass || cls == m_nulClass;
            bool takes;
            if (!m_folded)
                takes = inst.op == Op::Lits ? program.Literal(inst.alt)[k] == c : program.Takes(inst, c);
            else if (inst.op == Op::Lits)
                takes = m_folded->LiteralFold(inst, k) == (single ? caseFold(c) : c);
            else if (single)
                takes = m_folded->Takes(inst, c);
            else if (inst.op == Op::Any)
                takes = true;
            else
                takes = m_folded->TakesFold(inst, c);
            if (takes)
                bits[cls / 32] |= 1u << (cls % 32);
        }
    }
    return true;
}

void CExistenceDfa::AddPosition(uint32_t position) {
    uint32_t &mark = m_mark[m_instCount + position];
    if (mark != m_stamp) {
        mark = m_stamp;
        m_gathered.Push(position);
    }
}

bool CExistenceDfa::Close(uint32_t from, bool atStart, bool atEnd) {
    m_todo.Clear();
    m_todo.Push(from);
    while (m_todo.Size() > 0) {
        uint32_t node = m_todo.Pop();
        ++m_buildWork;
        if (node == 0)
            return false;
        if (m_mark[node] == m_stamp)
            continue;
        m_mark[node] = m_stamp;
        if (node == m_searchInst) {
            m_gatheredSearch = true;  // the search's '.' and the fresh attempt
            continue;
        }
        switch (m_kind[node]) {
        case PASS:
            m_todo.Push(m_next[node]);
            break;
        case FORK:
            m_todo.Push(m_alt[node]);
            m_todo.Push(m_next[node]);
            break;
        case BOL:
            if (atStart)
                m_todo.Push(m_next[node]);
            break;
        case EOL:
            if (atEnd)
                m_todo.Push(m_next[node]);
            else
                m_gatheredAnchors.Push(node);
            break;
        default:
            AddPosition(m_firstPosition[node]);
        }
    }
    return true;
}

void CExistenceDfa::BeginGathering() {
    ++m_stamp;
    m_gathered.Clear();
    m_gatheredAnchors.Clear();
    m_gatheredSearch = false;
    m_gatheredStart = false;
}

int32_t CExistenceDfa::Intern() {
    if (m_gathered.Size() == 0 && m_gatheredAnchors.Size() == 0 && !m_gatheredSearch)
        return kDead;
    uint32_t positions = static_cast<uint32_t>(m_gathered.Size());
    uint32_t anchors = static_cast<uint32_t>(m_gatheredAnchors.Size());
    // Hashing and comparing: a few passes over the items.
    m_buildWork += 4 * uint64_t(positions + anchors);
    uint32_t hash = HashSet(m_gathered, 0) + HashSet(m_gatheredAnchors, 0x5BD1E995u) +
                    (m_gatheredSearch ? 0x9E3779B9u : 0u) + (m_gatheredStart ? 0x7F4A7C15u : 0u);
    // Every item gathered carries this gathering's stamp (positions after
    // the nodes in m_mark, anchors as nodes), so a state holds the same set
    // when it has as many items and each of them is stamped.
    const uint32_t *positionMarks = m_mark.Data() + m_instCount;
    auto gathered = [this](const uint32_t *items, uint32_t count, const uint32_t *marks) {
        for (uint32_t i = 0; i < count; ++i)
            if (marks[items[i]] != m_stamp)
                return false;
        return true;
    };
    const size_t mask = m_hash.Size() - 1;
    size_t slot = hash & mask;
    for (;; slot = (slot + 1) & mask) {
        int32_t row = m_hash[slot];
        if (row == kUnknown)
            break;
        const State &state = m_states[static_cast<size_t>(m_transitions[row - 1])];
        if (state.positions != positions || state.anchors != anchors || state.search != m_gatheredSearch ||
            state.start != m_gatheredStart)
            continue;
        const uint32_t *items = m_items.Data() + state.firstItem;
        m_buildWork += positions + anchors;
        if (gathered(items, positions, positionMarks) && gathered(items + positions, anchors, m_mark.Data()))
            return row;
    }
    if (m_states.Size() == kMaxStates) {
        m_full = true;
        return kDeclined;
    }
    // Reserve first, record last: a failed allocation leaves no half state.
    if (2 * (m_states.Size() + 1) > m_hash.Size()) {
        GrowHash();
        slot = hash & (m_hash.Size() - 1);
        while (m_hash[slot] != kUnknown)
            slot = (slot + 1) & (m_hash.Size() - 1);
    }
    State state = {m_items.Size(), positions, anchors, hash, m_gatheredSearch, m_gatheredStart, -1};
    uint32_t *items = m_items.Extend(positions + anchors);
    std::copy(m_gathered.Data(), m_gathered.Data() + positions, items);
    std::copy(m_gatheredAnchors.Data(), m_gatheredAnchors.Data() + anchors, items + positions);
    int32_t *entries = m_transitions.Extend(1 + m_classCount);
    std::fill(entries + 1, entries + 1 + m_classCount, kUnknown);
    entries[0] = static_cast<int32_t>(m_states.Size());
    m_states.Push(state);
    int32_t row = static_cast<int32_t>(entries + 1 - m_transitions.Data());
    m_hash[slot] = row;
    return row;
}

void CExistenceDfa::GrowHash() {
    size_t capacity = m_hash.Size() ? 2 * m_hash.Size() : 64;
    GrowArray<int32_t> grown;
    int32_t *slots = grown.Extend(capacity);
    std::fill(slots, slots + capacity, kUnknown);
    for (size_t number = 0; number < m_states.Size(); ++number) {
        size_t slot = m_states[number].hash & (capacity - 1);
        while (slots[slot] != kUnknown)
            slot = (slot + 1) & (capacity - 1);
        slots[slot] = static_cast<int32_t>(1 + number * (1 + m_classCount));
    }
    m_hash.Swap(grown);
}

bool CExistenceDfa::Advance(uint32_t position, uint32_t cls) {
    if (!(m_accepts[position * m_acceptWords + cls / 32] & (1u << (cls % 32))))
        return true;
    if (!m_positionLast[position]) {
        AddPosition(position + 1);
        return true;
    }
    return Close(m_next[m_positionInst[position]], false, false);
}

int32_t CExistenceDfa::Step(int32_t row, uint32_t cls) {
    if (m_buildWork > m_buildBudget)
        return kDeclined;
    BeginGathering();
    const State state = m_states[static_cast<size_t>(m_transitions[row - 1])];
    for (uint32_t i = 0; i < state.positions; ++i)
        if (!Advance(m_items[state.firstItem + i], cls))
            return kAccepted;
    if (state.search) {
        const Fresh &fresh = m_fresh[state.start ? 1 : 0];
        for (size_t i = 0; i < fresh.positions.Size(); ++i)
            if (!Advance(fresh.positions[i], cls))
                return kAccepted;
        Advance(m_searchPosition, cls);
    }
    // A fresh attempt at the next position that matches the empty text.
    if (m_gatheredSearch && m_fresh[0].accepts)
        return kAccepted;
    return Intern();
}

bool CExistenceDfa::AcceptsAtEnd(int32_t row) {
    size_t number = static_cast<size_t>(m_transitions[row - 1]);
    const State state = m_states[number];
    if (state.acceptsAtEnd >= 0)
        return state.acceptsAtEnd != 0;
    ++m_stamp;
    bool accepts = false;
    auto test = [&](const uint32_t *anchors, size_t count) {
        for (size_t i = 0; i < count && !accepts; ++i)
            accepts = !Close(m_next[anchors[i]], state.start, true);
    };
    test(m_items.Data() + state.firstItem + state.positions, state.anchors);
    if (state.search) {
        const Fresh &fresh = m_fresh[state.start ? 1 : 0];
        test(fresh.anchors.Data(), fresh.anchors.Size());
    }
    m_states[number].acceptsAtEnd = accepts;
    return accepts;
}

void CExistenceDfa::MakeStartStates() {
    if (m_searchInst) {
        // What a fresh attempt begins with, at the start and elsewhere.
        for (int atStart = 0; atStart < 2; ++atStart) {
            BeginGathering();
            Fresh &fresh = m_fresh[atStart];
            fresh.accepts = !Close(m_next[m_searchInst], atStart != 0, false);
            for (size_t i = 0; i < m_gathered.Size(); ++i)
                fresh.positions.Push(m_gathered[i]);
            for (size_t i = 0; i < m_gatheredAnchors.Size(); ++i)
                fresh.anchors.Push(m_gatheredAnchors[i]);
        }
        if (m_fresh[1].accepts) {
            m_start = kAccepted;
            return;
        }
        if (m_finder->Filters()) {
            BeginGathering();
            m_gatheredSearch = true;
            m_idle = Intern();
        }
    }
    BeginGathering();
    bool open = Close(m_startInst, true, false);
    m_gatheredStart = true;
    m_start = open ? Intern() : kAccepted;
}

CExistenceDfa::Answer CExistenceDfa::Run(const char16_t *text, size_t length, const char16_t **resume) {
    *resume = text;
    if (m_full)
        return DECLINED;
    // Budget left unspent by earlier runs is kept, up to a cap.
    m_buildBudget = std::min(m_buildBudget, m_buildWork + kBuildWorkSaved) + kBuildWorkPerRun +
                    kBuildWorkPerChar * uint64_t(length);
    if (m_start == kUnknown)
        MakeStartStates();
    if (m_start < 0)
        return m_start == kAccepted ? MATCH : m_start == kDead ? NO_MATCH : DECLINED;
    return m_folded ? Scan<true>(text, length, resume) : Scan<false>(text, length, resume);
}

template <bool kFolded>
CExistenceDfa::Answer CExistenceDfa::Scan(const char16_t *text, size_t length, const char16_t **resume) {
    int32_t row = m_start;
    const int32_t *transitions = m_transitions.Data();
    const char16_t *p = text;
    const char16_t *end = text + length;
    for (; p < end; ++p) {
        if (row == m_idle) {
            p = text + m_finder->Next(text, length, size_t(p - text));
            *resume = p;
            if (p == end)
                break;
        }
        uint32_t cls = ClassOf<kFolded>(*p);
        int32_t next = transitions[row + cls];
        if (next < 0) {
            if (next == kUnknown) {
                next = Step(row, cls);
                if (next == kDeclined)
                    return DECLINED;
                transitions = m_transitions.Data();
                m_transitions[static_cast<size_t>(row) + cls] = next;
            }
            if (next == kAccepted)
                return MATCH;
            if (next == kDead)
                return NO_MATCH;
        }
        if (next == row) {
            // A state that stays on its own row: its characters are read
            // without the wait for each step's row, as far as they go.
            while (p + 1 < end && transitions[row + ClassOf<kFolded>(p[1])] == row)
                ++p;
        }
        row = next;
    }
    return AcceptsAtEnd(row) ? MATCH : NO_MATCH;
}
