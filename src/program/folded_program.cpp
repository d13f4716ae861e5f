// Building the folded sets and literals; see folded_program.h.
#include "program/folded_program.h"

// Refills the four arrays from the program, so it can be run again when the fold changes. Sets are
// pushed in the program's order, which lets inst.alt index m_sets, and their ranges share the pool
// m_ranges.
void CFoldedProgram::Build(const CProgram &program) {
    m_sets.Clear();
    m_ranges.Clear();
    m_literals.Clear();
    m_literalStart.Clear();
    CCharSetBuilder builder;
    for (uint32_t set = 0; set < program.SetCount(); ++set) {
        builder.Clear();
        for (const char16_t *m = program.SetMembers(set); *m; ++m)
            builder.Add(caseFold(*m));
        m_sets.Push(builder.Emit(m_ranges));
    }
    // Literal runs are found by their instructions: each has one.
    uint32_t *starts = m_literalStart.Extend(program.LiteralCount());
    for (uint32_t i = 1; i < program.Size(); ++i) {
        const Inst &inst = program[i];
        if (inst.op != Op::Lits)
            continue;
        // Stored under the run's own number, because LiteralFold and LiteralAt look it up by
        // inst.alt.
        starts[inst.alt] = static_cast<uint32_t>(m_literals.Size());
        char16_t *folded = m_literals.Extend(inst.arg);
        for (uint32_t k = 0; k < inst.arg; ++k)
            folded[k] = caseFold(program.Literal(inst.alt)[k]);
    }
}
