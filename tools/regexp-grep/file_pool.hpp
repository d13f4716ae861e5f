// RunInOrder: walks the directories and searches the files on a pool of
// threads, and writes each input's output (and its messages) whole, in the
// stable order of file_list.hpp, as soon as it and every input before it
// are done. The workers share the walk: each directory is listed by the
// worker that takes it, which then goes on into it, so the work spreads
// over the tree while it is still being found. Work is handed out without
// a lock per file, and the writing thread (the caller's) is woken only by
// the input it waits for. When `commit` asks to stop (-q found a line),
// nothing more is taken. Tested by tests/tool (order, threads).
#ifndef REGEXP_GREP_FILE_POOL_HPP
#define REGEXP_GREP_FILE_POOL_HPP

#include <functional>

#include "file_list.hpp"
#include "output.hpp"
#include "path_filter.hpp"
#include "searcher.hpp"

namespace grep {

// search(worker, input, out): searches one input (or reports its problem)
// into held output; worker is 0 to threads - 1 and tells whose Searcher to use.
using SearchInput = std::function<FileResult(unsigned worker, const Input &input, Output &out)>;
// commit(result, out): writes one input's output; false stops the run.
using CommitInput = std::function<bool(const FileResult &result, const Output &out)>;

void RunInOrder(const Options &options, const PathFilter &filter, unsigned threads, const SearchInput &search,
                const CommitInput &commit);

}  // namespace grep

#endif
