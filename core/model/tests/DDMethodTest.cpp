/*
 * Tests CDDMethod, which holds a definition, label, help, validity, UID, an access type and an
 * optional owned CDDMethodClass. The cases cover the defaults, the XML and text forms, equality
 * (which leaves out access), the differing rules of copy construction and assignment, the binary
 * layout including an absent class, reads that fail and leave the object as it was, and transport
 * through CDDObjectPtr. The helpers build a method in which every field is moved off its default,
 * and strip the class from a method.
 */
#include "core/model/DDMethod.h"

#include "core/model/DDObjectPtr.h"
#include "core/model/DDUnit.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace testing_elements;

namespace {

// Uses the method kind, which CompareTo and CastToMethod require of a definition.
CDDDefinition MethodDefinition(std::int32_t id, const char* name)
{
    return CDDDefinition(id, name, ddoKMethodDef);
}

// Sets validity to false, access to online and two class flags, so each field differs from its
// default.
CDDMethod FullMethod()
{
    CDDMethod method(MethodDefinition(40, "calibrate"));
    method.putLabel("Calibrate");
    method.putHelp("Runs the calibration");
    method.putValidity(false);
    method.putUID(-77);
    method.putAccess(ddmaTOnline);
    method.getClass()->putClassInfo(ddmCCorrection, true);
    method.getClass()->putClassInfo(ddmCTune, true);
    return method;
}

// Takes the method by value, so the caller's object keeps its class.
CDDMethod WithoutClass(CDDMethod method)
{
    method.setClass(nullptr);
    return method;
}

} // namespace

