/*
 * Checks a command's behaviour through its public members: the defaults of a new command, how
 * slot, block and number addresses replace one another, the range check on the operation, equality
 * and ordering, and copying where parts are shared until one side changes them. It also checks the
 * text, XML and binary forms. Command builds one fully filled command per address kind, and Head
 * builds the bytes its WriteObject emits before the address kind, so each binary test appends only
 * the address part and the module text. Stream tests read into a command of another address kind,
 * so a correct read must replace every member, and a refused stream must leave the target's bytes
 * as they were.
 */
#include "core/model/DDCommand.h"

#include "core/model/DDObjectPtr.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Error description expected from the command's address getters and also from the block's
// comparison and read when a kind does not fit.
constexpr const char* kWrongKindText = "The Object has the wrong kind for that action!";

// Definition shared by Command, Head and the stream tests; Head frames it directly, so changing it
// changes every expected byte string.
const CDDDefinition kCommandDefinition(50, "readTemp", ddoKCommandDef);

// Transducer block with the given number. Command(ddcTBlock) passes 4, which the text and XML
// tests expect as Number:4 and BLOCK_NUMBER_INDEX 4.
CDDBlock Block(std::int32_t number)
{
    CDDBlock block(CDDDefinition(5, "TB", ddoKBlockDef), ddbKPB);
    block.putNumber(number);
    block.putType(ddbTTransducer);
    return block;
}

// Transaction numbered number whose request holds one data item with that number as constant
// value, so RequestCount of a fresh transaction is 1.
CDDTransaction Transaction(std::int32_t number)
{
    CDDTransaction transaction(number);
    CDDDataItem item;
    item.putConstantValue(CDDCommonVariant(number));
    transaction.getRequest()->Add(item);
    return transaction;
}

// A command of the given address kind with every other member filled.
CDDCommand Command(enumDDCommandClassType kind)
{
    CDDCommand command(kCommandDefinition);
    command.putOperation(ddcoTRead);
    command.getTransactionSet()->Add(Transaction(0));
    command.getTransactionSet()->Add(Transaction(1));
    command.putConnection(CDDDefinition(11, "link", ddoKConnectionDef));
    command.putIndex(CDDIndex(7));
    command.getResponseCodes()->putKind(ddrcsTEmbedded);
    command.setModule("module");
    // Only the setter for the chosen kind runs. For ddcTUnknown no address is set, and the binary
    // test expects ddcTUnknown written as its kind.
    if (kind == ddcTSlot)
        command.putSlot(CDDSlot(3));
    else if (kind == ddcTBlock)
        command.putBlock(Block(4));
    else if (kind == ddcTNumber)
        command.putNumber(12);
    return command;
}

// The expected WriteObject bytes of Command(kind) up to the address kind.
CBytes Head(const CDDCommand& command)
{
    CBytes bytes;
    // The stream holds the class sign, the Int32 1, the framed definition, a zero byte and the
    // operation before the parts. BadStreamsChangeNothing reuses this prefix and damages only what
    // follows.
    bytes.Int32(enumDDCommandSign).Int32(1).Frame(kCommandDefinition).Byte(0).Int32(ddcoTRead);
    // Parts are framed from the command's own objects in the order transactions, response codes,
    // connection, then index; ToString lists them in a different order.
    bytes.Frame(*command.getcTransactionSet()).Frame(*command.getcResponseCodes()).Frame(*command.getcConnection());
    bytes.Frame(*command.getcIndex());
    return bytes;
}

} // namespace

