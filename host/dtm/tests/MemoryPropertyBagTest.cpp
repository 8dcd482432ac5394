// The in-memory property bag and its byte form: every carried type out of
// one bag into a fresh one with the same value and type, the exact bytes of
// a small bag, the types refused on writing, and bytes that are no bag
// (every truncation, malformed headers, lengths and values) refused whole.
#include "host/dtm/MemoryPropertyBag.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/com/SafeArray.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using MemoryPropertyBagTest = CComTest;

// This helper returns a value, and gtest's ASSERT macros work only in void functions, so a failed
// GetContents is reported with EXPECT and an empty or partial byte array still comes back.
std::vector<BYTE> ContentsOf(MemoryPropertyBag& bag)
{
    plat::CVariant contents;
    EXPECT_EQ(bag.GetContents(&contents), S_OK);
    return plat::BytesOfVariant(contents);
}

// Values must have the same type. A double is compared by its bit pattern, so 0.0 and -0.0 differ,
// while a NaN equals a copy of itself. Text is compared by content and one-dimensional byte arrays
// byte by byte. Every other type, even two equal ones, compares as different.
bool SameValue(const VARIANT& left, const VARIANT& right)
{
    if (left.vt != right.vt)
        return false;
    switch (left.vt) {
    case VT_EMPTY:
        return true;
    case VT_I2:
        return left.iVal == right.iVal;
    case VT_I4:
        return left.lVal == right.lVal;
    case VT_R8:
        return std::memcmp(&left.dblVal, &right.dblVal, sizeof(double)) == 0;
    case VT_BOOL:
        return left.boolVal == right.boolVal;
    case VT_BSTR:
        return plat::BstrView(left.bstrVal) == plat::BstrView(right.bstrVal);
    case VT_ARRAY | VT_UI1:
        return plat::BytesOfVariant(left) == plat::BytesOfVariant(right);
    default:
        return false;
    }
}

// A bag of every carried type, in this order.
struct SEntry {
    const char16_t* name;
    plat::CVariant value;
};

// Each call builds fresh variants. The entries cover edge values: the smallest SHORT, text with
// two- and three-byte UTF-8 characters, bytes 0xFF and 0x80, an empty byte array, an empty string
// and an empty variant.
std::vector<SEntry> EveryType()
{
    return {
        {u"DTMDataVersion", plat::CVariant(0.1)},
        {u"DTMDevice", plat::CVariant(u"PA pressure \u00e9\u20ac")},
        {u"PROP_DATASETSTATE", plat::CVariant(static_cast<INT>(-2))},
        {u"Small", plat::CVariant(static_cast<SHORT>(-32768))},
        {u"ChannelProtection-Temp_In_1", plat::CVariant(true)},
        {u"ChannelProtection-DUMMY_CHANNEL_ID", plat::CVariant(false)},
        {u"DTMOfflineStatus", plat::ByteArrayVariant({0, 1, 0xFF, 0x80})},
        {u"Blob", plat::ByteArrayVariant({})},
        {u"BusMasterConfig", plat::CVariant(u"")},
        {u"SDKManagerPersistent", plat::CVariant()},
    };
}

// Entries are taken by value so that Write can be given non-const variant pointers. They are
// written in the given order.
plat::CComPtr<MemoryPropertyBag> BagOf(std::vector<SEntry> entries)
{
    auto bag = plat::CreateComObject<MemoryPropertyBag>();
    for (SEntry& entry : entries)
        EXPECT_EQ(bag->Write(entry.name, &entry.value), S_OK) << plat::Utf16ToUtf8(entry.name);
    return bag;
}

