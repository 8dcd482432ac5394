/*
 * Tests for the CDDObject base, for CDDObjectPtr, for CDDObjectFactory registration and for
 * CDDObjectSet, all using the small top-object class CTaggedObject. The DDObject fixture registers
 * that class for the unit signature for the length of each test, so reading a pointer or set frame
 * rebuilds a CTaggedObject through the factory. The DDObjectPtr and DDObjectSet aliases reuse that
 * fixture. The tests check how copying, assignment, equality and definition sharing treat the
 * object head, and they check the binary forms written by the object, the pointer and the set.
 */
#include "core/model/DDObject.h"
#include "core/model/DDNamedVariantList.h"
#include "core/model/DDObjectFactory.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDObjectSet.h"

#include "core/model/DDOwnedMember.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace testing_elements;

namespace {

// A top object as the top classes make one, standing in for a unit relation:
// its own field is a text. Each tag makes a class of its own.
template <int Tag>
class CTaggedObject : public CDDObject {
public:
    // This is the signature that getClassType reports. It matches the signature the fixture
    // registers, so the factory's objects write the same signature back.
    static constexpr enumSignatureClassType ClassType = enumDDUnitSign;

    // Built from a kind alone, the definition has ID -1 and the name "unknown", as the first test
    // checks.
    CTaggedObject() : CDDObject(ddoKUnitDef) {}
    explicit CTaggedObject(const CDDDefinition& definition, const char* text = "")
        : CDDObject(definition), m_text(text)
    {
    }
    CTaggedObject(const CTaggedObject& other) = default;
    // The assignment copies only the definition, through AssignDefinition, and the text. The
    // change levels and the attributes flag keep their own values, which
    // CopiesKeepTheChangeLevelsButTheClassAssignmentLeavesThem checks.
    CTaggedObject& operator=(const CTaggedObject& other)
    {
        if (this != &other) {
            AssignDefinition(other);
            m_text = other.m_text;
        }
        return *this;
    }

    // Only the text is compared here; the base == has already compared the head before it reaches
    // CompareTo.
    bool operator==(const CTaggedObject& other) const { return m_text == other.m_text; }

    // The result is non-null only while the definition carries the unit kind; a variable kind or
    // no definition gives null.
    CTaggedObject* CastToTest() { return HasKind(ddoKUnitDef) ? this : nullptr; }

    std::unique_ptr<CDDObject> GetObjectCopy() const override { return std::make_unique<CTaggedObject>(*this); }
    enumDDObjectKind getTopObjectType() const override { return ddoKUnitDef; }
    // OfClass gives null for objects that are not of this class. The tests show that
    // COtherTopObject, which has the same kind and text, is never equal.
    bool CompareTo(const CDDObject& other) const override
    {
        const CTaggedObject* theirs = OfClass<CTaggedObject>(other, ddoKUnitDef);
        return theirs && *this == *theirs;
    }

    CStrPP ToString(int) const override { return "TEST{" + m_text + "}"; }
    void FromString(const CStrPP&) override {}
    void ToXML(std::ostream& stream) const override { stream << "<TEST>" << m_text << "</TEST>"; }
    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

    CStrPP m_text;

protected:
    void WriteObject(std::ostream& stream) const override { m_text.Serialize(stream); }
    // The text is read into a local first and assigned only after Deserialize returns, so a
    // truncated frame that throws leaves m_text as it was.
    void ReadObject(std::istream& stream) override
    {
        CStrPP text;
        text.Deserialize(stream);
        m_text = text;
    }
};

using CTestTopObject = CTaggedObject<0>;
// Another class that carries the same object kind.
using COtherTopObject = CTaggedObject<1>;

// This is a definition with the unit kind, matching the kind the test class expects in CastToTest
// and CompareTo.
CDDDefinition UnitDefinition(std::int32_t id, const char* name)
{
    return CDDDefinition(id, name, ddoKUnitDef);
}

std::unique_ptr<CDDObject> TestObject(std::int32_t id, const char* name, const char* text)
{
    return std::make_unique<CTestTopObject>(UnitDefinition(id, name), text);
}

// Registers the test class for the unit signature while a test runs.
class DDObject : public ::testing::Test {
protected:
    // The registration lasts as long as the fixture, so each TEST_F gets the test class and any
    // earlier registration for the signature is restored afterwards.
    CDDObjectFactory::CRegistration m_registration{enumDDUnitSign, &MakeDDObject<CTestTopObject>};
};

using DDObjectPtr = DDObject;
using DDObjectSet = DDObject;

// The pointer takes ownership of a newly made test object.
CDDObjectPtr PointerTo(std::int32_t id, const char* name, const char* text)
{
    return CDDObjectPtr(TestObject(id, name, text));
}

} // namespace

