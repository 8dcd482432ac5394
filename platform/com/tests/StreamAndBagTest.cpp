/*
 * Checks an in-memory IStream and a property bag. The stream calls run in sequence, each starting
 * where the previous one left the position. The bag is filled with WriteProperty, which stores a
 * value only when it differs from the given default. It is read with ReadProperty, which falls
 * back to that default.
 */
#include "platform/com/PropertyBag.h"
#include "platform/com/Stream.h"

#include "testsupport/platform/ComTest.h"

using StreamAndBagTest = CComTest;

TEST_F(StreamAndBagTest, MemoryStreamReadsWritesAndSeeks)
{
    plat::CComPtr<IStream> stream = plat::CMemoryStream::Create();
    ULONG done = 0;
    ASSERT_EQ(stream->Write("abcdef", 6, &done), S_OK);
    EXPECT_EQ(done, 6u);
    ULARGE_INTEGER position;
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{2}, STREAM_SEEK_SET, &position), S_OK);
    char buffer[8] = {};
    // From position 2 of 6 bytes only 4 can be read, so the short read answers S_FALSE; the zeroed
    // buffer supplies the terminator that EXPECT_STREQ needs.
    EXPECT_EQ(stream->Read(buffer, 8, &done), S_FALSE);
    EXPECT_EQ(done, 4u);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-1}, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{2}, STREAM_SEEK_END, &position), S_OK);
    // Two past the end of 6 bytes is 8, so the "Z" written there makes the size 9.
    EXPECT_EQ(position.QuadPart, 8u);
    ASSERT_EQ(stream->Write("Z", 1, nullptr), S_OK);
    STATSTG stat;
    stream->Stat(&stat, 0);
    EXPECT_EQ(stat.cbSize.QuadPart, 9u) << "the gap is filled";
    plat::CComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(clone.Out()), S_OK);
    // The clone starts at 9, the end, so not even one byte is left to read.
    EXPECT_EQ(clone->Read(buffer, 1, &done), S_FALSE) << "the clone keeps the position";
}

TEST_F(StreamAndBagTest, PropertyBagSuppressesDefaultsAndReadsThemBack)
{
    auto bag = plat::CreateComObject<plat::CPropertyBag>();
    // Numbers compare by value whatever their widths.
    EXPECT_EQ(plat::WriteProperty(bag.Get(), u"LabelWidth", plat::CVariant(100.0f), plat::CVariant(100)), S_OK);
    EXPECT_EQ(plat::WriteProperty(bag.Get(), u"LabelText", plat::CVariant(u"Label"), plat::CVariant(u"Label:")), S_OK);
    EXPECT_EQ(plat::WriteProperty(bag.Get(), u"Enabled", plat::CVariant(true), plat::CVariant(true)), S_OK);
    ASSERT_EQ(bag->Entries().size(), 1u);
    EXPECT_EQ(bag->Entries()[0].first, u"LabelText");

    plat::CVariant value;
    // The lowercase name still finds LabelText.
    ASSERT_EQ(plat::ReadProperty(bag.Get(), u"labeltext", plat::CVariant(u"Label:"), &value), S_OK);
    EXPECT_EQ(plat::BstrView(value.bstrVal), u"Label");
    // LabelWidth was never stored, so it reads as the default 100 and keeps that default's VT_I4.
    ASSERT_EQ(plat::ReadProperty(bag.Get(), u"LabelWidth", plat::CVariant(100), &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 100);

    plat::CVariant wide(u"wide");
    // The bag's own Write stores "wide" with no default check; that text is no number, so it
    // cannot be read against an integer default.
    bag->Write(u"Spacing", &wide);
    EXPECT_EQ(plat::ReadProperty(bag.Get(), u"Spacing", plat::CVariant(4), &value), DISP_E_TYPEMISMATCH);
}
