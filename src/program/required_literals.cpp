// Finding the required literals; see required_literals.h. The walk is depth
// first in post-order over every way but a loop's way back (a LOOP_NEXT
// fork's next, a LOOP_ALT fork's alt), so a node's facts are made from those
// of the nodes it leads to, and acceptance's are the empty text's. A node
// that takes characters puts them in front of what follows (the cross
// product, while it stays small); a choice unites its ways' sets when both
// have them; a loop keeps only what its way out holds; anchors and
// parentheses pass the facts on. Of the sets a node could give as the
// literals inside its texts (what follows it holds, its prefixes, the
// prefix they share, what both ways of a choice share), the one that costs
// a search least wins: it begins at the fewest positions of a text, and has
// few literals. Sets live in pools of the walk that only grow, so a set is
// two numbers and a node's facts are copied freely; the budget bounds the
// pools.
#include "program/required_literals.h"

#include <cmath>

#include "automaton/node_table.h"
#include "automaton/nodes.h"
#include "prefilter/char_rank.h"

namespace {

// Characters [start, start + length) of the walk's pool. chars has a bit
// (c & 63) for each character c, so that most literals that cannot lie
// inside another are told at once; rate: the share of a text's positions
// at which it begins, by its characters' frequency.
struct Lit {
    uint32_t start;
    uint32_t length;
    uint64_t chars;
    double rate;
};

// Literals [first, first + count) of the walk's list; known false: no set,
// nothing is known. minimal: no literal lies inside another. rate: the sum
// of the literals' (lower filters more).
struct Set {
    uint32_t first;
    uint32_t count;
    bool known;
    bool minimal;
    double rate;
};

constexpr Set kNoSet = {0, 0, false, false, HUGE_VAL};

// What is known of the texts from a node to acceptance.
struct Facts {
    Set prefix;  // each begins with one of these (the empty literal: the empty text)
    bool exact;  // each is one of them
    Set inner;   // each holds one of these: none empty, none holding another
    // The literals inside the texts that follow the node's own characters
    // (an inner set too): what the ways of a choice share when each way's
    // best set is its own.
    Set deeper;
};

// Characters a node puts in front of what follows.
struct Head {
    const char16_t *chars;
    uint32_t length;
};

class Walk {
public:
    Walk(uint32_t nodes, bool ignoreCase);

    // The facts of the texts from entry; false when the budget ran out or
    // the graph has a cycle that no loop's fork explains.
    bool Run(const CNode *entry, Facts &facts);

    const Lit &LitOf(const Set &set, uint32_t i) const { return m_lits[set.first + i]; }
    const char16_t *CharsOf(const Lit &lit) const { return m_chars.Data() + lit.start; }

private:
    enum : uint8_t { kUnseen, kOpen, kDone };

    static uint32_t IndexOf(const CNode *node) { return node ? static_cast<uint32_t>(node->m_index) : 0; }
    const Facts &FactsOf(const CNode *node) const { return m_facts[IndexOf(node)]; }
    // The ways the walk follows: a loop's fork only its way out.
    static uint32_t WaysOn(const CNode *node, const CNode *ways[2]);
    Facts Make(const CNode *node);

    Facts Concat(const Head *heads, uint32_t count, const Facts &next);
    Facts Literals(const CLitsNode &node, const Facts &next);
    Facts Members(const char16_t *members, const Facts &next);
    Facts Choice(const Facts &a, const Facts &b);
    Set InnerUnion(const Set &a, const Set &b);
    // The best of inner, the prefix set as an inner set, and the prefix
    // that the prefix set's literals share.
    Set WithPrefix(const Set &inner, const Set &prefix);
    static Facts Break(const Facts &next) { return Facts{kNoSet, false, next.inner, next.inner}; }

