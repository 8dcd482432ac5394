/*
 * Exercises CFrameCodec, which turns a transaction's data item list into frame text or bytes and
 * decodes a reply frame back into the items' variables, arrays, records and masked constants. The
 * fixture wires a CLibraryContext to a recording error handler and tracer, so each test can see
 * which sink received an EvaluationError, and runs BuildFrame and ParseFrame against one
 * transaction whose communication result the codec sets. Items are constants, references with an
 * optional bit mask, or unresolved references; masked items share a byte group that the tests
 * expect to be filled before an unmasked item follows. Short, long, malformed or unsupported
 * replies are expected to fail without changing any item, so several tests compare the list with a
 * copy taken before parsing.
 */
#include "core/processing/FrameCodec.h"

#include "core/processing/FrameBuffer.h"
#include "core/processing/FrameText.h"
#include "core/text/MessageText.h"
#include "core/model/DDArray.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/LibraryContext.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/DateTimeBytes.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a variable whose fresh type has the given kind and byte size, plus an initial value; the
// cases below show the codec using this size as the item's width in the frame.
CDDVariable Variable(const char* name, std::int32_t id, enumDDVariableType kind, std::int32_t size,
                     const CDDCommonVariant& value)
{
    CDDVariable variable(CDDDefinition(id, name, ddoKVariableDef));
    auto type = std::make_unique<CDDType>(kind);
    type->putSize(size);
    variable.setTypeInfo(std::move(type));
    variable.putValue(value);
    return variable;
}

CDDVariable Unsigned(const char* name, std::int32_t id, std::int32_t size, unsigned long value)
{
    return Variable(name, id, ddvTUnsigned, size, CDDCommonVariant(value));
}

// Date and time kinds carry their bytes as the bit pattern of a double; Stored and BitsOf move
// such patterns in and out without numeric conversion.
CDDCommonVariant Stored(std::uint64_t bits)
{
    return CDDCommonVariant(std::bit_cast<double>(bits));
}

std::uint64_t BitsOf(const CDDCommonVariant& value)
{
    return std::bit_cast<std::uint64_t>(value.getDouble());
}

// The tests use mask 0 for an unmasked item.
CDDDataItem Refer(const CDDObject& object, std::int32_t mask = 0)
{
    CDDDataItem item;
    item.putReferencedObject(object);
    item.putMask(mask);
    return item;
}

CDDDataItem Constant(unsigned long value, std::int32_t mask = 0)
{
    CDDDataItem item;
    item.putConstantValue(CDDCommonVariant(value));
    item.putMask(mask);
    return item;
}

// A reference the processing model could not resolve to an object.
CDDDataItem Unresolved(const char* name, enumDDObjectKind kind, std::int32_t mask = 0)
{
    // The id 99 and the kind are all the codec sees of it; the kind decides whether the missing
    // object stops the frame, as MissingObjectsStopTheFrame shows.
    CDDDataItem item;
    item.putReference(CDDReference(CDDDefinition(99, name, kind)));
    item.putMask(mask);
    return item;
}

CDDDataItemList List(std::initializer_list<CDDDataItem> items)
{
    CDDDataItemList list;
    for (const CDDDataItem& item : items)
        list.Add(item);
    return list;
}

// Follows the item's referenced object and casts it without a check, so the item at i must refer
// to a variable.
CDDVariable& VariableAt(CDDDataItemList& items, std::int32_t i)
{
    return *items.getItem(i)->getReferencedObject()->CastToVariable();
}

// Loads the message and replaces the first "%{s}" with the name, the form the codec's reports are
// expected to take.
std::string Message(std::uint32_t id, const char* name)
{
    std::string text(LoadStdString(id));
    return text.replace(text.find("%{s}"), 4, name);
}

std::string LastReport(const CCallRecorder& sink)
{
    const SRecordedCall* call = sink.Last("EvaluationError");
    return call ? call->arguments.at(0) : std::string("<none>");
}

class FrameCodecTest : public ::testing::Test {
protected:
    // The context keeps pointers to the recorders, which live in the fixture as long as the codec
    // that reports through it.
    FrameCodecTest()
    {
        m_context.putErrorHandler(&m_errors);
        m_context.putTracer(&m_tracer);
    }

    // The text starts as "stale" so a test sees what BuildFrame leaves in it, including the bytes
    // written before a failure; expected is BuildFrame's return value.
    std::string Build(CDDDataItemList& items, bool report = false, bool expected = true)
    {
        CStrPP text("stale");
        EXPECT_EQ(m_codec.BuildFrame(m_transaction, items, text, report), expected);
        return std::string(text);
    }

    // The CStrPP is local, so any rewrite ParseFrame makes of the text is lost here; tests that
    // check it call ParseFrame directly.
    bool Parse(CDDDataItemList& items, const char* text, bool report = false)
    {
        CStrPP frame(text);
        return m_codec.ParseFrame(m_transaction, items, frame, report);
    }

