/*
 * Tests CDDBlock, whose block kind (FF, PB or any other stored value) decides which lists it holds
 * and how it copies, compares, prints and serializes. PbBlock and FfBlock build fixed blocks that
 * share one definition. The tests compare text, XML and binary output with expected strings built
 * through CBytes. They also check that failing assignments and reads leave the target as it was.
 * Every expected exception is matched on its code, its source string and its message through
 * ExpectThrows.
 */
#include "core/model/DDBlock.h"

#include "core/model/DDObjectPtr.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <typeinfo>

using namespace testing_elements;

namespace {

// The same source string is expected from the copy constructor, GetObjectCopy, assignment,
// putBlockKind and operator==, whichever of them raises the wrong-kind error.
constexpr std::uint32_t kWrongKind = 0x80070008u;
constexpr const char* kWrongKindSource = "CDDBlock::operator==(const CDDBlock& Block)";
constexpr const char* kWrongKindText = "The Object has the wrong kind for that action!";

// Every helper block shares this definition, so equality between helper blocks turns only on kind,
// number, type, texts and lists.
const CDDDefinition kBlockDefinition(90, "AI", ddoKBlockDef);

// Builds a PB block without calling putBlockKind, so no FF lists are created; PB equality,
// printing and binary form never look at them anyway.
CDDBlock PbBlock(std::int32_t number, enumDDBlockType type)
{
    CDDBlock block(kBlockDefinition, ddbKPB);
    block.putNumber(number);
    block.putType(type);
    return block;
}

// The constructor alone leaves the lists null, as KindShapesTheLists shows. putBlockKind(ddbKFF)
// must therefore run before the getters, because the Add calls below need the lists to exist. The
// label holds angle brackets so that the XML tests exercise escaping.
CDDBlock FfBlock()
{
    CDDBlock block(kBlockDefinition, ddbKFF);
    block.putBlockKind(ddbKFF);
    block.putNumber(3);
    block.putType(ddbTFunction);
    block.putLabel("Analog <in>");
    block.putHelp("Reads a value");
    block.getCharacteristics()->Add(CDDDefinition(1, "chars", ddoKRecordDef));
    CDDParameter parameter;
    parameter.putName("OUT");
    parameter.putItem(CDDDefinition(2, "out", ddoKVariableDef));
    block.getParameters()->Add(parameter);
    block.getItemList()->Add(CDDDefinition(4, "item", ddoKVariableDef));
    return block;
}

} // namespace

// A default block has an undefined kind and no lists. Copying, comparing, printing, writing and
// XML output all refuse it with the wrong-kind error.
TEST(DDBlock, DefaultBlockRefusesEverything)
{
    CDDBlock block;
    EXPECT_EQ(block.getBlockKind(), ddbKUndefined);
    EXPECT_EQ(block.getNumber(), 0);
    EXPECT_EQ(block.getType(), ddbTUndefined);
    EXPECT_EQ(block.getcCharacteristics(), nullptr);
    EXPECT_EQ(block.getcParameters(), nullptr);
    EXPECT_EQ(block.getcItemList(), nullptr);
    EXPECT_EQ(block.getcParameterLists(), nullptr);
    EXPECT_EQ(block.getcDefinition()->getKind(), ddoKBlockDef);
    EXPECT_EQ(block.getClassType(), enumDDBlockSign);

    ExpectThrows([&] { CDDBlock copy(block); }, kWrongKind, kWrongKindSource, kWrongKindText);
    ExpectThrows([&] { (void)block.GetObjectCopy(); }, kWrongKind, kWrongKindSource, kWrongKindText);
    ExpectThrows([&] { (void)(block == block); }, kWrongKind, kWrongKindSource, kWrongKindText);
    ExpectThrows([&] { (void)block.ToString(1); }, kWrongKind, "String CDDBlock::ToString(int Level = 1)", "");
    ExpectThrows([&] { (void)BinaryOf(block); }, kWrongKind, "void CDDBlock::Write(ostream& stream)\t",
                 kWrongKindText);
    // ToXML has already written the opening tag when it throws, so the stream keeps a partial
    // element.
    std::ostringstream xml;
    ExpectThrows([&] { block.ToXML(xml); }, kWrongKind, "void CDDBlock::ToXML(ostream& stream)",
                 "Wrong block kind (FF, PB)");
    EXPECT_EQ(xml.str(), "<BLOCK>");
    // FromString is not implemented for any block and always throws, even on empty input.
    ExpectThrows([] { CDDBlock().FromString(""); }, 0x80004001u, "CDDBlock.FromString",
                 "Method not yet implemented!");
}