    // Appends head then tail, at most kMostLength characters of them; true
    // when they were cut short.
    bool AddJoined(const Head &head, const Lit *tail);
    // The literals from first to the list's end as a set, each kept once
    // when they may repeat.
    Set Close(uint32_t first, bool minimal, bool mayRepeat);
    // Keeps the first of each literal from first on.
    void Deduplicate(uint32_t first);
    bool Same(const Lit &a, const Lit &b) const { return a.length == b.length && a.chars == b.chars && Inside(a, b); }
    // a's literals, then those of b that a lacks; minimal when both are and
    // no literal of one lies inside one of the other; cut to at most
    // kMostLiterals when there are more (*cut then true), or none.
    Set Union(const Set &a, const Set &b, bool *cut);
    // The set with every literal cut to its first length characters.
    Set Shortened(const Set &set, uint32_t length);
    // The set as literals inside the texts: none when it holds the empty
    // literal, else without the literals that hold another.
    Set AsInner(const Set &set);
    // Whether literal small lies inside literal large.
    bool Inside(const Lit &small, const Lit &large) const;
    // The set that costs a search less; a when they cost the same.
    static Set Better(const Set &a, const Set &b);
    bool Spend(uint64_t steps) {
        m_spent += steps;
        return m_spent <= m_budget;
    }

    bool m_ignoreCase;
    double m_frequency[257];  // of each character below 256, then of every other
    uint64_t m_budget, m_spent = 0;
    GrowArray<char16_t> m_chars;
    GrowArray<Lit> m_lits;
    GrowArray<Facts> m_facts;  // by node index; 0 is acceptance
    GrowArray<uint8_t> m_state;
};

Walk::Walk(uint32_t nodes, bool ignoreCase)
    : m_ignoreCase(ignoreCase),
      m_budget(CRequiredLiterals::kBaseSteps + CRequiredLiterals::kStepsPerNode * nodes) {
    // Rank 255 (the space) is about one position in six; each rank less
    // about 6% rarer, so that a rare letter is about one in a thousand.
    auto frequency = [](uint32_t rank) { return std::exp2(-2.5 - (255.0 - rank) / 12.0); };
    for (uint32_t c = 0; c < 256; ++c) {
        m_frequency[c] = frequency(CharRank(char16_t(c)));
        const uint32_t lower = c | 0x20;
        if (ignoreCase && lower >= 'a' && lower <= 'z')
            m_frequency[c] += frequency(CharRank(char16_t(c ^ 0x20)));
    }
    m_frequency[256] = frequency(CharRank(u'\x0100'));
    Facts *facts = m_facts.Extend(size_t(nodes) + 1);
    uint8_t *state = m_state.Extend(size_t(nodes) + 1);
    for (uint32_t i = 0; i <= nodes; ++i)
        state[i] = kUnseen;
    // Acceptance: the empty text alone.
    m_lits.Push(Lit{0, 0, 0, 1});
    facts[0] = Facts{Close(0, true, false), true, kNoSet, kNoSet};
    state[0] = kDone;
}

uint32_t Walk::WaysOn(const CNode *node, const CNode *ways[2]) {
    if (node->m_class != NodeClass::Fork) {
        ways[0] = node->m_pNext;
        return 1;
    }
    const CForkNode *fork = static_cast<const CForkNode *>(node);
    if (fork->m_forkType == LOOP_NEXT) {
        ways[0] = fork->m_pAlt;
        return 1;
    }
    if (fork->m_forkType == LOOP_ALT) {
        ways[0] = fork->m_pNext;
        return 1;
    }
    ways[0] = fork->m_pNext;
    ways[1] = fork->m_pAlt;
    return 2;
}

bool Walk::Run(const CNode *entry, Facts &facts) {
    GrowArray<const CNode *> todo;
    todo.Push(entry);
    while (todo.Size() > 0) {
        const CNode *node = todo[todo.Size() - 1];
        uint8_t &state = m_state[IndexOf(node)];
        if (state == kDone) {
            todo.Pop();
            continue;
        }
        const CNode *ways[2];
        const uint32_t count = WaysOn(node, ways);
        if (state == kUnseen) {
            // Its ways first; it comes back to the top when they are done.
            state = kOpen;
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t wayState = m_state[IndexOf(ways[i])];
                if (wayState == kOpen)
                    return false;
                if (wayState == kUnseen)
                    todo.Push(ways[i]);
            }
            continue;
        }
        todo.Pop();
        m_facts[IndexOf(node)] = Make(node);
        state = kDone;
        if (!Spend(1))
            return false;
    }
    facts = FactsOf(entry);
    return true;
}

