// Every test of this suite, and every tower2pad-cli it starts, reads and
// writes numbers with the same locale: the one the corpus files were
// displayed in.
#include <cstdlib>

namespace {

const bool LocaleFixed = [] { return ::setenv("LC_ALL", "C.UTF-8", 1) == 0; }();

}  // namespace
