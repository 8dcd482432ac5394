/*
 * Checks the VBIStream adapter, which writes a byte vector to an IStream behind a fixed header and
 * reads it back. Header and Image build the expected stream images byte by byte. Header gives the
 * 44-byte header, and Image appends a 4-byte little-endian length and the data, so three bytes
 * make 51. CScriptedStream wraps a memory stream to refuse or shorten chosen writes, refuse seeks
 * and record read sizes. The tests compare the bytes left in the stream, or the buffer Read
 * returns, against these images.
 */
#include "hostkit/tests/HostkitTest.h"

#include "platform/com/ByteArrayAccess.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Stream.h"

#include <algorithm>
#include <vector>

namespace {

using plat::CVariant;
using CBytes = std::vector<BYTE>;

// A memory stream that can refuse or shorten one of its writes, refuse to
// seek, and records the largest read it was asked for.
class CScriptedStream final : public plat::CComObject<plat::CPlainRefCount, IStream> {
public:
    explicit CScriptedStream(CBytes bytes = {}) : m_inner(plat::CMemoryStream::Create(std::move(bytes))) { }

    // Counts the adapter's writes from 1. When the count reaches this number, that write fails
    // with STG_E_MEDIUMFULL and stores nothing.
    int failingWrite = 0; // 1-based; 0: none
    // On the write with this number, the inner stream stores one byte fewer than asked, and the
    // caller sees this only through the written count.
    int shortWrite = 0; // 1-based; 0: none
    bool seekFails = false;
    // The largest count any Read asked for. A test uses it to check that no length taken from the
    // stream drives a read beyond the stream's size.
    ULONG largestRead = 0;

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        largestRead = std::max(largestRead, count);
        return m_inner->Read(buffer, count, read);
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override
    {
        // Every call counts, a refused one included, so the numbers follow the adapter's order of
        // writes.
        ++m_writes;
        if (m_writes == failingWrite)
            return STG_E_MEDIUMFULL;
        // A zero-byte write passes through unshortened, because count - 1 would wrap to the
        // largest ULONG.
        if (m_writes == shortWrite && count > 0)
            return m_inner->Write(buffer, count - 1, written);
        return m_inner->Write(buffer, count, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return seekFails ? STG_E_INVALIDFUNCTION : m_inner->Seek(move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override { return m_inner->SetSize(size); }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        return m_inner->CopyTo(target, count, read, written);
    }
    HRESULT Commit(DWORD flags) override { return m_inner->Commit(flags); }
    HRESULT Revert() override { return m_inner->Revert(); }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return m_inner->Stat(stat, flags); }
    HRESULT Clone(IStream** copy) override { return m_inner->Clone(copy); }

    // The cast holds because m_inner always comes from CMemoryStream::Create in the constructor.
    CBytes Bytes() const { return static_cast<plat::CMemoryStream*>(m_inner.Get())->Bytes(); }

private:
    plat::CComPtr<IStream> m_inner;
    int m_writes = 0;
};

CBytes Header()
{
    // The header's own length, 40, stored little-endian. The 19 UTF-16 characters of text take 38
    // bytes, and a 2-byte terminator adds the rest.
    CBytes bytes = {40, 0, 0, 0};
    for (char c : std::string("Hostkit.Stream V0.0")) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(0);
    }
    // The UTF-16 terminator, which completes the 40 bytes announced in the first four.
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

CBytes Image(const CBytes& data, ULONG storedLength)
{
    CBytes bytes = Header();
    // Stores the length lowest byte first. storedLength may differ from data.size(), which
    // describes a stream whose length field does not match its data.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<BYTE>(storedLength >> shift));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The bytes of a VT_ARRAY | VT_UI1 value; {0xEE} for anything else.
CBytes BytesOf(const VARIANT& value)
{
    // Any other type, or a missing array, gives a single 0xEE byte, so a wrong buffer type shows
    // up as a mismatch against the expected data.
    if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray)
        return {0xEE};
    void* data = nullptr;
    SafeArrayAccessData(value.parray, &data);
    const BYTE* first = static_cast<const BYTE*>(data);
    // Only the first dimension's element count is used.
    CBytes bytes(first, first + value.parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(value.parray);
    return bytes;
}

ULONGLONG PositionOf(IStream& stream)
{
    ULARGE_INTEGER position;
    // Seeking by 0 from the current position moves nothing and reports where the stream stands.
    stream.Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position);
    return position.QuadPart;
}

class VBIStreamTest : public CHostkitTest {
protected:
    void SetUp() override
    {
        CHostkitTest::SetUp();
        m_adapter = Create<IVBIStream>(hostkit::CLSID_VBIStream);
        ASSERT_TRUE(m_adapter);
    }
    void TearDown() override
    {
        // The adapter is released before the base class's own teardown runs.
        m_adapter.Reset();
        CHostkitTest::TearDown();
    }

