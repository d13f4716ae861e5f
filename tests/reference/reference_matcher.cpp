// Depth-first search in priority order: alternatives as written, a greedy
// repetition tries one more pass before it stops, a lazy one the reverse;
// the first way that reaches the end of the pattern is the match. What is
// still to be matched after a node is a chain of continuation frames.
//
// A bounded repetition is its mandatory passes followed by independent
// optional passes, each of which may be skipped while a later one is still
// taken: that is how the library builds it, and it differs from the usual
// "stop at the first skipped pass" for lazy bounds with several ways through
// the body. Every repeated body consumes a character, so the search ends.
#include "reference_matcher.h"

#include <algorithm>

namespace reference {
namespace {

struct OutOfSteps {};

// The rest of the pattern: a node and how far along it the match has come.
struct Frame {
    const Node *node;
    unsigned index;  // Sequence: next child; Repeat: passes done
    const Frame *next;
};

class Backtracker {
public:
    Backtracker(std::u16string_view text, const Fold &fold, size_t budget, int groups)
        : text_(text), fold_(fold), budget_(budget), captures_(size_t(groups)) {}

    bool MatchAt(const Node &root, size_t start) {
        captures_.assign(captures_.size(), Capture{});
        return Enter(root, start, nullptr);
    }
    const std::vector<Capture> &Captures() const { return captures_; }
    // Where the latest match that MatchAt found ends.
    size_t End() const { return end_; }

private:
    std::u16string_view text_;
    const Fold &fold_;
    size_t budget_;
    std::vector<Capture> captures_;
    size_t end_ = 0;

    uint16_t Folded(char16_t c) const { return uint16_t(fold_(c)); }

    bool SameChar(char16_t pattern, char16_t text) const {
        return pattern == text || (fold_ && Folded(pattern) == Folded(text));
    }

    bool InSet(const std::u16string &members, char16_t c) const {
        if (!fold_) return members.find(c) != std::u16string::npos;
        uint16_t f = Folded(c);
        for (char16_t m : members)
            if (Folded(m) == f) return true;
        return false;
    }

    // Consumes one character at pos when test holds, then goes on.
    template <class Test>
    bool Consume(size_t pos, const Frame *rest, Test test) {
        return pos < text_.size() && test(text_[pos]) && Continue(rest, pos + 1);
    }

    bool Enter(const Node &node, size_t pos, const Frame *rest) {
        if (budget_-- == 0) throw OutOfSteps{};
        switch (node.kind) {
        case Kind::Char:
            return Consume(pos, rest, [&](char16_t c) { return node.ch != 0 && SameChar(node.ch, c); });
        case Kind::Set:
            return Consume(pos, rest, [&](char16_t c) { return InSet(node.members, c) != node.negated; });
        case Kind::Any:
            return Consume(pos, rest, [](char16_t c) { return c != u'\n'; });
        case Kind::Bol:
            return pos == 0 && Continue(rest, pos);
        case Kind::Eol:
            return pos == text_.size() && Continue(rest, pos);
        case Kind::Group: {
            Capture saved = captures_[size_t(node.group)];
            captures_[size_t(node.group)].begin = long(pos);
            Frame close{&node, 0, rest};
            if (Enter(node.children[0], pos, &close)) return true;
            captures_[size_t(node.group)] = saved;
            return false;
        }
        case Kind::Sequence: {
            Frame first{&node, 0, rest};
            return Continue(&first, pos);
        }
        case Kind::Alternation:
            for (const Node &alternative : node.children)
                if (Enter(alternative, pos, rest)) return true;
            return false;
        case Kind::Repeat:
            return Repeat(node, 0, pos, rest);
        }
        return false;
    }

    // Has done passes of the repetition's body; decides on the next one.
    bool Repeat(const Node &node, unsigned done, size_t pos, const Frame *rest) {
        const Node &body = node.children[0];
        if (done < node.min) {
            Frame again{&node, done + 1, rest};
            return Enter(body, pos, &again);
        }
        if (node.max == kUnbounded) {
            Frame again{&node, done, rest};
            if (node.lazy) return Continue(rest, pos) || Enter(body, pos, &again);
            return Enter(body, pos, &again) || Continue(rest, pos);
        }
        if (done == node.max) return Continue(rest, pos);
        Frame next{&node, done + 1, rest};
        if (node.lazy) return Repeat(node, done + 1, pos, rest) || Enter(body, pos, &next);
        return Enter(body, pos, &next) || Repeat(node, done + 1, pos, rest);
    }

    bool Continue(const Frame *frame, size_t pos) {
        if (frame == nullptr) {
            end_ = pos;
            return true;
        }
        const Node &node = *frame->node;
        switch (node.kind) {
        case Kind::Group: {
            Capture saved = captures_[size_t(node.group)];
            captures_[size_t(node.group)].end = long(pos);
            if (Continue(frame->next, pos)) return true;
            captures_[size_t(node.group)] = saved;
            return false;
        }
        case Kind::Sequence: {
            if (frame->index == node.children.size()) return Continue(frame->next, pos);
            Frame after{&node, frame->index + 1, frame->next};
            return Enter(node.children[frame->index], pos, &after);
        }
        case Kind::Repeat:
            return Repeat(node, frame->index, pos, frame->next);
        default:
            return false;
        }
    }
};

}  // namespace

Result MatchReference(const Pattern &pattern, std::u16string_view text, const Fold &fold,
                      size_t stepBudget) {
    Result result;
    Backtracker run(text, fold, stepBudget, pattern.groupCount);
    // Exact Match tries the first position only; otherwise every position up
    // to and including the first line feed, leftmost first. (A pattern that
    // begins with the start anchor is tried at the first position only by
    // the library; the anchor fails everywhere else, so trying them is the same.)
    size_t last = pattern.exactMatch ? 0 : std::min(text.find(u'\n'), text.size());
    try {
        for (size_t start = 0; start <= last; ++start) {
            if (run.MatchAt(pattern.root, start)) {
                result.outcome = Result::Match;
                result.groups = run.Captures();
                result.whole = {long(start), long(run.End())};
                return result;
            }
        }
    } catch (const OutOfSteps &) {
        result.outcome = Result::TooLong;
    }
    return result;
}

}  // namespace reference