    // Decoding stamps each set value; a fixed clock keeps two decodes of one
    // reply equal however long the machine takes between them.
    CTestClock<> m_clock;
    CLibraryContext m_context;
    CRecordingErrorHandler m_errors;
    CRecordingCoreTracer m_tracer;
    // Declared after m_context, so the context is built before the codec receives its address.
    CFrameCodec m_codec{&m_context};
    CDDTransactionDef m_transaction;
};

// A reply with one item of every kind and layout whose bytes are all needed:
// constant, masked pair, Int, Float, Double, Date, DateAndTime, PackedASCII,
// array, record and a masked constant, 41 bytes.
CDDDataItemList EveryKindOfItem(bool otherValues)
{
    // k moves every value by one in the second set, so any field a decode wrote would differ from
    // a copy of the list taken before.
    const unsigned long k = otherValues ? 1 : 0;
    CDDArray array(CDDDefinition(20, "Table", ddoKArrayDef));
    array.putTypeVariable(Unsigned("Element", 21, 2, 0));
    array.putNumberOfElements(2);
    array.putItem(0, CDDCommonVariant(0x1111ul + k));
    array.putItem(1, CDDCommonVariant(0x2222ul + k));

    CDDRecord record(CDDDefinition(30, "Pair", ddoKRecordDef));
    CDDMember first("First");
    first.putVariable(Variable("RecordInt", 31, ddvTInt, 1, CDDCommonVariant(static_cast<long>(-5 + k))));
    CDDMember second("Second");
    second.putVariable(Variable("RecordTime", 32, ddvTTime, 6, Stored(0x0000112233445566ull + k)));
    record.getMembers()->Add(first);
    record.getMembers()->Add(second);

    // Byte count: constant 1, masked pair 1, Int 2, Float 4, Double 8, Date 3, DateAndTime 7, four
    // packed characters 3, two 2-byte elements 4, record 1 + 6 = 7, masked constant 1, together
    // 41; the final 0xFF constant completes its own one-byte group.
    return List({
        Constant(0x01),
        Refer(Unsigned("Low", 1, 1, 5 + k), 0x0F),
        Refer(Unsigned("High", 2, 1, 0xA - k), 0xF0),
        Refer(Variable("Signed", 3, ddvTInt, 2, CDDCommonVariant(static_cast<long>(-300 + k)))),
        Refer(Variable("Single", 4, ddvTFloat, 4, CDDCommonVariant(otherValues ? 2.0f : 1.5f))),
        Refer(Variable("Twice", 5, ddvTDouble, 8, CDDCommonVariant(otherValues ? 2.0 : -0.25))),
        Refer(Variable("Day", 6, ddvTDate, 3, Stored(0x630C1F - k))),
        Refer(Variable("Stamp", 7, ddvTDateAndTime, 7, Stored(0x00EA601E0C2F0667ull - k))),
        Refer(Variable("Tag", 8, ddvTPackedASCII, 4, CDDCommonVariant(otherValues ? "WXYZ" : "AB12"))),
        Refer(array),
        Refer(record),
        Constant(0x00, 0xFF),
    });
}

} // namespace

// An empty list builds empty text and an empty reply parses, so a frame with no items is not an
// error.
TEST_F(FrameCodecTest, EmptyListGivesTheEmptyFrame)
{
    CDDDataItemList items;
    EXPECT_EQ(Build(items), "");
    EXPECT_TRUE(Parse(items, ""));
}

// One constant byte, the 2-byte unsigned big-endian as 12 34, then float 1.0 as 3F 80 00 00;
// success leaves both recorders untouched.
TEST_F(FrameCodecTest, RequestWithConstantUnsignedAndFloat)
{
    CDDDataItemList items = List({Constant(0x01), Refer(Unsigned("Count", 1, 2, 0x1234)),
                                  Refer(Variable("Level", 2, ddvTFloat, 4, CDDCommonVariant(1.0f)))});
    EXPECT_EQ(Build(items), "01 12 34 3F 80 00 00");
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_SUCCESS);
    EXPECT_TRUE(m_tracer.Calls().empty());
    EXPECT_TRUE(m_errors.Calls().empty());
}

