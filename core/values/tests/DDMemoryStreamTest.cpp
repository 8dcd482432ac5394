/*
 * Exercises the memory streams over byte buffers. It covers an output buffer whose growth
 * increment doubles after each growth, an input stream that reads a caller's bytes without taking
 * them, and an output stream that starts in a caller's bytes and goes on in its own buffer. It
 * also covers a read-write stream whose reads stop at what was written. Sizes are checked through
 * rdbuf()'s allocated() and increment(), and Unread() with Consume() expose the remaining bytes in
 * place.
 */
#include "core/values/DDIMemoryStream.h"
#include "core/values/DDMemoryStream.h"
#include "core/values/DDOMemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DDMemoryStream, OutputGrowsByTheIncrementThenDoubles)
{
    // Starts at 4096 bytes with an increment of 4096. Byte 4097 grows the buffer to 8192 and
    // doubles the increment to 8192. Byte 8193 grows it to 16384 and the increment to 16384, which
    // then holds all 10000 bytes.
    CDDOMemoryStream out(4096, 4096);
    std::vector<char> written(10000);
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<char>(i * 7);
    for (char c : written)
        out.put(c);
    EXPECT_EQ(out.pcount(), 10000);
    EXPECT_EQ(std::vector<char>(out.str(), out.str() + out.pcount()), written);
    EXPECT_EQ(out.rdbuf()->allocated(), 8192 + 8192) << "grown twice: to 4096 + 4096, then to 8192 + 8192";
    EXPECT_EQ(out.rdbuf()->increment(), 4096 * 4);
}

TEST(DDMemoryStream, IncrementKeepsItsLow22BitsWhenDoubling)
{
    // With no initial room, the first put grows the buffer by 3000000 and doubles the increment to
    // 6000000. The large write needs a second growth, which doubles only the increment's low 22
    // bits: 6000000 % 4194304 is 1805696, giving 3611392.
    CDDOMemoryStream out(0, 3000000);
    out.put('a');
    EXPECT_EQ(out.rdbuf()->increment(), 6000000);
    out.write(std::string(3000000, 'b').data(), 3000000);
    EXPECT_EQ(out.rdbuf()->increment(), (6000000 % 4194304) * 2);
    EXPECT_EQ(out.pcount(), 3000001);
}

TEST(DDMemoryStream, InputReadsTheCallersBytesThenEndOfFile)
{
    char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        CDDIMemoryStream in(bytes, 8);
        EXPECT_EQ(in.pcount(), 8);
        char back[8] = {};
        in.read(back, 8);
        EXPECT_EQ(in.gcount(), 8);
        EXPECT_EQ(std::string(back, 8), std::string(bytes, 8));
        EXPECT_EQ(in.get(), std::char_traits<char>::eof());
        EXPECT_TRUE(in.eof());
    }
    EXPECT_EQ(bytes[7], 8) << "the bytes stay the caller's";
}

TEST(DDMemoryStream, OutputOverCallersBytesStartsAtTheirStart)
{
    char bytes[4] = {'w', 'x', 'y', 'z'};
    // Writing fills the caller's 4 bytes from their start; past them it goes on in a buffer of the
    // stream's own, which str() returns.
    CDDOMemoryStream out(bytes, 4, 16);
    out << "ab";
    EXPECT_EQ(out.pcount(), 2);
    EXPECT_EQ(std::string(bytes, 4), "abyz");
    out << "cdef";
    EXPECT_EQ(out.pcount(), 6);
    EXPECT_EQ(std::string(out.str(), 6), "abcdef");
    EXPECT_EQ(std::string(bytes, 4), "abcd") << "the caller's bytes are filled, then left alone";
}

TEST(DDMemoryStream, ReadWriteStreamReadsOnlyWhatWasWritten)
{
    CDDMemoryStream both(64, 64);
    both << "hello";
    char back[16] = {};
    both.read(back, 16);
    EXPECT_EQ(both.gcount(), 5);
    EXPECT_EQ(std::string(back, 5), "hello");
    // The 16-byte read hit the end and set eofbit and failbit; without clear() the next insertion
    // and read would do nothing.
    both.clear();
    both << " world";
    both.read(back, 16);
    EXPECT_EQ(std::string(back, static_cast<std::size_t>(both.gcount())), " world");
}

TEST(DDMemoryStream, StreamOverAnotherBufferReadsItsBytes)
{
    CDDOMemoryStream out(16, 16);
    out << "abc";
    // The input stream reads through the output stream's own buffer, so it sees the bytes already
    // written there.
    CDDIMemoryStream in(out.rdbuf());
    std::string text;
    in >> text;
    EXPECT_EQ(text.substr(0, 3), "abc");
}

// The unread bytes are handed out where they lie, bytes written since the
// reading started included; consuming them moves the read position, never
// beyond the end.
TEST(DDMemoryStream, UnreadBytesAreTheRestInPlaceAndConsumingReadsThem)
{
    const char bytes[] = "abcdef";
    CDDIMemoryStream input(bytes, 6);
    EXPECT_EQ(input.get(), 'a');
    const std::string_view rest = input.rdbuf()->Unread();
    EXPECT_EQ(rest, "bcdef") << "the rest of the caller's bytes";
    EXPECT_EQ(rest.data(), bytes + 1) << "in place";
    input.rdbuf()->Consume(2);
    EXPECT_EQ(input.get(), 'd') << "reading goes on behind the consumed bytes";
    input.rdbuf()->Consume(100);
    EXPECT_TRUE(input.rdbuf()->Unread().empty()) << "consumed to the end, not beyond";
    EXPECT_EQ(input.get(), std::char_traits<char>::eof());

    CDDMemoryStream both(16, 16);
    both << "xy";
    EXPECT_EQ(both.get(), 'x');
    both << "z";
    EXPECT_EQ(both.rdbuf()->Unread(), "yz") << "bytes written after the reading started";
}
