/*
 * Tests output status classes, their sets, and the status class that holds one such set plus a bit
 * array of other flags. The Output helper builds an output from kind, range, a good-or-bad mode
 * and reliability, and Flags appends a bit array's binary form so expected streams can be laid out
 * byte by byte. Tests cover mode flags, kind checks, equality that skips reliability, text, XML
 * and binary forms and set keys. They also cover a spare flag that is kept but not compared,
 * absent members, and bad reads that must leave the target unchanged.
 */
#include "core/model/DDOutputStatusClass.h"
#include "core/model/DDOutputStatusClassSet.h"
#include "core/model/DDStatusClass.h"

#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_elements;

namespace {

// Only one mode flag is turned on, so bad true gives good off and bad on, and bad false the
// reverse.
CDDOutputStatusClass Output(enumDDOutputStatusClass kind, std::int32_t range, bool bad,
                            enumDDOutputStatusReliability reliability = ddosrAuto)
{
    CDDOutputStatusClass output;
    output.putKind(kind);
    output.putRange(range);
    output.putMode(bad ? ddosBad : ddosGood, true);
    output.putReliability(reliability);
    return output;
}

// Writes the bit array's sign, 1 and its bit count, then the given storage bytes as they are, so
// the caller supplies the packed bits.
CBytes& Flags(CBytes& bytes, std::int32_t size, std::initializer_list<std::uint8_t> storage)
{
    bytes.Int32(enumDDBitArraySign).Int32(1).Int32(size);
    for (const std::uint8_t byte : storage)
        bytes.Byte(byte);
    return bytes;
}

} // namespace

TEST(DDOutputStatusClass, DefaultsAndAccessors)
{
    CDDOutputStatusClass output;
    EXPECT_EQ(output.getRange(), 0);
    EXPECT_EQ(output.getKind(), ddosCDV);
    EXPECT_EQ(output.getReliability(), ddosrAuto);
    ASSERT_NE(output.getcModeObject(), nullptr);
    // The mode object starts as two flags, good and bad, both off.
    EXPECT_EQ(output.getcModeObject()->GetArraySize(), 2);
    EXPECT_FALSE(output.getMode(ddosGood));
    EXPECT_FALSE(output.getMode(ddosBad));

    // The two flags are independent: both may be on, and clearing good leaves bad set.
    output.putMode(ddosGood, true);
    output.putMode(ddosBad, true);
    EXPECT_TRUE(output.getMode(ddosGood)) << "good and bad at once";
    output.putMode(ddosGood, false);
    EXPECT_FALSE(output.getMode(ddosGood));
    EXPECT_TRUE(output.getMode(ddosBad));

    // Kinds -1, 4 and 100 each throw and leave the kind as it was, while ddosCALL, which appears
    // as 3 in the keys below, is accepted.
    for (const std::int32_t kind : {-1, 4, 100}) {
        ExpectThrows([&] { output.putKind(static_cast<enumDDOutputStatusClass>(kind)); }, 0x80070057u,
                     "COutputStatusClass.Kind", "Index is out of range!");
    }
    EXPECT_EQ(output.getKind(), ddosCDV) << "unchanged";
    output.putKind(ddosCALL);
    EXPECT_EQ(output.getKind(), ddosCALL);
}

TEST(DDOutputStatusClass, EqualityIgnoresTheReliability)
{
    // Reliability differs here, manual against auto, yet the outputs compare equal; kind, range
    // and mode each break equality.
    const CDDOutputStatusClass output = Output(ddosCAO, 2000, true, ddosrManual);
    EXPECT_TRUE(output == Output(ddosCAO, 2000, true, ddosrAuto));
    EXPECT_FALSE(output == Output(ddosCTV, 2000, true));
    EXPECT_FALSE(output == Output(ddosCAO, 2001, true));
    EXPECT_FALSE(output == Output(ddosCAO, 2000, false));
    EXPECT_TRUE(output < output);

    // A copy gets its own mode flags, while assignment writes into the target's existing flags and
    // also takes the reliability.
    const CDDOutputStatusClass copy(output);
    EXPECT_EQ(copy.getReliability(), ddosrManual);
    EXPECT_NE(copy.getcModeObject(), output.getcModeObject());
    CDDOutputStatusClass assigned;
    const CDDBitArray* held = assigned.getcModeObject();
    assigned = output;
    EXPECT_EQ(assigned.getcModeObject(), held) << "assigned into the held flags";
    EXPECT_TRUE(assigned == output);
    EXPECT_EQ(assigned.getReliability(), ddosrManual);
}