Facts Walk::Make(const CNode *node) {
    const Facts &next = FactsOf(node->m_pNext);
    switch (node->m_class) {
    case NodeClass::Char: {
        const Head head{&static_cast<const CCharNode *>(node)->m_ch, 1};
        return *head.chars ? Concat(&head, 1, next) : Break(next);
    }
    case NodeClass::Lits:
        return Literals(*static_cast<const CLitsNode *>(node), next);
    case NodeClass::InclSet:
        return Members(static_cast<const CInclSetNode *>(node)->m_pStr, next);
    case NodeClass::ExclSet:
    case NodeClass::Any:
        return Break(next);
    case NodeClass::Fork: {
        const CForkNode *fork = static_cast<const CForkNode *>(node);
        if (fork->m_forkType == LOOP_NEXT)
            return Break(FactsOf(fork->m_pAlt));
        if (fork->m_forkType == LOOP_ALT)
            return Break(next);
        return Choice(next, FactsOf(fork->m_pAlt));
    }
    default:  // anchors, parentheses and joins take no character
        return next;
    }
}

Facts Walk::Concat(const Head *heads, uint32_t count, const Facts &next) {
    const Set &tails = next.prefix;
    const bool cross = tails.known && uint64_t(count) * tails.count <= CRequiredLiterals::kMostLiterals;
    const uint32_t first = static_cast<uint32_t>(m_lits.Size());
    bool cut = false;
    for (uint32_t h = 0; h < count; ++h) {
        if (!cross) {
            cut |= AddJoined(heads[h], nullptr);
            continue;
        }
        for (uint32_t t = 0; t < tails.count; ++t) {
            const Lit tail = LitOf(tails, t);  // a copy: the list may grow
            cut |= AddJoined(heads[h], &tail);
        }
    }
    // Distinct heads of one character each (or a single head) in front of
    // distinct tails: the joined literals are distinct until some are cut,
    // and none lies inside another when no tail does.
    Facts facts;
    facts.prefix = Close(first, !cut && (!cross || tails.minimal), cut);
    facts.exact = cross && next.exact && !cut;
    facts.inner = WithPrefix(next.inner, facts.prefix);
    facts.deeper = next.inner;
    return facts;
}

// A literal run as the characters between its NULs, each piece joined in
// front of what follows it, a NUL as a character no literal holds.
Facts Walk::Literals(const CLitsNode &node, const Facts &next) {
    Facts facts = next;
    const char16_t *chars = node.m_pStr;
    uint32_t end = static_cast<uint32_t>(node.m_length);
    while (end > 0) {
        uint32_t begin = end;
        while (begin > 0 && chars[begin - 1] != 0)
            --begin;
        if (begin < end) {
            const Head head{chars + begin, end - begin};
            facts = Concat(&head, 1, facts);
        }
        if (begin > 0) {
            facts = Break(facts);
            --begin;
        }
        end = begin;
    }
    return facts;
}

Facts Walk::Members(const char16_t *members, const Facts &next) {
    if (m_ignoreCase)
        return Break(next);
    Head heads[CRequiredLiterals::kMostSetMembers];
    uint32_t count = 0;
    for (const char16_t *m = members; *m; ++m) {
        bool seen = false;
        for (uint32_t i = 0; i < count && !seen; ++i)
            seen = *heads[i].chars == *m;
        if (seen)
            continue;
        if (count == CRequiredLiterals::kMostSetMembers)
            return Break(next);
        heads[count++] = Head{m, 1};
    }
    return Concat(heads, count, next);
}

Facts Walk::Choice(const Facts &a, const Facts &b) {
    Facts facts;
    bool cut = false;
    facts.prefix = a.prefix.known && b.prefix.known ? Union(a.prefix, b.prefix, &cut) : kNoSet;
    facts.exact = facts.prefix.known && a.exact && b.exact && !cut;
    facts.inner = InnerUnion(a.inner, b.inner);
    facts.deeper = InnerUnion(a.deeper, b.deeper);
    facts.inner = WithPrefix(Better(facts.inner, facts.deeper), facts.prefix);
    return facts;
}

Set Walk::InnerUnion(const Set &a, const Set &b) {
    bool cut;  // cutting keeps inner sets what they are
    return a.known && b.known ? AsInner(Union(a, b, &cut)) : kNoSet;
}

