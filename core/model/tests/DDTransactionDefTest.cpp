/*
 * Tests CDDTransactionDef, a CDDCommand that adds a transaction number, a communication result, a
 * command response code, device and communication statuses, and a set of response-code objects. It
 * also tests the set that keys these definitions and the lighter CDDTransactionRef. Helpers build
 * a numbered command and an executed transaction from it. The tests show that casting and
 * CompareTo depend on the definition's kind, and that copies keep the class and every outcome
 * field while moves hand the members over. The binary form leaves out the communication result and
 * the response-code objects, and failed reads leave targets unchanged.
 */
#include "core/model/DDTransactionDef.h"

#include "core/model/DDObjectPtr.h"
#include "core/model/DDObjectSet.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDTransactionDefSet.h"
#include "core/model/DDTransactionRef.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

using namespace testing_elements;

namespace {

// These two definitions share id and name and differ only in kind, and that kind is what decides
// casts and CompareTo below.
const CDDDefinition kCommandDefinition(50, "readTemp", ddoKCommandDef);
const CDDDefinition kTransactionDefinition(50, "readTemp", ddoKTransactionDefDef);

// Builds a write command with the given number, one transaction numbered 0 and module "m". It
// serves as the command part of every transaction definition here.
CDDCommand NumberedCommand(std::int32_t number)
{
    CDDCommand command(kCommandDefinition);
    command.putNumber(number);
    command.putOperation(ddcoTWrite);
    command.getTransactionSet()->Add(CDDTransaction(0));
    command.setModule("m");
    return command;
}

// Builds an object set holding a single response-codes object owned by a CDDObjectPtr.
CDDObjectSet ResponseCodesObjects()
{
    CDDObjectSet objects;
    objects.Add(CDDObjectPtr(std::make_unique<CDDResponseCodes>(CDDDefinition(80, "codes", ddoKResponseCodesDef))));
    return objects;
}

// An executed transaction of a command of number 12, its definition of
// transaction-definition kind.
CDDTransactionDef Executed(std::int32_t transNumber)
{
    // Starts from command 12, then swaps in the transaction-kind definition. Each setter gives a
    // non-default value so that copies, reads and comparisons can tell every field apart.
    CDDTransactionDef transaction(NumberedCommand(12), transNumber);
    transaction.putDefinition(kTransactionDefinition);
    transaction.putCommunicationResult(BI_COMM_ERR);
    transaction.putCommandResponseCode(3);
    transaction.putDeviceStatus(-4);
    transaction.putCommunicationStatus(0x40);
    return transaction;
}

} // namespace

TEST(DDTransactionDef, Constructors)
{
    // The default has trans number -1, BI_SUCCESS, zero statuses, and an empty but present
    // response-code set. Its definition is of command kind and its command number is -1.
    const CDDTransactionDef plain;
    EXPECT_EQ(plain.getTransNumber(), -1);
    EXPECT_EQ(plain.getCommunicationResult(), BI_SUCCESS);
    EXPECT_EQ(plain.getCommandResponseCode(), 0);
    EXPECT_EQ(plain.getDeviceStatus(), 0);
    EXPECT_EQ(plain.getCommunicationStatus(), 0);
    ASSERT_NE(plain.getcResponseCodesObjects(), nullptr);
    EXPECT_EQ(plain.getcResponseCodesObjects()->getCount(), 0);
    EXPECT_EQ(plain.getcDefinition()->getKind(), ddoKCommandDef);
    EXPECT_EQ(plain.getNumber(), -1);
    EXPECT_EQ(plain.getTopObjectType(), ddoKCommandDef);
    EXPECT_EQ(plain.getClassType(), enumDDTransactionDefSign);
    EXPECT_EQ(CDDTransactionDef(4).getTransNumber(), 4);

    // Built from a command, the command part compares equal to that command and keeps its
    // definition id 50 and number 12.
    const CDDTransactionDef built(NumberedCommand(12), 2);
    EXPECT_EQ(built.getTransNumber(), 2);
    EXPECT_TRUE(static_cast<const CDDCommand&>(built) == NumberedCommand(12));
    EXPECT_EQ(built.getcDefinition()->getID(), 50);
    EXPECT_EQ(built.getNumber(), 12);
    ExpectThrows([] { CDDTransactionDef().FromString(""); }, 0x80004001u, "CDDTransactionDef.FromString",
                 "Method not yet implemented!");
}