TEST(DDCommand, NewCommand)
{
    // A default command has no address, number -1 and the ddcoTCommand operation, yet its index,
    // transactions, connection and response codes are present and empty.
    const CDDCommand command;
    EXPECT_EQ(command.getAddressKind(), ddcTUnknown);
    EXPECT_EQ(command.getNumber(), -1);
    EXPECT_EQ(command.getOperation(), ddcoTCommand);
    // Asking for a slot or a block while no address is set throws.
    ExpectThrows([&] { (void)command.getcSlot(); }, 0x80070057u, "DDCommand.getBlock()", kWrongKindText);
    ExpectThrows([&] { (void)command.getcBlock(); }, 0x80070057u, "DDCommand.getBlock()", kWrongKindText);
    ASSERT_NE(command.getcIndex(), nullptr);
    EXPECT_EQ(command.getcIndex()->getType(), ddiTUnknown);
    ASSERT_NE(command.getcTransactionSet(), nullptr);
    EXPECT_EQ(command.getcTransactionSet()->getCount(), 0);
    ASSERT_NE(command.getcConnection(), nullptr);
    EXPECT_TRUE(*command.getcConnection() == CDDDefinition());
    ASSERT_NE(command.getcResponseCodes(), nullptr);
    EXPECT_STREQ(command.getModule(), "");
    EXPECT_EQ(command.getcDefinition()->getKind(), ddoKCommandDef);
    EXPECT_EQ(command.getTopObjectType(), ddoKCommandDef);
    EXPECT_EQ(command.getClassType(), enumDDCommandSign);
    // A command built from a definition starts with number 0, not the default constructor's -1;
    // Command relies on this for its slot and block commands.
    EXPECT_EQ(CDDCommand(kCommandDefinition).getNumber(), 0);
    // FromString throws for any input, here the empty string.
    ExpectThrows([] { CDDCommand().FromString(""); }, 0x80004001u, "CDDCommand.FromString",
                 "Method not yet implemented!");
}

TEST(DDCommand, AddressSettersKeepOneAddress)
{
    // Each address setter replaces the previous address: getAddressKind follows the last put or
    // set, and the getter of the old kind throws.
    CDDCommand command = Command(ddcTBlock);
    ASSERT_NE(command.getcBlock(), nullptr);
    command.putSlot(CDDSlot(2));
    EXPECT_EQ(command.getAddressKind(), ddcTSlot);
    ExpectThrows([&] { (void)command.getBlock(); }, 0x80070057u, "DDCommand.getBlock()", kWrongKindText);
    ASSERT_NE(command.getSlot(), nullptr);
    EXPECT_EQ(command.getSlot()->getNumber(), 2);

    command.setBlock(std::make_unique<CDDBlock>(Block(9)));
    EXPECT_EQ(command.getAddressKind(), ddcTBlock);
    ExpectThrows([&] { (void)command.getSlot(); }, 0x80070057u, "DDCommand.getBlock()", kWrongKindText);
    EXPECT_EQ(command.getBlock()->getNumber(), 9);
    command.putNumber(33);
    EXPECT_EQ(command.getAddressKind(), ddcTNumber);
    EXPECT_EQ(command.getNumber(), 33);
    ExpectThrows([&] { (void)command.getBlock(); }, 0x80070057u, "DDCommand.getBlock()", kWrongKindText);
    // setSlot(nullptr) still selects the slot kind, leaving a null slot.
    command.setSlot(nullptr);
    EXPECT_EQ(command.getAddressKind(), ddcTSlot);
    EXPECT_EQ(command.getSlot(), nullptr);

    // A block of undefined kind cannot be copied in; the address stays.
    const CDDCommand before = Command(ddcTBlock);
    CDDCommand target = before;
    // putBlock with a default block throws from the block's comparison before the command changes,
    // so target still equals before.
    ExpectThrows([&] { target.putBlock(CDDBlock()); }, 0x80070008u, "CDDBlock::operator==(const CDDBlock& Block)",
                 kWrongKindText);
    EXPECT_TRUE(target == before);
    target.putNumber(1);
    // The same failure over a number address leaves the number kind in place.
    ExpectThrows([&] { target.putBlock(CDDBlock()); }, 0x80070008u, "CDDBlock::operator==(const CDDBlock& Block)",
                 kWrongKindText);
    EXPECT_EQ(target.getAddressKind(), ddcTNumber);
}

