// The minimum-target-length walk, run with an explicit stack of frames so
// that its depth never grows the machine stack. Each frame stands for one
// activation of a node's measurement; a node's MinLengthStep resumes its
// frame at the stage it left, asks for a successor's value with Descend,
// and ends with Finish. The frames reproduce the recursive definition
// exactly: the same values, the same bypasses in the same order, and the
// same termination on cycles (a loop fork is known before its loop edge is
// descended).
#ifndef REGEXP_AUTOMATON_MIN_LENGTH_H
#define REGEXP_AUTOMATON_MIN_LENGTH_H

#include <cstddef>
#include <cstdint>

#include "automaton/nodes.h"
#include "util/grow_array.h"

struct MinLengthFrame {
    CNode *node;
    int stage;      // where the node's step resumes; 0 on entry
    int32_t value;  // a value the step keeps across a descent
};

class CMinLengthWalk {
public:
    explicit CMinLengthWalk(int mode) : m_mode(mode) {}
    CMinLengthWalk(const CMinLengthWalk &) = delete;
    CMinLengthWalk &operator=(const CMinLengthWalk &) = delete;

    // Measures start.
    int32_t Run(CNode *start);

    // True in the final pass, which bypasses join nodes.
    bool Bypassing() const { return m_mode == 1; }
    // The value delivered by the latest finished descent.
    int32_t Result() const { return m_result; }

    // Resumes frame at nextStage with the value of node. A null node is
    // worth 0 at once and Descend returns false: the step goes on. Otherwise
    // a frame for node is pushed and Descend returns true: the step must
    // return at once, and touch frame no more (the array may have moved).
    bool Descend(MinLengthFrame &frame, int nextStage, CNode *node);
    // Ends the current frame with value.
    void Finish(int32_t value);

    // Replaces *link by the successor of the join it names, as long as it
    // names one; the rewrite is stored at once.
    static void BypassJoins(CNode **link);

private:
    int m_mode;
    int32_t m_result = 0;
    GrowArray<MinLengthFrame> m_frames;  // the open frames, innermost last
};

#endif