TEST(DDTransactionDef, CastAndComparedByTheDefinitionKind)
{
    // Under the command-kind definition, the object casts as a command but not as a transaction
    // definition. Its own CompareTo fails, while the CDDCommand version succeeds.
    CDDTransactionDef transaction(NumberedCommand(12), 1);
    EXPECT_EQ(transaction.CastToCommand(), &transaction);
    EXPECT_EQ(transaction.CastToTransactionDef(), nullptr);
    const CDDTransactionDef same(NumberedCommand(12), 1);
    EXPECT_TRUE(transaction == same);
    EXPECT_FALSE(transaction.CompareTo(same)) << "kind 1 is a command's kind";
    EXPECT_TRUE(transaction.CDDCommand::CompareTo(same));

    // Swapping in the transaction-kind definition reverses both casts.
    transaction.putDefinition(kTransactionDefinition);
    EXPECT_EQ(transaction.CastToTransactionDef(), &transaction);
    EXPECT_EQ(transaction.CastToCommand(), nullptr);
    CDDTransactionDef other(same);
    other.putDefinition(kTransactionDefinition);
    EXPECT_TRUE(transaction.CompareTo(other));
    // The two definitions still compare equal when one is seen only through a CDDObject reference.
    EXPECT_TRUE(static_cast<const CDDObject&>(transaction) == other);
    CDDCommand command = NumberedCommand(12);
    command.putDefinition(kTransactionDefinition);
    EXPECT_FALSE(transaction.CompareTo(command)) << "a command is no transaction definition";
}

TEST(DDTransactionDef, CopiesKeepTheClassAndTheOutcome)
{
    CDDTransactionDef source = Executed(2);
    source.putResponseCodesObjects(ResponseCodesObjects());

    // GetObjectCopy returns a CDDObject whose dynamic class is CDDTransactionDef. It carries every
    // outcome field and the one response-code object.
    const std::unique_ptr<CDDObject> copied = source.GetObjectCopy();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(DynamicType(*copied), typeid(CDDTransactionDef));
    const auto& copy = static_cast<const CDDTransactionDef&>(*copied);
    EXPECT_EQ(copy.getTransNumber(), 2);
    EXPECT_EQ(copy.getCommunicationResult(), BI_COMM_ERR);
    EXPECT_EQ(copy.getCommandResponseCode(), 3);
    EXPECT_EQ(copy.getDeviceStatus(), -4);
    EXPECT_EQ(copy.getCommunicationStatus(), 0x40);
    EXPECT_EQ(copy.getcResponseCodesObjects()->getCount(), 1);
    EXPECT_TRUE(static_cast<const CDDCommand&>(copy) == static_cast<const CDDCommand&>(source));

    // Copying the CDDObjectPtr keeps the dynamic class and the trans number.
    const CDDObjectPtr pointer(source.GetObjectCopy());
    const CDDObjectPtr pointerCopy(pointer);
    EXPECT_EQ(DynamicType(*pointerCopy.getcPtr()), typeid(CDDTransactionDef));
    EXPECT_EQ(static_cast<const CDDTransactionDef*>(pointerCopy.getcPtr())->getTransNumber(), 2);

    // The response-code objects are copies, so a copy holding some is not
    // equal to its source; without them it is.
    EXPECT_FALSE(copy == source);
    const CDDTransactionDef plainCopy(Executed(2));
    EXPECT_TRUE(plainCopy == Executed(2));
    // Equality also holds when the copy is reached through the CDDObject returned by
    // GetObjectCopy.
    EXPECT_TRUE(*Executed(2).GetObjectCopy() == Executed(2));

    // Assignment replaces the trans number, the outcome fields, the response-code objects and the
    // command part, including its number and module.
    CDDTransactionDef target(7);
    target = source;
    EXPECT_EQ(target.getTransNumber(), 2);
    EXPECT_EQ(target.getCommunicationResult(), BI_COMM_ERR);
    EXPECT_EQ(target.getDeviceStatus(), -4);
    EXPECT_EQ(target.getcResponseCodesObjects()->getCount(), 1);
    EXPECT_EQ(target.getNumber(), 12);
    EXPECT_STREQ(target.getModule(), "m");
    CDDTransactionDef without = Executed(2);
    // A null response-code set is assigned as null, not kept from the target, and the two then
    // compare equal.
    without.setVariableResponseCodes(nullptr);
    target = without;
    EXPECT_EQ(target.getcResponseCodesObjects(), nullptr);
    EXPECT_TRUE(target == without);
}