TEST(DDCommand, OperationIsChecked)
{
    CDDCommand command;
    command.putOperation(ddcoTWrite);
    // Operations 0 to 3 are valid, as the XML test shows; 4, -1 and the largest int32 each throw
    // and leave the earlier ddcoTWrite.
    for (const std::int32_t operation : {4, -1, 0x7FFFFFFF}) {
        ExpectThrows([&] { command.putOperation(static_cast<enumDDCommandOperationType>(operation)); }, 0x80070057u,
                     "CCommand.Operation", " is out of range!");
        EXPECT_EQ(command.getOperation(), ddcoTWrite);
    }
}

TEST(DDCommand, EqualityOrderAndCompareTo)
{
    CDDCommand left = Command(ddcTSlot);
    CDDCommand right = Command(ddcTSlot);
    // The module and the change level are left out of the command's equality, but the comparison
    // through the CDDObject base does see the change level.
    right.setModule("other");
    left.putChangeLevel(1);
    EXPECT_TRUE(left == right) << "the module does not count";
    EXPECT_FALSE(static_cast<const CDDObject&>(left) == right) << "the object compare sees the change level";

    // The number is compared only for commands addressed by number, but it
    // orders them whatever their address.
    CDDCommand numbered = Command(ddcTNumber);
    // numbered keeps its number 12 after switching to a slot, so it equals Command(ddcTSlot),
    // whose number is 0, yet sorts after it.
    numbered.putSlot(CDDSlot(3));
    EXPECT_TRUE(numbered == Command(ddcTSlot));
    EXPECT_EQ(numbered.getNumber(), 12);
    EXPECT_TRUE(Command(ddcTSlot) < numbered);
    EXPECT_FALSE(numbered < Command(ddcTSlot));
    // With both commands addressed by number, 12 against 13 makes them unequal.
    EXPECT_FALSE(Command(ddcTNumber) == [] {
        CDDCommand c = Command(ddcTNumber);
        c.putNumber(13);
        return c;
    }());

    // differs checks the inequality both ways, so each change must be seen whichever side of ==
    // the changed command stands on.
    const auto differs = [](enumDDCommandClassType kind, auto change) {
        CDDCommand changed = Command(kind);
        change(changed);
        return !(changed == Command(kind)) && !(Command(kind) == changed);
    };
    EXPECT_TRUE(differs(ddcTSlot, [](CDDCommand& c) { c.putSlot(CDDSlot(4)); }));
    EXPECT_TRUE(differs(ddcTSlot, [](CDDCommand& c) { c.setSlot(nullptr); }));
    EXPECT_TRUE(differs(ddcTBlock, [](CDDCommand& c) { c.putBlock(Block(5)); }));
    // Changing a block address to a slot address counts as a difference even though every other
    // member matches.
    EXPECT_TRUE(differs(ddcTBlock, [](CDDCommand& c) { c.putSlot(CDDSlot(4)); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.putOperation(ddcoTWrite); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.putDefinition(CDDDefinition(51, "x", ddoKCommandDef)); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.getTransactionSet()->Remove(1); }));
    // Nulling a part with its setter also differs from a present part.
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.setTransactionSet(nullptr); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.putConnection(CDDDefinition(12, "x", ddoKConnectionDef)); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.setConnection(nullptr); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.putIndex(CDDIndex(8)); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.setIndex(nullptr); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.getResponseCodes()->putKind(ddrcsTReference); }));
    EXPECT_TRUE(differs(ddcTNumber, [](CDDCommand& c) { c.setResponseCodes(nullptr); }));

    EXPECT_TRUE(Command(ddcTBlock).CompareTo(Command(ddcTBlock)));
    CDDCommand misnamed = Command(ddcTBlock);
    // With a transaction-definition kind in its definition, the command no longer compares as a
    // command, and CastToCommand returns null, though the C++ type is unchanged.
    misnamed.putDefinition(CDDDefinition(50, "readTemp", ddoKTransactionDefDef));
    EXPECT_FALSE(Command(ddcTBlock).CompareTo(misnamed));
    EXPECT_EQ(misnamed.CastToCommand(), nullptr);
    EXPECT_EQ(misnamed.CastToTransactionDef(), nullptr) << "a command is no transaction definition";
    EXPECT_EQ(left.CastToCommand(), &left);
}

