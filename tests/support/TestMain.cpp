// Test entry point shared by every suite: engine programmer-error assertions fail the current test.
#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {
void failTest(const char* expression, const char* message, const char* file, int line) {
    ADD_FAILURE_AT(file, line) << "engine assertion failed: " << expression << " (" << (message ? message : "")
                               << ")";
}
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::setAssertHandler(&failTest);
    return RUN_ALL_TESTS();
}