Set Walk::WithPrefix(const Set &inner, const Set &prefix) {
    const Set best = Better(inner, AsInner(prefix));
    if (!prefix.known || prefix.count < 2)
        return best;
    Lit shared = LitOf(prefix, 0);
    for (uint32_t i = 1; i < prefix.count && shared.length > 0; ++i) {
        const Lit &lit = LitOf(prefix, i);
        uint32_t k = 0;
        while (k < shared.length && k < lit.length && CharsOf(lit)[k] == CharsOf(shared)[k])
            ++k;
        shared.length = k;
        Spend(k + 1);
    }
    if (shared.length == 0)
        return best;
    shared.chars = 0;
    shared.rate = 1;
    for (uint32_t k = 0; k < shared.length; ++k) {
        const char16_t c = CharsOf(shared)[k];
        shared.chars |= uint64_t(1) << (c & 63);
        shared.rate *= m_frequency[c < 256 ? c : 256];
    }
    const uint32_t first = static_cast<uint32_t>(m_lits.Size());
    m_lits.Push(shared);
    return Better(best, Close(first, true, false));
}

bool Walk::AddJoined(const Head &head, const Lit *tail) {
    const uint32_t whole = head.length + (tail ? tail->length : 0);
    const uint32_t length = whole < CRequiredLiterals::kMostLength ? whole : CRequiredLiterals::kMostLength;
    Spend(length);
    const uint32_t start = static_cast<uint32_t>(m_chars.Size());
    char16_t *out = m_chars.Extend(length);
    const uint32_t fromHead = head.length < length ? head.length : length;
    for (uint32_t i = 0; i < fromHead; ++i)
        out[i] = head.chars[i];
    for (uint32_t i = fromHead; i < length; ++i)
        out[i] = m_chars[tail->start + (i - fromHead)];
    Lit lit{start, length, 0, 1};
    for (uint32_t i = 0; i < length; ++i) {
        lit.chars |= uint64_t(1) << (out[i] & 63);
        lit.rate *= m_frequency[out[i] < 256 ? out[i] : 256];
    }
    m_lits.Push(lit);
    return length < whole;
}

Set Walk::Close(uint32_t first, bool minimal, bool mayRepeat) {
    if (mayRepeat)
        Deduplicate(first);
    Set set{first, static_cast<uint32_t>(m_lits.Size()) - first, true, minimal || m_lits.Size() - first < 2, 0};
    for (uint32_t i = 0; i < set.count; ++i)
        set.rate += LitOf(set, i).rate;
    Spend(set.count);
    return set;
}

void Walk::Deduplicate(uint32_t first) {
    // Open addressing over at most twice the literals a set may hold.
    constexpr uint32_t kSlots = 4 * CRequiredLiterals::kMostLiterals;
    constexpr uint16_t kFree = UINT16_MAX;
    uint16_t slots[kSlots];
    for (uint16_t &slot : slots)
        slot = kFree;
    const uint32_t end = static_cast<uint32_t>(m_lits.Size());
    RE_CHECK(end - first <= kSlots / 2);
    uint32_t kept = first;
    for (uint32_t i = first; i < end; ++i) {
        const Lit lit = m_lits[i];
        uint32_t hash = 2166136261u;
        for (uint32_t k = 0; k < lit.length; ++k)
            hash = (hash ^ CharsOf(lit)[k]) * 16777619u;
        Spend(lit.length + 1);
        uint32_t slot = hash % kSlots;
        while (slots[slot] != kFree && !Same(m_lits[first + slots[slot]], lit))
            slot = (slot + 1) % kSlots;
        if (slots[slot] != kFree)
            continue;
        slots[slot] = static_cast<uint16_t>(kept - first);
        m_lits[kept++] = lit;
    }
    m_lits.Truncate(kept);
}