TEST(DDCommand, CopiesAndAssignment)
{
    // Each kind is copied into a new command and assigned over a command of each kind, 16 pairs in
    // all.
    for (const auto kind : {ddcTUnknown, ddcTSlot, ddcTBlock, ddcTNumber}) {
        CDDCommand source = Command(kind);
        // The copy constructor keeps the change level and attribute flag, but assignment leaves
        // them at 0 and false.
        source.putChangeLevel(2);
        source.putAttributesAvailable(true);
        const CDDCommand copy(source);
        EXPECT_TRUE(copy == source) << kind;
        EXPECT_EQ(copy.getNumber(), source.getNumber()) << kind;
        EXPECT_STREQ(copy.getModule(), "module");
        EXPECT_EQ(copy.getChangeLevel(), 2);
        const std::unique_ptr<CDDObject> copied = source.GetObjectCopy();
        EXPECT_EQ(DynamicType(*copied), typeid(CDDCommand));
        EXPECT_TRUE(*copied == source);

        for (const auto previous : {ddcTUnknown, ddcTSlot, ddcTBlock, ddcTNumber}) {
            CDDCommand target = Command(previous);
            target = source;
            EXPECT_TRUE(target == source) << previous << " <- " << kind;
            EXPECT_EQ(target.getNumber(), source.getNumber());
            EXPECT_EQ(target.getChangeLevel(), 0);
            EXPECT_FALSE(target.getAttributesAvailable());
            // Bytes are compared too because equality skips members the address kind does not use,
            // such as the number.
            EXPECT_EQ(BinaryOf(target), BinaryOf(Command(kind))) << "no slot or block of another kind is left";
        }
    }
    CDDCommand bare;
    bare.setIndex(nullptr);
    bare.setConnection(nullptr);
    CDDCommand target = Command(ddcTSlot);
    // Null parts of the source are assigned as null, not kept from the target.
    target = bare;
    EXPECT_EQ(target.getcIndex(), nullptr);
    EXPECT_EQ(target.getcConnection(), nullptr);
    EXPECT_TRUE(target == bare);

    // A command holding a block of undefined kind cannot be copied; the
    // target of the assignment stays as it was.
    CDDCommand broken;
    // setBlock takes a default block without a check. The check comes when copying, so the
    // assignment throws and kept's bytes stay those of Command(ddcTNumber).
    broken.setBlock(std::make_unique<CDDBlock>());
    CDDCommand kept = Command(ddcTNumber);
    ExpectThrows([&] { kept = broken; }, 0x80070008u, "CDDBlock::operator==(const CDDBlock& Block)", kWrongKindText);
    EXPECT_EQ(BinaryOf(kept), BinaryOf(Command(ddcTNumber)));
}

// A command whose transactions were put, as a description builds its
// commands: its copies share the set until one of them changes it.
CDDCommand CommandWithPutTransactions()
{
    CDDCommand command(kCommandDefinition);
    CDDTransactionSet transactions;
    transactions.Add(Transaction(0));
    transactions.Add(Transaction(1));
    // The set is given through putTransactionSet, the path whose copies share the set.
    command.putTransactionSet(transactions);
    return command;
}

std::int32_t RequestCount(const CDDCommand& command, std::int32_t transaction)
{
    // Data items in the request of the given transaction; 1 for a fresh Transaction.
    return command.getcTransactionSet()->getcItem(transaction)->getcRequest()->getCount();
}