// A default-built object has a definition, zero change levels and no attributes; a definition
// passed in is used as given.
TEST_F(DDObject, ConstructorsMakeTheDefinition)
{
    const CTestTopObject byKind;
    ASSERT_NE(byKind.getcDefinition(), nullptr);
    EXPECT_EQ(byKind.getcDefinition()->getID(), -1);
    EXPECT_STREQ(byKind.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(byKind.getcDefinition()->getKind(), ddoKUnitDef);
    EXPECT_EQ(byKind.getChangeLevel(), 0);
    EXPECT_EQ(byKind.getLastChangeLevel(), 0);
    EXPECT_FALSE(byKind.getAttributesAvailable());

    const CTestTopObject byDefinition(UnitDefinition(12, "U"));
    EXPECT_EQ(byDefinition.getcDefinition()->getID(), 12);
    EXPECT_STREQ(byDefinition.getcDefinition()->getName(), "U");
}

// The copy constructor keeps the change levels and the flag. The class assignment keeps the
// target's own (1, 0 and false). The base assignment copies the head, meaning the levels, the flag
// and the definition, but not m_text.
TEST_F(DDObject, CopiesKeepTheChangeLevelsButTheClassAssignmentLeavesThem)
{
    CTestTopObject source(UnitDefinition(12, "U"), "text");
    source.putChangeLevel(4);
    source.putLastChangeLevel(5);
    source.putAttributesAvailable(true);

    const CTestTopObject copy(source);
    EXPECT_EQ(copy.getChangeLevel(), 4);
    EXPECT_EQ(copy.getLastChangeLevel(), 5);
    EXPECT_TRUE(copy.getAttributesAvailable());
    EXPECT_TRUE(copy == source);

    CTestTopObject assigned;
    assigned.putChangeLevel(1);
    assigned = source;
    EXPECT_EQ(assigned.getChangeLevel(), 1);
    EXPECT_EQ(assigned.getLastChangeLevel(), 0);
    EXPECT_FALSE(assigned.getAttributesAvailable());
    EXPECT_EQ(assigned.getcDefinition()->getID(), 12);
    EXPECT_STREQ(assigned.m_text, "text");

    CTestTopObject throughBase;
    static_cast<CDDObject&>(throughBase) = source;
    EXPECT_EQ(throughBase.getChangeLevel(), 4);
    EXPECT_TRUE(throughBase.getAttributesAvailable());
    EXPECT_EQ(throughBase.getcDefinition()->getID(), 12);
    EXPECT_STREQ(throughBase.m_text, "") << "the base assignment copies only the head";
}

TEST_F(DDObject, EqualityComparesHeadThenClass)
{
    const CTestTopObject object(UnitDefinition(12, "U"), "a");
    const CDDObject& base = object;
    // The definition names differ, yet the objects are equal, so the head comparison looks at the
    // ID and not at the name.
    EXPECT_TRUE(base == CTestTopObject(UnitDefinition(12, "other name"), "a"));
    EXPECT_FALSE(base == CTestTopObject(UnitDefinition(13, "V"), "a")) << "definitions differ";
    EXPECT_FALSE(base == CTestTopObject(UnitDefinition(12, "U"), "b")) << "CompareTo differs";

    // A difference in the last change level alone, or in the attributes flag alone, makes the
    // objects unequal.
    CTestTopObject levels(object);
    levels.putLastChangeLevel(1);
    EXPECT_FALSE(base == levels);
    CTestTopObject flag(object);
    flag.putAttributesAvailable(true);
    EXPECT_FALSE(base == flag);

    const COtherTopObject otherClass(UnitDefinition(12, "U"), "a");
    EXPECT_FALSE(base == otherClass) << "a class of another kind is never equal";
    EXPECT_FALSE(static_cast<const CDDObject&>(otherClass) == base);

    // With no definition on either side, there is no kind to compare by, so even two such copies
    // are unequal.
    CTestTopObject bare(object);
    bare.setDefinition(nullptr);
    CTestTopObject alsoBare(object);
    alsoBare.setDefinition(nullptr);
    EXPECT_FALSE(base == bare);
    EXPECT_FALSE(static_cast<const CDDObject&>(bare) == alsoBare) << "without a kind no class compares";
    // Neither object orders before the other, whether the definition is present or missing.
    EXPECT_FALSE(base < base);
    EXPECT_FALSE(base < bare);
}

TEST_F(DDObject, CastsOfTheBaseAreNullAndTheClassesTestTheKind)
{
    CTestTopObject object(UnitDefinition(12, "U"));
    EXPECT_EQ(object.CastToVariable(), nullptr);
    EXPECT_EQ(object.CastToCommand(), nullptr);
    EXPECT_EQ(object.CastToMenu(), nullptr);
    EXPECT_EQ(object.CastToEditDisplay(), nullptr);
    EXPECT_EQ(object.CastToMethod(), nullptr);
    EXPECT_EQ(object.CastToRefresh(), nullptr);
    // The base casts return null. CastToUnit stays null even though the definition has the unit
    // kind, because the object is not a CDDUnit.
    EXPECT_EQ(object.CastToUnit(), nullptr) << "not a CDDUnit, whatever its kind";
    EXPECT_EQ(object.CastToWriteAsOne(), nullptr);
    EXPECT_EQ(object.CastToArray(), nullptr);
    EXPECT_EQ(object.CastToCollection(), nullptr);
    EXPECT_EQ(object.CastToItemArray(), nullptr);
    EXPECT_EQ(object.CastToConnection(), nullptr);
    EXPECT_EQ(object.CastToBlock(), nullptr);
    EXPECT_EQ(object.CastToRecord(), nullptr);
    EXPECT_EQ(object.CastToDomain(), nullptr);
    EXPECT_EQ(object.CastToVariableList(), nullptr);
    EXPECT_EQ(object.CastToProgram(), nullptr);
    EXPECT_EQ(object.CastToObjectVariable(), nullptr);
    EXPECT_EQ(object.CastToTransactionDef(), nullptr);
    EXPECT_EQ(object.CastToResponseCodes(), nullptr);

    EXPECT_EQ(object.CastToTest(), &object);
    // Switching the definition to a variable kind, or removing it, turns CastToTest off.
    object.putDefinition(CDDDefinition(12, "U", ddoKVariableDef));
    EXPECT_EQ(object.CastToTest(), nullptr);
    object.setDefinition(nullptr);
    EXPECT_EQ(object.CastToTest(), nullptr);
}

TEST_F(DDObject, DefinitionAccessors)
{
    CTestTopObject object;
    const CDDDefinition* held = object.getcDefinition();
    // putDefinition assigns into the definition already held, so the pointer stays the same. Once
    // the definition is removed, it makes a new one.
    object.putDefinition(UnitDefinition(3, "P"));
    EXPECT_EQ(object.getcDefinition(), held) << "assigned into the present definition";
    EXPECT_EQ(held->getID(), 3);
    object.setDefinition(nullptr);
    EXPECT_EQ(object.getDefinition(), nullptr);
    object.putDefinition(UnitDefinition(4, "Q"));
    ASSERT_NE(object.getcDefinition(), nullptr);
    EXPECT_EQ(object.getcDefinition()->getID(), 4);
}

// Copies share the definition; a change through any road reaches only the
// object changed, and a definition handed out stays the object's own.
TEST_F(DDObject, CopiesShareTheDefinitionUntilOneChangesIt)
{
    const CTestTopObject original(UnitDefinition(7, "Shared"), "x");
    // A copy starts out holding the very same definition object as the original.
    CTestTopObject copy(original);
    EXPECT_EQ(copy.getcDefinition(), original.getcDefinition()) << "a copy shares the definition";

    // Putting a definition into a copy gives that copy its own definition, and the original keeps
    // ID 7.
    copy.putDefinition(UnitDefinition(8, "Put"));
    EXPECT_EQ(original.getcDefinition()->getID(), 7) << "put into a copy";
    EXPECT_EQ(copy.getcDefinition()->getID(), 8) << "put into a copy";

    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("p", 1));
    CTestTopObject changed(original);
    // The non-const getDefinition separates the definition before handing it out, so the change
    // does not reach the original.
    changed.getDefinition()->putNamedParameters(parameters);
    EXPECT_EQ(original.getcDefinition()->getcNamedParameters()->getCount(), 0) << "changed through getDefinition";
    CDDDefinition* handedOut = changed.getDefinition();
    ASSERT_NE(handedOut, original.getcDefinition()) << "a handed-out definition is the object's own";

    // Copying an object whose definition was handed out gives the copy a definition of its own.
    CTestTopObject copyOfChanged(changed);
    EXPECT_NE(copyOfChanged.getcDefinition(), handedOut) << "copies of a handed-out definition take their own";
    // Assignment then writes into the handed-out definition instead of replacing it, so the
    // pointer given out earlier stays valid and shows the new name.
    changed = original;
    EXPECT_EQ(changed.getcDefinition(), handedOut) << "an assignment assigns into a handed-out definition";
    EXPECT_EQ(handedOut->getName(), CStrPP("Shared")) << "an assignment assigns into a handed-out definition";
    handedOut->putNamedParameters(parameters);
    EXPECT_EQ(original.getcDefinition()->getcNamedParameters()->getCount(), 0) << "the original stays";
    EXPECT_EQ(copyOfChanged.getcDefinition()->getcNamedParameters()->getCount(), 1) << "the copy stays";

    CTestTopObject alone(UnitDefinition(9, "Alone"), "y");
    const CDDDefinition* held = alone.getcDefinition();
    // A definition that is not shared is assigned into in place, just as a handed-out one is.
    alone = original;
    EXPECT_EQ(alone.getcDefinition(), held) << "a definition held alone is assigned into";
    EXPECT_EQ(held->getID(), 7) << "a definition held alone is assigned into";
}

