// The node classes of the automaton. Nodes link by pointer: m_pNext, and
// m_pAlt in a fork; a null successor means acceptance. Every node lives in
// a block from the guarded allocator, owned by its automaton's node table
// alone (successor pointers own nothing: the graph has cycles). m_index is
// the node's 1-based table position, shown only by the dump.
// Virtual operations, in slot order: destructor, Dump, MinLengthStep (one
// step of the minimum-length walk), IsJoin, IsBol, DoMatch, OwnLength.
#ifndef REGEXP_AUTOMATON_NODES_H
#define REGEXP_AUTOMATON_NODES_H

#include <cstdint>

#include "regexp.h"

class CMatcher;
class CMinLengthWalk;
struct MinLengthFrame;

// The host's dump callback.
using Dumper = decltype(RE_CALLBACKS::dump);

// The concrete class of a node, by which the lowering to the flat program
// (program/program.h) reads each node's fields.
enum class NodeClass : uint8_t { Any, Bol, Eol, Join, Char, Lits, InclSet, ExclSet, Open, Close, Fork };

// Values of m_minLenKnown besides 0 (not measured since the last reset):
// measured, and, during a walk, being measured (its frame is still open).
enum : int32_t { kMinLenKnown = 1, kMinLenMeasuring = 2 };

class CNode {
public:
    CNode *m_pNext = nullptr;   // following node; null: accept after this node
    int32_t m_minLenKnown = 0;  // kMinLenKnown while m_minLen is fresh since the last reset
    int32_t m_index = 0;        // table position from 1; 0 until appended
    int32_t m_minLen = 0;       // least characters still needed to accept
    const NodeClass m_class;

    explicit CNode(NodeClass cls) : m_class(cls) {}
    CNode(const CNode &) = delete;
    CNode &operator=(const CNode &) = delete;

    virtual ~CNode() {}
    // Writes the common header and the class's part; a class that prints
    // a value overrides it and writes the value behind.
    virtual void Dump(Dumper dumper) const;
    // One step of the minimum-length walk (min_length.cpp).
    virtual void MinLengthStep(CMinLengthWalk &walk, MinLengthFrame &frame);
    virtual int IsJoin() const { return 0; }
    virtual int IsBol() const { return 0; }
    // Advances the matcher's current state, which stands on this node.
    virtual void DoMatch(CMatcher &matcher) = 0;
    // Number of text characters the node itself consumes.
    virtual int OwnLength() const = 0;

    // The minimum target length, cached in m_minLen. Mode 1 (the final pass)
    // also rewrites successor pointers past join nodes. Iterative: the depth
    // of the walk does not grow the machine stack.
    int32_t MinTargetLength(int mode);
};

class CAnyNode : public CNode {
public:
    CAnyNode() : CNode(NodeClass::Any) {}
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 1; }
};

class CBolNode : public CNode {
public:
    CBolNode() : CNode(NodeClass::Bol) {}
    int IsBol() const override { return 1; }
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 0; }
};

class CEolNode : public CNode {
public:
    CEolNode() : CNode(NodeClass::Eol) {}
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 0; }
};

// Meeting point behind alternatives and repetitions; the final pass routes
// every way past it, so no match state ever reaches one.
class CJoinNode : public CNode {
public:
    CJoinNode() : CNode(NodeClass::Join) {}
    int IsJoin() const override { return 1; }
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 0; }
};

class CCharNode : public CNode {
public:
    char16_t m_ch;

    explicit CCharNode(char16_t ch) : CNode(NodeClass::Char), m_ch(ch) {}
    void Dump(Dumper dumper) const override;
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 1; }
};

// A node that owns a NUL-terminated string from the guarded allocator.
class CStringNode : public CNode {
public:
    char16_t *m_pStr;

    CStringNode(NodeClass cls, char16_t *str) : CNode(cls), m_pStr(str) {}
    ~CStringNode() override;
    // Writes the header and the class's part, then the value line.
    void Dump(Dumper dumper) const override;
};

class CLitsNode : public CStringNode {
public:
    int m_length;  // of m_pStr, measured once: every step compares that many

    explicit CLitsNode(char16_t *str);
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return m_length; }
};

// A set of member characters, as its string; the match engines test
// membership through the program's sets (match/program.h).
class CSetNode : public CStringNode {
public:
    CSetNode(NodeClass cls, char16_t *members) : CStringNode(cls, members) {}
};

class CInclSetNode : public CSetNode {
public:
    explicit CInclSetNode(char16_t *members) : CSetNode(NodeClass::InclSet, members) {}
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 1; }
};

class CExclSetNode : public CSetNode {
public:
    explicit CExclSetNode(char16_t *members) : CSetNode(NodeClass::ExclSet, members) {}
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 1; }
};

class COpenNode : public CNode {
public:
    int16_t m_parenId;

    explicit COpenNode(int16_t id) : CNode(NodeClass::Open), m_parenId(id) {}
    void Dump(Dumper dumper) const override;
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 0; }
};

class CCloseNode : public CNode {
public:
    int16_t m_parenId;

    explicit CCloseNode(int16_t id) : CNode(NodeClass::Close), m_parenId(id) {}
    void Dump(Dumper dumper) const override;
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 0; }
};

// Which branch of a fork, if any, leads back to the fork.
enum ForkType : int32_t {
    LOOP_NONE = 0,  // a choice; both branches lead out
    LOOP_NEXT = 1,  // m_pNext is the loop edge (greedy unbounded repetition)
    LOOP_ALT = 2    // m_pAlt is the loop edge (lazy repetition, search prefix)
};

// Two ways on; the matcher tries m_pNext first, whatever the type.
class CForkNode : public CNode {
public:
    CNode *m_pAlt;
    int32_t m_forkType;

    CForkNode(CNode *next, CNode *alt, ForkType type) : CNode(NodeClass::Fork), m_pAlt(alt), m_forkType(type) {
        m_pNext = next;
    }
    void Dump(Dumper dumper) const override;
    void MinLengthStep(CMinLengthWalk &walk, MinLengthFrame &frame) override;
    void DoMatch(CMatcher &matcher) override;
    int OwnLength() const override { return 0; }
};

#endif
