// Splitting a run of rows into bands worked on by several threads.
#pragma once

#include <functional>

namespace zoz {

// Calls aWork(first, last) for consecutive bands that together cover the
// rows aFirst..aLast, on up to aThreads threads, the caller's among them,
// and returns when all are done. aWork must not throw. Without a thread to
// spare, the caller works the bands itself.
void ForEachBand(int aFirst, int aLast, int aThreads, const std::function<void(int, int)>& aWork);

}  // namespace zoz
