// The longest match of a program; see longest_match.h. A depth-first walk
// from the entry: an instruction met again while its own walk is open lies
// on a loop; otherwise the longest way from an instruction is what it
// consumes plus the longest way from its successors, each measured once.
#include "program/longest_match.h"

#include <algorithm>

#include "util/grow_array.h"

namespace {

int64_t Consumes(const Inst &inst) {
    switch (inst.op) {
    case Op::Any:
    case Op::Char:
    case Op::Set:
    case Op::NotSet: return 1;
    case Op::Lits: return inst.arg;
    default: return 0;
    }
}

}  // namespace

int64_t LongestMatch(const CProgram &program) {
    enum : uint8_t { kNew, kOpen, kDone };
    const uint32_t size = program.Size();
    GrowArray<uint8_t> stage;
    GrowArray<int64_t> longest;
    uint8_t *stages = stage.Extend(size);
    int64_t *lengths = longest.Extend(size);
    std::fill(stages, stages + size, uint8_t(kNew));
    stages[0] = kDone;  // acceptance
    lengths[0] = 0;
    // Each instruction is pushed once to open it and comes back to be
    // closed when its successors are done.
    GrowArray<uint32_t> todo;
    todo.Push(program.Entry());
    while (todo.Size() > 0) {
        const uint32_t at = todo[todo.Size() - 1];
        const Inst &inst = program[at];
        if (stages[at] == kNew) {
            stages[at] = kOpen;
            for (uint32_t next : {inst.next, inst.op == Op::Fork ? inst.alt : 0u}) {
                if (stages[next] == kOpen)
                    return kUnboundedMatch;
                if (stages[next] == kNew)
                    todo.Push(next);
            }
            continue;
        }
        todo.Pop();
        if (stages[at] == kDone)
            continue;  // pushed twice before it was opened
        int64_t after = lengths[inst.next];
        if (inst.op == Op::Fork)
            after = std::max(after, lengths[inst.alt]);
        lengths[at] = Consumes(inst) + after;
        stages[at] = kDone;
    }
    return lengths[program.Entry()];
}