// Each row is built as a request and then parsed into a fresh variable with an empty value.
// Enumerator and Index come back unsigned whatever was written, text kinds come back padded with
// blanks or cut to the size ("pwd" in 2 bytes gives "pw"), and lowercase packed ASCII returns '@'.
// Date, Time, Duration and TimeValue put the low byte of the stored pattern first (0x630C1F gives
// 1F 0C 63), while DateAndTime puts its seven bytes high first.
TEST_F(FrameCodecTest, EveryTypeEncodesAndDecodes)
{
    const struct {
        enumDDVariableType kind;
        std::int32_t size;
        CDDCommonVariant value;
        const char* hex;
        CDDCommonVariant decoded;
    } cases[] = {
        {ddvTFloat, 4, CDDCommonVariant(1.0f), "3F 80 00 00", CDDCommonVariant(1.0f)},
        {ddvTDouble, 8, CDDCommonVariant(-2.5), "C0 04 00 00 00 00 00 00", CDDCommonVariant(-2.5)},
        {ddvTInt, 1, CDDCommonVariant(-1L), "FF", CDDCommonVariant(-1L)},
        {ddvTInt, 2, CDDCommonVariant(-2), "FF FE", CDDCommonVariant(-2L)},
        {ddvTInt, 4, CDDCommonVariant(0x12345678L), "12 34 56 78", CDDCommonVariant(0x12345678L)},
        {ddvTUnsigned, 1, CDDCommonVariant(255ul), "FF", CDDCommonVariant(255ul)},
        {ddvTUnsigned, 3, CDDCommonVariant(0x123456ul), "12 34 56", CDDCommonVariant(0x123456ul)},
        {ddvTEnumerator, 1, CDDCommonVariant(3L), "03", CDDCommonVariant(3ul)},
        {ddvTBitEnumerator, 4, CDDCommonVariant(0x80000001ul), "80 00 00 01", CDDCommonVariant(0x80000001ul)},
        {ddvTIndex, 2, CDDCommonVariant(7), "00 07", CDDCommonVariant(7ul)},
        {ddvTASCII, 4, CDDCommonVariant("AB"), "41 42 20 20", CDDCommonVariant("AB  ")},
        {ddvTPassword, 2, CDDCommonVariant("pwd"), "70 77", CDDCommonVariant("pw")},
        {ddvTBitString, 1, CDDCommonVariant("Z"), "5A", CDDCommonVariant("Z")},
        {ddvTEUC, 3, CDDCommonVariant("x"), "78 20 20", CDDCommonVariant("x  ")},
        {ddvTOCtet, 2, CDDCommonVariant("ok"), "6F 6B", CDDCommonVariant("ok")},
        {ddvTVisible, 5, CDDCommonVariant("Tank"), "54 61 6E 6B 20", CDDCommonVariant("Tank ")},
        {ddvTVisible, 0, CDDCommonVariant("Tank"), "", CDDCommonVariant("")},
        {ddvTPackedASCII, 4, CDDCommonVariant("ABCD"), "04 20 C4", CDDCommonVariant("ABCD")},
        {ddvTPackedASCII, 6, CDDCommonVariant("ab1"), "00 0C 60 82 00", CDDCommonVariant("@@1   ")},
        {ddvTDate, 3, Stored(0x630C1F), "1F 0C 63", Stored(0x630C1F)},
        {ddvTTime, 6, Stored(0x0000060504030201ull), "01 02 03 04 05 06", Stored(0x0000060504030201ull)},
        {ddvTDateAndTime, 7, Stored(0x00EA601E0C2F0667ull), "EA 60 1E 0C 2F 06 67",
         Stored(0x00EA601E0C2F0667ull)},
        {ddvTDateAndTime, 7, Stored(0x210100), "00 00 00 00 21 01 00", Stored(0x210100)},
        {ddvTDuration, 6, Stored(0x0000FFEEDDCCBBAAull), "AA BB CC DD EE FF", Stored(0x0000FFEEDDCCBBAAull)},
        {ddvTTimeValue, 8, Stored(0x8877665544332211ull), "11 22 33 44 55 66 77 88", Stored(0x8877665544332211ull)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        CDDDataItemList request = List({Refer(Variable("V", 1, c.kind, c.size, c.value))});
        EXPECT_EQ(Build(request), c.hex);

        CDDDataItemList reply = List({Refer(Variable("V", 1, c.kind, c.size, CDDCommonVariant()))});
        ASSERT_TRUE(Parse(reply, c.hex));
        const CDDVariable& variable = VariableAt(reply, 0);
        const CDDCommonVariant& decoded = *variable.getcValuePlain();
        EXPECT_TRUE(variable.getAvailablePlain());
        EXPECT_EQ(decoded.getVariantType(), c.decoded.getVariantType());
        // Date and time values are compared by bit pattern because their doubles hold raw bytes;
        // every other kind uses the variant's equality.
        if (CDateTimeBytes::KindOfType(c.kind))
            EXPECT_EQ(BitsOf(decoded), BitsOf(c.decoded));
        else
            EXPECT_TRUE(decoded == c.decoded) << decoded.ToString(1).ptr();
    }
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_SUCCESS);
}

// Five packed characters need 30 bits, so four bytes, and the constant follows at byte 4 rather
// than after five.
TEST_F(FrameCodecTest, ItemsAfterPackedAsciiFollowItsBytes)
{
    CDDDataItemList items =
        List({Refer(Variable("Tag", 1, ddvTPackedASCII, 5, CDDCommonVariant("HELLO"))), Constant(0x07)});
    EXPECT_EQ(Build(items), "20 53 0C 3C 07");
    EXPECT_TRUE(Parse(items, "20 53 0C 3C 07"));
}