TEST_F(MemoryPropertyBagTest, EveryCarriedTypeComesOutOfAFreshBagWithItsValueAndType)
{
    const auto written = BagOf(EveryType());
    plat::CVariant contents;
    ASSERT_EQ(written->GetContents(&contents), S_OK);
    const auto read = plat::CreateComObject<MemoryPropertyBag>();
    ASSERT_EQ(read->SetContents(contents), S_OK);

    const std::vector<SEntry> expected = EveryType();
    ASSERT_EQ(read->Entries().size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        // Entries keeps names in write order, as name and value pairs.
        const auto& [name, value] = read->Entries()[index];
        EXPECT_EQ(plat::Utf16ToUtf8(name), plat::Utf16ToUtf8(expected[index].name)) << "order kept at " << index;
        EXPECT_TRUE(SameValue(value, expected[index].value)) << plat::Utf16ToUtf8(name);
    }
    plat::CVariant flag;
    // The read uses a lower-case name and must still find ChannelProtection-Temp_In_1.
    EXPECT_EQ(read->Read(u"channelprotection-temp_in_1", &flag, nullptr), S_OK) << "names without regard to case";
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    // Writing the read bag out again must give identical bytes, so the byte form depends only on
    // the entries and their order.
    EXPECT_EQ(ContentsOf(*read), plat::BytesOfVariant(contents)) << "the same bytes again";
}

TEST_F(MemoryPropertyBagTest, TheByteFormIsLittleEndianWithMagicVersionCountAndTypedEntries)
{
    // Worked example: "Aé" takes 3 bytes in UTF-8, so its name length is 3. The INT 0x01020304 is
    // stored as 4,3,2,1. Counts and lengths take four bytes and a type takes two.
    const auto bag = BagOf({{u"Aé", plat::CVariant(static_cast<INT>(0x01020304))},
                            {u"B", plat::CVariant(u"x")},
                            {u"C", plat::CVariant(true)}});
    const std::vector<BYTE> expected{
        'H', 'L', 'P', 'B', 1, 0, 3, 0, 0, 0,                   // magic, version 1, three entries
        3, 0, 0, 0, 'A', 0xC3, 0xA9, 3, 0, 4, 3, 2, 1,          // "Aé" in UTF-8, VT_I4
        1, 0, 0, 0, 'B', 8, 0, 1, 0, 0, 0, 'x',                 // VT_BSTR, its length and text
        1, 0, 0, 0, 'C', 11, 0, 0xFF, 0xFF,                     // VT_BOOL True as -1
    };
    EXPECT_EQ(ContentsOf(*bag), expected);
}

TEST_F(MemoryPropertyBagTest, WritingRefusesWhatTheByteFormDoesNotCarryAndKeepsTheBag)
{
    // Two bounds make a 2 by 2 array, while only one-dimensional byte arrays can be carried.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    struct SCase {
        const char* label;
        plat::CVariant value;
        HRESULT expected;
    };
    const SCase cases[] = {
        {"a date", plat::CVariant::Date(45000.5), DISP_E_BADVARTYPE},
        {"a 64-bit number", plat::CVariant(static_cast<LONGLONG>(1)), DISP_E_BADVARTYPE},
        {"a single", plat::CVariant(1.5f), DISP_E_BADVARTYPE},
        {"an object", plat::CVariant(static_cast<IDispatch*>(nullptr)), DISP_E_BADVARTYPE},
        {"null", plat::CVariant::Null(), DISP_E_BADVARTYPE},
        {"a two-dimensional byte array", plat::CVariant::Array(VT_UI1, SafeArrayCreate(VT_UI1, 2, bounds)),
         DISP_E_BADVARTYPE},
        {"text with an unpaired surrogate", plat::CVariant(std::u16string_view(u"a\xD800" "b", 3)), E_INVALIDARG},
    };
    for (const SCase& c : cases) {
        // Each case starts from a fresh bag with one entry, and a refused write must leave exactly
        // that entry.
        const auto bag = BagOf({{u"Kept", plat::CVariant(static_cast<INT>(7))}});
        plat::CVariant value = c.value;
        EXPECT_EQ(bag->Write(u"Refused", &value), c.expected) << c.label;
        EXPECT_EQ(bag->Entries().size(), 1u) << c.label;
    }

    plat::CVariant number(static_cast<INT>(5));
    // The reference points into number, which must outlive the Write. The bag stores the value as
    // plain VT_I4, not as a reference.
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_I4 | VT_BYREF;
    reference.plVal = &number.lVal;
    const auto bag = plat::CreateComObject<MemoryPropertyBag>();
    EXPECT_EQ(bag->Write(u"ByReference", &reference), S_OK) << "a reference counts as its value";
    EXPECT_EQ(bag->Entries()[0].second.vt, VT_I4);
}

