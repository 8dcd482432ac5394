/*
 * Exercises CFrameBuffer, a growable byte frame with positioned reads and writes of big-endian
 * integers and IEEE floats, blank-padded text, six-bit packed ASCII, little-endian masked bit
 * fields and hex text. Each test builds a fresh frame, writes through the Put methods and checks
 * the bytes through ToHex or the Get methods, expecting the buffer's Out Of Range exception where
 * a position or size is bad. A negative position on a put appends, while number reads that need a
 * byte past the end throw and text and hex reads clip their count to the bytes left. The growth
 * tests pin how capacity follows length in steps of sixteen and how the frame stops changing size
 * once past kGrowthCeiling.
 */
#include "core/processing/FrameBuffer.h"

#include "core/values/CommonException.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Renders the whole frame; a count of -1 means up to the last byte, as the ToHex test shows.
std::string Hex(const CFrameBuffer& frame)
{
    return std::string(frame.ToHex(0, -1));
}

CStrPP Text(const char* text)
{
    return CStrPP(text);
}

// Clears first so the hex text replaces the frame rather than overwriting its start and keeping a
// longer tail.
void FromHex(CFrameBuffer& frame, const char* text)
{
    frame.Clear();
    frame.PutHexText(0, -1, text);
}

// Runs the call and expects the buffer's Out Of Range error.
void ExpectOutOfRange(const std::function<void()>& call, const char* what)
{
    try {
        call();
        // Reached only when the call returns normally; an exception of another type is not caught
        // here and leaves the test, which gtest reports as a failure.
        ADD_FAILURE() << what << ": no error";
    } catch (const ECommonException& error) {
        // Number, source and description are all checked, so an exception of the same type raised
        // for another reason does not pass.
        EXPECT_EQ(error.getErrorNumber(), 1u) << what;
        EXPECT_STREQ(error.getErrorSource(), "Tessary.DLL") << what;
        EXPECT_STREQ(error.getErrorDescription(), "Out Of Range") << what;
    }
}

} // namespace

// Capacity is the next multiple of sixteen strictly above the length: {10, 6} ends at length 16
// and so takes 32, not 16, and {16, 16} goes to 32 after the first append and to 48 after the
// second.
TEST(FrameBufferTest, GrowthAllocatesMultiplesOfSixteen)
{
    const struct {
        std::int32_t length;
        std::int32_t appended;
        std::int32_t capacity;
    } cases[] = {
        {0, 1, 16}, {0, 15, 16}, {0, 16, 32}, {0, 17, 32}, {10, 5, 16}, {10, 6, 32}, {16, 16, 48}, {31, 1, 48},
    };
    for (const auto& c : cases) {
        CFrameBuffer frame;
        // One vector big enough for both appends; only its first c.length bytes feed the first
        // call, which must also accept a length of zero.
        const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.length + c.appended), 0x5A);
        frame.Append(bytes.data(), c.length);
        frame.Append(bytes.data(), c.appended);
        EXPECT_EQ(frame.getLength(), c.length + c.appended);
        EXPECT_EQ(frame.getCapacity(), c.capacity) << c.length << " + " << c.appended;
    }
}

// Resize both grows and shrinks the allocation: 40 bytes take 48, shrinking to 2 drops back to 16,
// and 0 frees it to capacity 0.
TEST(FrameBufferTest, ResizeKeepsBytesAndZeroFillsNewOnes)
{
    CFrameBuffer frame;
    frame.PutHexText(0, -1, "01 02 03 04 05");
    EXPECT_EQ(frame.getCapacity(), 16);
    frame.Resize(40);
    EXPECT_EQ(frame.getLength(), 40);
    EXPECT_EQ(frame.getCapacity(), 48);
    frame.Resize(2);
    EXPECT_EQ(frame.getCapacity(), 16);
    EXPECT_EQ(Hex(frame), "01 02");
    // Growing again after a shrink zero-fills the new bytes instead of bringing back the 03 04 05
    // that were cut away.
    frame.Resize(4);
    EXPECT_EQ(Hex(frame), "01 02 00 00");
    frame.Resize(16);
    EXPECT_EQ(frame.getCapacity(), 32);
    frame.Resize(0);
    EXPECT_EQ(frame.getLength(), 0);
    EXPECT_EQ(frame.getCapacity(), 0);
    // The frame is empty here, so the throw comes from the negative size itself and not from any
    // content.
    ExpectOutOfRange([&] { frame.Resize(-1); }, "negative size");
}