TEST_F(DDObject, BinaryFormIsHeadThenClassFieldsWithoutChangeLevels)
{
    CTestTopObject written(UnitDefinition(12, "U"), "text");
    written.putAttributesAvailable(true);
    written.putChangeLevel(9);
    CBytes expected;
    // The binary form is the signature, version 1, the definition frame, one attributes byte and
    // the text. The change levels are not written, and reading leaves the reader's own levels as
    // they were.
    expected.Int32(enumDDUnitSign).Int32(1).Frame(*written.getcDefinition()).Byte(1).Text("text");
    EXPECT_EQ(BinaryOf(written), expected.text);

    CTestTopObject read;
    read.putChangeLevel(3);
    ReadFrom(expected.text, read);
    EXPECT_EQ(read.getChangeLevel(), 3) << "the change levels keep their values";
    EXPECT_TRUE(read.getAttributesAvailable());
    EXPECT_EQ(read.getcDefinition()->getID(), 12);
    EXPECT_STREQ(read.m_text, "text");

    written.setDefinition(nullptr);
    CBytes bare;
    // Without a definition, a single marker word takes the place of the definition frame; reading
    // it back clears the definition.
    bare.Int32(enumDDUnitSign).Int32(1).Int32(4103).Byte(1).Text("text");
    EXPECT_EQ(BinaryOf(written), bare.text);
    ReadFrom(bare.text, read);
    EXPECT_EQ(read.getcDefinition(), nullptr);
}

