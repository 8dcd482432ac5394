// The SDK persistence blob: the manager's empty blob and what its
// SetPersistentData refuses, the writer's byte layout, and the reader's
// walk with every length checked against the bytes there are.
#include "sdk/SDKPersistenceBlob.h"

#include "platform/com/SafeArray.h"
#include "sdk/SDKManager.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using CBlobBytes = std::vector<std::uint8_t>;

// Builds a one-dimensional VT_UI1 SAFEARRAY with lower bound 0 and copies the bytes in. The copy
// is skipped for an empty vector, whose data() may be null, so "no bytes" still yields a
// zero-length array rather than no array.
plat::CVariant BlobOfBytes(const CBlobBytes& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    return plat::CVariant::Array(VT_UI1, array);
}

// Returns the elements of the first dimension. A VARIANT that is not a byte array records a failed
// expectation and returns no bytes, so a wrong type fails the test without touching parray.
CBlobBytes BytesOfBlob(const VARIANT& blob)
{
    EXPECT_EQ(blob.vt, VT_ARRAY | VT_UI1);
    if (blob.vt != (VT_ARRAY | VT_UI1))
        return {};
    void* data = nullptr;
    SafeArrayAccessData(blob.parray, &data);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    CBlobBytes result(bytes, bytes + blob.parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(blob.parray);
    return result;
}

// Appends the value as four bytes, least significant first: 14 gives 14 0 0 0, and -1 gives 0xFF
// four times. The cast to unsigned keeps the shift defined for negative values, which the reader
// tests rely on.
void AppendInt32(CBlobBytes& bytes, std::int32_t value)
{
    for (int byte = 0; byte < 4; ++byte)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * byte)));
}

// A blob of version 1 whose header promises `count` entries, followed by `entries` as raw bytes.
CBlobBytes BlobHeader(std::int32_t count, const CBlobBytes& entries = {})
{
    CBlobBytes bytes;
    AppendInt32(bytes, 1);
    AppendInt32(bytes, count);
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    return bytes;
}

