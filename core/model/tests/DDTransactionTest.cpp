/*
 * Tests CDDTransaction and CDDTransactionSet. A transaction has a number, request and reply
 * data-item lists and a response-code specifier, and the set keys transactions by number. The
 * Transaction helper puts the transaction's own number as a constant in the request and constants
 * 2 and 3 in the reply. The tests cover defaults, and the text, XML and binary forms when parts
 * are removed or null. They also cover assignment that reuses the target's lists, equality and
 * order by number, and failed reads. The set must keep its items in ascending number order in
 * every form.
 */
#include "core/model/DDTransaction.h"

#include "core/model/DDTransactionSet.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace testing_elements;

namespace {

// Builds a data item holding the given int as its constant value.
CDDDataItem Constant(int value)
{
    CDDDataItem item;
    item.putConstantValue(CDDCommonVariant(value));
    return item;
}

// Because the request holds the number as a constant, transactions with different numbers also
// differ in their request; the response codes are set to the embedded kind.
CDDTransaction Transaction(std::int32_t number)
{
    CDDTransaction transaction(number);
    transaction.getRequest()->Add(Constant(number));
    transaction.getReply()->Add(Constant(2));
    transaction.getReply()->Add(Constant(3));
    transaction.getResponseCodes()->putKind(ddrcsTEmbedded);
    return transaction;
}

} // namespace

TEST(DDTransaction, NewTransaction)
{
    // A default transaction has number -1, and its request, reply and response codes are all
    // present.
    const CDDTransaction transaction;
    EXPECT_EQ(transaction.getTNo(), -1);
    EXPECT_EQ(CDDTransaction(4).getTNo(), 4);
    ASSERT_NE(transaction.getcRequest(), nullptr);
    ASSERT_NE(transaction.getcReply(), nullptr);
    ASSERT_NE(transaction.getcResponseCodes(), nullptr);
    EXPECT_STREQ(transaction.ToString(0), "");
    EXPECT_STREQ(transaction.ToString(1), "TRANSACTION{TNo:-1}");
    EXPECT_STREQ(transaction.ToString(2), "TRANSACTION{TNo:-1, Request:LIST{Count:0}, Reply:LIST{Count:0}, "
                                          "ResponseCodes:RESPONSE_CODE_SPECIFIER{Kind:-1}}");
    EXPECT_EQ(XmlOf(transaction), "<TRANSACTION INTNUMBER = \"-1\"><REQUEST></REQUEST><REPLY></REPLY>"
                                      + XmlOf(CDDResponseCodeSpecifier()) + "</TRANSACTION>");
    EXPECT_EQ(CDDTransaction::ClassType, enumDDTransactionSign);
    ExpectThrows([] { CDDTransaction().FromString(""); }, 0x80004001u, "CDDTransaction.FromString",
                 "Method not yet implemented!");
}

TEST(DDTransaction, FormsWithItems)
{
    CDDTransaction transaction = Transaction(1);
    // Removing the only request item still leaves an empty REQUEST element.
    transaction.getRequest()->Remove(0);
    EXPECT_EQ(XmlOf(transaction), "<TRANSACTION INTNUMBER = \"1\"><REQUEST></REQUEST><REPLY>"
                                      + XmlOf(*transaction.getcReply()) + "</REPLY>"
                                      + XmlOf(*transaction.getcResponseCodes()) + "</TRANSACTION>");
    // With null parts, the XML still writes an empty REQUEST element but drops the response codes,
    // and ToString leaves both out.
    transaction.setRequest(nullptr);
    transaction.setResponseCodes(nullptr);
    EXPECT_EQ(XmlOf(transaction), "<TRANSACTION INTNUMBER = \"1\"><REQUEST></REQUEST><REPLY>"
                                      + XmlOf(*transaction.getcReply()) + "</REPLY></TRANSACTION>");
    EXPECT_STREQ(transaction.ToString(2), "TRANSACTION{TNo:1, Reply:LIST{Count:2}}");
    EXPECT_STREQ(transaction.ToString(3), "TRANSACTION{TNo:1, Reply:LIST{Count:2, Items:vector{"
                                              + Constant(2).ToString(1) + ", " + Constant(3).ToString(1) + "}}}");

    CBytes expected;
    // Stream: signature, version 1, number 1, then 0x1103 in the request's place, the reply frame,
    // and 0x1054 in the response codes' place. Reading it into Transaction(9) leaves the request
    // null.
    expected.Int32(enumDDTransactionSign).Int32(1).Int32(1).Int32(0x1103).Frame(*transaction.getcReply()).Int32(
        0x1054);
    EXPECT_EQ(BinaryOf(transaction), expected.text);
    CDDTransaction read = Transaction(9);
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == transaction);
    EXPECT_EQ(read.getcRequest(), nullptr);
    EXPECT_EQ(read.getTNo(), 1);
}

