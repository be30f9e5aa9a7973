#pragma once
// What reading a damaged version line reports: error 210 naming the line's
// text, or, for a line the reader lets pass, nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recordingbridge.h"

inline void ExpectVersionReport(const RecordingBridge& bridge, bool reported, const std::string& token)
{
    if (!reported) {
        EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
        return;
    }
    ASSERT_EQ(bridge.numbers(), std::vector<int>{210}) << bridge.Describe();
    EXPECT_NE(bridge.reports()[0].text.find("string '" + token + "'\r\nInvalid version number"), std::string::npos)
        << bridge.Describe();
}
