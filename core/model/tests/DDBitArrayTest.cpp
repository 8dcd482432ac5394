/*
 * Checks CDDBitArray and CDDVariableClass. The bit array holds a size in bits and as many bytes as
 * that needs; bit i lives in byte i / 8 under the mask 1 << (i % 8). The mask text puts bit 0
 * first, one digit per bit in groups of eight. Bits past the size but inside the last byte are
 * stored, written and read, yet left out of the mask and of equality. The variable class keeps its
 * flags in an embedded 19-bit array.
 */
#include "core/model/DDBitArray.h"
#include "core/model/DDVariableClass.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

using namespace testing_elements;

namespace {

// The size is set first because resizing clears every flag.
CDDBitArray Flags(std::int32_t size, std::initializer_list<std::int32_t> set)
{
    CDDBitArray bits;
    bits.SetArraySize(size);
    for (const std::int32_t flag : set)
        bits.SetAt(flag, true);
    return bits;
}

CDDVariableClass Classes(std::initializer_list<enumDDVariableClassType> set)
{
    CDDVariableClass classes;
    for (const enumDDVariableClassType type : set)
        classes.putClassInfo(type, true);
    return classes;
}

} // namespace

TEST(DDBitArray, SizesAndMaskTexts)
{
    CDDBitArray bits;
    EXPECT_EQ(bits.GetArraySize(), 8);
    EXPECT_EQ(bits.GetByteCount(), 1);
    EXPECT_STREQ(bits.GetStringMask(), "00000000");
    // 15 bits need two bytes; the mask's second group has only seven digits.
    bits.SetArraySize(15);
    EXPECT_EQ(bits.GetByteCount(), 2);
    EXPECT_STREQ(bits.GetStringMask(), "00000000 0000000");
    bits.SetAt(14, true);
    EXPECT_STREQ(bits.GetStringMask(), "00000000 0000001");
    // Bit 9 is the second digit of the second group.
    EXPECT_STREQ(Flags(19, {0, 9}).GetStringMask(), "10000000 01000000 000");

    // A negative size is taken as zero, which writes no bytes after the size.
    bits.SetArraySize(-4);
    EXPECT_EQ(bits.GetArraySize(), 0);
    EXPECT_EQ(bits.GetByteCount(), 0);
    EXPECT_STREQ(bits.GetStringMask(), "");
    EXPECT_EQ(BinaryOf(bits), CBytes().Int32(enumDDBitArraySign).Int32(1).Int32(0).text);
}

TEST(DDBitArray, SetAndClearFlags)
{
    CDDBitArray bits = Flags(19, {3, 17});
    EXPECT_TRUE(bits.GetAt(3));
    EXPECT_TRUE(bits.GetAt(17));
    EXPECT_FALSE(bits.GetAt(4));
    bits.SetAt(3, false);
    EXPECT_FALSE(bits.GetAt(3));
    EXPECT_TRUE(bits.GetAt(17));
    bits.SetArraySize(19);
    EXPECT_FALSE(bits.GetAt(17)) << "resizing loses every flag";
}

TEST(DDBitArray, IndexesOutsideTheStorageAreIgnored)
{
    CDDBitArray bits = Flags(15, {});
    const std::string before = BinaryOf(bits);
    // With 15 bits the storage covers indexes 0 to 15, so 16 and beyond, negatives and the int32
    // extremes are ignored; index 15 is a spare bit and is not tried here.
    for (const std::int32_t index : {-1, 16, 17, 1000, -2147483647 - 1, 2147483647}) {
        bits.SetAt(index, true);
        EXPECT_FALSE(bits.GetAt(index)) << index;
    }
    EXPECT_EQ(BinaryOf(bits), before);
    // With size zero no index is stored, so setting bit 5 did nothing.
    CDDBitArray none = Flags(0, {5});
    EXPECT_FALSE(none.GetAt(0));
}