TEST(DDTransaction, CopiesEqualityAndOrder)
{
    const CDDTransaction transaction = Transaction(2);
    const CDDTransaction copy(transaction);
    EXPECT_TRUE(copy == transaction);
    // The copy owns its own request list, at another address.
    EXPECT_NE(copy.getcRequest(), transaction.getcRequest());
    CDDTransaction target;
    const CDDDataItemList* held = target.getcReply();
    target = transaction;
    EXPECT_TRUE(target == transaction);
    // Assigning a transaction whose reply is null leaves the target's reply null, and the two then
    // differ from the full transaction.
    EXPECT_EQ(target.getcReply(), held) << "assigned into the present list";
    CDDTransaction bare(2);
    bare.setReply(nullptr);
    target = bare;
    EXPECT_EQ(target.getcReply(), nullptr);
    EXPECT_FALSE(target == transaction);

    EXPECT_FALSE(Transaction(3) == transaction);
    CDDTransaction otherReply = Transaction(2);
    otherReply.getReply()->Remove(1);
    EXPECT_FALSE(otherReply == transaction);
    CDDTransaction otherCodes = Transaction(2);
    otherCodes.getResponseCodes()->putKind(ddrcsTReference);
    EXPECT_FALSE(otherCodes == transaction);
    // Transactions order by number, so 1 comes before 2 and -5 does not follow 2.
    EXPECT_TRUE(Transaction(1) < transaction);
    EXPECT_FALSE(transaction < Transaction(-5));
}

TEST(DDTransaction, BadStreamsChangeNothing)
{
    const CDDTransaction target = Transaction(5);
    CBytes wrong;
    // The reply frame is missing between 0x1103 and 0x1054. The read must fail with
    // Deserialize_Object and leave the target equal to Transaction(5).
    wrong.Int32(enumDDTransactionSign).Int32(1).Int32(1).Int32(0x1103).Int32(0x1054);
    CDDTransaction read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(read == target);
    ExpectEveryTruncationThrows(Transaction(1), target);
}

TEST(DDTransactionSet, KeyedByNumberInAscendingOrder)
{
    CDDTransactionSet set;
    set.Add(Transaction(7));
    set.Add(Transaction(-2));
    EXPECT_EQ(CDDTransactionSet::ClassType, enumDDTransactionSetSign);
    ExpectThrows([&] { set.Add(Transaction(7)); }, 0x80070057u, "DDCommonSet.Add", "Set Required unique key value!");
    ASSERT_NE(set.getcItem(-2), nullptr);
    // The set keeps ascending order by number, so -2 comes before 7 in the XML, the text and the
    // binary form.
    EXPECT_EQ(XmlOf(set), "<TRANSACTIONS>" + XmlOf(Transaction(-2)) + XmlOf(Transaction(7)) + "</TRANSACTIONS>");
    EXPECT_STREQ(set.ToString(2), "SET{Count:2, Items:map{TRANSACTION{TNo:-2}, TRANSACTION{TNo:7}}}");
    CBytes expected;
    // After signature and version, the set writes its count and then each key followed by that
    // item's frame.
    expected.Int32(enumDDTransactionSetSign).Int32(1).Int32(2).Int32(-2).Frame(Transaction(-2)).Int32(7).Frame(
        Transaction(7));
    EXPECT_EQ(BinaryOf(set), expected.text);
    CDDTransactionSet read;
    // The target starts with another item, and reading must leave it equal to the written set.
    read.Add(Transaction(1));
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == set);
}
