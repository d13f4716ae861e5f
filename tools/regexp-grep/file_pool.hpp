// RunInOrder: searches inputs on a pool of threads while a lister thread
// still finds them, and writes each input's output (and its messages) whole,
// in the order of the inputs, as soon as it and every input before it are
// done. A worker takes the next input not yet taken; when `commit` asks to
// stop (-q found a line), the inputs not yet taken are left alone. Tested by
// tests/tool (order, threads).
#ifndef REGEXP_GREP_FILE_POOL_HPP
#define REGEXP_GREP_FILE_POOL_HPP

#include <cstddef>
#include <functional>

#include "file_list.hpp"
#include "output.hpp"
#include "searcher.hpp"

namespace grep {

// list(take): hands every input to take, in order (on a thread of its own),
// until take returns false.
using ListAll = std::function<void(const std::function<bool(Input)> &take)>;
// search(worker, input, out): searches one input into held output; worker is
// 0 to threads - 1 and tells which thread's Searcher to use.
using SearchInput = std::function<FileResult(unsigned worker, const Input &input, Output &out)>;
// commit(result, out): writes one input's output; false stops the run.
using CommitInput = std::function<bool(const FileResult &result, const Output &out)>;

void RunInOrder(const ListAll &list, unsigned threads, const SearchInput &search, const CommitInput &commit);

}  // namespace grep

#endif