TEST_F(MemoryPropertyBagTest, EveryTruncationOfAWrittenBagIsRefusedAndChangesNothing)
{
    const std::vector<BYTE> whole = ContentsOf(*BagOf(EveryType()));
    const auto bag = BagOf({{u"Kept", plat::CVariant(static_cast<INT>(7))}});
    // Every prefix from 0 up to one byte short of the whole is tried. Only the full length is
    // valid, so every cut must give E_FAIL.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_EQ(bag->SetContents(plat::ByteArrayVariant({whole.begin(), whole.begin() + static_cast<long>(length)})), E_FAIL)
            << "cut to " << length << " bytes";
        // ASSERT stops at the first cut that changes the bag, rather than reporting every later
        // length.
        ASSERT_EQ(bag->Entries().size(), 1u) << "cut to " << length << " bytes";
    }
}

TEST_F(MemoryPropertyBagTest, MalformedBytesAreRefusedWhole)
{
    // The magic and a two-byte version 1. with appends the rest to make a candidate byte form.
    const std::vector<BYTE> header{'H', 'L', 'P', 'B', 1, 0};
    auto with = [&](std::vector<BYTE> rest) {
        std::vector<BYTE> bytes = header;
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        return bytes;
    };
    struct SCase {
        const char* label;
        std::vector<BYTE> bytes;
    };
    // Each case changes one thing from a valid form. The last one has the names a and A, which
    // collide because names are compared without regard to case.
    const SCase cases[] = {
        {"another magic", {'H', 'L', 'P', 'X', 1, 0, 0, 0, 0, 0}},
        {"another version", {'H', 'L', 'P', 'B', 2, 0, 0, 0, 0, 0}},
        {"a byte after the last entry", with({0, 0, 0, 0, 0})},
        {"a count beyond the bytes", with({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0})},
        {"a name length beyond the bytes", with({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0})},
        {"a text length beyond the bytes", with({1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"an array length beyond the bytes", with({1, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x20, 9, 0, 0, 0, 1})},
        {"an unknown type", with({1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"a Boolean that is neither -1 nor 0", with({1, 0, 0, 0, 0, 0, 0, 0, 11, 0, 1, 0})},
        {"a name that is no UTF-8", with({1, 0, 0, 0, 1, 0, 0, 0, 0xC3, 0, 0})},
        {"one name twice", with({2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 1, 0, 0, 0, 'A', 0, 0})},
    };
    for (const SCase& c : cases) {
        // The static parser must refuse the bytes, and SetContents must refuse them too without
        // touching the bag's existing entry.
        EXPECT_FALSE(MemoryPropertyBag::ReadBytes(c.bytes)) << c.label;
        const auto bag = BagOf({{u"Kept", plat::CVariant(static_cast<INT>(7))}});
        EXPECT_EQ(bag->SetContents(plat::ByteArrayVariant(c.bytes)), E_FAIL) << c.label;
        EXPECT_EQ(bag->Entries().size(), 1u) << c.label;
    }
    // The header followed by a four-byte count of zero, 10 bytes in all, is a valid empty bag.
    EXPECT_TRUE(MemoryPropertyBag::ReadBytes(with({0, 0, 0, 0}))) << "an empty bag";

    const auto bag = plat::CreateComObject<MemoryPropertyBag>();
    // A value that is not a byte array is refused with E_INVALIDARG, unlike malformed bytes, which
    // give E_FAIL.
    EXPECT_EQ(bag->SetContents(plat::CVariant(u"HLPB")), E_INVALIDARG) << "no byte array";
}

} // namespace
