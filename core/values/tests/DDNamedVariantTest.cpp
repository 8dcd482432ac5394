/*
 * Tests the named variant, a typed value that carries a name. It covers construction from each
 * supported C++ type, copying, ToString, equality of value and name, and use with the typed
 * value's operators. It also checks persistence, where the binary form is the typed value's alone,
 * so reading keeps the object's existing name, while a short or foreign frame leaves name and
 * value unchanged. Serialized and ReadInto go through CDDPersistent's Serialize and ReadExpected,
 * and the fixture resets the string class's shared case-sensitivity setting after each test.
 */
#include "core/values/DDNamedVariant.h"

#include "core/values/BinaryIO.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/SerializeException.h"
#include "core/values/VariantException.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string ShowNamed(const CDDCommonVariant& value)
{
    // The qualified call skips the named variant's own ToString, which wraps the text as
    // NamedVariant{...}. It gives the kind number and the value text instead, e.g. "3:5".
    return std::to_string(value.getVariantType()) + ":" + static_cast<const char*>(value.CDDCommonVariant::ToString(1));
}

std::string Serialized(const CDDPersistent& object)
{
    std::ostringstream out;
    object.Serialize(out);
    return out.str();
}

void ReadInto(CDDPersistent& object, const std::string& bytes)
{
    std::istringstream in(bytes);
    CDDPersistent::ReadExpected(in, object, "Deserialize", "Deserialize_Object");
}

// Restores the string class's case-sensitive comparison a test changes.
class DDNamedVariant : public ::testing::Test {
protected:
    // TearDown runs even when an expectation fails between the two SetCaseSensitivity calls, so a
    // later test never starts with case-insensitive names.
    void TearDown() override { CStrPP::SetCaseSensitivity(1); }
};

} // namespace

TEST_F(DDNamedVariant, DefaultIsANullNamedUnknown)
{
    CDDNamedVariant value;
    EXPECT_STREQ(value.getName(), "unknown");
    EXPECT_EQ(value.getVariantType(), vtNull);
    EXPECT_EQ(value.getClassType(), enumDDNamedVariantSign);
    EXPECT_EQ(value.getClassVersion(), 1);
    value.putName("other");
    EXPECT_STREQ(value.getcName(), "unknown") << "only an empty name is replaced";
}

TEST_F(DDNamedVariant, PutNameNamesOnlyAnUnnamedValue)
{
    // An empty name counts as unnamed: the first putName fills it, later calls are ignored, and
    // the value 3 is untouched.
    CDDNamedVariant value("", 3);
    value.putName("first");
    EXPECT_STREQ(value.getName(), "first");
    value.putName("second");
    EXPECT_STREQ(value.getName(), "first");
    EXPECT_EQ(value.getInt(), 3);
}