TEST(DDOutputStatusClass, TextAndXml)
{
    const CDDOutputStatusClass output = Output(ddosCAO, 2000, true, ddosrManual);
    EXPECT_STREQ(output.ToString(0), "");
    // Mode prints good then bad, so 01 is bad only and 10 good only; the kind prints as its
    // number, 2 for ddosCAO.
    EXPECT_STREQ(output.ToString(1), "OutputStatusClass{Mode:01}");
    EXPECT_STREQ(output.ToString(2), "OutputStatusClass{Mode:01, Kind:2, Range:2000}");
    EXPECT_STREQ(Output(ddosCDV, 5, false).ToString(1), "OutputStatusClass{Mode:10}");
    // XML shows range, mode and reliability but not the kind.
    EXPECT_EQ(XmlOf(output), "<OUPUT_CODE INITNUMBER = \"2000\" STATUS_MODE = \"BAD\" RELIABILITY = \"MANUAL\"/>");
    EXPECT_EQ(XmlOf(Output(ddosCDV, -5, false)),
              "<OUPUT_CODE INITNUMBER = \"-5\" STATUS_MODE = \"GOOD\" RELIABILITY = \"AUTO\"/>");

    // With both flags on, the XML reports BAD.
    CDDOutputStatusClass both = Output(ddosCDV, 1, false);
    both.putMode(ddosBad, true);
    EXPECT_EQ(XmlOf(both), "<OUPUT_CODE INITNUMBER = \"1\" STATUS_MODE = \"BAD\" RELIABILITY = \"AUTO\"/>");
    ExpectThrows([] { CDDOutputStatusClass().FromString(""); }, 0x80004001u, "CDDOutputStatusClass.FromString",
                 "Method not yet implemented!");
}

TEST(DDOutputStatusClass, WithoutModeFlags)
{
    CDDOutputStatusClass output = Output(ddosCAO, 7, true);
    // Without mode flags, getMode is false, the text drops the mode, the XML says GOOD, and the
    // object differs from one with good set; the binary form has one int32 where the flags frame
    // would be.
    output.setModeObject(nullptr);
    EXPECT_FALSE(output.getMode(ddosBad));
    EXPECT_STREQ(output.ToString(2), "OutputStatusClass{, Kind:2, Range:7}");
    EXPECT_EQ(XmlOf(output), "<OUPUT_CODE INITNUMBER = \"7\" STATUS_MODE = \"GOOD\" RELIABILITY = \"AUTO\"/>");
    EXPECT_FALSE(output == Output(ddosCAO, 7, false));
    EXPECT_EQ(BinaryOf(output), CBytes().Int32(enumDDOutputStatusClassSign).Int32(1).Int32(2).Int32(7).Int32(0x1002).text);

    CDDOutputStatusClass read = Output(ddosCDV, 1, false);
    ReadFrom(BinaryOf(output), read);
    EXPECT_EQ(read.getcModeObject(), nullptr);
    EXPECT_TRUE(read == output);

    // putMode on an output without flags first makes a two-flag array.
    output.putMode(ddosBad, true);
    ASSERT_NE(output.getcModeObject(), nullptr);
    EXPECT_EQ(output.getcModeObject()->GetArraySize(), 2);
    EXPECT_TRUE(output == Output(ddosCAO, 7, true));
}

TEST(DDOutputStatusClass, BinaryFormLeavesTheReliabilityOut)
{
    const CDDOutputStatusClass written = Output(ddosCAO, 2000, true, ddosrManual);
    CBytes expected;
    // Binary form: the sign, 1, kind, range, then the mode flags; reliability is not written, so a
    // read keeps the reader's own value.
    expected.Int32(enumDDOutputStatusClassSign).Int32(1).Int32(2).Int32(2000);
    // Bad alone is the second bit, so the one storage byte is 0x02.
    Flags(expected, 2, {0x02});
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDOutputStatusClass read = Output(ddosCDV, 0, false, ddosrAuto);
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.getReliability(), ddosrAuto) << "the reliability read into keeps its value";

    // Kind 9 would throw from putKind, but a read takes it unchecked.
    const CBytes unchecked = CBytes().Int32(enumDDOutputStatusClassSign).Int32(1).Int32(9).Int32(1).Int32(0x1002);
    ReadFrom(unchecked.text, read);
    EXPECT_EQ(read.getKind(), 9) << "read as stored";

    // 0x1005 where the flags belong fails the read, unlike 0x1002 above.
    const CBytes wrong = CBytes().Int32(enumDDOutputStatusClassSign).Int32(1).Int32(1).Int32(1).Int32(0x1005);
    CDDOutputStatusClass unchanged = Output(ddosCTV, 3, true);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, unchanged); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(unchanged == Output(ddosCTV, 3, true));
    ExpectEveryTruncationThrows(written, Output(ddosCTV, 3, false));
}