// Masks 0x0F and 0xF0 together cover all eight bits, so both items write one byte, 0xA << 4 | 5 =
// A5, and the constant starts the next.
TEST_F(FrameCodecTest, MaskedItemsShareOneByte)
{
    CDDDataItemList items =
        List({Refer(Unsigned("Low", 1, 1, 5), 0x0F), Refer(Unsigned("High", 2, 1, 0xA), 0xF0), Constant(0x07)});
    EXPECT_EQ(Build(items), "A5 07");

    CDDDataItemList reply =
        List({Refer(Unsigned("Low", 1, 1, 0), 0x0F), Refer(Unsigned("High", 2, 1, 0), 0xF0), Constant(0x07)});
    // Reading 3C gives Low = 3C & 0F = C and High = 3C >> 4 = 3, with no trace calls.
    ASSERT_TRUE(Parse(reply, "3C 07"));
    EXPECT_EQ(VariableAt(reply, 0).getcValuePlain()->getUnsignedLong(), 0xCu);
    EXPECT_EQ(VariableAt(reply, 1).getcValuePlain()->getUnsignedLong(), 0x3u);
    EXPECT_TRUE(m_tracer.Calls().empty());
}

// Masks 0x0FF0 and 0xF00F together cover sixteen bits, so they share two bytes stored low byte
// first: 0xAB << 4 | 0x5 = 0x0AB5, written B5 0A.
TEST_F(FrameCodecTest, SixteenBitMaskFixesATwoByteGroup)
{
    CDDDataItemList items = List({Refer(Unsigned("Middle", 1, 2, 0xAB), 0x0FF0), Constant(0x5, 0xF00F)});
    EXPECT_EQ(Build(items), "B5 0A");

    CDDDataItemList reply = List({Refer(Unsigned("Middle", 1, 2, 0), 0x0FF0), Constant(0, 0xF00F)});
    // Reading C3 0F gives 0x0FC3, so Middle = 0xFC and the masked constant takes 0x0FC3 & 0xF00F =
    // 3.
    ASSERT_TRUE(Parse(reply, "C3 0F"));
    EXPECT_EQ(VariableAt(reply, 0).getcValuePlain()->getUnsignedLong(), 0xFCu);
    // A masked constant in a reply is overwritten with its decoded bits, like a variable.
    EXPECT_EQ(reply.getItem(1)->getcConstantValue()->getUnsignedLong(), 0x3u);
}

// Mask 0x0F leaves four bits of the byte unclaimed when an unmasked item follows; the build still
// writes both bytes but fails, reporting message 1010 to the tracer and not to the error handler.
TEST_F(FrameCodecTest, UnfinishedMaskedGroupIsAnError)
{
    CDDDataItemList items = List({Refer(Unsigned("Low", 1, 1, 5), 0x0F), Refer(Unsigned("Next", 2, 1, 7))});
    EXPECT_EQ(Build(items, false, false), "05 07");
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);
    EXPECT_EQ(LastReport(m_tracer), std::string(LoadStdString(1010)));
    EXPECT_TRUE(m_errors.Calls().empty());

    // Reset so that the parse's failure is seen on its own.
    m_transaction.putCommunicationResult(BI_SUCCESS);
    CDDDataItemList reply = List({Refer(Unsigned("Low", 1, 1, 0), 0x0F), Refer(Unsigned("Next", 2, 1, 0))});
    const CDDDataItemList before = reply;
    EXPECT_FALSE(Parse(reply, "05 07"));
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);
    EXPECT_TRUE(reply == before);

    // A masked constant followed by a plain constant is unfinished too, with no variable involved.
    CDDDataItemList endsWithConstant = List({Constant(1, 0x01), Constant(2)});
    EXPECT_EQ(Build(endsWithConstant, false, false), "01 02");
}

// Array elements go out in index order at the element type's size, then record members in order:
// 01 02 03, then "OK" as 4F 4B, then 0x0102.
TEST_F(FrameCodecTest, ArraysAndRecordsTravelElementByElement)
{
    CDDArray array(CDDDefinition(20, "Table", ddoKArrayDef));
    array.putTypeVariable(Unsigned("Element", 21, 1, 0));
    array.putNumberOfElements(3);
    for (int i = 0; i < 3; ++i)
        array.putItem(i, CDDCommonVariant(static_cast<unsigned long>(i + 1)));
    CDDRecord record(CDDDefinition(30, "Pair", ddoKRecordDef));
    CDDMember first("First");
    first.putVariable(Variable("Name", 31, ddvTASCII, 2, CDDCommonVariant("OK")));
    CDDMember second("Second");
    second.putVariable(Unsigned("Code", 32, 2, 0x0102));
    record.getMembers()->Add(first);
    record.getMembers()->Add(second);
    CDDDataItemList items = List({Refer(array), Refer(record)});
    EXPECT_EQ(Build(items), "01 02 03 4F 4B 01 02");

    // Parsing into the same list overwrites the values it was built from and marks the array
    // available.
    ASSERT_TRUE(Parse(items, "09 08 07 48 49 FF FE"));
    CDDArray& readArray = *items.getItem(0)->getReferencedObject()->CastToArray();
    EXPECT_EQ(readArray.getItem(2)->getUnsignedLong(), 7u);
    EXPECT_TRUE(readArray.getAvailablePlain());
    CDDRecord& readRecord = *items.getItem(1)->getReferencedObject()->CastToRecord();
    EXPECT_STREQ(readRecord.getMembers()->getItem(0)->getVariable()->getcValuePlain()->getString(), "HI");
    EXPECT_EQ(readRecord.getMembers()->getItem(1)->getVariable()->getcValuePlain()->getUnsignedLong(), 0xFFFEu);
}