TEST(DDBitArray, SpareBitsAreStoredButNotSeen)
{
    const CDDBitArray clean = Flags(15, {14});
    const CDDBitArray spare = Flags(15, {14, 15});
    EXPECT_TRUE(spare.GetAt(15));
    EXPECT_STREQ(spare.GetStringMask(), clean.GetStringMask());
    EXPECT_TRUE(spare == clean);
    // Bit 14 gives 0x40 and spare bit 15 gives 0x80 in the second byte, together 0xC0.
    EXPECT_EQ(BinaryOf(spare), CBytes().Int32(enumDDBitArraySign).Int32(1).Int32(15).Byte(0).Byte(0xC0).text);
    const CDDBitArray copy(spare);
    EXPECT_EQ(BinaryOf(copy), BinaryOf(spare));
    CDDBitArray read;
    ReadFrom(BinaryOf(spare), read);
    EXPECT_TRUE(read.GetAt(15));
}

TEST(DDBitArray, EqualityNeedsEqualSizes)
{
    // Equal flags are not enough: 8 and 9 bits differ even with none set.
    EXPECT_FALSE(Flags(8, {}) == Flags(9, {}));
    EXPECT_FALSE(Flags(19, {1}) == Flags(19, {2}));
    EXPECT_TRUE(Flags(19, {1, 18}) == Flags(19, {18, 1}));
}

TEST(DDBitArray, SetStringMaskReadsDigitsAndSkipsTheRest)
{
    CDDBitArray bits = Flags(8, {7});
    // Only the digits count, read from bit 0 on: "1 0 1" sets bits 0 and 2, "x1y" bit 0; missing
    // digits, the empty text and null clear the rest.
    bits.SetStringMask("1 0 1");
    EXPECT_STREQ(bits.GetStringMask(), "10100000");
    bits.SetStringMask("");
    EXPECT_STREQ(bits.GetStringMask(), "00000000");
    bits.SetStringMask("x1y");
    EXPECT_STREQ(bits.GetStringMask(), "10000000");
    bits.SetStringMask(nullptr);
    EXPECT_STREQ(bits.GetStringMask(), "00000000");

    CDDBitArray wide = Flags(15, {15});
    // Sixteen digits reach spare bit 15, which the last of them sets; the four digits after that
    // find no storage.
    wide.SetStringMask("00000000 00000001 1111");
    EXPECT_STREQ(wide.GetStringMask(), "00000000 0000000");
    EXPECT_TRUE(wide.GetAt(15)) << "a digit for a spare bit sets it";

    const CDDBitArray source = Flags(19, {0, 9, 18});
    CDDBitArray back = Flags(19, {});
    back.SetStringMask(source.GetStringMask());
    EXPECT_TRUE(back == source);
}

TEST(DDBitArray, BinaryFormRoundTripAndTruncations)
{
    const CDDBitArray written = Flags(19, {0, 9, 18});
    // 19 bits take three bytes, and bits 0, 9 and 18 give 0x01, 0x02 and 0x04.
    const CBytes expected = CBytes().Int32(enumDDBitArraySign).Int32(1).Int32(19).Byte(0x01).Byte(0x02).Byte(0x04);
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDBitArray read;
    ReadFrom(expected.text, read);
    EXPECT_EQ(read.GetArraySize(), 19);
    EXPECT_TRUE(read == written);
    ExpectEveryTruncationThrows(written, Flags(4, {1}));
}

TEST(DDBitArray, StreamSizesBeyondTheStreamOrBelowZero)
{
    CDDBitArray read = Flags(4, {1});
    ReadFrom(CBytes().Int32(enumDDBitArraySign).Int32(1).Int32(-7).text, read);
    EXPECT_EQ(read.GetArraySize(), 0);
    EXPECT_EQ(read.GetByteCount(), 0);

    CDDBitArray kept = Flags(4, {1});
    // A size far beyond the one byte that follows throws, and the target keeps its old flags.
    EXPECT_THROW(ReadFrom(CBytes().Int32(enumDDBitArraySign).Int32(1).Int32(2147483647).Byte(1).text, kept),
                 ESerializeException);
    EXPECT_TRUE(kept == Flags(4, {1}));
}

