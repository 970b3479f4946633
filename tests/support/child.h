#pragma once
// A test run in a child of this test program, for what must be set before the application
// starts, and checked to have passed there.
#include "support/process.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

// Runs the one test named by filter in a child with the variables of environment added
// ("NAME=value"); the child must finish cleanly having run and passed that one test.
inline void ExpectPassesInChild(const char* filter, const QStringList& environment) {
    TProcessResult child = RunTestInChild(filter, environment);
    EXPECT_EQ(child.Status, 0) << child.Out.toStdString();
    EXPECT_TRUE(child.Out.contains("[  PASSED  ] 1 test")) << child.Out.toStdString();
}

} // namespace testing_support