// The first member is an 8-byte Int, a width the codec refuses (see the Wide case below), so the
// whole record fails on both build and parse.
TEST_F(FrameCodecTest, RecordFailsWhenAnEarlierMemberFails)
{
    CDDRecord record(CDDDefinition(30, "Pair", ddoKRecordDef));
    CDDMember first("First");
    first.putVariable(Variable("Wide", 31, ddvTInt, 8, CDDCommonVariant(1L)));
    CDDMember second("Second");
    second.putVariable(Unsigned("Code", 32, 1, 0x01));
    record.getMembers()->Add(first);
    record.getMembers()->Add(second);
    CDDDataItemList items = List({Refer(record)});

    Build(items, false, false);
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);
    EXPECT_FALSE(Parse(items, "00 00 00 00 00 00 00 01 02"));
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);
}

// The index flag leaves the byte layout unchanged and survives the parse.
TEST_F(FrameCodecTest, IndexItemsTravelLikeOtherReferences)
{
    CDDDataItem index = Refer(Variable("Slot", 1, ddvTIndex, 1, CDDCommonVariant(4ul)));
    index.putIndex(true);
    CDDDataItemList items = List({Constant(0x10), index});
    EXPECT_EQ(Build(items), "10 04");
    ASSERT_TRUE(Parse(items, "10 05"));
    EXPECT_EQ(VariableAt(items, 1).getcValuePlain()->getUnsignedLong(), 5u);
    EXPECT_TRUE(items.getItem(1)->getIndex());
}

// Every item consumes its byte, but the info item keeps 10 and stays unavailable, the variable
// waiting to be written keeps its pending 20, the masked info item ignores 04, and only the plain
// item takes 03.
TEST_F(FrameCodecTest, InfoItemsAndValuesToBeWrittenAreReadButNotStored)
{
    CDDVariable pending = Unsigned("Pending", 2, 1, 20);
    pending.putToBeWritten(true);
    CDDDataItem info = Refer(Unsigned("Info", 1, 1, 10));
    info.putInfo(true);
    CDDDataItem maskedInfo = Refer(Unsigned("Bits", 4, 1, 0), 0xFF);
    maskedInfo.putInfo(true);
    CDDDataItemList items = List({info, Refer(pending), Refer(Unsigned("Plain", 3, 1, 30)), maskedInfo});

    ASSERT_TRUE(Parse(items, "01 02 03 04"));
    EXPECT_EQ(VariableAt(items, 0).getcValuePlain()->getUnsignedLong(), 10u);
    EXPECT_FALSE(VariableAt(items, 0).getAvailablePlain());
    EXPECT_EQ(VariableAt(items, 1).getcValuePlain()->getUnsignedLong(), 20u);
    EXPECT_EQ(VariableAt(items, 2).getcValuePlain()->getUnsignedLong(), 3u);
    EXPECT_TRUE(VariableAt(items, 2).getAvailablePlain());
    EXPECT_EQ(VariableAt(items, 3).getcValuePlain()->getUnsignedLong(), 0u);
}