    plat::CComPtr<IVBIStream> m_adapter;
};

} // namespace

TEST_F(VBIStreamTest, WriteLaysOutHeaderLengthAndData)
{
    plat::CComPtr<plat::CMemoryStream> stream = plat::CreateComObject<plat::CMemoryStream>();
    // 44 header bytes, 4 length bytes and 3 data bytes make 51.
    ASSERT_EQ(m_adapter->Write(stream.Get(), plat::ByteArrayVariant({1, 2, 3})), S_OK);
    EXPECT_EQ(stream->Bytes().size(), 51u);
    EXPECT_EQ(stream->Bytes(), Image({1, 2, 3}, 3));
}

TEST_F(VBIStreamTest, WhatWriteStoredReadsBackAndLeavesTheStreamAfterIt)
{
    // Runs once with three bytes and once with none, so an empty vector must round-trip as well.
    for (const CBytes& data : {CBytes{1, 2, 3}, CBytes{}}) {
        plat::CComPtr<plat::CMemoryStream> stream = plat::CreateComObject<plat::CMemoryStream>();
        ASSERT_EQ(m_adapter->Write(stream.Get(), plat::ByteArrayVariant(data)), S_OK) << data.size() << " bytes";
        // Bytes after the stored data, so Read must stop at the stored length and not at the end
        // of the stream.
        const CBytes trailer = {9, 9};
        ULONG written = 0;
        stream->Write(trailer.data(), 2, &written);
        stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
        CVariant buffer;
        ASSERT_EQ(m_adapter->Read(stream.Get(), &buffer), S_OK) << data.size() << " bytes";
        EXPECT_EQ(BytesOf(buffer), data) << data.size() << " bytes";
        // The header and the 4-byte length put the data at offset 48. For both 3 bytes and 0
        // bytes, the position must land right after the data, before the trailer.
        EXPECT_EQ(PositionOf(*stream), 48u + data.size()) << "right after the data";
    }
}

TEST_F(VBIStreamTest, ABufferThatIsNoByteVectorFailsAfterTheHeader)
{
    // Byte elements in two dimensions of two each, so the array is not a vector.
    SAFEARRAYBOUND bounds[] = {{2, 0}, {2, 0}};
    CVariant square = CVariant::Array(VT_UI1, SafeArrayCreate(VT_UI1, 2, bounds));
    CVariant words = CVariant::Array(VT_I2, SafeArrayCreateVector(VT_I2, 0, 2));
    CVariant bytes = plat::ByteArrayVariant({1});
    VARIANT byReference;
    // A plain VARIANT that only points at the array owned by `bytes`, so nothing frees that array
    // through this value.
    byReference.vt = VT_ARRAY | VT_UI1 | VT_BYREF;
    byReference.pparray = &bytes.parray;
    const CVariant text(u"text");
    struct SCase {
        const char* label;
        const VARIANT* buffer;
    };
    const SCase cases[] = {
        {"two dimensions", &square},
        {"2-byte elements", &words},
        {"array by reference", &byReference},
        {"no array", &text},
    };
    for (const SCase& c : cases) {
        plat::CComPtr<plat::CMemoryStream> stream = plat::CreateComObject<plat::CMemoryStream>();
        EXPECT_EQ(m_adapter->Write(stream.Get(), *c.buffer), E_FAIL) << c.label;
        // The header is already written when the buffer is refused, so exactly the 44 header bytes
        // remain.
        EXPECT_EQ(stream->Bytes(), Header()) << c.label << ": the header stays";
        EXPECT_EQ(m_adapter->Write(nullptr, *c.buffer), E_FAIL) << c.label << " without a stream";
    }
    // With a byte vector and no stream, the adapter answers S_OK, unlike the refused buffers
    // above.
    EXPECT_EQ(m_adapter->Write(nullptr, bytes), S_OK) << "a byte vector without a stream";
}

TEST_F(VBIStreamTest, AStreamThatRefusesOrShortensAWriteGivesEFail)
{
    struct SCase {
        const char* label;
        int failing;
        int shortened;
        std::size_t kept;
    };
    // The adapter writes four times, in order: header length, header text, data length, data. kept
    // is what reached the stream. Refusing write 3 leaves 4 + 40 = 44 bytes, and shortening write
    // 4 keeps 2 of the 3 data bytes, giving 48 + 2 = 50.
    const SCase cases[] = {
        {"header length refused", 1, 0, 0}, {"header text refused", 2, 0, 4},    {"data length refused", 3, 0, 44},
        {"data refused", 4, 0, 48},         {"header text shortened", 0, 2, 43}, {"data shortened", 0, 4, 50},
    };
    for (const SCase& c : cases) {
        plat::CComPtr<CScriptedStream> stream = plat::CreateComObject<CScriptedStream>();
        stream->failingWrite = c.failing;
        stream->shortWrite = c.shortened;
        EXPECT_EQ(m_adapter->Write(stream.Get(), plat::ByteArrayVariant({1, 2, 3})), E_FAIL) << c.label;
        EXPECT_EQ(stream->Bytes().size(), c.kept) << c.label;
    }
}

TEST_F(VBIStreamTest, AStreamWithoutTheHeaderIsReadWholeFromItsStart)
{
    const CBytes raw = {'r', 'a', 'w', ' ', 'b', 'y', 't', 'e', 's'};
    CBytes otherText = Image({1, 2}, 2);
    // Offset 4 + 18 * 2 is the low byte of the last of the 19 header characters, so the header
    // text no longer matches.
    otherText[4 + 36] = '1'; // "…V0.1"
    CBytes truncated = Header();
    // 30 bytes end partway through the header text.
    truncated.resize(30);
    struct SCase {
        const char* label;
        CBytes stream;
        ULONGLONG startAt;
    };
    const SCase cases[] = {
        {"raw bytes, positioned in the middle", raw, 4},
        {"another header text", otherText, 0},
        {"a truncated header", truncated, 0},
        {"header length 0", CBytes{0, 0, 0, 0, 7, 7}, 0},
        {"empty stream", CBytes{}, 0},
    };
    for (const SCase& c : cases) {
        plat::CComPtr<IStream> stream = plat::CMemoryStream::Create(c.stream);
        stream->Seek(LARGE_INTEGER{static_cast<LONGLONG>(c.startAt)}, STREAM_SEEK_SET, nullptr);
        CVariant buffer;
        ASSERT_EQ(m_adapter->Read(stream.Get(), &buffer), S_OK) << c.label;
        // In every case the whole stream comes back from offset 0, even when the stream was left
        // at offset 4.
        EXPECT_EQ(BytesOf(buffer), c.stream) << c.label;
    }
}

TEST_F(VBIStreamTest, LengthsInTheStreamNeverAllocateMoreThanItHolds)
{
    // A header length of 0xFFFFFFF0 in little-endian order, followed by 16 bytes of 'A', 20 bytes
    // in all.
    CBytes hugeHeader = {0xF0, 0xFF, 0xFF, 0xFF};
    hugeHeader.resize(20, 0x41);
    CBytes twentyBytes(20);
    for (std::size_t i = 0; i < twentyBytes.size(); ++i)
        twentyBytes[i] = static_cast<BYTE>(i);
    struct SCase {
        const char* label;
        CBytes stream;
        CBytes expected;
    };
    const SCase cases[] = {
        {"header length 0xFFFFFFF0: not recognised, the whole stream", hugeHeader, hugeHeader},
        {"data length 0x7FFFFFFF over 20 bytes: the 20 bytes", Image(twentyBytes, 0x7FFFFFFF), twentyBytes},
        {"data length 5 over 3 bytes: the 3 bytes", Image({1, 2, 3}, 5), CBytes{1, 2, 3}},
    };
    for (const SCase& c : cases) {
        plat::CComPtr<CScriptedStream> stream = plat::CreateComObject<CScriptedStream>(c.stream);
        CVariant buffer;
        ASSERT_EQ(m_adapter->Read(stream.Get(), &buffer), S_OK) << c.label;
        EXPECT_EQ(BytesOf(buffer), c.expected) << c.label;
        // This holds in all three cases: neither the huge header length nor the oversized data
        // lengths make the adapter ask for more than the stream's size.
        EXPECT_LE(stream->largestRead, c.stream.size()) << c.label << ": no read asks for more than the stream holds";
    }
}

TEST_F(VBIStreamTest, ReadFailuresLeaveTheBufferAsItWas)
{
    plat::CComPtr<CScriptedStream> unseekable = plat::CreateComObject<CScriptedStream>(CBytes{1, 2, 3});
    unseekable->seekFails = true;
    struct SCase {
        const char* label;
        IStream* stream;
    };
    const SCase cases[] = {{"no stream", nullptr}, {"a stream that cannot seek", unseekable.Get()}};
    for (const SCase& c : cases) {
        // Filled with a string, so any write to the buffer by a failing Read would be seen.
        CVariant buffer(u"unchanged");
        EXPECT_EQ(m_adapter->Read(c.stream, &buffer), E_FAIL) << c.label;
        ASSERT_EQ(buffer.vt, VT_BSTR) << c.label;
        EXPECT_TRUE(plat::BstrView(buffer.bstrVal) == u"unchanged") << c.label;
    }
}