// Assigning an undefined block throws and leaves the target equal to a fresh FF block.
TEST(DDBlock, AssigningAnUndefinedBlockChangesNothing)
{
    CDDBlock target = FfBlock();
    ExpectThrows([&] { target = CDDBlock(CDDDefinition(1, "other", ddoKBlockDef), ddbKUndefined); }, kWrongKind,
                 kWrongKindSource, kWrongKindText);
    EXPECT_TRUE(target == FfBlock()) << "the lists and the kind stay";

    // putBlockKind stores the undefined kind before it throws, yet it does not drop the existing
    // lists.
    CDDBlock reshaped = FfBlock();
    ExpectThrows([&] { reshaped.putBlockKind(ddbKUndefined); }, kWrongKind, kWrongKindSource, kWrongKindText);
    EXPECT_EQ(reshaped.getBlockKind(), ddbKUndefined);
    EXPECT_EQ(reshaped.getcCharacteristics()->getCount(), 1) << "the lists stay";
}

// The constructor sets number -1 and creates no lists. putBlockKind(FF) then creates four empty
// lists, and switching to PB drops the characteristics and parameter lists.
TEST(DDBlock, KindShapesTheLists)
{
    CDDBlock block(kBlockDefinition, ddbKFF);
    EXPECT_EQ(block.getBlockKind(), ddbKFF);
    EXPECT_EQ(block.getNumber(), -1);
    EXPECT_EQ(block.getcParameters(), nullptr);
    block.putBlockKind(ddbKFF);
    ASSERT_NE(block.getcCharacteristics(), nullptr);
    ASSERT_NE(block.getcParameters(), nullptr);
    ASSERT_NE(block.getcItemList(), nullptr);
    ASSERT_NE(block.getcParameterLists(), nullptr);
    EXPECT_EQ(block.getcParameters()->getCount(), 0);
    block.putBlockKind(ddbKPB);
    EXPECT_EQ(block.getcCharacteristics(), nullptr);
    EXPECT_EQ(block.getcParameterLists(), nullptr);
    // A kind outside the named values is stored as given, with no error.
    block.putBlockKind(static_cast<enumDDBlockKind>(2));
    EXPECT_EQ(static_cast<int>(block.getBlockKind()), 2);
}

