// Splitting a run of rows into bands worked on by several threads.
#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace zoz {

// The threads worth giving aWork items when each should get at least
// aPerThread of them: from one up to the machine's, at most 16.
int BandThreads(long long aWork, long long aPerThread);

// Calls aWork(first, last) for consecutive bands that together cover the
// rows aFirst..aLast, on up to aThreads threads, the caller's among them,
// and returns when all are done. aWork must not throw. Without a thread to
// spare, the caller works the bands itself.
void ForEachBand(int aFirst, int aLast, int aThreads, const std::function<void(int, int)>& aWork);

// The same bands worked on by helper threads alone, while the caller does
// something else: they start on construction and are waited for by Wait or
// the destructor. Without a thread to spare, the caller works a band when it
// waits. aWork must not throw and must outlive the object.
class TBandRun {
public:
    TBandRun(int aFirst, int aLast, int aThreads, const std::function<void(int, int)>& aWork);
    TBandRun(const TBandRun&) = delete;
    TBandRun& operator=(const TBandRun&) = delete;
    ~TBandRun() { Wait(); }

    void Wait();

private:
    struct TBand {
        int First;
        int Last;
    };
    const std::function<void(int, int)>& FWork;
    std::vector<TBand> FLeft;  // bands no thread took
    std::vector<std::jthread> FHelpers;
};

}  // namespace zoz
