// The minimum-target-length analysis: the walk of min_length.h, the shared
// step of every node class and the fork's own step. Tested in tests/automaton
// (hand-built automata, generated patterns, a long chain on a small stack).
#include "automaton/min_length.h"

int32_t CNode::MinTargetLength(int mode) {
    CMinLengthWalk walk(mode);
    return walk.Run(this);
}

int32_t CMinLengthWalk::Run(CNode *start) {
    m_frames.Push(MinLengthFrame{start, 0, 0});
    while (m_frames.Size()) {
        MinLengthFrame &frame = m_frames[m_frames.Size() - 1];
        frame.node->MinLengthStep(*this, frame);
    }
    return m_result;
}

bool CMinLengthWalk::Descend(MinLengthFrame &frame, int nextStage, CNode *node) {
    frame.stage = nextStage;
    if (!node) {
        m_result = 0;
        return false;
    }
    m_frames.Push(MinLengthFrame{node, 0, 0});
    return true;
}

void CMinLengthWalk::Finish(int32_t value) {
    m_result = value;
    m_frames.Pop();
}

void CMinLengthWalk::BypassJoins(CNode **link) {
    while (*link && (*link)->IsJoin())
        *link = (*link)->m_pNext;
}

// Every class but the fork: own length plus the value of the successor.
void CNode::MinLengthStep(CMinLengthWalk &walk, MinLengthFrame &frame) {
    if (frame.stage == 0) {
        if (m_minLenKnown == kMinLenKnown)
            return walk.Finish(m_minLen);
        m_minLenKnown = kMinLenMeasuring;
        if (walk.Bypassing())
            CMinLengthWalk::BypassJoins(&m_pNext);
        if (walk.Descend(frame, 1, m_pNext))
            return;
    }
    m_minLen = OwnLength() + walk.Result();
    m_minLenKnown = kMinLenKnown;
    walk.Finish(m_minLen);
}

// A choice takes the smaller of its branches (alternate measured first). A
// loop fork takes the value of its way out and marks it known before it
// descends into the loop edge, which is how the walk ends on cycles.
void CForkNode::MinLengthStep(CMinLengthWalk &walk, MinLengthFrame &frame) {
    enum { Entry, AltMeasured, NextMeasured, WayOutMeasured, LoopMeasured };
    bool loopOnNext = m_forkType == LOOP_NEXT;
    for (;;) {
        switch (frame.stage) {
        case Entry:
            if (m_minLenKnown == kMinLenKnown)
                return walk.Finish(m_minLen);
            m_minLenKnown = kMinLenMeasuring;
            if (m_forkType == LOOP_NONE) {
                if (walk.Bypassing())
                    CMinLengthWalk::BypassJoins(&m_pAlt);
                if (walk.Descend(frame, AltMeasured, m_pAlt))
                    return;
            } else {
                CNode **wayOut = loopOnNext ? &m_pAlt : &m_pNext;
                if (walk.Bypassing())
                    CMinLengthWalk::BypassJoins(wayOut);
                if (walk.Descend(frame, WayOutMeasured, *wayOut))
                    return;
            }
            break;
        case AltMeasured:
            frame.value = walk.Result();
            if (walk.Bypassing())
                CMinLengthWalk::BypassJoins(&m_pNext);
            if (walk.Descend(frame, NextMeasured, m_pNext))
                return;
            break;
        case NextMeasured:
            m_minLen = walk.Result() < frame.value ? walk.Result() : frame.value;
            m_minLenKnown = kMinLenKnown;
            return walk.Finish(m_minLen);
        case WayOutMeasured: {
            m_minLen = walk.Result();
            m_minLenKnown = kMinLenKnown;
            // A loop edge that leads back to a node still being measured
            // (the body start of a repetition with a minimum) is not walked
            // again: that node and everything it leads to get their values
            // when the walk returns to it, the same values a second walk
            // would give. Walking it again would make nested loops cost the
            // cube of their depth.
            CNode *loop = loopOnNext ? m_pNext : m_pAlt;
            if (loop->m_minLenKnown == kMinLenMeasuring)
                return walk.Finish(m_minLen);
            if (walk.Descend(frame, LoopMeasured, loop))
                return;
            break;
        }
        default:  // LoopMeasured: the loop edge's value is not the fork's
            return walk.Finish(m_minLen);
        }
    }
}
