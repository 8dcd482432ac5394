/*
 * Tests CDDMethodClass, a set of method-class flags stored in a bit array indexed from 0 through
 * ddmCMax. The helpers build instances with chosen flags, with no bit array at all, or with a bit
 * array of a given size. The cases cover reading and setting flags, the text form (digits in index
 * order, grouped by eight), the XML form (one CLASS_TYPES element per set flag, in index order),
 * equality, copying, the binary layout, and reads that fail.
 */
#include "core/model/DDMethodClass.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace testing_elements;

namespace {

// Starts from the default bit array and sets each listed flag; setting a flag twice has no further
// effect.
CDDMethodClass ClassesOf(std::initializer_list<enumDDMethodClass> types)
{
    CDDMethodClass methodClass;
    for (const enumDDMethodClass type : types)
        methodClass.putClassInfo(type, true);
    return methodClass;
}

// Drops the bit array entirely, which is a distinct state: its text shows an empty Type and its
// binary form writes a marker in place of an array frame.
CDDMethodClass WithoutBits()
{
    CDDMethodClass methodClass;
    methodClass.setClassInfoObject(nullptr);
    return methodClass;
}

// Builds a bit array with no flags set, so tests can swap in storage of another length.
CDDBitArray BitsOfSize(std::int32_t size)
{
    CDDBitArray bits;
    bits.SetArraySize(size);
    return bits;
}

} // namespace

TEST(DDMethodClass, NewClassHasNineteenClearBits)
{
    const CDDMethodClass methodClass;
    for (std::int32_t type = 0; type <= ddmCMax; ++type)
        EXPECT_FALSE(methodClass.getClassInfo(static_cast<enumDDMethodClass>(type))) << type;
    // Depth 0 prints nothing, and any depth from 1 upward gives the same one-level text.
    EXPECT_STREQ(methodClass.ToString(0), "");
    EXPECT_STREQ(methodClass.ToString(1), "MethodClass{Type:00000000 00000000 000}");
    EXPECT_STREQ(methodClass.ToString(5), "MethodClass{Type:00000000 00000000 000}");
    EXPECT_EQ(XmlOf(methodClass), "<METHOD_CLASS></METHOD_CLASS>");
    EXPECT_EQ(methodClass.getClassType(), enumDDMethodClassSign);
    EXPECT_EQ(methodClass.getClassVersion(), 1);
    ExpectThrows([] { CDDMethodClass().FromString(""); }, 0x80004001u, "CDDMethodClass.FromString",
                 "Method not yet implemented!");
}

TEST(DDMethodClass, ClassBitsTextAndXml)
{
    CDDMethodClass methodClass = ClassesOf({ddmCCorrection, ddmCTune});
    EXPECT_TRUE(methodClass.getClassInfo(ddmCTune));
    // Correction is index 0 and Tune the last index, so the first and the nineteenth digit read 1.
    EXPECT_STREQ(methodClass.ToString(1), "MethodClass{Type:10000000 00000000 001}");
    methodClass.putClassInfo(ddmCCorrection, false);
    EXPECT_FALSE(methodClass.getClassInfo(ddmCCorrection));
    EXPECT_EQ(XmlOf(methodClass), "<METHOD_CLASS><CLASS_TYPES CLASS_TYPE = \"TUNE\"/></METHOD_CLASS>");

    // Index 24 lies past the nineteen stored bits, so putting it changes nothing and reading it
    // gives false.
    methodClass.putClassInfo(static_cast<enumDDMethodClass>(24), true);
    EXPECT_FALSE(methodClass.getClassInfo(static_cast<enumDDMethodClass>(24))) << "outside the storage";
    EXPECT_STREQ(methodClass.ToString(1), "MethodClass{Type:00000000 00000000 001}");

    std::string all = "<METHOD_CLASS>";
    for (const char* word : {"CORRECTION", "COMPUTATION", "INPUT", "LOCAL_DISPLAY", "ANALOG_OUTPUT", "FREQUENCY",
                             "DISCRETE", "HART", "DEVICE", "DYNAMIC", "DIAGNOSTIC", "SERVICE", "LOCAL", "ALARM",
                             "CONTAINED", "OUTPUT", "OPERATE", "SENSOR_CORRECTION", "TUNE"})
        all += std::string("<CLASS_TYPES CLASS_TYPE = \"") + word + "\"/>";
    all += "</METHOD_CLASS>";
    CDDMethodClass every;
    // Flags are set in reverse order to show that the XML follows index order, not the order in
    // which they were set.
    for (std::int32_t type = ddmCMax; type >= 0; --type)
        every.putClassInfo(static_cast<enumDDMethodClass>(type), true);
    EXPECT_EQ(XmlOf(every), all);
}

