/*
 * Checks CByteStream's byte-array text, its numbers read most significant byte first, its doubles
 * in memory order, and its plain and packed texts. Every failure is an EHostError carrying the
 * stream's error source, a description and an HRESULT. ByteStreamRaisedCode turns such a failure
 * into a code that the table of bad calls compares. Reading the stream's text after each failed
 * call shows whether the call kept the bytes it had.
 */
#include "host/documents/ByteStream.h"

#include "host/documents/HostError.h"
#include "host/documents/StringUtil.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// getBytes' range is copied into a vector so that gtest can compare and print it.
std::vector<std::uint8_t> Bytes(const CByteStream& stream)
{
    const auto bytes = stream.getBytes();
    return {bytes.begin(), bytes.end()};
}

// The error code a call raises; S_OK when it raises none.
HRESULT ByteStreamRaisedCode(const std::function<void()>& call)
{
    // Checking the source and a nonempty description here makes every table case test them as
    // well. An exception other than EHostError is not caught and fails the test.
    try {
        call();
    } catch (const EHostError& error) {
        EXPECT_EQ(error.Source(), CByteStream::kErrorSource);
        EXPECT_FALSE(error.Description().empty());
        return error.Code();
    }
    return S_OK;
}

} // namespace

TEST(ByteStream, ByteArrayTextLoadsAndReadsBack)
{
    // Hex digits go in pairs with blanks between pairs optional, and their case does not matter. A
    // negative decimal number gives four two's-complement bytes: -256 gives FF FF FF 00, and
    // blanks around it are skipped.
    const struct {
        const char16_t* text;
        std::vector<std::uint8_t> bytes;
        const char16_t* readBack;
    } cases[] = {
        {u"0A FF 00", {0x0A, 0xFF, 0x00}, u"0A FF 00"},
        {u"0a0B  0c", {0x0A, 0x0B, 0x0C}, u"0A 0B 0C"},
        {u"01 02 03 04  05 06", {1, 2, 3, 4, 5, 6}, u"01 02 03 04 05 06"},
        {u"", {}, u""},
        {u"-1", {0xFF, 0xFF, 0xFF, 0xFF}, u"FF FF FF FF"},
        {u"-2147483648", {0x80, 0x00, 0x00, 0x00}, u"80 00 00 00"},
        {u" -256 ", {0xFF, 0xFF, 0xFF, 0x00}, u"FF FF FF 00"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(entry.text));
        CByteStream stream;
        // Eight bytes are loaded first, so each case shows that a load replaces the whole stream.
        // The empty text, for example, leaves a length of 0.
        stream.putByteArrayText(u"99 99 99 99 99 99 99 99");
        stream.putByteArrayText(entry.text);
        EXPECT_EQ(Bytes(stream), entry.bytes) << "the whole stream replaced";
        EXPECT_EQ(stream.getLength(), static_cast<std::int32_t>(entry.bytes.size()));
        EXPECT_EQ(stream.getByteArrayText(), entry.readBack);
    }
}

TEST(ByteStream, BadTextAndPositionsOutsideTheBytesAreErrorsThatChangeNothing)
{
    CByteStream stream;
    stream.putByteArrayText(u"12 34");
    const struct {
        const char* label;
        std::function<void()> call;
        HRESULT code;
    } cases[] = {
        {"a character that is no digit", [&] { stream.putByteArrayText(u"12 G4"); }, E_INVALIDARG},
        {"an odd run of digits", [&] { stream.putByteArrayText(u"123"); }, E_INVALIDARG},
        {"a negative number beyond four bytes", [&] { stream.putByteArrayText(u"-2147483649"); }, E_INVALIDARG},
        {"a minus sign without digits", [&] { stream.putByteArrayText(u"-"); }, E_INVALIDARG},
        {"a read past the end", [&] { stream.GetUnsigned(1, 2); }, E_BOUNDS},
        {"a read at the end", [&] { stream.GetUnsigned(2, 1); }, E_BOUNDS},
        {"a number of no bytes", [&] { stream.GetUnsigned(0, 0); }, E_INVALIDARG},
        {"a text past the end", [&] { stream.GetText(2, 1); }, E_BOUNDS},
        {"packed text past the end", [&] { stream.GetPackedASCII(0, 4); }, E_BOUNDS},
    };
    // After every failed call the text must still be the "12 34" loaded before the table.
    for (const auto& entry : cases) {
        EXPECT_EQ(ByteStreamRaisedCode(entry.call), entry.code) << entry.label;
        EXPECT_EQ(stream.getByteArrayText(), u"12 34") << entry.label;
    }
}