// Once the length passes kGrowthCeiling the frame keeps its size: later Resize calls, larger or
// smaller, are ignored without error, writes that would extend it throw, and writes inside it
// still work.
TEST(FrameBufferTest, StopsGrowingOncePastTheCeiling)
{
    CFrameBuffer frame;
    // Landing exactly on the ceiling first shows that one further step of a single byte is still
    // allowed.
    frame.Resize(CFrameBuffer::kGrowthCeiling);
    frame.Resize(CFrameBuffer::kGrowthCeiling + 1);
    ASSERT_EQ(frame.getLength(), CFrameBuffer::kGrowthCeiling + 1);

    frame.Resize(CFrameBuffer::kGrowthCeiling + 100);
    frame.Resize(10);
    EXPECT_EQ(frame.getLength(), CFrameBuffer::kGrowthCeiling + 1);
    // PutInt at -1 would append two bytes; PutText at kGrowthCeiling with size 4 covers bytes
    // ceiling to ceiling + 3, three past the last index.
    ExpectOutOfRange([&] { frame.PutInt(-1, 2, 0x1234); }, "put at the end");
    ExpectOutOfRange([&] { frame.PutText(CFrameBuffer::kGrowthCeiling, 4, Text("AB")); }, "text across the end");
    const std::uint8_t byte = 1;
    ExpectOutOfRange([&] { frame.Append(&byte, 1); }, "append");
    EXPECT_EQ(frame.getLength(), CFrameBuffer::kGrowthCeiling + 1);
    // Reading the last two bytes works and shows the grown bytes are zero.
    EXPECT_EQ(frame.GetUnsigned(CFrameBuffer::kGrowthCeiling - 1, 2), 0u);

    frame.PutInt(0, 2, 0xBEEF);
    EXPECT_EQ(frame.GetUnsigned(0, 2), 0xBEEFu);
}

// A value wider than its size keeps only its low bytes (0x17F in one byte is 7F), GetInt
// sign-extends from the top bit of the bytes read, and sizes outside 1..4 act as the nearest of
// them: 0 writes one byte and 7 writes four.
TEST(FrameBufferTest, IntegersAreBigEndian)
{
    const struct {
        std::int32_t size;
        std::uint32_t value;
        const char* hex;
        std::int32_t asInt;
        std::uint32_t asUnsigned;
    } cases[] = {
        {1, 0xFF, "FF", -1, 255},
        {1, 0x17F, "7F", 127, 127},
        {2, 0x1234, "12 34", 0x1234, 0x1234},
        {2, 0x8000, "80 00", -32768, 0x8000},
        {3, 0xFFFFFE, "FF FF FE", -2, 0xFFFFFE},
        {4, 0x80000001, "80 00 00 01", static_cast<std::int32_t>(0x80000001), 0x80000001},
        {0, 0x42, "42", 0x42, 0x42},
        {7, 0x01020304, "01 02 03 04", 0x01020304, 0x01020304},
    };
    for (const auto& c : cases) {
        CFrameBuffer frame;
        frame.PutInt(0, c.size, c.value);
        EXPECT_EQ(Hex(frame), c.hex) << c.size;
        EXPECT_EQ(frame.GetInt(0, c.size), c.asInt) << c.hex;
        EXPECT_EQ(frame.GetUnsigned(0, c.size), c.asUnsigned) << c.hex;
    }
}

// Each size read from inside a frame takes its own bytes, not those around
// them.
TEST(FrameBufferTest, NumbersAreReadAtTheirPosition)
{
    CFrameBuffer frame;
    const std::uint8_t bytes[] = {0xAA, 0x01, 0x82, 0x03, 0x84, 0xBB};
    frame.PutBytes(0, bytes);
    const struct {
        std::int32_t pos;
        std::int32_t size;
        std::uint32_t asUnsigned;
    } cases[] = {{1, 1, 0x01}, {2, 1, 0x82}, {1, 2, 0x0182}, {3, 2, 0x0384},
                 {1, 3, 0x018203}, {1, 4, 0x01820384}, {2, 4, 0x820384BB}};
    for (const auto& c : cases) {
        EXPECT_EQ(frame.GetUnsigned(c.pos, c.size), c.asUnsigned) << "size " << c.size << " at " << c.pos;
        // Expected signed value: shift the bytes read to the top of 32 bits and arithmetic-shift
        // back, e.g. size 1 at 2 gives 0x82 << 24 = 0x82000000, then >> 24 = -126.
        const int unused = 32 - 8 * c.size;
        EXPECT_EQ(frame.GetInt(c.pos, c.size), static_cast<std::int32_t>(c.asUnsigned << unused) >> unused)
            << "size " << c.size << " at " << c.pos;
    }
    // Comparing bit patterns checks that GetFloat takes the same four big-endian bytes as
    // GetUnsigned(2, 4), without relying on float equality.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(frame.GetFloat(2)), 0x820384BBu) << "float at 2";
}

