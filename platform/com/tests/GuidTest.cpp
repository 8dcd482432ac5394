/*
 * Checks GUID parsing and formatting in the braced text form, the refusal of malformed text, and
 * the version and variant bits of random GUIDs from CoCreateGuid.
 */
#include "platform/com/Guid.h"

#include "testsupport/platform/ComTest.h"

TEST(Guid, BracesTextRoundTrips)
{
    constexpr GUID id = plat::MakeGuid("{3D5BF6AF-0853-4750-B55B-B8B174D3ECD1}");
    EXPECT_EQ(id.Data1, 0x3D5BF6AFu);
    EXPECT_EQ(id.Data4[7], 0xD1);
    EXPECT_EQ(plat::GuidToString(id), u"{3D5BF6AF-0853-4750-B55B-B8B174D3ECD1}");

    OLECHAR text[39];
    // The braced form is 38 characters, so a 38-character buffer leaves no room for the terminator
    // and gives 0. A 39-character buffer returns 39, which counts the terminator.
    EXPECT_EQ(StringFromGUID2(id, text, 38), 0) << "no room for the terminator";
    ASSERT_EQ(StringFromGUID2(id, text, 39), 39);
    CLSID back;
    // Parsing ignores the case of hex digits.
    ASSERT_EQ(CLSIDFromString(u"{3d5bf6af-0853-4750-b55b-b8b174d3ecd1}", &back), S_OK);
    EXPECT_EQ(back, id);
}

TEST(Guid, MalformedTextIsRefused)
{
    CLSID id;
    // The refused texts are: empty, missing braces, a short last group, a misplaced hyphen, and a
    // non-hex character.
    for (const char16_t* text : {u"", u"3D5BF6AF-0853-4750-B55B-B8B174D3ECD1", u"{3D5BF6AF-0853-4750-B55B-B8B174D3ECD}",
                                 u"{3D5BF6AF-0853-4750-B55BB-8B174D3ECD1}", u"{3D5BF6AG-0853-4750-B55B-B8B174D3ECD1}"})
        EXPECT_EQ(CLSIDFromString(text, &id), CO_E_CLASSSTRING) << std::string(text, text + std::char_traits<char16_t>::length(text));
    EXPECT_EQ(CLSIDFromString(nullptr, &id), CO_E_CLASSSTRING);
}

TEST(Guid, CoCreateGuidMakesDistinctRandomGuids)
{
    GUID first;
    GUID second;
    ASSERT_EQ(CoCreateGuid(&first), S_OK);
    ASSERT_EQ(CoCreateGuid(&second), S_OK);
    EXPECT_NE(first, second) << "two new GUIDs";
    // A random GUID carries 4 in the top nibble of Data3 and the bit pattern 10 in the top two
    // bits of Data4[0].
    EXPECT_EQ(first.Data3 >> 12, 4) << "version 4";
    EXPECT_EQ(first.Data4[0] & 0xC0, 0x80) << "variant 10";
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG) << "null pointer";
}
