// The install library's boundary: whatever an export's body throws comes
// back as that export's failure value, said once on standard error.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "install/exportguard.h"

TEST(ExportGuard, AnswersThrownExceptionsAsFailure)
{
    EXPECT_EQ(GuardedExport("_dll_Fine", -1, [] { return 7; }), 7);

    testing::internal::CaptureStderr();
    EXPECT_EQ(GuardedExport("_dll_NoMemory", -1, []() -> int { throw std::bad_alloc(); }), -1);
    EXPECT_EQ(GuardedExport("_dll_Broken", false, []() -> bool { throw std::runtime_error("disk gone"); }), false);
    EXPECT_EQ(GuardedExport("_dll_Odd", 2, []() -> int { throw 42; }), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "tqinstl: _dll_NoMemory failed: std::bad_alloc\n"
                    "tqinstl: _dll_Broken failed: disk gone\n"
                    "tqinstl: _dll_Odd failed\n");
}