// Decoding a variable's bytes clears its error state, whether or not the
// variable takes the value; a masked reference keeps its own. All of it
// happens only for a whole reply, every value stamped at the reply's tick.
TEST_F(FrameCodecTest, WholeReplyClearsErrorStatesAndStampsItsValuesAtOneTick)
{
    // Gives each variable an old error text and code so that clearing them can be seen.
    const auto withError = [](CDDVariable variable) {
        variable.putErrorText(CStrPP("old"));
        variable.putErrorCode(7);
        return variable;
    };
    CDDVariable pending = withError(Unsigned("Pending", 2, 1, 20));
    pending.putToBeWritten(true);
    CDDDataItem info = Refer(withError(Unsigned("Info", 1, 1, 10)));
    info.putInfo(true);
    CDDArray array(CDDDefinition(20, "Table", ddoKArrayDef));
    array.putTypeVariable(withError(Unsigned("Element", 21, 1, 0)));
    array.putNumberOfElements(1);
    CDDDataItemList items = List({info, Refer(pending), Refer(withError(Unsigned("Plain", 3, 1, 30))),
                                  Refer(withError(Unsigned("Bits", 4, 1, 0)), 0xFF), Refer(array)});
    CDDArray& table = *items.getItem(4)->getReferencedObject()->CastToArray();
    const auto errorTexts = [&] {
        return std::vector<std::string>{VariableAt(items, 0).getErrorText().ptr(),
                                        VariableAt(items, 1).getErrorText().ptr(),
                                        VariableAt(items, 2).getErrorText().ptr(),
                                        VariableAt(items, 3).getErrorText().ptr(),
                                        table.getTypeVariable()->getErrorText().ptr()};
    };
    // Advancing the test clock makes the reply's tick differ from the 0 of a variable never set.
    m_clock.Advance(1000);

    // Five one-byte items need five bytes; with four the parse fails before touching any error
    // state or time stamp.
    EXPECT_FALSE(Parse(items, "01 02 03 04"));
    EXPECT_EQ(errorTexts(), (std::vector<std::string>{"old", "old", "old", "old", "old"})) << "failed reply";
    EXPECT_EQ(VariableAt(items, 2).getErrorCode(), 7) << "failed reply";
    EXPECT_EQ(VariableAt(items, 2).getLastSetTime(), 0u) << "failed reply";

    // The fifth byte feeds the array's single one-byte element.
    ASSERT_TRUE(Parse(items, "01 02 03 04 05"));
    EXPECT_EQ(errorTexts(), (std::vector<std::string>{"", "", "", "old", ""})) << "whole reply";
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(VariableAt(items, i).getErrorCode(), 0) << "error code " << i;
    EXPECT_EQ(VariableAt(items, 3).getErrorCode(), 7) << "masked reference";
    EXPECT_EQ(table.getTypeVariable()->getErrorCode(), 0) << "element type";
    // TickCount reads the fixed test clock, the tick every value taken from this reply should
    // carry.
    const std::uint32_t tick = plat::CClock::TickCount();
    EXPECT_EQ(VariableAt(items, 2).getLastSetTime(), tick) << "value";
    EXPECT_EQ(VariableAt(items, 3).getLastSetTime(), tick) << "masked value";
    EXPECT_EQ(table.getLastSetTime(), tick) << "array";
    // The info item is not stamped because it took no value, although its error text was cleared.
    EXPECT_EQ(VariableAt(items, 0).getLastSetTime(), 0u) << "info item";
    EXPECT_EQ(VariableAt(items, 2).getcValuePlain()->getUnsignedLong(), 3u) << "value";
    EXPECT_EQ(VariableAt(items, 3).getcValuePlain()->getUnsignedLong(), 4u) << "masked value";
    EXPECT_EQ(table.getItem(0)->getUnsignedLong(), 5u) << "element";
}

// An unresolved variable reference stops the build after the bytes already written, "01", and
// reports to the error handler.
TEST_F(FrameCodecTest, MissingObjectsStopTheFrame)
{
    CDDDataItemList items = List({Constant(1), Unresolved("Gone", ddoKVariableDef), Constant(2)});
    EXPECT_EQ(Build(items, true, false), "01");
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);
    EXPECT_EQ(m_errors.Count("EvaluationError"), 1u);

    // An array with no type variable writes nothing and reports to the tracer.
    CDDArray untyped(CDDDefinition(20, "Table", ddoKArrayDef));
    CDDDataItemList arrayItems = List({Refer(untyped)});
    EXPECT_EQ(Build(arrayItems, false, false), "");
    EXPECT_EQ(m_tracer.Count("EvaluationError"), 1u);

    CDDDataItemList reply = List({Unresolved("Gone", ddoKVariableDef, 0xFF)});
    EXPECT_FALSE(Parse(reply, "01"));
    // An unresolved reference of another kind, here a menu, is passed over and the build succeeds.
    CDDDataItemList otherKind = List({Unresolved("Menu", ddoKMenuDef), Constant(1)});
    EXPECT_EQ(Build(otherKind), "01");
}

// An object reference is refused with message 1011 naming the variable, which is also stored on
// the variable as its error text with code 1, and the transaction ends BI_ERROR.
TEST_F(FrameCodecTest, UnsupportedTypesAreRefusedWithTheVariableName)
{
    CDDDataItemList objectRef = List({Refer(Variable("Pointer", 1, ddvTObjectRef, 4, CDDCommonVariant(1)))});
    EXPECT_EQ(Build(objectRef, true, false), "");
    const std::string message = Message(1011, "Pointer");
    EXPECT_EQ(LastReport(m_errors), message);
    EXPECT_STREQ(VariableAt(objectRef, 0).getErrorText(), message.c_str());
    EXPECT_EQ(VariableAt(objectRef, 0).getErrorCode(), 1);
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);

    // An undefined kind goes to the tracer and ends the transaction BI_ABORT rather than BI_ERROR.
    CDDDataItemList untyped = List({Refer(Variable("Loose", 2, ddvTUndefined, 4, CDDCommonVariant(1)))});
    EXPECT_EQ(Build(untyped, true, false), "");
    EXPECT_EQ(LastReport(m_tracer), Message(1011, "Loose"));
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ABORT);

    // An 8-byte Int is refused on parse as well, with the same message naming the variable.
    CDDDataItemList wide = List({Refer(Variable("Wide", 3, ddvTInt, 8, CDDCommonVariant(1)))});
    EXPECT_FALSE(Parse(wide, "00 00 00 00 00 00 00 01"));
    EXPECT_EQ(LastReport(m_tracer), Message(1011, "Wide"));

    // A build that succeeds clears the old error text of the variable it encoded.
    CDDDataItemList retried = List({Refer(Unsigned("Fine", 4, 1, 0))});
    VariableAt(retried, 0).putErrorText(CStrPP("old"));
    EXPECT_EQ(Build(retried), "00");
    EXPECT_STREQ(VariableAt(retried, 0).getErrorText(), "");
}