// Position -1 on a put appends, and a put past the end zero-fills the gap: position 10 on the
// 8-byte frame adds 00 00 before 07.
TEST(FrameBufferTest, PutsAtANegativePositionAppendAndGetsPastTheEndFail)
{
    CFrameBuffer frame;
    frame.PutInt(-1, 1, 1);
    frame.PutInt(-1, 2, 0x0203);
    frame.PutFloat(-1, 1.0f);
    frame.PutInt(7, 1, 9);
    EXPECT_EQ(Hex(frame), "01 02 03 3F 80 00 00 09");
    frame.PutInt(10, 1, 7);
    EXPECT_EQ(Hex(frame), "01 02 03 3F 80 00 00 09 00 00 07");

    // The frame now holds 11 bytes, indexes 0 to 10; each read here needs at least one byte past
    // index 10, e.g. GetDouble(4) needs bytes 4 to 11.
    ExpectOutOfRange([&] { frame.GetInt(10, 2); }, "int");
    ExpectOutOfRange([&] { frame.GetUnsigned(-1, 1); }, "unsigned at the end");
    ExpectOutOfRange([&] { frame.GetFloat(8); }, "float");
    ExpectOutOfRange([&] { frame.GetFloat(-1); }, "float at a negative position");
    ExpectOutOfRange([&] { frame.GetDouble(4); }, "double");
    ExpectOutOfRange([&] { frame.GetDouble(-1); }, "double at a negative position");
    ExpectOutOfRange([&] { frame.GetBytes(9, 3); }, "bytes");
    // Position 0x7FFFFFFF plus size 4 does not fit in a 32-bit int; the read is expected to be
    // refused rather than wrap to a small position.
    ExpectOutOfRange([&] { frame.GetInt(0x7FFFFFFF, 4); }, "int at the largest position");
}

// -2.5 as a big-endian IEEE double begins C0 04; it is stored right after the four bytes of the
// float.
TEST(FrameBufferTest, FloatsAndDoublesAreBigEndianIeee)
{
    CFrameBuffer frame;
    frame.PutFloat(0, 1.0f);
    frame.PutDouble(4, -2.5);
    EXPECT_EQ(Hex(frame), "3F 80 00 00 C0 04 00 00 00 00 00 00");
    EXPECT_EQ(frame.GetFloat(0), 1.0f);
    EXPECT_EQ(frame.GetDouble(4), -2.5);
}

// PutText pads short text with blanks (20) and cuts long text to its size; GetText clips a count
// past the end to the bytes left and reads to the end on -1.
TEST(FrameBufferTest, TextsArePaddedWithBlanksAndReadShortAtTheEnd)
{
    CFrameBuffer frame;
    frame.PutText(0, 4, Text("AB"));
    EXPECT_EQ(Hex(frame), "41 42 20 20");
    frame.PutText(4, 3, Text("WXYZ"));
    EXPECT_EQ(Hex(frame), "41 42 20 20 57 58 59");
    // Size 0 writes nothing even when the position asks to append.
    frame.PutText(-1, 0, Text("Q"));
    EXPECT_EQ(frame.getLength(), 7);

    EXPECT_STREQ(frame.GetText(0, 4), "AB  ");
    EXPECT_STREQ(frame.GetText(4, 10), "WXY");
    EXPECT_STREQ(frame.GetText(2, -1), "  WXY");
    // A start at the end or a count of zero throws, unlike the clipped counts above.
    ExpectOutOfRange([&] { frame.GetText(7, 1); }, "text at the end");
    ExpectOutOfRange([&] { frame.GetText(3, 0); }, "empty text");
}

