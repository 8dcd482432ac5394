/*
 * Tests the BSTR helpers: CBstr as an owning wrapper that keeps null apart from an empty text, the
 * length rules of the SysAlloc functions, ANSI conversion and the counters of live strings and
 * task-memory blocks.
 */
#include "platform/com/Bstr.h"

#include "testsupport/platform/ComTest.h"

using BstrTest = CComTest;

TEST_F(BstrTest, NullReadsEmptyButStaysDistinguishable)
{
    plat::CBstr null;
    plat::CBstr empty(u"");
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(null.View(), empty.View());
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(plat::CBstr(null).IsNull(), true) << "a copy of null stays null";
    EXPECT_EQ(plat::CBstr(empty).IsNull(), false);
}

TEST_F(BstrTest, LengthsAndEmbeddedZeros)
{
    const char16_t withZero[] = {u'a', 0, u'b'};
    // The three characters include the zero: the length counts it, the byte length is 3 x 2 = 6,
    // and a terminator still follows at index 3.
    plat::CBstr text = plat::CBstr::Adopt(SysAllocStringLen(withZero, 3));
    EXPECT_EQ(SysStringLen(text.Get()), 3u);
    EXPECT_EQ(SysStringByteLen(text.Get()), 6u);
    EXPECT_EQ(text.Get()[3], 0) << "terminated";

    plat::CBstr odd = plat::CBstr::Adopt(SysAllocStringByteLen("abc", 3));
    EXPECT_EQ(SysStringByteLen(odd.Get()), 3u);
    // Three bytes hold one whole character, 3 / 2 rounded down.
    EXPECT_EQ(SysStringLen(odd.Get()), 1u);

    BSTR target = SysAllocString(u"old");
    EXPECT_TRUE(SysReAllocString(&target, u"new text"));
    EXPECT_EQ(plat::BstrView(target), u"new text");
    SysFreeString(target);
}

TEST_F(BstrTest, AnsiConversionUsesWindows1252)
{
    plat::CBstr text = plat::CBstr::FromAnsi("\x80 \xE9");
    EXPECT_EQ(text.View(), u"€ é");
    EXPECT_EQ(text.Ansi(), "\x80 \xE9");
    EXPECT_EQ(plat::CBstr(u"\u4E2D").Ansi(), "?");
}

TEST_F(BstrTest, LiveCountFollowsAllocations)
{
    const long before = plat::LiveBstrs();
    BSTR a = SysAllocString(u"a");
    BSTR b = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(plat::LiveBstrs(), before + 2);
    SysFreeString(a);
    SysFreeString(b);
    // Freeing null is allowed and changes no count.
    SysFreeString(nullptr);
    EXPECT_EQ(plat::LiveBstrs(), before);

    void* block = CoTaskMemAlloc(10);
    block = CoTaskMemRealloc(block, 100);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), 1);
    // Reallocating to zero bytes frees the block, which the live count shows.
    EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), 0);
}