TEST_F(DDNamedVariant, ConstructorsMakeTheTypedValuesKinds)
{
    int variable = 0;
    // Each row pairs a constructor argument with the kind number and text ShowNamed gives. A char
    // becomes kind 10 and both string types kind 9. A void* becomes a Boolean, true when non-null,
    // so no case keeps a pointer.
    const struct {
        CDDNamedVariant value;
        const char* shown;
    } cases[] = {
        {CDDNamedVariant("n", 5), "3:5"},
        {CDDNamedVariant("n", 5L), "4:5"},
        {CDDNamedVariant("n", 5ul), "11:5"},
        {CDDNamedVariant("n", true), "2:true"},
        {CDDNamedVariant("n", 'c'), "10:c"},
        {CDDNamedVariant("n", 1.5f), "5:1.5"},
        {CDDNamedVariant("n", 2.5), "6:2.5"},
        {CDDNamedVariant("n", 3.5L), "7:3.5"},
        {CDDNamedVariant("n", CStrPP("text")), "9:text"},
        {CDDNamedVariant("n", "chars"), "9:chars"},
        {CDDNamedVariant("n", CDDCommonVariant::FromDateTime(86400)), "8:02-01-1970"},
        {CDDNamedVariant("n", CDDCommonVariant(7u)), "12:7"},
        {CDDNamedVariant("n", static_cast<void*>(&variable)), "2:true"},
        {CDDNamedVariant("n", static_cast<void*>(nullptr)), "2:false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowNamed(c.value), c.shown);
        EXPECT_STREQ(c.value.getName(), "n");
        EXPECT_FALSE(c.value.IsPointer());
    }
}

TEST_F(DDNamedVariant, CopiesCarryNameAndValue)
{
    CDDNamedVariant source("s", "text");
    CDDNamedVariant copy(source);
    CDDNamedVariant assigned;
    assigned = source;
    // Reassigning the source afterwards shows the copy and the assigned object do not depend on
    // it.
    source = CDDNamedVariant("changed", 1);
    for (const CDDNamedVariant* value : {&copy, &assigned}) {
        EXPECT_STREQ(value->getName(), "s");
        EXPECT_STREQ(value->getString(), "text");
    }
    const CDDNamedVariant& alias = copy;
    // Self-assignment through a reference must keep both name and value.
    copy = alias;
    EXPECT_STREQ(copy.getName(), "s");
    EXPECT_STREQ(copy.getString(), "text");
}

TEST_F(DDNamedVariant, ToStringWritesNameAndValue)
{
    const CDDNamedVariant value("x", 5L);
    EXPECT_STREQ(value.ToString(0), "NamedVariant{Name:x, Value:5}");
    // Levels 0 and 3 give the same text; a negative level gives an empty one.
    EXPECT_STREQ(value.ToString(3), "NamedVariant{Name:x, Value:5}");
    EXPECT_STREQ(value.ToString(-1), "");
    EXPECT_STREQ(CDDNamedVariant().ToString(1), "NamedVariant{Name:unknown, Value:NULL}");
}

TEST_F(DDNamedVariant, EqualityComparesValueAndName)
{
    // Integer 1 and Double 1.0 compare equal as values, so in the next two lines only the name or
    // the value differs.
    EXPECT_TRUE(CDDNamedVariant("a", 1) == CDDNamedVariant("a", 1.0));
    EXPECT_FALSE(CDDNamedVariant("a", 1) == CDDNamedVariant("b", 1));
    EXPECT_FALSE(CDDNamedVariant("a", 1) == CDDNamedVariant("a", 2));

    // Names compare by the string class's setting.
    EXPECT_FALSE(CDDNamedVariant("Abc", 1) == CDDNamedVariant("abc", 1));
    CStrPP::SetCaseSensitivity(0);
    EXPECT_TRUE(CDDNamedVariant("Abc", 1) == CDDNamedVariant("abc", 1));
    CStrPP::SetCaseSensitivity(1);
    EXPECT_FALSE(CDDNamedVariant("Abc", 1) == CDDNamedVariant("abc", 1));

    // The other value stands on the left: String == Integer is false, while
    // Integer == String is refused; under different names nothing is refused.
    EXPECT_FALSE(CDDNamedVariant("a", 1) == CDDNamedVariant("a", "x"));
    EXPECT_FALSE(CDDNamedVariant("a", "x") == CDDNamedVariant("b", 1));
    EXPECT_FALSE(CDDNamedVariant("a", 1) == CDDNamedVariant("b", "x"));
    try {
        (void)(CDDNamedVariant("a", "x") == CDDNamedVariant("a", 1));
        FAIL() << "Integer == String is refused";
    } catch (const EVariantException& e) {
        EXPECT_STREQ(e.getErrorSource(), "CDDCommonVariant::operator==()");
    }
}

TEST_F(DDNamedVariant, IsATypedValueForTheOperators)
{
    CDDNamedVariant counter("count", 5);
    // Integer + Long gives a Long, kind 4, just as for unnamed values.
    EXPECT_EQ(ShowNamed(counter + CDDNamedVariant("step", 1L)), "4:6");
    counter += CDDCommonVariant(2);
    EXPECT_EQ(ShowNamed(counter), "3:7");
    EXPECT_STREQ(counter.getName(), "count") << "assigning the value keeps the name";
    // The postfix form returns the old value 7 and leaves 8.
    EXPECT_EQ(ShowNamed(counter++), "3:7");
    EXPECT_EQ(counter.getInt(), 8);
    EXPECT_TRUE(static_cast<const CDDCommonVariant&>(counter) == CDDCommonVariant(8));
}

TEST_F(DDNamedVariant, BinaryFormIsTheValueAloneAndReadingKeepsTheName)
{
    const CDDNamedVariant value("x", 5L);
    const std::string bytes = Serialized(value);
    // Laid out like the frame ReadKind builds in the operator tests: two header words, the 32-bit
    // kind, one byte and an 8-byte number, 21 bytes in all. Nothing of the name is written.
    EXPECT_EQ(bytes, std::string("\x51\0\0\0\x01\0\0\0"
                                 "\x04\0\0\0\0"
                                 "\x05\0\0\0\0\0\0\0",
                                 21));

    CDDNamedVariant fresh;
    ReadInto(fresh, bytes);
    EXPECT_EQ(ShowNamed(fresh), "4:5");
    // Reading sets only the value, so a default object keeps the name "unknown".
    EXPECT_STREQ(fresh.getName(), "unknown");

    CDDNamedVariant named("kept", "old");
    ReadInto(named, Serialized(CDDNamedVariant("y", "text")));
    EXPECT_STREQ(named.getString(), "text");
    EXPECT_STREQ(named.getName(), "kept");

    // A typed value's frame is not a named value's.
    std::ostringstream typed;
    CDDCommonVariant(5).Serialize(typed);
    // ReadExpected refuses a plain typed value's frame, and the value read before stays.
    EXPECT_THROW(ReadInto(named, typed.str()), ESerializeException);
    EXPECT_STREQ(named.getString(), "text");
}

TEST_F(DDNamedVariant, ShortStreamsChangeNothing)
{
    const std::string bytes = Serialized(CDDNamedVariant("x", "abcdef"));
    // Every proper prefix, from the empty stream to one byte short, must throw and leave both the
    // value 9 and the name.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        CDDNamedVariant target("kept", 9);
        EXPECT_THROW(ReadInto(target, bytes.substr(0, length)), ESerializeException) << length;
        EXPECT_EQ(ShowNamed(target), "3:9") << length;
        EXPECT_STREQ(target.getName(), "kept") << length;
    }
}

TEST_F(DDNamedVariant, XmlIsTheTypedValues)
{
    const CDDNamedVariant value("x", 5);
    std::ostringstream object;
    value.ToXML(object);
    // The object form writes nothing; only ValueToXML writes the value's element.
    EXPECT_EQ(object.str(), "");
    std::ostringstream element;
    value.ValueToXML(element);
    EXPECT_EQ(element.str(), "<VALUE><NUMBER>5</NUMBER></VALUE>");
}

TEST_F(DDNamedVariant, KeyIsTheName)
{
    const CDDNamedVariant value("key", 1);
    const CDDNamedVariant_makeKey makeKey;
    // The call operator and make_key both give the name as the key.
    EXPECT_STREQ(makeKey(value), "key");
    EXPECT_STREQ(makeKey.make_key(value), "key");
}
