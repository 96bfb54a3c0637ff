// The message a call fails with, for tests that compare the engine's
// failures as texts.
#pragma once

#include <string>

#include "zozUCoreMessages.h"

namespace testsupport {

// The message of the engine failure (zoz::Exception or a kind of it) the
// call raises, or "" when it returns. Other exceptions pass through and fail
// the test.
template <class F>
std::string FailureOf(F&& call) {
    try {
        call();
    } catch (const zoz::Exception& e) {
        return e.Message();
    }
    return "";
}

}  // namespace testsupport