TEST(ByteStream, NumbersReadMostSignificantByteFirst)
{
    CByteStream stream;
    stream.putByteArrayText(u"12 34 56");
    EXPECT_EQ(stream.GetUnsigned(0, 1), 0x12u);
    // Bytes 34 and 56 are joined as 0x3456, with the byte at the lower position as the high one.
    EXPECT_EQ(stream.GetUnsigned(1, 2), 0x3456u);

    CByteStream errorCode;
    // PutLong stores -1 as four bytes of two's complement, most significant first.
    errorCode.PutLong(0, -1);
    EXPECT_EQ(errorCode.getByteArrayText(), u"FF FF FF FF");
    EXPECT_EQ(STRING_UTIL_ReplaceAll(errorCode.getByteArrayText(), u" ", u""), u"FFFFFFFF")
        << "as an error document writes it";
}

TEST(ByteStream, ADoubleGoesInInMemoryOrder)
{
    const double value = -1234.5678;
    std::uint8_t memory[sizeof value];
    // Copying the double's memory gives reference bytes in the host's own order. The stream must
    // match them byte by byte, unlike the numbers above.
    std::memcpy(memory, &value, sizeof value);
    CByteStream stream;
    stream.PutDouble(0, value);
    ASSERT_EQ(stream.getLength(), 8);
    for (std::int32_t k = 0; k < 8; ++k)
        EXPECT_EQ(stream.GetUnsigned(k, 1), memory[k]) << "byte " << k;
}

TEST(ByteStream, TextsReadBackWithTheirCount)
{
    CByteStream ascii;
    // Five characters fill six bytes: é becomes the single byte E9, and the sixth byte is a blank.
    ascii.PutText(0, 6, u"Tag é");
    EXPECT_EQ(ascii.getByteArrayText(), u"54 61 67 20 E9 20") << "Windows-1252 bytes, padded with blanks";
    EXPECT_EQ(ascii.GetText(0, 6), u"Tag é ");
    // Only the first two bytes are overwritten with "Lo". Byte 2 still holds the 'g' written
    // before, so reading three bytes gives "Log".
    ascii.PutText(0, 2, u"Long text");
    EXPECT_EQ(ascii.GetText(0, 3), u"Log") << "cut to its count";

    const struct {
        const char16_t* text;
        std::int32_t count;
        const char16_t* readBack;
        std::int32_t length;
    } packed[] = {
        {u"ab", 2, u"AB", 2},
        {u"TAG1", 4, u"TAG1", 3},
        {u"Pump 7", 8, u"PUMP 7  ", 6},
        {u"LONGER", 3, u"LON", 3},
    };
    // Each character takes six bits, so the length is count times 6 divided by 8, rounded up: 8
    // characters take 48 bits and 6 bytes, and 3 take 18 bits and 3 bytes. The read-back is upper
    // case, padded with blanks to the count, and cut when the text is longer.
    for (const auto& entry : packed) {
        SCOPED_TRACE(plat::Utf16ToUtf8(entry.text));
        CByteStream stream;
        stream.PutPackedASCII(0, entry.count, entry.text);
        EXPECT_EQ(stream.getLength(), entry.length) << "four characters in three bytes";
        EXPECT_EQ(stream.GetPackedASCII(0, entry.count), entry.readBack);
    }
}