// The four bytes hold First and only three of Level's four, so message 1012 names Level, the item
// that ran short; the list, First's value 9 and the caller's text all stay as they were.
TEST_F(FrameCodecTest, ShortReplyIsReportedWithTheVariableNameAndChangesNothing)
{
    CDDDataItemList items =
        List({Refer(Unsigned("First", 1, 1, 9)), Refer(Variable("Level", 2, ddvTFloat, 4, CDDCommonVariant(2.0f)))});
    const CDDDataItemList before = items;
    CStrPP text("01 3F 80 00");
    EXPECT_FALSE(m_codec.ParseFrame(m_transaction, items, text, false));
    EXPECT_EQ(LastReport(m_errors), Message(1012, "Level"));
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);
    EXPECT_TRUE(items == before);
    EXPECT_EQ(VariableAt(items, 0).getcValuePlain()->getUnsignedLong(), 9u);
    EXPECT_STREQ(text, "01 3F 80 00");
}

// One byte more than the items take is refused with the count of unused bytes, and the list is
// unchanged.
TEST_F(FrameCodecTest, LongReplyAndBadTextAreRefusedAndChangeNothing)
{
    CDDDataItemList items = List({Refer(Unsigned("Only", 1, 1, 9))});
    const CDDDataItemList before = items;

    EXPECT_FALSE(Parse(items, "01 02"));
    EXPECT_EQ(LastReport(m_errors), "Frame Error: the frame has more bytes than its data items take: 1 unused");
    EXPECT_TRUE(items == before);

    // A non-hex character is refused with the character and its position, before any item is read.
    EXPECT_FALSE(Parse(items, "0x01"));
    EXPECT_EQ(LastReport(m_errors),
              "Frame Error: the frame text was refused: Bad Frame Text: unexpected character 0x78 at position 1");
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);
    EXPECT_TRUE(items == before);

    // Lowercase hex with blanks around it is accepted, and ParseFrame rewrites the caller's text
    // to the form "0A".
    m_transaction.putCommunicationResult(BI_SUCCESS);
    CStrPP lowerCase("  0a ");
    EXPECT_TRUE(m_codec.ParseFrame(m_transaction, items, lowerCase, false));
    EXPECT_STREQ(lowerCase, "0A");
    EXPECT_EQ(VariableAt(items, 0).getcValuePlain()->getUnsignedLong(), 10u);
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_SUCCESS);
}

// Every cut from 0 to 40 bytes must fail with exactly one report and leave the list as it was, one
// byte too many fails too, and the full reply decodes so that rebuilding gives the same text.
TEST_F(FrameCodecTest, ReplyCutShortAtAnyLengthChangesNothing)
{
    CDDDataItemList sent = EveryKindOfItem(false);
    const std::string full = Build(sent);
    const CStrPP fullText(full.c_str());
    // Each byte takes "XX " except the last, so n bytes are 3n - 1 characters: (122 + 1) / 3 = 41.
    const std::int32_t length = static_cast<std::int32_t>(full.size() + 1) / 3;
    ASSERT_EQ(length, 41) << full;

    for (std::int32_t cut = 0; cut < length; ++cut) {
        SCOPED_TRACE(cut);
        CDDDataItemList reply = EveryKindOfItem(true);
        const CDDDataItemList before = reply;
        // Reset each round so the single report and the BI_ERROR belong to this cut.
        m_transaction.putCommunicationResult(BI_SUCCESS);
        m_errors.ClearCalls();
        // The first 3 * cut - 1 characters hold exactly cut bytes without a trailing blank; cut 0
        // uses the empty string because that count would be -1.
        EXPECT_FALSE(Parse(reply, cut == 0 ? "" : fullText(0, 3 * cut - 1).ptr()));
        EXPECT_TRUE(reply == before);
        EXPECT_EQ(m_transaction.getCommunicationResult(), BI_ERROR);
        EXPECT_EQ(m_errors.Count("EvaluationError"), 1u);
    }

    CDDDataItemList reply = EveryKindOfItem(true);
    const CDDDataItemList before = reply;
    EXPECT_FALSE(Parse(reply, (full + " 00").c_str()));
    EXPECT_TRUE(reply == before);

    m_transaction.putCommunicationResult(BI_SUCCESS);
    ASSERT_TRUE(Parse(reply, full.c_str()));
    EXPECT_EQ(m_transaction.getCommunicationResult(), BI_SUCCESS);
    EXPECT_EQ(Build(reply), full);
    // Items 1 to 8 are the plain variable references; item 0 is a constant, 9 and 10 are the array
    // and record, and 11 the masked constant.
    for (std::int32_t i = 1; i <= 8; ++i)
        EXPECT_TRUE(VariableAt(reply, i).getAvailablePlain()) << i;
}