TEST(DDCommand, CopiesShareTheTransactionsUntilOneChangesThem)
{
    const CDDCommand source = CommandWithPutTransactions();
    const std::string sourceBytes = BinaryOf(source);
    CDDCommand copy(source);
    EXPECT_EQ(copy.getcTransactionSet(), source.getcTransactionSet()) << "a copy shares the set";

    // The first non-const getTransactionSet on the copy gives it its own set before the change.
    // The source still reads 1 request item and 2 transactions.
    copy.getTransactionSet()->getItem(0)->getRequest()->Add(CDDDataItem());
    copy.getTransactionSet()->Remove(1);
    EXPECT_NE(copy.getcTransactionSet(), source.getcTransactionSet()) << "a change gives the copy its own set";
    EXPECT_EQ(RequestCount(copy, 0), 2) << "the copy shows its change";
    EXPECT_EQ(RequestCount(source, 0), 1) << "the source keeps its request";
    EXPECT_EQ(source.getcTransactionSet()->getCount(), 2) << "the source keeps its transactions";
    EXPECT_EQ(BinaryOf(source), sourceBytes) << "the source is unchanged";

    // A set handed out may still be changed through the pointer kept: later
    // copies take their own, which that change never reaches.
    CDDCommand holder = CommandWithPutTransactions();
    // Taking a mutable pointer hands the holder's set out, so the copy and the transaction
    // definition made afterwards take sets of their own and never see the Remove through kept.
    CDDTransactionSet* kept = holder.getTransactionSet();
    const CDDCommand copyAfterHandOut(holder);
    CDDTransactionDef definitionAfterHandOut(holder, 0);
    kept->Remove(0);
    EXPECT_EQ(holder.getcTransactionSet()->getCount(), 1) << "the holder shows the change";
    EXPECT_EQ(copyAfterHandOut.getcTransactionSet()->getCount(), 2) << "a copy does not";
    EXPECT_EQ(definitionAfterHandOut.getcTransactionSet()->getCount(), 2) << "nor a transaction definition";

    // An assignment keeps a handed-out set and fills it; a put does too.
    holder = source;
    EXPECT_EQ(holder.getcTransactionSet(), kept) << "assigned into the handed-out set";
    EXPECT_EQ(kept->getCount(), 2) << "which shows the assigned transactions";
    kept->Remove(1);
    EXPECT_EQ(source.getcTransactionSet()->getCount(), 2) << "the assigned source is unchanged";
    holder.putTransactionSet(*source.getcTransactionSet());
    EXPECT_EQ(holder.getcTransactionSet(), kept) << "put into the handed-out set";
    EXPECT_EQ(kept->getCount(), 2) << "which shows the put transactions";

    // A set taken over may be changed through the caller's pointer too.
    CDDCommand taker(kCommandDefinition);
    // A set given to setTransactionSet counts as handed out, since the caller keeps takenPointer.
    // The copy made before Add keeps 0 transactions.
    auto taken = std::make_unique<CDDTransactionSet>();
    CDDTransactionSet* takenPointer = taken.get();
    taker.setTransactionSet(std::move(taken));
    const CDDCommand copyOfTaker(taker);
    takenPointer->Add(Transaction(3));
    EXPECT_EQ(copyOfTaker.getcTransactionSet()->getCount(), 0) << "a copy of a command that took a set over";
}