// Each character takes six bits, the low six of its code, packed high bit first: "ABCD" gives
// 000001 000010 000011 000100 = 04 20 C4. Short text is padded with blanks ("AB" gives 04 28 20),
// lowercase leaves zero bits that read back as '@', and a count of 0 writes nothing.
TEST(FrameBufferTest, PackedAsciiPacksFourCharactersIntoThreeBytes)
{
    const struct {
        std::int32_t count;
        const char* text;
        const char* hex;
        const char* readBack;
    } cases[] = {
        {4, "ABCD", "04 20 C4", "ABCD"},
        {4, "AB", "04 28 20", "AB  "},
        {1, "Z", "68", "Z"},
        {2, "09", "C3 90", "09"},
        {3, "@_?", "01 FF C0", "@_?"},
        {5, "HELLO", "20 53 0C 3C", "HELLO"},
        {8, "AB CD 12", "04 28 03 12 0C 72", "AB CD 12"},
        {4, "abcd", "00 00 00", "@@@@"},
        {0, "ABC", "", ""},
    };
    for (const auto& c : cases) {
        CFrameBuffer frame;
        frame.PutPackedASCII(0, c.count, Text(c.text));
        // PackedASCIIBytes rounds 6 * count bits up to whole bytes: 5 characters need 30 bits and
        // so 4 bytes, 2 need 12 bits and so 2 bytes.
        EXPECT_EQ(frame.getLength(), CFrameBuffer::PackedASCIIBytes(c.count)) << c.text;
        EXPECT_EQ(Hex(frame), c.hex) << c.text;
        EXPECT_STREQ(frame.GetPackedASCII(0, c.count), c.readBack) << c.text;
    }
    CFrameBuffer frame;
    frame.PutHexText(0, -1, "04 20");
    // Three characters need 18 bits, three bytes, but only two are present.
    ExpectOutOfRange([&] { frame.GetPackedASCII(0, 3); }, "packed text past the end");
}

// A character outside the encodable set leaves its six bits as they were: "AbCd" over FF FF FF
// gives 000001 111111 000011 111111 = 07 F0 FF.
TEST(FrameBufferTest, PackedAsciiLeavesTheBitsOfUnknownCharacters)
{
    CFrameBuffer frame;
    frame.PutHexText(0, -1, "FF FF FF");
    frame.PutPackedASCII(0, 4, Text("AbCd"));
    EXPECT_EQ(Hex(frame), "07 F0 FF");
}

// PutMasked shifts the value up to the mask's lowest set bit, keeps only the bits inside the mask
// and stores the size bytes low byte first, leaving bits outside the mask as they were: 0x0FF0
// with 0xAB gives 0x0AB0, stored B0 0A.
TEST(FrameBufferTest, MasksPlaceValuesLittleEndianUnderTheirBits)
{
    CFrameBuffer frame;
    frame.PutMasked(0, 1, 0x0F, 5);
    frame.PutMasked(0, 1, 0xF0, 0xA);
    EXPECT_EQ(Hex(frame), "A5");
    EXPECT_EQ(frame.GetMasked(0, 1, 0x0F), 5u);
    EXPECT_EQ(frame.GetMasked(0, 1, 0xF0), 0xAu);

    frame.Clear();
    frame.PutMasked(0, 2, 0x0FF0, 0xAB);
    EXPECT_EQ(Hex(frame), "B0 0A");
    EXPECT_EQ(frame.GetMasked(0, 2, 0x0FF0), 0xABu);

    // 0x1FF shifted is 0x1FF0; masking with 0x0FF0 drops the top bit and leaves 0x0FF0, stored F0
    // 0F.
    frame.PutMasked(0, 2, 0x0FF0, 0x1FF);
    EXPECT_EQ(Hex(frame), "F0 0F");
    // A zero mask writes nothing and reads back zero.
    frame.PutMasked(0, 2, 0, 0xFFFF);
    EXPECT_EQ(Hex(frame), "F0 0F");
    EXPECT_EQ(frame.GetMasked(0, 2, 0), 0u);

    frame.Clear();
    // Size 9 writes four bytes, as the hex shows, and mask bit 31 lands in the top bit of the last
    // one.
    frame.PutMasked(0, 9, 0x80000000, 1);
    EXPECT_EQ(Hex(frame), "00 00 00 80");
    EXPECT_EQ(frame.GetMasked(0, 9, 0x80000000), 1u);
    frame.PutMasked(0, 4, 0xFFFFFFFF, 0x12345678);
    EXPECT_EQ(Hex(frame), "78 56 34 12");
    ExpectOutOfRange([&] { frame.GetMasked(2, 4, 0xFF); }, "masked past the end");
}

// Character i of the result is bit i of the mask, for the given number of bits; a count of 0 gives
// empty text.
TEST(FrameBufferTest, MaskBitsListBitZeroFirst)
{
    EXPECT_STREQ(CFrameBuffer::MaskBits(0x0F, 8), "11110000");
    EXPECT_STREQ(CFrameBuffer::MaskBits(0x0FF0, 16), "0000111111110000");
    EXPECT_STREQ(CFrameBuffer::MaskBits(0x80000000, 32), "00000000000000000000000000000001");
    EXPECT_STREQ(CFrameBuffer::MaskBits(1, 0), "");
}