TEST(DDMethodClass, EqualityIsTheMaskText)
{
    EXPECT_TRUE(ClassesOf({ddmCInput}) == ClassesOf({ddmCInput}));
    EXPECT_FALSE(ClassesOf({ddmCInput}) == ClassesOf({ddmCOutput}));
    CDDMethodClass longer;
    longer.putClassInfoObject(BitsOfSize(20));
    // Equality compares the mask text, so twenty clear bits differ from nineteen clear bits. Two
    // absent arrays are equal only to each other.
    EXPECT_FALSE(longer == CDDMethodClass()) << "the same flags over another size";
    EXPECT_TRUE(WithoutBits() == WithoutBits());
    EXPECT_FALSE(WithoutBits() == CDDMethodClass());
    EXPECT_FALSE(CDDMethodClass() == WithoutBits());
    EXPECT_FALSE(CDDMethodClass() < CDDMethodClass());
    EXPECT_FALSE(ClassesOf({ddmCInput}) < CDDMethodClass());
}

TEST(DDMethodClass, CopiesAndBitArrayAccessors)
{
    const CDDMethodClass source = ClassesOf({ddmCHart});
    const CDDMethodClass copy(source);
    EXPECT_TRUE(copy == source);

    CDDMethodClass target = ClassesOf({ddmCAlarm});
    target = source;
    EXPECT_TRUE(target == source);
    target = WithoutBits();
    // Assigning from an object with no bit array removes the target's array instead of leaving it
    // in place.
    EXPECT_TRUE(target == WithoutBits()) << "an absent bit array is dropped";
    EXPECT_STREQ(target.ToString(1), "MethodClass{Type:}");
    EXPECT_EQ(XmlOf(target), "<METHOD_CLASS></METHOD_CLASS>");
    EXPECT_FALSE(target.getClassInfo(ddmCHart));
    target.putClassInfo(ddmCHart, true);
    EXPECT_FALSE(target.getClassInfo(ddmCHart)) << "nothing to set without a bit array";

    target.putClassInfoObject(BitsOfSize(3));
    target.putClassInfo(ddmCInput, true);
    // With a three-bit array, Input at index 2 shows as "001".
    EXPECT_STREQ(target.ToString(1), "MethodClass{Type:001}");
    auto bits = std::make_unique<CDDBitArray>(BitsOfSize(19));
    bits->SetAt(ddmCDevice, true);
    // The object takes ownership of the moved-in array; its Device flag then matches a freshly
    // built class.
    target.setClassInfoObject(std::move(bits));
    EXPECT_TRUE(target == ClassesOf({ddmCDevice}));
}

TEST(DDMethodClass, BinaryForms)
{
    const CDDMethodClass written = ClassesOf({ddmCCorrection, ddmCDynamic, ddmCTune});
    CBytes expected;
    // Written as class sign, version 1, then a bit-array frame (sign, version 1, count 19)
    // followed by the packed bytes. Correction (0), Dynamic (9) and Tune (18) become 0x01, 0x02
    // and 0x04, with the lowest bit first in each byte.
    expected.Int32(enumDDMethodClassSign).Int32(1).Int32(enumDDBitArraySign).Int32(1).Int32(19);
    expected.Byte(0x01).Byte(0x02).Byte(0x04);
    EXPECT_EQ(BinaryOf(written), expected.text);
    CDDMethodClass read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);

    CBytes absent;
    // An absent array is written as a single Int32 marker, and reading that marker back gives the
    // absent state again.
    absent.Int32(enumDDMethodClassSign).Int32(1).Int32(0x1002);
    EXPECT_EQ(BinaryOf(WithoutBits()), absent.text);
    ReadFrom(absent.text, read);
    EXPECT_TRUE(read == WithoutBits());
}

TEST(DDMethodClass, WrongMarkerAndTruncationsChangeNothing)
{
    const CDDMethodClass target = ClassesOf({ddmCService});
    // None of these markers is accepted where the bit array belongs: the read throws and the
    // object keeps the flags it had before.
    for (const std::int32_t marker : {0x1036, 0x1000, 54, 6}) {
        CBytes bytes;
        bytes.Int32(enumDDMethodClassSign).Int32(1).Int32(marker).Int32(1).Int32(19).Byte(0).Byte(0).Byte(0);
        CDDMethodClass read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_TRUE(read == target) << marker;
    }
    ExpectEveryTruncationThrows(ClassesOf({ddmCCorrection, ddmCTune}), target);
}
