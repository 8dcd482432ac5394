#pragma once
// Base fixture of the tests of COM objects, shared by every module: every
// test must give back every BSTR, task-memory block and safe array it took.
// Header-only over platform_com, so that platform tests use it too.
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TaskMemory.h"

#include <gtest/gtest.h>

class CComTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_bstrs = plat::LiveBstrs();
        m_blocks = plat::LiveTaskMemoryBlocks();
        m_arrays = plat::LiveSafeArrays();
    }
    void TearDown() override
    {
        EXPECT_EQ(plat::LiveBstrs(), m_bstrs) << "BSTRs leaked";
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), m_blocks) << "task memory leaked";
        EXPECT_EQ(plat::LiveSafeArrays(), m_arrays) << "safe arrays leaked";
    }

private:
    long m_bstrs = 0;
    long m_blocks = 0;
    long m_arrays = 0;
};
