// Finding the required character; see required_char.h. Tested through the
// matcher's tests of patterns whose text lacks a required character.
#include "program/required_char.h"

namespace {

// The character that inst takes and nothing else, or kNoRequiredChar: a
// literal run counts by its last character.
int32_t OnlyCharacter(const CProgram &program, const Inst &inst) {
    if (inst.op == Op::Char)
        return inst.arg;
    if (inst.op == Op::Lits)
        return program.Literal(inst.alt)[inst.arg - 1];
    return kNoRequiredChar;
}

// True when acceptance can be reached from the start without passing avoided.
bool AcceptsAround(const CProgram &program, uint32_t avoided) {
    bool visited[kRequiredCharMaxInsts] = {};
    uint32_t todo[2 * kRequiredCharMaxInsts + 1];
    uint32_t pending = 0;
    todo[pending++] = program.Start();
    while (pending > 0) {
        uint32_t at = todo[--pending];
        if (at == 0)
            return true;
        if (at == avoided || visited[at])
            continue;
        visited[at] = true;
        const Inst &inst = program[at];
        todo[pending++] = inst.next;
        if (inst.op == Op::Fork)
            todo[pending++] = inst.alt;
    }
    return false;
}

}  // namespace

uint32_t FindRequiredLiteral(const CProgram &program) {
    const uint32_t size = program.Size();
    if (size > kRequiredCharMaxInsts)
        return 0;
    uint32_t longest = 0;
    for (uint32_t i = 1; i < size; ++i) {
        const Inst &inst = program[i];
        if (inst.op == Op::Lits && inst.arg >= 2 && (!longest || inst.arg > program[longest].arg) &&
            !AcceptsAround(program, i))
            longest = i;
    }
    return longest;
}

int32_t FindRequiredChar(const CProgram &program) {
    uint32_t size = program.Size();
    if (size > kRequiredCharMaxInsts)
        return kNoRequiredChar;
    for (uint32_t i = size - 1; i > 0; --i) {
        int32_t c = OnlyCharacter(program, program[i]);
        if (c != kNoRequiredChar && !AcceptsAround(program, i))
            return c;
    }
    return kNoRequiredChar;
}