TEST_F(DDObject, BadDefinitionMarkerAndTruncationsChangeNothing)
{
    const CTestTopObject target(UnitDefinition(1, "old"), "old");
    CBytes bytes;
    // A different marker word in the definition's place makes reading throw, and the object is
    // compared afterwards to show it kept its old content.
    bytes.Int32(enumDDUnitSign).Int32(1).Int32(4104).Byte(0).Text("new");
    CTestTopObject read(target);
    ExpectThrows<ESerializeException>([&] { ReadFrom(bytes.text, read); }, 0x80005000u, "Deserialize",
                                      "Deserialize_Object");
    EXPECT_EQ(BinaryOf(read), BinaryOf(target));

    CTestTopObject written(UnitDefinition(12, "U"), "text");
    written.putAttributesAvailable(true);
    ExpectEveryTruncationThrows(written, target);
}

TEST_F(DDObject, ObjectToXmlWrapsTheObjectsOwnXml)
{
    const CTestTopObject object(UnitDefinition(12, "a<b"), "t");
    std::ostringstream out;
    object.ObjectToXML(out);
    // The definition's name goes into the IDENTIFIER attribute as a numeric character reference
    // for "<". Without a definition the attribute is empty.
    EXPECT_EQ(out.str(), "<KVXObject IDENTIFIER = \"a&#60;b\"><TEST>t</TEST></KVXObject>");

    CTestTopObject bare(object);
    bare.setDefinition(nullptr);
    std::ostringstream bareOut;
    bare.ObjectToXML(bareOut);
    EXPECT_EQ(bareOut.str(), "<KVXObject IDENTIFIER = \"\"><TEST>t</TEST></KVXObject>");
}