// A move hands the very members over: a transaction set handed out stays
// where it is, and the moved-from one takes a whole transaction back.
TEST(DDTransactionDef, MovesHandTheMembersOverWithoutCopies)
{
    CDDTransactionDef source = Executed(2);
    source.putResponseCodesObjects(ResponseCodesObjects());
    const CDDTransactionSet* transactions = source.getTransactionSet();
    const CDDObjectSet* objects = source.getcResponseCodesObjects();

    // The pointers are compared by address, so the test proves the moved-to object holds the very
    // same transaction set and response-code objects.
    CDDTransactionDef moved(std::move(source));
    EXPECT_EQ(moved.getTransactionSet(), transactions) << "moved: the set";
    EXPECT_EQ(moved.getcResponseCodesObjects(), objects) << "moved: the response-code objects";
    EXPECT_EQ(moved.getTransNumber(), 2) << "moved: the number";
    EXPECT_EQ(moved.getCommunicationResult(), BI_COMM_ERR) << "moved: the result";
    EXPECT_EQ(moved.getNumber(), 12) << "moved: the command part";

    source = std::move(moved);
    EXPECT_EQ(source.getTransactionSet(), transactions) << "moved back: the set";
    EXPECT_EQ(source.getcDefinition()->getKind(), ddoKTransactionDefDef) << "moved back: the definition";
    EXPECT_EQ(source.getDeviceStatus(), -4) << "moved back: the status";
    // Copy-assigning into the moved-from object gives it a new transaction set at another address.
    moved = source;
    EXPECT_EQ(moved.getNumber(), 12) << "a moved-from definition takes a copy";
    EXPECT_NE(moved.getTransactionSet(), transactions) << "a copy of its own";
}

TEST(DDTransactionDef, EqualityAndOrder)
{
    const CDDTransactionDef transaction = Executed(2);
    // differs checks both operand orders, so equality must fail whichever side holds the changed
    // field.
    const auto differs = [&](auto change) {
        CDDTransactionDef changed = Executed(2);
        change(changed);
        return !(changed == transaction) && !(transaction == changed);
    };
    EXPECT_TRUE(differs([](CDDTransactionDef& t) { t.putCommunicationResult(BI_SUCCESS); }));
    EXPECT_TRUE(differs([](CDDTransactionDef& t) { t.putCommandResponseCode(0); }));
    EXPECT_TRUE(differs([](CDDTransactionDef& t) { t.putDeviceStatus(0); }));
    EXPECT_TRUE(differs([](CDDTransactionDef& t) { t.putCommunicationStatus(0); }));
    EXPECT_TRUE(differs([](CDDTransactionDef& t) { t.setVariableResponseCodes(nullptr); }));
    EXPECT_TRUE(differs([](CDDTransactionDef& t) { t.putNumber(13); }));
    EXPECT_TRUE(differs([](CDDTransactionDef& t) { t.putOperation(ddcoTRead); }));
    // Executed(2) and Executed(3) differ only in trans number: they are unequal, and that number
    // orders them, 2 before 3.
    EXPECT_FALSE(Executed(3) == transaction);
    EXPECT_TRUE(transaction < Executed(3));
    EXPECT_FALSE(Executed(3) < transaction);
}