// The slot, the index, the connection and the response codes are shared
// as the transactions are: a copy shares them until one changes them; once
// one was handed out to be changed, later copies take their own and an
// assignment writes into the present ones.
TEST(DDCommand, CopiesShareTheirPartsUntilOneChangesThem)
{
    // Each part is put, as CommandWithPutTransactions puts its set, so a copy starts out sharing
    // all of them.
    CDDCommand source(kCommandDefinition);
    source.putSlot(CDDSlot(3));
    source.putIndex(CDDIndex(7));
    source.putConnection(CDDDefinition(11, "link", ddoKConnectionDef));
    CDDResponseCodeSpecifier codes;
    codes.putKind(ddrcsTEmbedded);
    source.putResponseCodes(codes);
    const std::string sourceBytes = BinaryOf(source);

    CDDCommand copy(source);
    EXPECT_EQ(copy.getcSlot(), source.getcSlot()) << "the slot is shared";
    EXPECT_EQ(copy.getcIndex(), source.getcIndex()) << "the index is shared";
    EXPECT_EQ(copy.getcConnection(), source.getcConnection()) << "the connection is shared";
    EXPECT_EQ(copy.getcResponseCodes(), source.getcResponseCodes()) << "the response codes are shared";
    // getSlot gives the copy its own slot before the number changes to 5; the source keeps 3.
    copy.getSlot()->putNumber(5);
    EXPECT_NE(copy.getcSlot(), source.getcSlot()) << "a change gives the copy its own slot";
    EXPECT_EQ(copy.getcSlot()->getNumber(), 5) << "the copy shows its change";
    EXPECT_EQ(BinaryOf(source), sourceBytes) << "the source is unchanged";

    // getIndex hands the copy's index out, so copyAfterHandOut takes its own and keeps 7 when kept
    // is set to 9.
    CDDIndex* kept = copy.getIndex();
    const CDDCommand copyAfterHandOut(copy);
    kept->putNumber(9);
    EXPECT_EQ(copy.getcIndex()->getNumber(), 9) << "the holder shows the change";
    EXPECT_EQ(copyAfterHandOut.getcIndex()->getNumber(), 7) << "a copy made after the hand-out does not";
    // Assignment and putIndex both write into the handed-out index: kept shows 7 and then 8, while
    // the source stays at 7.
    copy = source;
    EXPECT_EQ(copy.getcIndex(), kept) << "assigned into the handed-out index";
    EXPECT_EQ(kept->getNumber(), 7) << "which shows the assigned number";
    copy.putIndex(CDDIndex(8));
    EXPECT_EQ(copy.getcIndex(), kept) << "put into the handed-out index";
    EXPECT_EQ(source.getcIndex()->getNumber(), 7) << "the source keeps its index";
    EXPECT_EQ(BinaryOf(source), sourceBytes) << "the source is still unchanged";
}

TEST(DDCommand, TextForms)
{
    // The level sets the detail: 0 gives empty text, 1 the definition name, and 2 adds the kind.
    // Level 3 gives every member in the order number, transactions, response codes, connection,
    // index, address, module.
    const CDDCommand command = Command(ddcTBlock);
    EXPECT_STREQ(command.ToString(0), "");
    EXPECT_STREQ(command.ToString(1), "COMMAND{Definition:DEFINITION{Name:readTemp}}");
    EXPECT_STREQ(command.ToString(2), "COMMAND{Definition:DEFINITION{Name:readTemp, Kind:1}}");
    // Nested parts appear in their level-2 text inside the level-3 command.
    const std::string full =
        std::string("COMMAND{Definition:DEFINITION{Name:readTemp, Kind:1}, Number:0, Transactions:")
        + command.getcTransactionSet()->ToString(2).ptr() + ", ResponseCodes:"
        + command.getcResponseCodes()->ToString(2).ptr() + ", Connection:" + command.getcConnection()->ToString(2).ptr()
        + ", Index:INDEX{Number:7}, Block:BLOCK_PB{Number:4, Type:1}, Module:module}";
    EXPECT_EQ(std::string(command.ToString(3)), full);

    CDDCommand bare = Command(ddcTSlot);
    // Null parts are left out of the text, not printed empty.
    bare.setTransactionSet(nullptr);
    bare.setResponseCodes(nullptr);
    bare.setConnection(nullptr);
    bare.setIndex(nullptr);
    EXPECT_STREQ(bare.ToString(3), "COMMAND{Definition:DEFINITION{Name:readTemp, Kind:1}, Number:0, "
                                   "Slot:SLOT{Number:3}, Module:module}");
}