TEST(DDBitArray, TextAndXmlForms)
{
    const CDDBitArray bits = Flags(10, {1});
    // The level does not change the text, and the XML form is the bare mask.
    EXPECT_STREQ(bits.ToString(0), "BITARRAY{Mask:01000000 00}");
    EXPECT_STREQ(bits.ToString(-3), "BITARRAY{Mask:01000000 00}");
    EXPECT_EQ(XmlOf(bits), "01000000 00");
    CDDBitArray unchanged = bits;
    // FromString returns without throwing and changes nothing.
    unchanged.FromString("11111111");
    EXPECT_TRUE(unchanged == bits);
}

TEST(DDVariableClass, NineteenClasses)
{
    CDDVariableClass classes = Classes({ddvCInput, ddvCTune});
    EXPECT_TRUE(classes.getClassInfo(ddvCInput));
    EXPECT_TRUE(classes.getClassInfo(ddvCTune));
    EXPECT_FALSE(classes.getClassInfo(ddvCDynamic));
    classes.putClassInfo(ddvCInput, false);
    EXPECT_FALSE(classes.getClassInfo(ddvCInput));
    EXPECT_TRUE(Classes({ddvCLocal}) == Classes({ddvCLocal}));
    EXPECT_FALSE(Classes({ddvCLocal}) == Classes({ddvCDynamic}));
    EXPECT_EQ(classes.getClassType(), enumDDVariableClassSign);
}

TEST(DDVariableClass, TextAndXmlForms)
{
    const CDDVariableClass classes = Classes({ddvCInput, ddvCTune});
    EXPECT_STREQ(classes.ToString(0), "");
    // Input and Tune are bits 2 and 18 of the 19-digit mask.
    EXPECT_STREQ(classes.ToString(1), "VariableClass{Type:00100000 00000000 001}");
    // The XML holds one CLASS_TYPES element per set class in the cases shown, and none when no
    // class is set.
    EXPECT_EQ(XmlOf(classes), "<VARIABLE_CLASS><CLASS_TYPES CLASS_TYPE = \"INPUT\"/>"
                              "<CLASS_TYPES CLASS_TYPE = \"TUNE\"/></VARIABLE_CLASS>");
    EXPECT_EQ(XmlOf(Classes({ddvCLocalDisplay, ddvCSensorCorrection})),
              "<VARIABLE_CLASS><CLASS_TYPES CLASS_TYPE = \"LOCAL_DISPLAY\"/>"
              "<CLASS_TYPES CLASS_TYPE = \"SENSOR_CORRECTION\"/></VARIABLE_CLASS>");
    EXPECT_EQ(XmlOf(CDDVariableClass()), "<VARIABLE_CLASS></VARIABLE_CLASS>");
    CDDVariableClass target = classes;
    // Unlike the bit array, the variable class refuses FromString by throwing, and keeps its
    // flags.
    ExpectThrows([&] { target.FromString("x"); }, 0x80004001u, "CDDVariableClass.FromString",
                 "Method not yet implemented!");
    EXPECT_TRUE(target == classes);
}

TEST(DDVariableClass, BinaryFormEmbedsTheBitArrayFrame)
{
    const CDDVariableClass written = Classes({ddvCCorrection, ddvCOperate});
    CBytes expected;
    // Correction and Operate are bits 0 and 16 of the embedded frame.
    expected.Int32(enumDDVariableClassSign).Int32(1).Frame(Flags(19, {0, 16}));
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDVariableClass read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    ExpectEveryTruncationThrows(written, Classes({ddvCTune}));
}

TEST(DDVariableClass, ReadRefusesAnythingButABitArray)
{
    CBytes bytes;
    // A definition sign where the bit array frame belongs is refused, and the target keeps its
    // flags.
    bytes.Int32(enumDDVariableClassSign).Int32(1).Int32(enumDDDefinitionSign).Int32(1);
    CDDVariableClass read = Classes({ddvCTune});
    ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u,
                                      "CDDVariableClass::Deserialize", "CDDVariableClass::mBitArray");
    EXPECT_TRUE(read == Classes({ddvCTune}));

    CBytes newer;
    // A bit array frame of version 2 is refused with a code of its own.
    newer.Int32(enumDDVariableClassSign).Int32(1).Int32(enumDDBitArraySign).Int32(2).Int32(19);
    ExpectThrows<ESerializeException>([&] { ReadFrom(newer.text, read); }, 0x80005001u, "Deserialize", "");
}