TEST(DDTransactionDef, TextAndXmlForms)
{
    const CDDTransactionDef fresh(5);
    EXPECT_STREQ(fresh.ToString(0), "");
    // At level 1 the command part is left out, and the response code, device status and
    // communication status follow the number, each under its own label.
    EXPECT_STREQ(fresh.ToString(1),
                 "TRANSACTIONDEF{Number:5RESPONSECODE{Number:0DEVICESTATUS{Number:0COMMUNICATIONSTATUS{Number:0}");
    const CDDTransactionDef transaction = Executed(2);
    EXPECT_STREQ(transaction.ToString(2),
                 "TRANSACTIONDEF{Number:2, Command:COMMAND{Definition:DEFINITION{Name:readTemp}}"
                 "RESPONSECODE{Number:3DEVICESTATUS{Number:-4COMMUNICATIONSTATUS{Number:64}");
    // At level 4 the command part is the command's own text at level 3, one level less than the
    // transaction definition's.
    EXPECT_EQ(std::string(transaction.ToString(4)),
              std::string("TRANSACTIONDEF{Number:2, Command:") + transaction.CDDCommand::ToString(3).ptr()
                  + "RESPONSECODE{Number:3DEVICESTATUS{Number:-4COMMUNICATIONSTATUS{Number:64}");
    // The XML carries only the trans number and the definition's name as COMMAND_REF; result and
    // statuses are not written.
    EXPECT_EQ(XmlOf(transaction), "<TRANSACTION_DEF INTNUMBER=\"2\"><COMMAND_REF>readTemp</COMMAND_REF>"
                                  "</TRANSACTION_DEF>");
    CDDTransactionDef bare(1);
    // With no definition, COMMAND_REF is written empty.
    bare.setDefinition(nullptr);
    EXPECT_EQ(XmlOf(bare), "<TRANSACTION_DEF INTNUMBER=\"1\"><COMMAND_REF></COMMAND_REF></TRANSACTION_DEF>");
}

TEST(DDTransactionDef, BinaryFormCarriesTheStatusesButNotTheResult)
{
    CDDTransactionDef written = Executed(2);
    written.putResponseCodesObjects(ResponseCodesObjects());
    const CDDCommand& command = written;
    CBytes commandBytes;
    {
        // Copying into a plain CDDCommand gives the bytes the command part writes on its own.
        CDDCommand alone(command);
        commandBytes.Frame(alone);
    }
    // The command's own frame: signature, version, head; its fields follow.
    const std::string head = CBytes().Int32(enumDDCommandSign).Int32(1).Frame(kTransactionDefinition).Byte(0).text;
    ASSERT_EQ(commandBytes.text.substr(0, head.size()), head);
    // The transaction definition writes its own signature and the command's head. It then writes
    // the trans number, the response code and both statuses, followed by the command's fields
    // after its head.
    CBytes expected;
    expected.Int32(enumDDTransactionDefSign).Int32(1).Frame(kTransactionDefinition).Byte(0);
    expected.Int32(2).Int32(3).Int32(-4).Int32(0x40);
    expected.text += commandBytes.text.substr(head.size());
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDTransactionDef read(9);
    // BI_RETRY is set before reading so the test can show that the read leaves the result
    // untouched.
    read.putCommunicationResult(BI_RETRY);
    ReadFrom(expected.text, read);
    EXPECT_EQ(read.getTransNumber(), 2);
    EXPECT_EQ(read.getCommandResponseCode(), 3);
    EXPECT_EQ(read.getDeviceStatus(), -4);
    EXPECT_EQ(read.getCommunicationStatus(), 0x40);
    EXPECT_EQ(read.getCommunicationResult(), BI_RETRY) << "the result is not written";
    EXPECT_EQ(read.getcResponseCodesObjects()->getCount(), 0) << "nor are the response-code objects";
    EXPECT_TRUE(static_cast<const CDDCommand&>(read) == command);

    CDDObjectPtr pointer = ThroughObjectPtr(Executed(6));
    ASSERT_NE(pointer.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*pointer.getcPtr()), typeid(CDDTransactionDef));
    auto& back = static_cast<CDDTransactionDef&>(*pointer.getPtr());
    // After the round trip through an object pointer the result is the default BI_SUCCESS. Setting
    // BI_COMM_ERR again makes it equal to Executed(6), so no other field was lost.
    EXPECT_EQ(back.getCommunicationResult(), BI_SUCCESS);
    back.putCommunicationResult(BI_COMM_ERR);
    EXPECT_TRUE(back == Executed(6));
}