// PB blocks print the same string at every level, including negative ones. The XML lists only type
// and number.
TEST(DDBlock, PbBlocks)
{
    const CDDBlock block = PbBlock(5, ddbTFunction);
    for (const int level : {-1, 0, 1, 5})
        EXPECT_STREQ(block.ToString(level), "BLOCK_PB{Number:5, Type:2}") << level;
    EXPECT_EQ(XmlOf(block), "<BLOCK><PB_BLOCK BLOCKTYPE = \"FUNCTION\" BLOCK_NUMBER = \"5\"/></BLOCK>");
    EXPECT_EQ(XmlOf(PbBlock(0, ddbTPhysical)),
              "<BLOCK><PB_BLOCK BLOCKTYPE = \"PHYSICAL\" BLOCK_NUMBER = \"0\"/></BLOCK>");
    EXPECT_EQ(XmlOf(PbBlock(1, ddbTTransducer)),
              "<BLOCK><PB_BLOCK BLOCKTYPE = \"TRANSDUCER\" BLOCK_NUMBER = \"1\"/></BLOCK>");
    // Binary layout: sign, a 1, the definition frame, a zero byte, the kind (0 here for PB, 1 for
    // FF in BinaryForms), then number and type.
    CBytes expected;
    expected.Int32(enumDDBlockSign).Int32(1).Frame(kBlockDefinition).Byte(0).Int32(0).Int32(5).Int32(2);
    EXPECT_EQ(BinaryOf(block), expected.text);

    // For PB, label and help are ignored by equality and left out by the copy constructor.
    // Assignment keeps the target's texts but drops its FF-only lists. Ordering follows the
    // number, so 4 sorts before 5.
    CDDBlock labelled = PbBlock(5, ddbTFunction);
    labelled.putLabel("label");
    labelled.putHelp("help");
    EXPECT_TRUE(labelled == block) << "texts do not count for PB";
    const CDDBlock copy(labelled);
    EXPECT_STREQ(copy.getLabel(), "") << "a PB copy takes no texts";
    CDDBlock assigned = FfBlock();
    assigned = labelled;
    EXPECT_STREQ(assigned.getLabel(), "Analog <in>") << "PB assignment keeps the target's texts";
    EXPECT_EQ(assigned.getcCharacteristics(), nullptr);
    EXPECT_TRUE(assigned == block);
    EXPECT_FALSE(PbBlock(5, ddbTPhysical) == block);
    EXPECT_FALSE(PbBlock(6, ddbTFunction) == block);
    EXPECT_TRUE(PbBlock(4, ddbTFunction) < block);
    EXPECT_FALSE(block < PbBlock(4, ddbTFunction));

    // An undefined type throws after the BLOCKTYPE attribute name is written, leaving a partial
    // element in the stream.
    std::ostringstream xml;
    ExpectThrows([&] { PbBlock(5, ddbTUndefined).ToXML(xml); }, 0x80070057u, "void CDDBlock::ToXML(ostream& stream)",
                 "Wrong block type");
    EXPECT_EQ(xml.str(), "<BLOCK><PB_BLOCK BLOCKTYPE = ");
}

// An FF copy is deep, so its parameter list is a separate object that still compares equal.
TEST(DDBlock, FfBlocks)
{
    const CDDBlock block = FfBlock();
    const CDDBlock copy(block);
    EXPECT_TRUE(copy == block);
    EXPECT_NE(copy.getcParameters(), block.getcParameters());
    CDDBlock assigned = PbBlock(9, ddbTPhysical);
    assigned = block;
    EXPECT_TRUE(assigned == block);

    // Checks inequality in both directions, so any asymmetry in operator== also fails.
    const auto differs = [&](auto change) {
        CDDBlock changed = FfBlock();
        change(changed);
        return !(changed == block) && !(block == changed);
    };
    EXPECT_TRUE(differs([](CDDBlock& b) { b.putHelp("other"); }));
    EXPECT_TRUE(differs([](CDDBlock& b) { b.putLabel("other"); }));
    EXPECT_TRUE(differs([](CDDBlock& b) { b.putNumber(4); }));
    EXPECT_TRUE(differs([](CDDBlock& b) { b.putType(ddbTPhysical); }));
    EXPECT_TRUE(differs([](CDDBlock& b) { b.setItemList(nullptr); }));
    EXPECT_TRUE(differs([](CDDBlock& b) { b.getParameterLists()->Add(CDDDefinition(5, "pl", ddoKRecordDef)); }));
    EXPECT_TRUE(differs([](CDDBlock& b) { b.getParameters()->getItem(0)->putHelp("h"); }));
    EXPECT_TRUE(differs([](CDDBlock& b) { b.putDefinition(CDDDefinition(91, "AO", ddoKBlockDef)); }));
    EXPECT_TRUE(differs([](CDDBlock& b) { b.putBlockKind(ddbKPB); }));

    // A block of unknown kind never equals anything, itself included. It writes an empty BLOCK
    // element, cannot be printed, and can still be copied, keeping its number.
    CDDBlock odd(kBlockDefinition, static_cast<enumDDBlockKind>(2));
    EXPECT_FALSE(odd == odd) << "blocks of an unknown kind are never equal";
    EXPECT_EQ(XmlOf(odd), "<BLOCK></BLOCK>");
    ExpectThrows([&] { (void)odd.ToString(1); }, kWrongKind, "String CDDBlock::ToString(int Level = 1)", "");
    odd.putNumber(12);
    EXPECT_EQ(CDDBlock(odd).getNumber(), 12);

    // CompareTo needs a definition whose kind is a block definition. With a menu definition it is
    // false even against the block itself, and CastToBlock returns null.
    EXPECT_TRUE(block.CompareTo(FfBlock()));
    CDDBlock misnamed = FfBlock();
    misnamed.putDefinition(CDDDefinition(90, "AI", ddoKMenuDef));
    EXPECT_FALSE(misnamed.CompareTo(misnamed));
    EXPECT_EQ(misnamed.CastToBlock(), nullptr);
    CDDBlock cast = FfBlock();
    EXPECT_EQ(cast.CastToBlock(), &cast);
}