TEST(DDOutputStatusClassSet, KeysByKindAndRangeOrByTheCaller)
{
    // The key joins I, the kind number and the range: ddosCDV with 1000 gives I01000, and ddosCALL
    // with -2 gives I3-2.
    EXPECT_STREQ(CDDOutputStatusClass_makeKey::make_key(Output(ddosCDV, 1000, false)), "I01000");
    EXPECT_STREQ(CDDOutputStatusClass_makeKey()(Output(ddosCALL, -2, false)), "I3-2");

    CDDOutputStatusClassSet set;
    // The same output may sit under its derived key and under a key chosen by the caller; a second
    // derived add with the same kind and range is refused even though its mode differs.
    set.Add(Output(ddosCDV, 1000, false));
    set.Add("0", Output(ddosCDV, 1000, false));
    EXPECT_NE(set.getcItem("I01000"), nullptr);
    EXPECT_NE(set.getcItem("0"), nullptr);
    ExpectThrows([&] { set.Add(Output(ddosCDV, 1000, true)); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    EXPECT_STREQ(set.ToString(1), "SET{Count:2}");
    // An empty set writes no XML at all.
    EXPECT_EQ(XmlOf(CDDOutputStatusClassSet()), "") << "no enclosing element";
}

TEST(DDStatusClass, DefaultFormsAndFlags)
{
    // A default status class already holds an empty output set and a 15-flag other array with all
    // flags clear.
    const CDDStatusClass status;
    ASSERT_NE(status.getcOutput(), nullptr);
    EXPECT_EQ(status.getcOutput()->getCount(), 0);
    ASSERT_NE(status.getcOtherObject(), nullptr);
    EXPECT_STREQ(status.getcOtherObject()->GetStringMask(), "00000000 0000000");
    EXPECT_STREQ(status.ToString(0), "");
    EXPECT_STREQ(status.ToString(1), "STATUSCLASS{}");
    EXPECT_STREQ(status.ToString(2), "STATUSCLASS{Other:00000000 0000000, Output:SET{Count:0}}");
    EXPECT_EQ(XmlOf(status), "<BIT_STATUSES></BIT_STATUSES>");

    CBytes expected;
    expected.Int32(enumDDStatusClassSign).Int32(1);
    // Fifteen flags take two storage bytes.
    Flags(expected, 15, {0x00, 0x00});
    expected.Int32(enumDDOutputStatusClassSetSign).Int32(1).Int32(0);
    EXPECT_EQ(BinaryOf(status), expected.text);
    ExpectThrows([] { CDDStatusClass().FromString(""); }, 0x80004001u, "CDDStatusClass.FromString",
                 "Method not yet implemented!");
}

TEST(DDStatusClass, TheSpareFlagIsKeptButNotCompared)
{
    CDDStatusClass status;
    // The spare flag can be set and read, and it survives copies and the binary form, yet it is
    // hidden from the mask and from equality.
    status.putOther(ddsoTIgnoreInHandheld, true);
    EXPECT_TRUE(status.getOther(ddsoTIgnoreInHandheld));
    EXPECT_STREQ(status.getcOtherObject()->GetStringMask(), "00000000 0000000");
    EXPECT_TRUE(status == CDDStatusClass());

    const CDDStatusClass copy(status);
    EXPECT_TRUE(copy.getOther(ddsoTIgnoreInHandheld));
    CDDStatusClass read;
    ReadFrom(BinaryOf(status), read);
    EXPECT_TRUE(read.getOther(ddsoTIgnoreInHandheld)) << "written and read";

    // ddsoTCommError shows as the last digit of the mask and does break equality.
    status.putOther(ddsoTCommError, true);
    EXPECT_STREQ(status.getcOtherObject()->GetStringMask(), "00000000 0000001");
    EXPECT_FALSE(status == CDDStatusClass());
    EXPECT_FALSE(status < status);
}

TEST(DDStatusClass, XmlNamesOutputsByStatusTypeAndTheSetFlags)
{
    CDDStatusClass status;
    status.getOutput()->Add(Output(ddosCDV, 1000, false));
    status.getOutput()->Add("10", Output(ddosCAO, 20, true, ddosrManual));
    status.getOutput()->Add("0", Output(ddosCDV, 1000, false));
    status.getOutput()->Add("17", Output(ddosCTV, 3, false));
    status.putOther(ddsoTProcess, true);
    status.putOther(ddsoTIgnoreInHandheld, true);
    // Of the four outputs only three appear, each under a STATUS_CLASS name, followed by one empty
    // element per set other flag, including the spare one.
    EXPECT_EQ(XmlOf(status),
              "<BIT_STATUSES>"
              "<BIT_STATUS STATUS_CLASS = \"HARDWARE\">"
              "<OUPUT_CODE INITNUMBER = \"1000\" STATUS_MODE = \"GOOD\" RELIABILITY = \"AUTO\"/></BIT_STATUS>"
              "<BIT_STATUS STATUS_CLASS = \"UNCORRECTABLE\">"
              "<OUPUT_CODE INITNUMBER = \"20\" STATUS_MODE = \"BAD\" RELIABILITY = \"MANUAL\"/></BIT_STATUS>"
              "<BIT_STATUS STATUS_CLASS = \"BAD\">"
              "<OUPUT_CODE INITNUMBER = \"3\" STATUS_MODE = \"GOOD\" RELIABILITY = \"AUTO\"/></BIT_STATUS>"
              "<BIT_STATUS STATUS_CLASS = \"PROCESS\"/>"
              "<BIT_STATUS STATUS_CLASS = \"IGNORE_IN_HANDHELD\"/>"
              "</BIT_STATUSES>");
}

TEST(DDStatusClass, CopiesAssignmentAndEquality)
{
    CDDStatusClass source;
    source.getOutput()->Add("0", Output(ddosCDV, 1, true));
    source.putOther(ddsoTHardware, true);

    // A copy gets its own output set, while assignment writes into the target's existing set and
    // flags.
    const CDDStatusClass copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_NE(copy.getcOutput(), source.getcOutput());

    CDDStatusClass target;
    const CDDOutputStatusClassSet* heldOutput = target.getcOutput();
    const CDDBitArray* heldOther = target.getcOtherObject();
    target = source;
    EXPECT_EQ(target.getcOutput(), heldOutput);
    EXPECT_EQ(target.getcOtherObject(), heldOther);
    EXPECT_TRUE(target == source);

    CDDStatusClass otherOutput(source);
    // Inserting range 2 under the existing key 0 makes this copy differ from the source.
    otherOutput.getOutput()->Insert("0", Output(ddosCDV, 2, true));
    EXPECT_FALSE(otherOutput == source);
}

TEST(DDStatusClass, AbsentMembers)
{
    CDDStatusClass bare;
    // With both members null every read is empty or false, the object differs from a default one,
    // and the binary form has one int32 for each member.
    bare.setOtherObject(nullptr);
    bare.setOutput(nullptr);
    EXPECT_FALSE(bare.getOther(ddsoTHardware));
    EXPECT_STREQ(bare.ToString(2), "STATUSCLASS{}");
    EXPECT_EQ(XmlOf(bare), "<BIT_STATUSES></BIT_STATUSES>");
    EXPECT_FALSE(bare == CDDStatusClass());
    EXPECT_EQ(BinaryOf(bare), CBytes().Int32(enumDDStatusClassSign).Int32(1).Int32(0x1002).Int32(0x1207).text);

    CDDStatusClass read;
    // Reading that form leaves both members null in the reader, which then equals bare.
    ReadFrom(BinaryOf(bare), read);
    EXPECT_EQ(read.getcOutput(), nullptr);
    EXPECT_EQ(read.getcOtherObject(), nullptr);
    EXPECT_TRUE(read == bare);

    CDDStatusClass target;
    // Assignment from an object without an output set removes the target's set.
    target = bare;
    EXPECT_EQ(target.getcOutput(), nullptr);
    // putOther makes a new flag array of kOtherCount flags, and putOutput makes a new set.
    bare.putOther(ddsoTData, true);
    EXPECT_EQ(bare.getcOtherObject()->GetArraySize(), CDDStatusClass::kOtherCount);
    bare.putOutput(CDDOutputStatusClassSet());
    EXPECT_NE(bare.getcOutput(), nullptr);
}

TEST(DDStatusClass, WrongMarkersAndTruncationsChangeNothing)
{
    CDDStatusClass written;
    written.getOutput()->Add("4", Output(ddosCTV, 9, true));
    written.putOther(ddsoTMore, true);
    CDDStatusClass target;
    target.putOther(ddsoTEvent, true);

    CBytes wrong;
    wrong.Int32(enumDDStatusClassSign).Int32(1);
    // Valid flags with all 15 bits set are followed by a single output's sign where the output
    // set's sign belongs, so the read throws.
    Flags(wrong, 15, {0xFF, 0x7F});
    wrong.Int32(enumDDOutputStatusClassSign);
    CDDStatusClass read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    // Comparing binary forms checks that the target still has only its event flag and its empty
    // set.
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    ExpectEveryTruncationThrows(written, target);
}