Set Walk::Union(const Set &a, const Set &b, bool *cut) {
    if (a.first == b.first && a.count == b.count)
        return a;
    const uint32_t first = static_cast<uint32_t>(m_lits.Size());
    m_lits.MakeRoom(size_t(a.count) + b.count);  // no Push below moves the list
    for (uint32_t i = 0; i < a.count; ++i)
        m_lits.Push(LitOf(a, i));
    bool minimal = a.minimal && b.minimal;
    for (uint32_t i = 0; i < b.count; ++i) {
        const Lit &lit = LitOf(b, i);
        m_lits.Push(lit);
        for (uint32_t j = 0; j < a.count && minimal; ++j)
            minimal = Same(lit, LitOf(a, j)) || (!Inside(lit, LitOf(a, j)) && !Inside(LitOf(a, j), lit));
        Spend(a.count);
    }
    Set set = Close(first, minimal, true);
    uint32_t longest = 0;
    for (uint32_t i = 0; i < set.count; ++i)
        longest = LitOf(set, i).length > longest ? LitOf(set, i).length : longest;
    for (uint32_t length = longest; set.count > CRequiredLiterals::kMostLiterals && length-- > 1;) {
        set = Shortened(set, length);
        *cut = true;
    }
    return set.count <= CRequiredLiterals::kMostLiterals ? set : kNoSet;
}

Set Walk::Shortened(const Set &set, uint32_t length) {
    const uint32_t first = static_cast<uint32_t>(m_lits.Size());
    for (uint32_t i = 0; i < set.count; ++i) {
        Lit lit = LitOf(set, i);  // a copy: the list may grow
        if (lit.length > length) {
            lit.length = length;
            lit.chars = 0;
            lit.rate = 1;
            for (uint32_t k = 0; k < length; ++k) {
                const char16_t c = CharsOf(lit)[k];
                lit.chars |= uint64_t(1) << (c & 63);
                lit.rate *= m_frequency[c < 256 ? c : 256];
            }
        }
        Spend(length);
        m_lits.Push(lit);
    }
    return Close(first, false, true);
}

Set Walk::AsInner(const Set &set) {
    if (!set.known)
        return kNoSet;
    for (uint32_t i = 0; i < set.count; ++i)
        if (LitOf(set, i).length == 0)
            return kNoSet;
    if (set.minimal)
        return set;
    const uint32_t first = static_cast<uint32_t>(m_lits.Size());
    for (uint32_t i = 0; i < set.count; ++i) {
        const Lit large = LitOf(set, i);  // a copy: the list may grow
        bool holdsAnother = false;
        for (uint32_t j = 0; j < set.count && !holdsAnother; ++j)
            holdsAnother = j != i && LitOf(set, j).length < large.length && Inside(LitOf(set, j), large);
        Spend(set.count);
        if (!holdsAnother)
            m_lits.Push(large);
    }
    return Close(first, true, false);
}

bool Walk::Inside(const Lit &small, const Lit &large) const {
    if ((small.chars & ~large.chars) != 0 || small.length > large.length)
        return false;
    const char16_t *smallChars = CharsOf(small), *largeChars = CharsOf(large);
    for (uint32_t at = 0; at + small.length <= large.length; ++at) {
        uint32_t k = 0;
        while (k < small.length && largeChars[at + k] == smallChars[k])
            ++k;
        if (k == small.length)
            return true;
    }
    return false;
}

Set Walk::Better(const Set &a, const Set &b) {
    // Each literal costs the search about as much as a candidate in every
    // few thousand positions.
    constexpr double kLiteralCost = 1.0 / 4096;
    const double costA = a.rate + kLiteralCost * a.count, costB = b.rate + kLiteralCost * b.count;
    return costB < costA ? b : a;
}

}  // namespace

bool CRequiredLiterals::Find(const CAutomaton &automaton, bool ignoreCase) {
    m_chars.Clear();
    m_starts.Clear();
    m_lengths.Clear();
    const CNodeTable &nodes = automaton.m_nodes;
    const CNode *entry = automaton.m_pSearchFork ? automaton.m_pSearchFork->m_pNext : nodes.GetStart();
    Walk walk(nodes.GetCount(), ignoreCase);
    Facts facts;
    if (!walk.Run(entry, facts) || !facts.inner.known || facts.inner.rate > kMostPassRate)
        return false;
    for (uint32_t i = 0; i < facts.inner.count; ++i) {
        const Lit &lit = walk.LitOf(facts.inner, i);
        m_starts.Push(static_cast<uint32_t>(m_chars.Size()));
        m_lengths.Push(lit.length);
        const char16_t *chars = walk.CharsOf(lit);
        char16_t *out = m_chars.Extend(lit.length);
        for (uint32_t k = 0; k < lit.length; ++k)
            out[k] = chars[k];
    }
    return true;
}