TEST_F(DDObjectPtr, EmptyPointerForms)
{
    const CDDObjectPtr empty;
    EXPECT_EQ(empty.getcPtr(), nullptr);
    EXPECT_EQ(BinaryOf(empty), std::string("\x47\0\0\0\x01\0\0\0\0\x10\0\0", 12));
    EXPECT_STREQ(empty.ToString(0), "OBJECT_PTR{Name:}");
    EXPECT_EQ(XmlOf(empty), "<ID></ID>");
    // An empty pointer has key 0 and equals another empty pointer.
    EXPECT_EQ(CDDObjectPtr_makeKey::make_key(empty), 0);
    EXPECT_TRUE(empty == CDDObjectPtr());

    CDDObjectPtr read = PointerTo(1, "old", "x");
    // Reading an empty frame drops the object that was held before.
    ReadFrom(BinaryOf(empty), read);
    EXPECT_EQ(read.getcPtr(), nullptr);
}

TEST_F(DDObjectPtr, OwnershipCopiesAndIdentity)
{
    // Pointer equality is identity: a pointer equals itself, but a deep copy with equal contents
    // does not.
    CDDObjectPtr pointer = PointerTo(12, "U", "text");
    const CDDObject* held = pointer.getcPtr();
    EXPECT_TRUE(pointer == pointer);

    const CDDObjectPtr copy(pointer);
    ASSERT_NE(copy.getcPtr(), nullptr);
    EXPECT_NE(copy.getcPtr(), held) << "a deep copy";
    EXPECT_TRUE(*copy.getcPtr() == *held);
    EXPECT_FALSE(copy == pointer) << "equal contents, other objects";

    CDDObjectPtr assigned;
    assigned = pointer;
    EXPECT_NE(assigned.getcPtr(), held);
    assigned = CDDObjectPtr();
    EXPECT_EQ(assigned.getcPtr(), nullptr);

    // Detach hands ownership to the caller and leaves the pointer empty; Attach takes the same
    // object back, and the key is again the definition ID 12.
    std::unique_ptr<CDDObject> detached = pointer.Detach();
    EXPECT_EQ(detached.get(), held);
    EXPECT_EQ(pointer.getcPtr(), nullptr);
    pointer.Attach(std::move(detached));
    EXPECT_EQ(pointer.getcPtr(), held);
    EXPECT_EQ(CDDObjectPtr_makeKey()(pointer), 12);
    EXPECT_STREQ(pointer.ToString(5), "OBJECT_PTR{Name:U}");
    EXPECT_EQ(XmlOf(PointerTo(1, "a<b", "")), "<ID>a<b</ID>");
    ExpectThrows([&] { pointer.FromString(""); }, 0x80004001u, "void CDDObjectPtr::FromString(const String& Text)",
                 "Method not yet implemented!");
}

TEST_F(DDObjectPtr, ShareDropsTheHeldObjectAndCopiesTheSharedOneAtTheFirstChange)
{
    // After Share, the pointer reads the shared object directly. The first getPtr makes its own
    // copy and releases its reference, which is why use_count drops back to 1.
    const std::shared_ptr<const CDDObject> shared(TestObject(7, "S", "shared"));
    CDDObjectPtr pointer = PointerTo(12, "U", "text");
    pointer.Share(shared);
    EXPECT_TRUE(pointer.IsShared()) << "shares once told to";
    EXPECT_EQ(pointer.getcPtr(), shared.get()) << "reads the shared object itself";
    EXPECT_EQ(pointer.getID(), 7);
    EXPECT_TRUE(pointer == CDDObjectPtr::Sharing(shared)) << "as a pointer made by Sharing";

    CDDObject* owned = pointer.getPtr();
    EXPECT_NE(owned, shared.get()) << "the first change copies";
    EXPECT_FALSE(pointer.IsShared());
    EXPECT_EQ(shared.use_count(), 1) << "the copy holds the shared object no more";
    EXPECT_TRUE(*owned == *shared) << "the copy reads alike";
}