TEST(DDTransactionDef, BadStreamsChangeNothing)
{
    const CDDTransactionDef target = Executed(1);
    CBytes wrong;
    wrong.Int32(enumDDTransactionDefSign).Int32(1).Frame(kTransactionDefinition).Byte(0);
    // A valid head and statuses followed by 0 and 0x1054 must fail with Deserialize_Object, and
    // the target must stay equal to its source.
    wrong.Int32(2).Int32(3).Int32(-4).Int32(0x40).Int32(0).Int32(0x1054);
    CDDTransactionDef read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(read == target);
    ExpectEveryTruncationThrows(Executed(4), target);
    // Truncations are also tried on the object-pointer form, with an empty pointer as the target.
    ExpectEveryTruncationThrows(CDDObjectPtr(Executed(4).GetObjectCopy()), CDDObjectPtr());
}

TEST(DDTransactionDefSet, KeyedByDefinitionIdAndCommandNumber)
{
    // The key is the definition id and the command number joined by an underscore. A default gives
    // "-1_-1", and a missing definition yields 0 for the id.
    EXPECT_STREQ(CDDTransactionDef_makeKey::make_key(Executed(2)), "50_12");
    EXPECT_STREQ(CDDTransactionDef_makeKey()(CDDTransactionDef()), "-1_-1");
    CDDTransactionDef bare;
    bare.setDefinition(nullptr);
    EXPECT_STREQ(CDDTransactionDef_makeKey::make_key(bare), "0_-1");

    CDDTransactionDefSet set;
    set.Add(Executed(2));
    // The trans number is not in the key, so Executed(3) collides with Executed(2). Add throws,
    // while Insert replaces the stored item, leaving one item with trans number 3.
    ExpectThrows([&] { set.Add(Executed(3)); }, 0x80070057u, "DDCommonSet.Add", "Set Required unique key value!");
    set.Insert(Executed(3));
    EXPECT_EQ(set.getCount(), 1);
    EXPECT_EQ(set.getcItem("50_12")->getTransNumber(), 3);
    CDDTransactionDef otherCommand = Executed(1);
    otherCommand.putNumber(13);
    set.Add(otherCommand);
    EXPECT_EQ(CDDTransactionDefSet::ClassType, enumDDTransactionDefSetSign);
    EXPECT_STREQ(set.ToString(1), "SET{Count:2}");
    const std::string first = XmlOf(Executed(3));
    const std::string second = XmlOf(otherCommand);
    const std::string xml = XmlOf(set);
    // The test accepts the two elements in either order.
    EXPECT_TRUE(xml == "<TRANSACTIONDEFS>" + first + second + "</TRANSACTIONDEFS>"
                || xml == "<TRANSACTIONDEFS>" + second + first + "</TRANSACTIONDEFS>")
        << xml;

    CDDTransactionDefSet read;
    ReadFrom(BinaryOf(set), read);
    EXPECT_EQ(BinaryOf(read), BinaryOf(set));
    EXPECT_FALSE(read == set) << "the communication results are not carried";
    ASSERT_NE(read.getcItem("50_13"), nullptr);
    // Items read back keep the dynamic class CDDTransactionDef.
    EXPECT_EQ(DynamicType(*read.getcItem("50_13")), typeid(CDDTransactionDef));
}