// An empty frame yields empty text even for a position past its end; once it holds bytes, a count
// is clipped to the end and -1 reads to it.
TEST(FrameBufferTest, ToHexShowsARange)
{
    CFrameBuffer frame;
    EXPECT_EQ(Hex(frame), "");
    EXPECT_STREQ(frame.ToHex(5, 2), "");
    FromHex(frame, "01 02 03 04");
    EXPECT_STREQ(frame.ToHex(1, 2), "02 03");
    EXPECT_STREQ(frame.ToHex(2, 10), "03 04");
    EXPECT_STREQ(frame.ToHex(3, -1), "04");
    // Position 4 on a 4-byte frame is past the last byte, so the start is refused rather than
    // giving empty text.
    ExpectOutOfRange([&] { frame.ToHex(4, 1); }, "hex at the end");
    ExpectOutOfRange([&] { frame.ToHex(-1, 1); }, "hex at a negative position");
}

// PutHexText writes from the position, overwriting and then growing, and returns the number of
// bytes it wrote; -1 appends.
TEST(FrameBufferTest, HexTextOverwritesAndAppends)
{
    CFrameBuffer frame;
    EXPECT_EQ(frame.PutHexText(0, -1, "01 02 03"), 3);
    EXPECT_EQ(frame.PutHexText(2, -1, "AA BB"), 2);
    EXPECT_EQ(Hex(frame), "01 02 AA BB");
    // A count of 1 takes only CC from "CC DD".
    EXPECT_EQ(frame.PutHexText(-1, 1, "CC DD"), 1);
    EXPECT_EQ(Hex(frame), "01 02 AA BB CC");
    EXPECT_EQ(frame.PutHexText(0, -1, ""), 0);
    EXPECT_EQ(frame.PutHexText(0, 0, "EE"), 0);
    EXPECT_EQ(Hex(frame), "01 02 AA BB CC");
}

// The frame keeps 01 02 even though valid pairs come before the bad character, so the whole text
// is checked before any byte is written.
TEST(FrameBufferTest, BadHexTextWritesNothing)
{
    CFrameBuffer frame;
    FromHex(frame, "01 02");
    EXPECT_THROW(frame.PutHexText(0, -1, "FF FF x"), ECommonException);
    // With position -1 an accepted text would append, so the unchanged hex also shows no partial
    // append.
    EXPECT_THROW(frame.PutHexText(-1, -1, "0a 1fz"), ECommonException);
    EXPECT_EQ(Hex(frame), "01 02");
}

// A wide frame text makes up the whole frame; one the wide reading leaves
// to the narrow road leaves the frame empty.
TEST(FrameBufferTest, PlainWideHexTextMakesUpTheWholeFrame)
{
    // read is the expected return of PutPlainHexText and frame the expected content afterwards; a
    // lone digit between blanks or tabs is one byte, and a run of three digits is refused.
    const struct {
        const char* label;
        std::u16string text;
        bool read;
        const char* frame;
    } cases[] = {
        {"pairs", u"0102aAbB", true, "01 02 AA BB"},
        {"blanks and lone digits", u" 1 02\tF ", true, "01 02 0F"},
        {"empty", u"", true, ""},
        {"blank", u"   ", true, ""},
        {"a letter", u"01 0G", false, ""},
        {"an odd run", u"012", false, ""},
    };
    for (const auto& c : cases) {
        CFrameBuffer frame;
        // Eight filler bytes show that a read replaces the frame and a refused one clears it
        // instead of leaving old bytes.
        FromHex(frame, "77 77 77 77 77 77 77 77");
        EXPECT_EQ(frame.PutPlainHexText(c.text), c.read) << c.label;
        EXPECT_EQ(Hex(frame), c.frame) << c.label;
    }
    CFrameBuffer grown;
    // Seventeen bytes is one past a sixteen-byte step, so the length must follow the bytes read,
    // not the capacity, and the next append lands at index 17.
    EXPECT_TRUE(grown.PutPlainHexText(u"01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11"));
    EXPECT_EQ(grown.getLength(), 17) << "fewer bytes than room for them";
    grown.PutInt(-1, 1, 0x12);
    EXPECT_EQ(Hex(grown), "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12") << "and it grows on from its end";
}