TEST_F(DDObjectPtr, FactoryRebuildsTheObjectOfItsSignature)
{
    CDDObjectPtr written = PointerTo(12, "U", "text");
    written.getPtr()->putAttributesAvailable(true);
    written.getPtr()->putChangeLevel(7);
    written.getPtr()->putLastChangeLevel(8);
    CBytes expected;
    // The pointer frame is the pointer signature and version 1 followed by the object's full
    // frame. Reading it uses that inner signature to pick the class from the factory, and the
    // change levels come back as 0 because they are not written.
    expected.Int32(enumDDObjectPtrSign).Int32(1).Frame(*written.getcPtr());
    EXPECT_EQ(BinaryOf(written), expected.text);

    CDDObjectPtr read;
    ReadFrom(expected.text, read);
    ASSERT_NE(read.getcPtr(), nullptr);
    EXPECT_EQ(DynamicType(*read.getcPtr()), typeid(CTestTopObject));
    EXPECT_EQ(read.getcPtr()->getcDefinition()->getID(), 12);
    EXPECT_TRUE(read.getcPtr()->getAttributesAvailable());
    EXPECT_EQ(read.getcPtr()->getChangeLevel(), 0);
    EXPECT_EQ(read.getcPtr()->getLastChangeLevel(), 0);
    EXPECT_STREQ(static_cast<const CTestTopObject*>(read.getcPtr())->m_text, "text");
}

TEST_F(DDObjectPtr, SignaturesWithoutAClassAreRefused)
{
    // None of these signatures has a registered top-object class. Each one is refused, and the
    // object held before the read is kept.
    for (const std::int32_t signature :
         {0, -1, 2, 6, 7, 22, 32, 33, 49, 71, 81, 87, 256, 257, 521, 4097, 4144, 0x7FFFFFFF}) {
        CBytes bytes;
        bytes.Int32(enumDDObjectPtrSign).Int32(1).Int32(signature).Int32(1);
        CDDObjectPtr read = PointerTo(1, "kept", "x");
        const CDDObject* held = read.getcPtr();
        ExpectThrows([&] { ReadFrom(bytes.text, read); }, 0x8000FFFFu, "CDDObjectPtr::Read()",
                     "The Object has the wrong kind for that action!");
        EXPECT_EQ(read.getcPtr(), held) << signature;
    }
}

TEST_F(DDObjectPtr, TruncatedFramesThrowAndKeepTheHeldObject)
{
    CDDObjectPtr written = PointerTo(12, "U", "text");
    ExpectEveryTruncationThrows(written, PointerTo(1, "kept", "x"));
}

TEST(DDObjectFactory, RegistrationIsScopedAndLimitedToTopObjectSignatures)
{
    // The objects created before and after the scopes are compared so that registration is shown
    // to restore what was in place. The inner registration overrides the outer one only until its
    // scope ends.
    const std::unique_ptr<CDDObject> before = CDDObjectFactory::Create(enumDDUnitSign);
    {
        const CDDObjectFactory::CRegistration registration(enumDDUnitSign, &MakeDDObject<CTestTopObject>);
        const std::unique_ptr<CDDObject> created = CDDObjectFactory::Create(enumDDUnitSign);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(DynamicType(*created), typeid(CTestTopObject));
        {
            const CDDObjectFactory::CRegistration inner(enumDDUnitSign, &MakeDDObject<COtherTopObject>);
            EXPECT_EQ(DynamicType(*CDDObjectFactory::Create(enumDDUnitSign)), typeid(COtherTopObject));
        }
        EXPECT_EQ(DynamicType(*CDDObjectFactory::Create(enumDDUnitSign)), typeid(CTestTopObject));
    }
    const std::unique_ptr<CDDObject> after = CDDObjectFactory::Create(enumDDUnitSign);
    EXPECT_EQ(before == nullptr, after == nullptr);
    if (before && after) {
        EXPECT_EQ(DynamicType(*before), DynamicType(*after));
    }

    // Signatures that are not top-object signatures are refused, and so is a null maker.
    for (const enumSignatureClassType signature : {enumDDDefinitionSign, enumDDObjectVariableSign, enumNullSign}) {
        EXPECT_FALSE(CDDObjectFactory::IsTopObjectSignature(signature));
        ExpectThrows([&] { CDDObjectFactory::CRegistration refused(signature, &MakeDDObject<CTestTopObject>); },
                     0x80070057u, "CDDObjectFactory::CRegistration", "Only a top object class can be registered.");
    }
    ExpectThrows([] { CDDObjectFactory::CRegistration refused(enumDDUnitSign, nullptr); }, 0x80070057u,
                 "CDDObjectFactory::CRegistration", "Only a top object class can be registered.");
}