TEST(DDCommand, XmlForms)
{
    const CDDCommand command = Command(ddcTSlot);
    // Transactions and response codes follow the address in the XML, and the index is not written
    // at all.
    const std::string tail = XmlOf(*command.getcTransactionSet()) + XmlOf(*command.getcResponseCodes()) + "</COMMAND>";
    // The operation and the connection name become attributes of COMMAND, and the address is its
    // first child.
    EXPECT_EQ(XmlOf(command), "<COMMAND OPERATION =\"READ\" CONNECTION_REF = \"link\">"
                                  "<SLOT><SLOT_NUMBER_INDEX SLOT_NUMBER = \"3\"/></SLOT>"
                                  + tail);
    EXPECT_EQ(XmlOf(Command(ddcTBlock)),
              "<COMMAND OPERATION =\"READ\" CONNECTION_REF = \"link\"><BLOCKINDEX BLOCK_NUMBER_INDEX = \"4\"/>" + tail);
    EXPECT_EQ(XmlOf(Command(ddcTNumber)),
              "<COMMAND OPERATION =\"READ\" CONNECTION_REF = \"link\"><INTNUMBER>12</INTNUMBER>" + tail);
    // Without an address kind no address element is written.
    EXPECT_EQ(XmlOf(Command(ddcTUnknown)), "<COMMAND OPERATION =\"READ\" CONNECTION_REF = \"link\">" + tail);

    // XML words for operations 0 to 3, the range OperationIsChecked accepts.
    const char* words[] = {"COMMAND", "DATA_EXCHANGE", "READ", "WRITE"};
    CDDCommand bare;
    bare.setConnection(nullptr);
    bare.setTransactionSet(nullptr);
    bare.setResponseCodes(nullptr);
    for (int operation = 0; operation < 4; ++operation) {
        bare.putOperation(static_cast<enumDDCommandOperationType>(operation));
        EXPECT_EQ(XmlOf(bare), std::string("<COMMAND OPERATION =\"") + words[operation] + "\"></COMMAND>");
    }
    // A null slot writes no element either.
    bare.setSlot(nullptr);
    EXPECT_EQ(XmlOf(bare), "<COMMAND OPERATION =\"WRITE\"></COMMAND>");

    // An operation out of range, taken from a stream, leaves the attribute out.
    CBytes bytes;
    // The stream carries operation 9, which putOperation would refuse. Read takes it as it stands;
    // XML then drops the OPERATION attribute, and writing gives back the same bytes.
    bytes.Int32(enumDDCommandSign).Int32(1).Frame(kCommandDefinition).Byte(0).Int32(9).Int32(0x1202).Int32(0x1054);
    bytes.Frame(CDDDefinition(11, "link", ddoKConnectionDef)).Int32(0x1014).Int32(-1).Text("");
    CDDCommand read;
    ReadFrom(bytes.text, read);
    EXPECT_EQ(static_cast<int>(read.getOperation()), 9);
    EXPECT_EQ(XmlOf(read), "<COMMAND CONNECTION_REF = \"link\"></COMMAND>");
    EXPECT_EQ(BinaryOf(read), bytes.text);
}