// The bytes form decodes what the text form decodes, with the same
// outcome, for a whole reply, every cut and a reply one byte too long.
TEST_F(FrameCodecTest, BytesDecodeAsTheirFrameText)
{
    CDDDataItemList sent = EveryKindOfItem(false);
    const std::vector<std::uint8_t> full = ParseFrameText(Build(sent).c_str());
    std::vector<std::vector<std::uint8_t>> replies;
    // Every prefix of the full reply from no bytes up to all 41, then one more with a zero byte
    // added.
    for (std::size_t cut = 0; cut <= full.size(); ++cut)
        replies.emplace_back(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    replies.push_back(full);
    replies.back().push_back(0);

    for (const std::vector<std::uint8_t>& reply : replies) {
        SCOPED_TRACE(reply.size());
        // One list copied, so both start with the same time stamps.
        const CDDDataItemList fresh = EveryKindOfItem(true);
        CDDDataItemList byText = fresh;
        m_transaction.putCommunicationResult(BI_SUCCESS);
        m_errors.ClearCalls();
        // FormatFrameText turns the bytes into the text that the text overload of ParseFrame
        // reads.
        CStrPP text = FormatFrameText(reply);
        const bool textDecoded = m_codec.ParseFrame(m_transaction, byText, text, false);
        const enumDDBuiltinResponses textResult = m_transaction.getCommunicationResult();
        const std::size_t textErrors = m_errors.Count("EvaluationError");

        CDDDataItemList byBytes = fresh;
        m_transaction.putCommunicationResult(BI_SUCCESS);
        m_errors.ClearCalls();
        // The bytes overload gets the same vector directly; answer, communication result, report
        // count and items must all match the text path.
        EXPECT_EQ(m_codec.ParseFrame(m_transaction, byBytes, reply, false), textDecoded) << "answer";
        EXPECT_EQ(m_transaction.getCommunicationResult(), textResult) << "communication result";
        EXPECT_EQ(m_errors.Count("EvaluationError"), textErrors) << "errors reported";
        EXPECT_TRUE(byBytes == byText) << "items";
    }
}

// A text item that ends the frame may receive fewer bytes than its size, here 2 of 8, and keeps
// just those; no bytes at all still fails.
TEST_F(FrameCodecTest, TextAtTheEndMayArriveShort)
{
    CDDDataItemList items = List({Constant(1), Refer(Variable("Name", 1, ddvTVisible, 8, CDDCommonVariant("")))});
    ASSERT_TRUE(Parse(items, "01 41 42"));
    EXPECT_STREQ(VariableAt(items, 1).getcValuePlain()->getString(), "AB");
    EXPECT_FALSE(Parse(items, "01"));

    // A size of 0x7FFFFFFF is reported as a short reply naming the variable rather than read as
    // short text.
    CDDDataItemList endless =
        List({Constant(1), Refer(Variable("Endless", 2, ddvTVisible, 0x7FFFFFFF, CDDCommonVariant("")))});
    EXPECT_FALSE(Parse(endless, "01 41 42"));
    EXPECT_EQ(LastReport(m_errors), Message(1012, "Endless"));
}

// The name itself contains the placeholder, so the expected text checks that the inserted name is
// not replaced again. ReportFrameError sends to the error handler when its first argument is true
// and to the tracer when false, returning the text either way.
TEST_F(FrameCodecTest, ReportNamesTheDefinitionInEveryPlaceholder)
{
    const CDDDefinition strange(1, "%{s}!", ddoKVariableDef);
    EXPECT_EQ(std::string(m_codec.ReportFrameError(true, 1012, &strange)), Message(1012, "%{s}!"));
    EXPECT_EQ(std::string(m_codec.ReportFrameError(false, 1010, nullptr)), std::string(LoadStdString(1010)));
    EXPECT_EQ(m_errors.Count("EvaluationError"), 1u);
    EXPECT_EQ(m_tracer.Count("EvaluationError"), 1u);
}

// With no context nothing is reported: the build still fails and sets error code 1 on the
// variable, but its error text stays empty and ReportFrameError returns empty text.
TEST(FrameCodecWithoutContextTest, ReportsNothingAndStillFails)
{
    CFrameCodec codec(nullptr);
    CDDTransactionDef transaction;
    CDDDataItemList items = List({Refer(Variable("Pointer", 1, ddvTObjectRef, 4, CDDCommonVariant(1)))});
    CStrPP text;
    EXPECT_FALSE(codec.BuildFrame(transaction, items, text, true));
    EXPECT_STREQ(VariableAt(items, 0).getErrorText(), "");
    EXPECT_EQ(VariableAt(items, 0).getErrorCode(), 1);
    EXPECT_STREQ(codec.ReportFrameError(true, 1012, nullptr), "");
}