// One entry with the given lengths in its header; the name and data bytes as given.
CBlobBytes RawEntry(std::int32_t nameLength, std::int32_t entrySize, const CBlobBytes& body)
{
    CBlobBytes bytes;
    // The name length counts the name's bytes including its zero. The entry size counts the whole
    // entry with this 8-byte header: RawEntry(3, 14, {'a','b',0,1,2,3}) is 8 + 3 + 3 = 14.
    AppendInt32(bytes, nameLength);
    AppendInt32(bytes, entrySize);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Takes the first blob by value so the result is a new vector, letting entries be chained as first
// + second.
CBlobBytes operator+(CBlobBytes first, const CBlobBytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class SDKPersistenceBlobTest : public CComTest {};

TEST_F(SDKPersistenceBlobTest, TheManagersBlobWithoutModulesIsVersionOneWithNoEntries)
{
    plat::CComPtr<CSDKManager> manager = plat::CreateComObject<CSDKManager>();
    plat::CVariant blob;
    ASSERT_EQ(manager->GetPersistentData(&blob), S_OK);
    // Version 1 and a count of 0, each a little-endian 32-bit integer.
    EXPECT_EQ(BytesOfBlob(blob), (CBlobBytes{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(blob.parray->rgsabound[0].lLbound, 0);
    EXPECT_EQ(manager->GetPersistentData(nullptr), E_POINTER);
}

TEST_F(SDKPersistenceBlobTest, SetPersistentDataRefusesAnythingButAByteArrayOfVersionOne)
{
    plat::CComPtr<CSDKManager> manager = plat::CreateComObject<CSDKManager>();
    // Bounds for a 2 by 4 array, used by the two-dimension case.
    const SAFEARRAYBOUND square[] = {{2, 0}, {4, 0}};
    const struct {
        const char* label;
        std::function<plat::CVariant()> blob;
        HRESULT expected;
    } cases[] = {
        {"VT_EMPTY", [] { return plat::CVariant(); }, S_OK},
        {"VT_I4", [] { return plat::CVariant(INT{1}); }, E_FAIL},
        {"a text", [] { return plat::CVariant(u"\x01"); }, E_FAIL},
        {"two dimensions",
         [&] { return plat::CVariant::Array(VT_UI1, SafeArrayCreate(VT_UI1, 2, square)); }, E_FAIL},
        {"element size 2",
         [] {
             // An array of 2-byte elements relabelled as bytes, so only its element size tells it
             // apart from a real blob.
             plat::CVariant blob = plat::CVariant::Array(VT_UI2, SafeArrayCreateVector(VT_UI2, 0, 4));
             blob.vt = VT_ARRAY | VT_UI1;
             return blob;
         },
         E_FAIL},
        {"version 2", [] { CBlobBytes b = BlobHeader(0); b[0] = 2; return BlobOfBytes(b); }, E_FAIL},
        {"a version without a count", [] { return BlobOfBytes({1, 0, 0, 0}); }, E_FAIL},
        {"no bytes", [] { return BlobOfBytes({}); }, E_FAIL},
        {"no entries", [] { return BlobOfBytes(BlobHeader(0)); }, S_OK},
        {"a count promising more entries than there are bytes", [] { return BlobOfBytes(BlobHeader(1000)); }, S_OK},
        {"an entry naming no module",
         [] { return BlobOfBytes(BlobHeader(1, RawEntry(3, 13, {'a', 'b', 0, 9, 9}))); }, S_OK},
    };
    // The manager has no modules here, so even a blob it accepts changes nothing. After every
    // case, refused or not, it writes back the empty header. An empty VARIANT and a count of 1000
    // with no bytes are both accepted.
    for (const auto& c : cases) {
        plat::CVariant blob = c.blob();
        EXPECT_EQ(manager->SetPersistentData(blob), c.expected) << c.label;
        plat::CVariant written;
        ASSERT_EQ(manager->GetPersistentData(&written), S_OK);
        EXPECT_EQ(BytesOfBlob(written), BlobHeader(0)) << c.label << ": nothing changed";
    }
}

TEST_F(SDKPersistenceBlobTest, WriterLaysOutEachEntryWithItsLengths)
{
    plat::CVariant blob;
    ASSERT_EQ(CSDKPersistenceBlob::Write({{.id = "ab", .data = {1, 2, 3}}}, &blob), S_OK);
    // 8 header bytes plus an entry of 8 + 3 ("ab" and its zero) + 3 data bytes give the 22 checked
    // next.
    const CBlobBytes expected = BlobHeader(1, RawEntry(3, 14, {'a', 'b', 0, 1, 2, 3}));
    EXPECT_EQ(BytesOfBlob(blob), expected);
    EXPECT_EQ(expected.size(), 22u);
    EXPECT_EQ(CSDKPersistenceBlob::Write({}, nullptr), E_POINTER);
}

TEST_F(SDKPersistenceBlobTest, ReaderKeepsTheEntriesThatFitTheBytes)
{
    // first is 8 + 3 + 3 = 14 bytes; second has a 4-byte name "xyz" and no data, 8 + 4 = 12.
    const CBlobBytes first = RawEntry(3, 14, {'a', 'b', 0, 1, 2, 3});
    const CBlobBytes second = RawEntry(4, 12, {'x', 'y', 'z', 0});
    const SSDKPersistentEntry ab{.id = "ab", .data = {1, 2, 3}};
    const SSDKPersistentEntry xyz{.id = "xyz", .data = {}};
    // The walk stops at the first entry that does not fit and keeps only those before it. A size
    // of 13 where 12 bytes remain, a name of 9 with 1 byte left, a negative name length, or a size
    // below 8 plus the name each end it, even with a valid entry after. Name length 2 without its
    // zero still gives "ab". An inner zero cuts the name at "a". Byte 0xE4 passes into the id
    // unchanged.
    const struct {
        const char* label;
        CBlobBytes bytes;
        std::vector<SSDKPersistentEntry> expected;
    } cases[] = {
        {"two entries", BlobHeader(2, first + second), {ab, xyz}},
        {"the count ends the walk before the bytes", BlobHeader(1, first + second), {ab}},
        {"a negative count", BlobHeader(-1, first), {}},
        {"a count promising more entries than there are bytes", BlobHeader(5, first), {ab}},
        {"an entry header cut short", BlobHeader(2, first + CBlobBytes{4, 0, 0}), {ab}},
        {"an entry size reaching past the end", BlobHeader(2, first + RawEntry(4, 13, {'x', 'y', 'z', 0})), {ab}},
        {"a name reaching past the end", BlobHeader(1, RawEntry(9, 9, {'a'})), {}},
        {"a negative name length", BlobHeader(2, RawEntry(-4, 8, {}) + first), {}},
        {"an entry size below its header and name", BlobHeader(2, RawEntry(3, 10, {'a', 'b', 0}) + first), {}},
        {"an entry size of 0", BlobHeader(2, RawEntry(0, 0, {}) + first), {}},
        {"an entry without a name", BlobHeader(2, RawEntry(0, 9, {7}) + first), {{.id = "", .data = {7}}, ab}},
        {"a name without its zero", BlobHeader(1, RawEntry(2, 11, {'a', 'b', 5})), {{.id = "ab", .data = {5}}}},
        {"a name with an inner zero", BlobHeader(1, RawEntry(4, 12, {'a', 0, 'b', 0})), {{.id = "a", .data = {}}}},
        {"a name of Windows-1252 text", BlobHeader(1, RawEntry(3, 11, {0xE4, 'x', 0})), {{.id = "\xE4x", .data = {}}}},
    };
    for (const auto& c : cases) {
        // Every case yields a value: bad lengths shorten the list rather than make Read fail.
        const std::optional<std::vector<SSDKPersistentEntry>> entries = CSDKPersistenceBlob::Read(BlobOfBytes(c.bytes));
        ASSERT_TRUE(entries) << c.label;
        EXPECT_EQ(*entries, c.expected) << c.label;
    }
}

TEST_F(SDKPersistenceBlobTest, WhatIsWrittenReadsBack)
{
    const std::vector<SSDKPersistentEntry> entries = {
        {.id = "Module1", .data = {0, 1, 2, 0xFF}},
        {.id = "", .data = {}},
        {.id = "Print", .data = CBlobBytes(300, 0x5A)},
    };
    plat::CVariant blob;
    ASSERT_EQ(CSDKPersistenceBlob::Write(entries, &blob), S_OK);
    const std::optional<std::vector<SSDKPersistentEntry>> read = CSDKPersistenceBlob::Read(blob);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, entries);
}

} // namespace