TEST(DDMethod, NewMethodDefaults)
{
    const CDDMethod method;
    ASSERT_NE(method.getcDefinition(), nullptr);
    EXPECT_EQ(method.getcDefinition()->getID(), -1);
    EXPECT_STREQ(method.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(method.getcDefinition()->getKind(), ddoKMethodDef);
    EXPECT_TRUE(method.getValidity());
    EXPECT_EQ(method.getUID(), 0);
    EXPECT_EQ(method.getAccess(), ddmaTOffline);
    EXPECT_STREQ(method.getLabel(), "");
    EXPECT_STREQ(method.getHelp(), "");
    ASSERT_NE(method.getcClass(), nullptr);
    EXPECT_TRUE(*method.getcClass() == CDDMethodClass());
    EXPECT_EQ(method.getClassType(), enumDDMethodSign);
    EXPECT_EQ(method.getClassVersion(), 1);
    EXPECT_EQ(method.getTopObjectType(), ddoKMethodDef);
    // The HELP attribute is left out while help is empty, and the class element is written even
    // when no flags are set.
    EXPECT_EQ(XmlOf(method), "<METHOD  LABEL = \"\" VALIDITY = \"1\" ACCESS = \"OFFLINE\">"
                             "<METHOD_CLASS></METHOD_CLASS></METHOD>");

    const CDDMethod named(MethodDefinition(40, "calibrate"));
    EXPECT_EQ(named.getcDefinition()->getID(), 40);
    EXPECT_EQ(named.getAccess(), ddmaTOffline);
    ASSERT_NE(named.getcClass(), nullptr);
    ExpectThrows([] { CDDMethod().FromString(""); }, 0x80004001u, "CDDMethod.FromString",
                 "Method not yet implemented!");
}

TEST(DDMethod, XmlForms)
{
    EXPECT_EQ(XmlOf(FullMethod()), "<METHOD  LABEL = \"Calibrate\" VALIDITY = \"0\" ACCESS = \"ONLINE\""
                                   " HELP = \"Runs the calibration\"><METHOD_CLASS>"
                                   "<CLASS_TYPES CLASS_TYPE = \"CORRECTION\"/><CLASS_TYPES CLASS_TYPE = \"TUNE\"/>"
                                   "</METHOD_CLASS></METHOD>");
    CDDMethod method = WithoutClass(CDDMethod());
    method.putLabel("a\"b");
    method.putHelp("x<y");
    // Access values outside the named ones leave out the ACCESS attribute, a missing class leaves
    // out METHOD_CLASS, and the quote and the less-than sign are escaped as numeric character
    // references.
    for (const std::int32_t access : {-1, 2, 0x7FFFFFFF}) {
        method.putAccess(static_cast<enumDDAccessType>(access));
        EXPECT_EQ(XmlOf(method), "<METHOD  LABEL = \"a&#34;b\" VALIDITY = \"1\" HELP = \"x&#60;y\"></METHOD>")
            << access;
    }
}

TEST(DDMethod, TextForms)
{
    const CDDMethod method = FullMethod();
    EXPECT_STREQ(method.ToString(0), "");
    EXPECT_STREQ(method.ToString(-3), "");
    // Depth 1 shows only the definition name. Depth 2 adds the kind and the other fields, omits
    // Class when it is absent, and never prints access.
    EXPECT_STREQ(method.ToString(1), "METHOD{Definition:DEFINITION{Name:calibrate}}");
    EXPECT_STREQ(method.ToString(2), "METHOD{Definition:DEFINITION{Name:calibrate, Kind:4}, Label:Calibrate, "
                                     "Help:Runs the calibration, Validity:0, UID:-77, "
                                     "Class:MethodClass{Type:10000000 00000000 001}}");
    EXPECT_STREQ(WithoutClass(CDDMethod()).ToString(2),
                 "METHOD{Definition:DEFINITION{Name:unknown, Kind:4}, Label:, Help:, Validity:1, UID:0}");
    CDDMethod bare;
    bare.setDefinition(nullptr);
    // A null definition prints as an empty Definition value.
    EXPECT_STREQ(bare.ToString(1), "METHOD{Definition:}");
}

TEST(DDMethod, EqualityLeavesTheAccessOut)
{
    const CDDMethod method = FullMethod();
    CDDMethod other = FullMethod();
    other.putAccess(ddmaTUnknown);
    // Changing access alone keeps the two methods equal, whether they are compared as CDDMethod or
    // through the CDDObject base.
    EXPECT_TRUE(method == other);
    EXPECT_TRUE(static_cast<const CDDObject&>(method) == other);

    // Checks inequality in both directions and through the base reference, so the comparison
    // cannot be one-sided.
    const auto differs = [&](auto change) {
        CDDMethod changed = FullMethod();
        change(changed);
        return !(method == changed) && !(changed == method) && !(static_cast<const CDDObject&>(method) == changed);
    };
    EXPECT_TRUE(differs([](CDDMethod& m) { m.putLabel("other"); }));
    EXPECT_TRUE(differs([](CDDMethod& m) { m.putHelp("other"); }));
    EXPECT_TRUE(differs([](CDDMethod& m) { m.putValidity(true); }));
    EXPECT_TRUE(differs([](CDDMethod& m) { m.putUID(1); }));
    EXPECT_TRUE(differs([](CDDMethod& m) { m.getClass()->putClassInfo(ddmCInput, true); }));
    EXPECT_TRUE(differs([](CDDMethod& m) { m.setClass(nullptr); }));
    EXPECT_TRUE(differs([](CDDMethod& m) { m.putDefinition(MethodDefinition(41, "other")); }));
    EXPECT_TRUE(WithoutClass(FullMethod()) == WithoutClass(FullMethod()));

    const CDDUnit unit(CDDDefinition(40, "calibrate", ddoKUnitDef));
    EXPECT_FALSE(method.CompareTo(unit));
    CDDMethod misnamed = FullMethod();
    misnamed.putDefinition(CDDDefinition(40, "calibrate", ddoKMenuDef));
    // CompareTo needs the other object to be a method whose definition has the method kind; a unit
    // or a definition of another kind gives false.
    EXPECT_FALSE(method.CompareTo(misnamed)) << "the other's definition must have the method kind";
    EXPECT_TRUE(method.CompareTo(FullMethod()));
    EXPECT_FALSE(method < method);
}

TEST(DDMethod, CopiesAndAssignment)
{
    CDDMethod source = FullMethod();
    source.putChangeLevel(3);
    source.putLastChangeLevel(4);
    source.putAttributesAvailable(true);

    const CDDMethod copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.getAccess(), ddmaTOnline);
    EXPECT_EQ(copy.getChangeLevel(), 3);
    EXPECT_TRUE(copy.getAttributesAvailable());
    // Copy construction takes access, change level and attributes-available, and gives the copy
    // its own class object.
    EXPECT_NE(copy.getcClass(), source.getcClass());

    CDDMethod target;
    const CDDMethodClass* held = target.getcClass();
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getAccess(), ddmaTOnline);
    // Assignment copies the flags into the class object the target already holds and keeps the
    // target's change levels and attributes-available flag, which here are 0, 0 and false.
    EXPECT_EQ(target.getcClass(), held) << "assigned into the present class";
    EXPECT_EQ(target.getcDefinition()->getID(), 40);
    EXPECT_EQ(target.getChangeLevel(), 0);
    EXPECT_EQ(target.getLastChangeLevel(), 0);
    EXPECT_FALSE(target.getAttributesAvailable());

    target = WithoutClass(CDDMethod());
    // Assigning from a method with no class removes the target's class.
    EXPECT_EQ(target.getcClass(), nullptr);
    target.putClass(CDDMethodClass());
    ASSERT_NE(target.getcClass(), nullptr);
    held = target.getcClass();
    target.putClass(*source.getcClass());
    // putClass creates a class object when none is held, and otherwise copies into the one it
    // already holds.
    EXPECT_EQ(target.getcClass(), held);
    EXPECT_TRUE(target.getcClass()->getClassInfo(ddmCTune));

    const std::unique_ptr<CDDObject> copied = source.GetObjectCopy();
    EXPECT_EQ(DynamicType(*copied), typeid(CDDMethod));
    EXPECT_TRUE(*copied == source);
}

