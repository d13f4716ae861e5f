// The host callbacks that the benchmarks install in this library: the C
// runtime's malloc and free behind a counting allocator, and the foldcase of
// the C++ layer (Unicode simple case folding of the Basic Multilingual Plane,
// a two-level table); no log and no dump, as a production host would install
// them.
// The count lets a benchmark read what a handle holds (HeldBytes).
#pragma once

#include <cstddef>

// Installs the callbacks with RE_Init on the first call; later calls do
// nothing. Throws when RE_Init fails.
void InitRegexpHost();

// Bytes of the blocks that the library holds from the host now.
std::size_t HeldBytes();