// Level 0 prints the four plain fields, level 1 adds the list names with empty values, and level 2
// adds each list's count. The XML escapes angle brackets as numeric entities, nests the list XML,
// and leaves the parameter lists out.
TEST(DDBlock, FfTextAndXml)
{
    CDDBlock block = FfBlock();
    EXPECT_STREQ(block.ToString(0), "BLOCK_FF{Label:Analog <in>, Number:3, Type:2, Help:Reads a value}");
    EXPECT_STREQ(block.ToString(1), "BLOCK_FF{Label:Analog <in>, Number:3, Type:2, Help:Reads a value, "
                                    "Characteristics:, Parameters:, ItemList:, ParameterLists:}");
    EXPECT_STREQ(block.ToString(2), "BLOCK_FF{Label:Analog <in>, Number:3, Type:2, Help:Reads a value, "
                                    "Characteristics:LIST{Count:1}, Parameters:LIST{Count:1}, "
                                    "ItemList:LIST{Count:1}, ParameterLists:LIST{Count:0}}");
    EXPECT_EQ(XmlOf(block), "<BLOCK><FF_BLOCK BLOCKTYPE = \"FUNCTION\" BLOCK_NUMBER = \"3\""
                            " LABEL = \"Analog &#60;in&#62;\" HELP = \"Reads a value\"><FF_BLOCK_CHARACTERISTIC>"
                                + XmlOf(*block.getcCharacteristics())
                                + "</FF_BLOCK_CHARACTERISTIC><FF_BLOCK_PARAMETERS>" + XmlOf(*block.getcParameters())
                                + "</FF_BLOCK_PARAMETERS><FF_BLOCK_ITEM_LIST>" + XmlOf(*block.getcItemList())
                                + "</FF_BLOCK_ITEM_LIST></FF_BLOCK></BLOCK>");

    // A help of blanks writes no HELP and is trimmed in the block itself.
    CDDBlock bare(kBlockDefinition, ddbKFF);
    // This block has only been constructed, so its lists are null. The expected XML shows null
    // characteristics and parameters still written as empty elements, while a null item list
    // writes nothing.
    bare.putType(ddbTPhysical);
    bare.putHelp("   ");
    EXPECT_EQ(XmlOf(bare), "<BLOCK><FF_BLOCK BLOCKTYPE = \"PHYSICAL\" BLOCK_NUMBER = \"-1\" LABEL = \"\">"
                           "<FF_BLOCK_CHARACTERISTIC></FF_BLOCK_CHARACTERISTIC><FF_BLOCK_PARAMETERS>"
                           "</FF_BLOCK_PARAMETERS></FF_BLOCK></BLOCK>");
    EXPECT_STREQ(bare.getHelp(), "");
    // The help is trimmed by the XML writer, not by putHelp, so " padded " reads back as "padded"
    // only after XmlOf. With null lists, level 5 prints just the four fields.
    bare.putHelp(" padded ");
    (void)XmlOf(bare);
    EXPECT_STREQ(bare.getHelp(), "padded");
    EXPECT_STREQ(bare.ToString(5), "BLOCK_FF{Label:, Number:-1, Type:0, Help:padded}");

    std::ostringstream xml;
    // A type value outside the named ones throws after the partial BLOCKTYPE output.
    bare.putType(static_cast<enumDDBlockType>(3));
    ExpectThrows([&] { bare.ToXML(xml); }, 0x80070057u, "void CDDBlock::ToXML(ostream& stream)", "Wrong block type");
    EXPECT_EQ(xml.str(), "<BLOCK><FF_BLOCK BLOCKTYPE = ");
}