TEST(DDCommand, BinaryFormsOfEachAddress)
{
    // For each kind the expected bytes are Head, the kind, the kind's address if it has one, and
    // the module text.
    for (const auto kind : {ddcTUnknown, ddcTSlot, ddcTBlock, ddcTNumber}) {
        const CDDCommand command = Command(kind);
        CBytes expected = Head(command);
        expected.Int32(kind);
        if (kind == ddcTSlot)
            expected.Frame(CDDSlot(3));
        else if (kind == ddcTBlock)
            expected.Frame(Block(4));
        else if (kind == ddcTNumber)
            expected.Int32(12);
        expected.Text("module");
        EXPECT_EQ(BinaryOf(command), expected.text) << kind;

        // Reading over a command of another address kind proves Read replaces the address instead
        // of merging it. ddcTSlot is read over a block command; every other kind is read over a
        // slot command.
        CDDCommand read = Command(kind == ddcTSlot ? ddcTBlock : ddcTSlot);
        ReadFrom(expected.text, read);
        EXPECT_TRUE(read == command) << kind;
        EXPECT_EQ(read.getAddressKind(), kind);
        EXPECT_STREQ(read.getModule(), "module");
        EXPECT_EQ(BinaryOf(read), expected.text) << kind;
    }

    CDDCommand nulls;
    nulls.setTransactionSet(nullptr);
    nulls.setResponseCodes(nullptr);
    nulls.setConnection(nullptr);
    nulls.setIndex(nullptr);
    // setBlock(nullptr) selects the block kind with no block.
    nulls.setBlock(nullptr);
    CBytes expected;
    expected.Int32(enumDDCommandSign).Int32(1).Frame(*nulls.getcDefinition()).Byte(0).Int32(0);
    expected.Int32(0x1202).Int32(0x1054).Int32(0x1007).Int32(0x1014).Int32(1).Int32(0x1013).Text("");
    EXPECT_EQ(BinaryOf(nulls), expected.text);
    // Read over a number command, the number 12 stays, since a block address carries no number.
    CDDCommand read = Command(ddcTNumber);
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == nulls);
    EXPECT_EQ(read.getcBlock(), nullptr);
    EXPECT_EQ(read.getNumber(), 12) << "the number is read only for a number address";
}

TEST(DDCommand, BadStreamsChangeNothing)
{
    // A stream that is refused must leave read byte for byte equal to target.
    const CDDCommand target = Command(ddcTNumber);
    const std::string head = Head(Command(ddcTSlot)).text;
    const auto expectRefused = [&](const std::string& bytes) {
        CDDCommand read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target));
    };
    // A slot address and a block address each followed by a value their reader refuses.
    expectRefused(head + CBytes().Int32(ddcTSlot).Int32(0x1014).text);
    expectRefused(head + CBytes().Int32(ddcTBlock).Int32(0x1015).text);
    CBytes wrongSet;
    // The set's place holds a value that does not start a transaction set.
    wrongSet.Int32(enumDDCommandSign).Int32(1).Frame(kCommandDefinition).Byte(0).Int32(0).Int32(0x1054);
    expectRefused(wrongSet.text);

    // A block of undefined kind in the stream is refused by the block.
    CBytes undefinedBlock;
    undefinedBlock.text = head;
    // The block in this stream is of undefined kind, so the error comes from CDDBlock::Read and
    // not as a deserialize error.
    undefinedBlock.Int32(ddcTBlock).Int32(enumDDBlockSign).Int32(1).Int32(0x1007).Byte(0).Int32(-1);
    CDDCommand read(target);
    ExpectThrows([&] { ReadFrom(undefinedBlock.text, read); }, 0x80070008u, "void CDDBlock::Read(istream& stream)",
                 kWrongKindText);
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));

    // Cut-short streams of a block command and of a slot command are expected to throw when read
    // over commands of another address kind.
    ExpectEveryTruncationThrows(Command(ddcTBlock), target);
    ExpectEveryTruncationThrows(Command(ddcTSlot), Command(ddcTBlock));
}

TEST(DDCommand, CrossesApartmentsThroughTheObjectPointer)
{
    for (const auto kind : {ddcTUnknown, ddcTSlot, ddcTBlock, ddcTNumber}) {
        CDDCommand command = Command(kind);
        command.putAttributesAvailable(true);
        // After the trip through a CDDObjectPtr the result must again be a CDDCommand equal to the
        // original for each address kind.
        const CDDObjectPtr read = ThroughObjectPtr(command);
        ASSERT_NE(read.getcPtr(), nullptr);
        EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDCommand));
        EXPECT_TRUE(*read.getcPtr() == command) << kind;
    }
    // Cut-short streams of an object pointer holding a block command must throw as well.
    ExpectEveryTruncationThrows(CDDObjectPtr(Command(ddcTBlock).GetObjectCopy()), CDDObjectPtr());
}
