/*
 * Checks the binio helpers that write and read fixed-width integers, doubles and byte runs on
 * standard streams. Each field is written least significant byte first, a double keeps its exact
 * 64-bit pattern, and a read past the end of the input throws ESerializeException.
 */
#include "core/values/BinaryIO.h"

#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>

TEST(BinaryIO, LittleEndianFields)
{
    std::ostringstream out;
    // 0x01020304 comes out as 04 03 02 01 and -2 as an int16 as FE FF, so the four fields make the
    // eleven expected bytes in order.
    binio::WriteInt32(out, 0x01020304);
    binio::WriteInt16(out, -2);
    binio::WriteUInt8(out, 0xAB);
    binio::WriteInt32(out, -1);
    EXPECT_EQ(out.str(), std::string("\x04\x03\x02\x01\xFE\xFF\xAB\xFF\xFF\xFF\xFF", 11));

    std::istringstream in(out.str());
    EXPECT_EQ(binio::ReadInt32(in), 0x01020304);
    EXPECT_EQ(binio::ReadInt16(in), -2);
    EXPECT_EQ(binio::ReadUInt8(in), 0xAB);
    EXPECT_EQ(binio::ReadUInt32(in), 0xFFFFFFFFu);
    EXPECT_THROW(binio::ReadUInt8(in), ESerializeException);
}

TEST(BinaryIO, DoublesKeepTheirBitsExactly)
{
    // Date and time values are subnormal bit patterns that must survive as they are.
    for (std::uint64_t bits : {0x210100ull, 0x00EA601E0C2F0667ull, 0x7FF8000000000001ull, 0x8000000000000000ull}) {
        std::ostringstream out;
        binio::WriteDouble(out, std::bit_cast<double>(bits));
        std::istringstream in(out.str());
        EXPECT_EQ(std::bit_cast<std::uint64_t>(binio::ReadDouble(in)), bits);
    }
}

TEST(BinaryIO, ShortReadsThrow)
{
    std::istringstream in(std::string("\x01\x02\x03", 3));
    try {
        binio::ReadInt32(in);
        FAIL() << "a three-byte stream cannot hold an int32";
    } catch (const ESerializeException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x80005000u);
        EXPECT_STREQ(e.getErrorSource(), "Deserialize");
    }
    std::istringstream shortText(std::string(10, 'x'));
    // Asking for 2^30 bytes from a ten-byte stream must fail with the same exception as a short
    // integer read.
    EXPECT_THROW(binio::ReadBytes(shortText, 1u << 30), ESerializeException);
}