TEST(DDTransactionRef, Forms)
{
    // A default ref has number -1 and a present default definition. Its ClassType is the
    // transaction definition's signature.
    const CDDTransactionRef fresh;
    EXPECT_EQ(fresh.getNumber(), -1);
    ASSERT_NE(fresh.getcCommandDef(), nullptr);
    EXPECT_TRUE(*fresh.getcCommandDef() == CDDDefinition());
    EXPECT_EQ(CDDTransactionRef::ClassType, enumDDTransactionDefSign);

    const CDDTransactionRef ref(3, kCommandDefinition);
    EXPECT_STREQ(ref.ToString(0), "");
    EXPECT_STREQ(ref.ToString(1), "TRANSACTIONDEF{Number:3}");
    EXPECT_STREQ(ref.ToString(2), "TRANSACTIONDEF{Number:3, Command:DEFINITION{Name:readTemp}}");
    EXPECT_EQ(XmlOf(ref), "<TRANSACTION_DEF INTNUMBER=\"3\"><COMMAND_DEF>readTemp</COMMAND_DEF></TRANSACTION_DEF>");
    CBytes expected;
    // Binary form: signature, version 1, the number, then the command definition in its own frame.
    expected.Int32(enumDDTransactionDefSign).Int32(1).Int32(3).Frame(kCommandDefinition);
    EXPECT_EQ(BinaryOf(ref), expected.text);

    CDDTransactionRef read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == ref);
    CBytes nullDefinition;
    // Reading this stream leaves the definition null. ToString then leaves it out, and the XML
    // writes an empty COMMAND_DEF.
    nullDefinition.Int32(enumDDTransactionDefSign).Int32(1).Int32(4).Int32(0x1007);
    ReadFrom(nullDefinition.text, read);
    EXPECT_EQ(read.getcCommandDef(), nullptr);
    EXPECT_STREQ(read.ToString(2), "TRANSACTIONDEF{Number:4}");
    EXPECT_EQ(XmlOf(read), "<TRANSACTION_DEF INTNUMBER=\"4\"><COMMAND_DEF></COMMAND_DEF></TRANSACTION_DEF>");
    ExpectThrows([] { CDDTransactionRef().FromString(""); }, 0x80004001u, "CDDTransactionRef.FromString",
                 "Method not yet implemented!");
}

TEST(DDTransactionRef, CopiesEqualityAndBadStreams)
{
    const CDDTransactionRef ref(3, kCommandDefinition);
    CDDTransactionRef copy(ref);
    EXPECT_TRUE(copy == ref);
    CDDTransactionRef target;
    target = ref;
    EXPECT_TRUE(target == ref);
    EXPECT_FALSE(CDDTransactionRef(4, kCommandDefinition) == ref);
    EXPECT_FALSE(CDDTransactionRef(3, CDDDefinition(51, "other", ddoKCommandDef)) == ref);
    // Refs order by number first, so 3 comes before 4 even with a default definition on the right.
    EXPECT_TRUE(ref < CDDTransactionRef(4, CDDDefinition()));
    EXPECT_FALSE(ref < ref);

    CBytes wrong;
    // 0x1000 where the definition should start is rejected, and the target stays equal to the ref
    // assigned before.
    wrong.Int32(enumDDTransactionDefSign).Int32(1).Int32(4).Int32(0x1000);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, target); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(target == ref);
    ExpectEveryTruncationThrows(ref, CDDTransactionRef());
}