TEST(DDObjectFactory, EveryClassInTheTableMakesObjectsOfItsSignature)
{
    for (const enumSignatureClassType signature : CDDObjectFactory::Signatures()) {
        EXPECT_TRUE(CDDObjectFactory::IsTopObjectSignature(signature)) << signature;
        const std::unique_ptr<CDDObject> object = CDDObjectFactory::Create(signature);
        ASSERT_NE(object, nullptr) << signature;
        EXPECT_EQ(object->getClassType(), signature);
        EXPECT_EQ(object->getClassVersion(), 1);
    }
    int topObjectSignatures = 0;
    // The range scanned holds exactly 19 top-object signatures, the same count the
    // whole-description test expects from Signatures.
    for (std::int32_t signature = -1; signature <= 0x1100; ++signature)
        topObjectSignatures += CDDObjectFactory::IsTopObjectSignature(signature);
    EXPECT_EQ(topObjectSignatures, 19);
}

TEST_F(DDObjectSet, KeyedByDefinitionIdInAscendingOrder)
{
    CDDObjectSet set;
    // Keys are definition IDs, so XML lists the objects in ascending ID order whatever order they
    // were added in. A second ID 10 is refused, and IsInSet finds ID 20 even under another name.
    set.Add(PointerTo(20, "B", "b"));
    set.Add(PointerTo(10, "A", "a"));
    EXPECT_EQ(XmlOf(set), "<OBJECTS><ID>A</ID><ID>B</ID></OBJECTS>");
    ExpectThrows([&] { set.Add(PointerTo(10, "again", "")); }, 0x80070057u, "DDCommonSet.Add",
                 "Set Required unique key value!");
    ASSERT_NE(set.getcItem(10), nullptr);
    EXPECT_TRUE(set.IsInSet(PointerTo(20, "other", "")));

    const CDDObjectPtr& stored = *set.getcItem(10);
    // FindItem matches the held object by identity, so a copy of the same pointer is not found.
    EXPECT_EQ(set.FindItem(stored)->first, 10);
    EXPECT_TRUE(set.FindItem(CDDObjectPtr(stored)) == set.getEnd()) << "a copy holds another object";
}

TEST_F(DDObjectSet, EqualityIsIdentityOfTheHeldObjects)
{
    CDDObjectSet set;
    set.Add(PointerTo(10, "A", "a"));
    EXPECT_TRUE(set == set);
    // Set equality follows pointer identity, so a copied set holding copies is unequal; two empty
    // sets are equal.
    EXPECT_FALSE(set == CDDObjectSet(set)) << "the copy holds copies";
    EXPECT_TRUE(CDDObjectSet() == CDDObjectSet());
}

TEST_F(DDObjectSet, BinaryFormHoldsPointerFrames)
{
    CDDObjectSet set;
    set.Add(PointerTo(20, "B", "b"));
    set.Add(PointerTo(10, "A", "a"));
    CBytes expected;
    // The set frame is the signature, version 1 and the count. Then, in ascending ID order, each
    // entry's ID key is followed by its pointer frame.
    expected.Int32(enumDDObjectSetSign).Int32(1).Int32(2);
    expected.Int32(10).Frame(*set.getcItem(10)).Int32(20).Frame(*set.getcItem(20));
    EXPECT_EQ(BinaryOf(set), expected.text);
    EXPECT_EQ(BinaryOf(*set.getcItem(10)).substr(0, 12),
              CBytes().Int32(enumDDObjectPtrSign).Int32(1).Int32(enumDDUnitSign).text);

    CDDObjectSet read;
    ReadFrom(expected.text, read);
    ASSERT_EQ(read.getCount(), 2);
    EXPECT_EQ(BinaryOf(read), expected.text);
    EXPECT_STREQ(static_cast<const CTestTopObject*>(read.getcItem(20)->getcPtr())->m_text, "b");
}