// The FF binary form follows the PB head with label, help and the four list frames in fixed order,
// and it reads back equal.
TEST(DDBlock, BinaryForms)
{
    const CDDBlock block = FfBlock();
    CBytes expected;
    expected.Int32(enumDDBlockSign).Int32(1).Frame(kBlockDefinition).Byte(0).Int32(1).Int32(3).Int32(2);
    expected.Text("Analog <in>").Text("Reads a value").Frame(*block.getcCharacteristics());
    expected.Frame(*block.getcParameters()).Frame(*block.getcItemList()).Frame(*block.getcParameterLists());
    EXPECT_EQ(BinaryOf(block), expected.text);
    CDDBlock read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == block);

    CDDBlock partial = FfBlock();
    // Each null list is written as a fixed integer in its frame's place. Reading that back leaves
    // the list null.
    partial.setItemList(nullptr);
    partial.setParameters(nullptr);
    CBytes nulls;
    nulls.Int32(enumDDBlockSign).Int32(1).Frame(kBlockDefinition).Byte(0).Int32(1).Int32(3).Int32(2);
    nulls.Text("Analog <in>").Text("Reads a value").Frame(*block.getcCharacteristics());
    nulls.Int32(4354).Int32(4353).Frame(*block.getcParameterLists());
    EXPECT_EQ(BinaryOf(partial), nulls.text);
    ReadFrom(nulls.text, read);
    EXPECT_TRUE(read == partial);
    EXPECT_EQ(read.getcItemList(), nullptr);

    // A PB read keeps the texts and lists the block held.
    read = FfBlock();
    // Reading a PB stream over an FF block replaces kind and number but keeps the label and the FF
    // lists.
    ReadFrom(BinaryOf(PbBlock(8, ddbTPhysical)), read);
    EXPECT_EQ(read.getBlockKind(), ddbKPB);
    EXPECT_EQ(read.getNumber(), 8);
    EXPECT_STREQ(read.getLabel(), "Analog <in>");
    ASSERT_NE(read.getcCharacteristics(), nullptr);

    // Another kind writes and reads the kind alone.
    CDDBlock odd(kBlockDefinition, static_cast<enumDDBlockKind>(7));
    CBytes oddBytes;
    oddBytes.Int32(enumDDBlockSign).Int32(1).Frame(kBlockDefinition).Byte(0).Int32(7);
    EXPECT_EQ(BinaryOf(odd), oddBytes.text);
    read = PbBlock(8, ddbTPhysical);
    ReadFrom(oddBytes.text, read);
    EXPECT_EQ(static_cast<int>(read.getBlockKind()), 7);
    EXPECT_EQ(read.getNumber(), 8);
}

// An undefined kind in the stream raises the wrong-kind error, and a bad list marker raises
// ESerializeException. In both cases the target's binary form is unchanged.
// ExpectEveryTruncationThrows then covers every cut-short FF stream.
TEST(DDBlock, BadStreamsChangeNothing)
{
    const CDDBlock target = PbBlock(1, ddbTPhysical);
    CBytes undefined;
    undefined.Int32(enumDDBlockSign).Int32(1).Frame(kBlockDefinition).Byte(0).Int32(-1);
    CDDBlock read(target);
    ExpectThrows([&] { ReadFrom(undefined.text, read); }, kWrongKind, "void CDDBlock::Read(istream& stream)",
                 kWrongKindText);
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));

    CBytes wrongList;
    wrongList.Int32(enumDDBlockSign).Int32(1).Frame(kBlockDefinition).Byte(0).Int32(1).Int32(3).Int32(2);
    wrongList.Text("l").Text("h").Int32(4354);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrongList.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    ExpectEveryTruncationThrows(FfBlock(), target);
}

// Writing through CDDObjectPtr and reading back yields an object whose dynamic type is CDDBlock
// and which equals the original. Truncated pointer streams must throw and leave an empty pointer
// as it was.
TEST(DDBlock, CrossesApartmentsThroughTheObjectPointer)
{
    const CDDObjectPtr read = ThroughObjectPtr(FfBlock());
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDBlock));
    EXPECT_TRUE(*read.getcPtr() == FfBlock());
    ExpectEveryTruncationThrows(CDDObjectPtr(PbBlock(2, ddbTTransducer).GetObjectCopy()), CDDObjectPtr());
}
