/*
 * Tests a connection object built on a connection definition and an optional list of app
 * instances. It covers the default state, the text, XML and binary forms, copying, equality,
 * ordering and casting, and reading back through an object pointer or from wrong and truncated
 * streams. The Connection helper makes a connection with a given definition ID and one
 * app-instance argument of value 2, so tests can tell instances apart by ID.
 */
#include "core/model/DDConnection.h"

#include "core/model/DDObjectPtr.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>

using namespace testing_elements;

namespace {

CDDConnection Connection(std::int32_t id)
{
    CDDConnection connection(CDDDefinition(id, "link", ddoKConnectionDef));
    CDDArgument argument;
    argument.putValue(CDDCommonVariant(2));
    connection.getAppInstances()->Add(argument);
    return connection;
}

} // namespace

TEST(DDConnection, FormsOfAnEmptyConnection)
{
    CDDConnection connection;
    ASSERT_NE(connection.getcAppInstances(), nullptr);
    EXPECT_EQ(connection.getcDefinition()->getKind(), ddoKConnectionDef);
    EXPECT_EQ(connection.getTopObjectType(), ddoKConnectionDef);
    EXPECT_EQ(connection.getClassType(), enumDDConnectionSign);
    EXPECT_EQ(XmlOf(connection), "<CONNECTION></CONNECTION>");
    EXPECT_STREQ(connection.ToString(0), "CONNECTION{Definition:}");
    EXPECT_STREQ(connection.ToString(-1), "");
    EXPECT_STREQ(connection.ToString(1), "CONNECTION{Definition:DEFINITION{Name:unknown}}");
    EXPECT_STREQ(connection.ToString(2), "CONNECTION{Definition:DEFINITION{Name:unknown, Kind:11}, "
                                         "AppInstance:LIST{Count:0}}");

    // With the app-instance list removed, the stream is the signature, a 1, the definition frame,
    // a 0 byte and a fixed number, and the XML and text forms simply leave the list out.
    connection.setAppInstances(nullptr);
    CBytes expected;
    expected.Int32(enumDDConnectionSign).Int32(1).Frame(*connection.getcDefinition()).Byte(0).Int32(4361);
    EXPECT_EQ(BinaryOf(connection), expected.text);
    EXPECT_EQ(XmlOf(connection), "<CONNECTION></CONNECTION>");
    EXPECT_STREQ(connection.ToString(2), "CONNECTION{Definition:DEFINITION{Name:unknown, Kind:11}}");
    CDDConnection read = Connection(1);
    // Reading into a connection that had a list leaves it with none, as in the stream.
    ReadFrom(expected.text, read);
    EXPECT_EQ(read.getcAppInstances(), nullptr);
    EXPECT_TRUE(read == connection);
    ExpectThrows([] { CDDConnection().FromString(""); }, 0x80004001u, "CDDConnection.FromString",
                 "Method not yet implemented!");
}

TEST(DDConnection, CopiesEqualityAndOrder)
{
    const CDDConnection connection = Connection(5);
    EXPECT_EQ(XmlOf(connection), "<CONNECTION>" + XmlOf(*connection.getcAppInstances()) + "</CONNECTION>");
    const CDDConnection copy(connection);
    EXPECT_TRUE(copy == connection);
    CDDConnection target;
    target = connection;
    EXPECT_TRUE(target == connection);
    CDDConnection bare;
    bare.setAppInstances(nullptr);
    // Assigning from a connection without a list removes the target's list, and equality then
    // fails in both directions.
    target = bare;
    EXPECT_EQ(target.getcAppInstances(), nullptr);
    EXPECT_FALSE(target == connection);
    EXPECT_FALSE(connection == target);
    CDDConnection changed = Connection(5);
    changed.getAppInstances()->getItem(0)->putValue(CDDCommonVariant(3));
    EXPECT_FALSE(changed == connection);
    // The two connections differ only in definition ID, and 4 sorts before 5.
    EXPECT_TRUE(Connection(4) < connection);
    EXPECT_FALSE(connection < Connection(4));
    EXPECT_TRUE(connection.CompareTo(Connection(5)));
    CDDConnection cast = Connection(5);
    // CastToConnection returns the object itself only while its definition is of connection kind.
    // After the block definition is put it returns null, and CompareTo with it fails.
    EXPECT_EQ(cast.CastToConnection(), &cast);
    cast.putDefinition(CDDDefinition(5, "link", ddoKBlockDef));
    EXPECT_EQ(cast.CastToConnection(), nullptr);
    EXPECT_FALSE(connection.CompareTo(cast));
}

TEST(DDConnection, RoundTripsAndBadStreams)
{
    const CDDObjectPtr read = ThroughObjectPtr(Connection(5));
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDConnection));
    EXPECT_TRUE(*read.getcPtr() == Connection(5));

    CBytes wrong;
    // This has the same layout as a bare connection except for the last number. The read refuses
    // it, and the target keeps its old content.
    wrong.Int32(enumDDConnectionSign).Int32(1).Frame(CDDDefinition(5, "link", ddoKConnectionDef)).Byte(0).Int32(4353);
    CDDConnection target = Connection(9);
    ExpectThrows<ESerializeException>([&] { ReadFrom(wrong.text, target); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_TRUE(target == Connection(9));
    ExpectEveryTruncationThrows(Connection(5), Connection(9));
}