TEST(DDMethod, BinaryForm)
{
    CDDMethod written = FullMethod();
    written.putAttributesAvailable(true);
    CBytes expected;
    expected.Int32(enumDDMethodSign).Int32(1).Frame(*written.getcDefinition()).Byte(1);
    // Layout: sign, version 1, definition frame, attributes-available byte, label, help, validity
    // byte, UID, access as Int32 (online writes 0), then the class frame. Unlike assignment, a
    // read does restore attributes-available.
    expected.Text("Calibrate").Text("Runs the calibration").Byte(0).Int32(-77).Int32(0).Frame(*written.getcClass());
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDMethod read;
    ReadFrom(expected.text, read);
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.getAccess(), ddmaTOnline);
    EXPECT_TRUE(read.getAttributesAvailable());

    CDDMethod odd = WithoutClass(CDDMethod());
    odd.putAccess(ddmaTUnknown);
    CBytes oddBytes;
    oddBytes.Int32(enumDDMethodSign).Int32(1).Frame(*odd.getcDefinition()).Byte(0);
    // Unknown access is written as -1, and the absent class is written as a marker Int32 in place
    // of a frame.
    oddBytes.Text("").Text("").Byte(1).Int32(0).Int32(-1).Int32(0x1036);
    EXPECT_EQ(BinaryOf(odd), oddBytes.text);
    ReadFrom(oddBytes.text, read);
    EXPECT_EQ(read.getAccess(), ddmaTUnknown);
    EXPECT_EQ(read.getcClass(), nullptr);
    EXPECT_TRUE(read.getValidity());
}

TEST(DDMethod, WrongClassMarkerAndTruncationsChangeNothing)
{
    CDDMethod target(MethodDefinition(1, "kept"));
    target.putLabel("kept");
    // Each of these values in the class slot makes the read throw, and the whole binary form of
    // read, label included, stays equal to target's.
    for (const std::int32_t marker : {0x1000, 0x1002, 2, 53}) {
        CBytes bytes;
        bytes.Int32(enumDDMethodSign).Int32(1).Frame(MethodDefinition(2, "new")).Byte(1);
        bytes.Text("new").Text("").Byte(1).Int32(5).Int32(1).Int32(marker);
        CDDMethod read(target);
        ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), BinaryOf(target)) << marker;
    }
    ExpectEveryTruncationThrows(FullMethod(), target);
}

TEST(DDMethod, CrossesApartmentsThroughTheObjectPointer)
{
    CDDMethod method = FullMethod();
    method.putChangeLevel(5);
    const CDDObjectPtr read = ThroughObjectPtr(method);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CDDMethod));
    const CDDMethod& back = static_cast<const CDDMethod&>(*read.getcPtr());
    // The change level is not carried across, but equality and access are.
    EXPECT_EQ(back.getChangeLevel(), 0);
    EXPECT_TRUE(back == method);
    EXPECT_EQ(back.getAccess(), ddmaTOnline);
    ExpectEveryTruncationThrows(CDDObjectPtr(method.GetObjectCopy()), CDDObjectPtr());

    CDDMethod cast = FullMethod();
    EXPECT_EQ(cast.CastToMethod(), &cast);
    EXPECT_EQ(cast.CastToUnit(), nullptr);
    EXPECT_EQ(cast.CastToMenu(), nullptr);
    // The cast helpers go by the definition kind, so moving the definition to the menu kind makes
    // CastToMethod return null.
    cast.putDefinition(CDDDefinition(40, "calibrate", ddoKMenuDef));
    EXPECT_EQ(cast.CastToMethod(), nullptr);
}
