/*
 * Typed tests run every check once for CDDVariable and once for CDDArray through the shared
 * CDDObjectVariable interface, with Filled<T> choosing the populated sample for the type under
 * test. They pin down the defaults of a new object, how availability expires against the fixture's
 * tick clock m_clock, and how error-kind response codes copy their text and value into the error
 * fields. They also check which members copies and assignment share, which fields decide equality,
 * and both binary forms, full and run-time, including that damaged or truncated input throws and
 * leaves the target as it was.
 */
#include "core/model/DDObjectVariable.h"

#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "core/model/tests/TestElements.h"
#include "core/model/tests/ValueObjects.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace testing_elements;

namespace {

// Only declared here; each type listed in ValueObjectClasses needs its own specialization below,
// or Filled<TypeParam> fails to link for that type.
template <class T>
T Filled();

template <>
CDDVariable Filled<CDDVariable>()
{
    return FilledVariable();
}

template <>
CDDArray Filled<CDDArray>()
{
    return FilledArray();
}

// An empty fixture over ValueObjectTest. The test bodies reach its m_clock through this->, because
// each typed test's base class depends on TypeParam.
template <class T>
class DDObjectVariable : public ValueObjectTest {};

using ValueObjectClasses = ::testing::Types<CDDVariable, CDDArray>;
// Every TYPED_TEST below is instantiated for both types in this list.
TYPED_TEST_SUITE(DDObjectVariable, ValueObjectClasses);

} // namespace

TYPED_TEST(DDObjectVariable, NewObjectsHoldTheDefaults)
{
    const TypeParam unnamed;
    // The named object takes ID 3 and the unnamed object's top object type, so the two differ only
    // in their definition.
    const TypeParam named(CDDDefinition(3, "x", unnamed.getTopObjectType()));
    // Every default checked below must hold whether or not a definition was passed to the
    // constructor.
    for (const TypeParam* object : {&unnamed, &named}) {
        // Both timeouts and all three availabilities start at -1, and the last set time starts at
        // 0.
        EXPECT_EQ(object->getReadTimeOut(), -1);
        EXPECT_EQ(object->getWriteTimeOut(), -1);
        EXPECT_EQ(object->getAvailability(), -1);
        EXPECT_EQ(object->getDynamicAvailability(), -1);
        EXPECT_EQ(object->getStaticAvailability(), -1);
        EXPECT_EQ(object->getLastSetTime(), 0u);
        EXPECT_TRUE(object->getValidity());
        EXPECT_TRUE(object->getIsChecked());
        EXPECT_FALSE(object->getToBeWritten());
        EXPECT_FALSE(object->getToBeEdited());
        EXPECT_FALSE(object->getAvailablePlain());
        EXPECT_EQ(object->getErrorCode(), 0);
        EXPECT_EQ(object->getcUnitVariable(), nullptr);
        // ASSERT rather than EXPECT here and below: the next line dereferences the pointer, so a
        // null pointer must stop the test.
        ASSERT_NE(object->getcClass(), nullptr);
        EXPECT_TRUE(*object->getcClass() == CDDVariableClass());
        ASSERT_NE(object->getcResponseCodes(), nullptr);
        EXPECT_EQ(object->getcResponseCodes()->getKind(), ddrcsTUndefined);
        ASSERT_NE(object->getcLastResponseCode(), nullptr);
        EXPECT_EQ(object->getcLastResponseCode()->getKind(), ddrcTUndefined);
        ASSERT_NE(object->getcRelations(), nullptr);
        EXPECT_EQ(object->getcRelations()->getCount(), 0);
        // All six action lists exist from the start and are empty. The unit variable, by contrast,
        // starts absent.
        for (const CDDDefinitionList* list :
             {object->getcPreEditActions(), object->getcPostEditActions(), object->getcPreReadActions(),
              object->getcPostReadActions(), object->getcPreWriteActions(), object->getcPostWriteActions()}) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->getCount(), 0);
        }
        for (const CStrPP& text : {object->getHelp(), object->getLabel(), object->getConstantUnit(),
                                   object->getVariableUnit(), object->getErrorText()})
            EXPECT_STREQ(text, "");
    }
    // Even without a definition argument the object holds one, with ID -1 and the name unknown.
    EXPECT_EQ(unnamed.getcDefinition()->getID(), -1);
    EXPECT_STREQ(unnamed.getcDefinition()->getName(), "unknown");
    EXPECT_EQ(named.getcDefinition()->getID(), 3);
}

// putAvailable(true) stamps the current tick, which the first check shows is 5000 at that point.
// getAvailable then compares the elapsed ticks with the limit that the class selects.
TYPED_TEST(DDObjectVariable, AvailabilityExpiresOnTheTickClock)
{
    TypeParam object;
    // With the dynamic class, the dynamic availability of 1000 applies and the static 0 plays no
    // part.
    object.putClass(Classes({ddvCDynamic}));
    object.putDynamicAvailability(1000);
    object.putStaticAvailability(0);
    object.putAvailable(true);
    EXPECT_EQ(object.getLastSetTime(), 5000u) << "stamped with the tick count";
    this->m_clock.Advance(1000);
    EXPECT_TRUE(object.getAvailable()) << "the limit itself is still within";
    this->m_clock.Advance(1);
    // 1001 ticks have passed since the stamp, one past the limit of 1000.
    EXPECT_FALSE(object.getAvailable());
    EXPECT_FALSE(object.getAvailablePlain()) << "expiry clears the flag";
    // Turning the clock back to the stamp does not help, because the failed check cleared the
    // plain flag.
    this->m_clock.Set(5000);
    EXPECT_FALSE(object.getAvailable()) << "and it stays clear until set again";

    object.putDynamicAvailability(-1);
    object.putAvailable(true);
    this->m_clock.Advance(100000000);
    EXPECT_TRUE(object.getAvailable()) << "a negative limit never expires";

    object.putClass(Classes({ddvCLocal}));
    this->m_clock.Advance(100000000);
    EXPECT_TRUE(object.getAvailable()) << "a local value never expires";

    // With an empty class set the static availability of 10 applies, and 11 elapsed ticks exceed
    // it.
    object.putClass(Classes({}));
    object.putStaticAvailability(10);
    object.putAvailable(true);
    this->m_clock.Advance(11);
    EXPECT_FALSE(object.getAvailable()) << "neither dynamic nor local: the static availability";

    // With both classes set, the dynamic limit of 10 applies rather than the never-expiring local
    // rule.
    object.putClass(Classes({ddvCDynamic, ddvCLocal}));
    object.putDynamicAvailability(10);
    object.putAvailable(true);
    this->m_clock.Advance(11);
    EXPECT_FALSE(object.getAvailable()) << "dynamic wins over local";
}

TYPED_TEST(DDObjectVariable, ElapsedTimeWrapsAtThirtyTwoBits)
{
    TypeParam object;
    object.putStaticAvailability(1000);
    // The value is stamped at 0xFFFFFF00, and advancing by 0x200 wraps the clock to 0x100.
    // Unsigned 32-bit subtraction 0x100 - 0xFFFFFF00 gives 0x200 (512), which is within 1000.
    // After 1000 more ticks the elapsed time is 1512, past the limit.
    this->m_clock.Set(0xFFFFFF00u);
    object.putAvailable(true);
    this->m_clock.Advance(0x200);
    EXPECT_TRUE(object.getAvailable()) << "0x200 ms have passed across the wrap";
    this->m_clock.Advance(1000);
    EXPECT_FALSE(object.getAvailable());

    // The object is stamped just now, so the elapsed time is 0 and within the static 1000. What
    // this part checks is that getAvailable accepts a null class.
    object.setClass(nullptr);
    object.putAvailable(true);
    EXPECT_TRUE(object.getAvailable()) << "no class counts as no class type";
}

// putAvailablePlain sets the flag without stamping the time. getAvailable still applies expiry, so
// with a static limit of 0 and the stamp at 7, behind the clock, it reads false.
TYPED_TEST(DDObjectVariable, PlainAvailabilityNeitherExpiresNorStamps)
{
    TypeParam object;
    object.putStaticAvailability(0);
    object.putLastSetTime(7);
    object.putAvailablePlain(true);
    EXPECT_EQ(object.getLastSetTime(), 7u);
    EXPECT_TRUE(object.getAvailablePlain());
    EXPECT_FALSE(object.getAvailable());
    object.putAvailable(false);
    EXPECT_EQ(object.getLastSetTime(), 7u) << "clearing stamps nothing";
}

// Error text and error code are overwritten only for error kinds, here data entry error and misc
// error. A warning leaves the earlier values in place.
TYPED_TEST(DDObjectVariable, ErrorKindsOfTheLastResponseCodeSetTheError)
{
    TypeParam object;
    object.putErrorText("kept");
    object.putErrorCode(1);
    object.putLastResponseCode(ResponseCode(20, ddrcTMISC_WARNING, "warning"));
    EXPECT_STREQ(object.getErrorText(), "kept");
    EXPECT_EQ(object.getErrorCode(), 1);
    EXPECT_EQ(object.getcLastResponseCode()->getValue(), 20);

    object.putLastResponseCode(ResponseCode(21, ddrcTDATA_ENTRY_ERROR, "out of range"));
    EXPECT_STREQ(object.getErrorText(), "out of range");
    EXPECT_EQ(object.getErrorCode(), 21);

    // Handing over an owned code through setLastResponseCode takes its error just as
    // putLastResponseCode does.
    object.setLastResponseCode(std::make_unique<CDDResponseCode>(ResponseCode(22, ddrcTMISC_ERROR, "failed")));
    EXPECT_STREQ(object.getErrorText(), "failed");
    EXPECT_EQ(object.getErrorCode(), 22);

    // Clearing the code does not reset the error code. A success code put afterwards is stored but
    // also leaves the error code at 22.
    object.setLastResponseCode(nullptr);
    EXPECT_EQ(object.getcLastResponseCode(), nullptr);
    EXPECT_EQ(object.getErrorCode(), 22);
    object.putLastResponseCode(ResponseCode(23, ddrcTSUCCESS, "fine"));
    ASSERT_NE(object.getcLastResponseCode(), nullptr);
    EXPECT_EQ(object.getcLastResponseCode()->getValue(), 23);
    EXPECT_EQ(object.getErrorCode(), 22);
}

// A code the same to the byte stays shared with the copies holding it; any
// difference, a description differing only in case included, replaces it.
TYPED_TEST(DDObjectVariable, PuttingTheLastResponseCodeHeldKeepsItShared)
{
    TypeParam original;
    original.putLastResponseCode(ResponseCode(20, ddrcTMISC_WARNING, "warning"));
    CDDResponseCode withHelp = ResponseCode(20, ddrcTMISC_WARNING, "warning");
    withHelp.putHelp("see the manual");
    // Each case names the code to put into a fresh copy and whether the copy should keep pointing
    // at the original's shared code.
    struct SCase {
        const char* label;
        CDDResponseCode code;
        bool kept;
    };
    const SCase cases[] = {
        {"the same code", ResponseCode(20, ddrcTMISC_WARNING, "warning"), true},
        {"another value", ResponseCode(21, ddrcTMISC_WARNING, "warning"), false},
        {"another kind", ResponseCode(20, ddrcTMISC_ERROR, "warning"), false},
        {"a description in other case", ResponseCode(20, ddrcTMISC_WARNING, "Warning"), false},
        {"a longer description", ResponseCode(20, ddrcTMISC_WARNING, "warnings"), false},
        {"a help", withHelp, false},
    };
    // Guard object: it turns off case-sensitive string comparison for the loop and restores
    // sensitivity 1 on exit, even when an ASSERT returns early. The case-differing description
    // must still replace the code under this setting, so the kept/replaced decision is not made
    // through case-insensitive string equality.
    struct SCaseInsensitive {
        SCaseInsensitive() { CStrPP::SetCaseSensitivity(0); }
        ~SCaseInsensitive() { CStrPP::SetCaseSensitivity(1); }
    };
    const SCaseInsensitive caseInsensitive;
    for (const SCase& c : cases) {
        // A fresh copy for each case, so every put starts from the shared state.
        TypeParam copy = original;
        ASSERT_EQ(copy.getcLastResponseCode(), original.getcLastResponseCode()) << c.label << ": copies share it";
        copy.putLastResponseCode(c.code);
        // Pointer identity tells whether the held code was kept or replaced.
        EXPECT_EQ(copy.getcLastResponseCode() == original.getcLastResponseCode(), c.kept) << c.label;
        EXPECT_TRUE(*copy.getcLastResponseCode() == c.code) << c.label;
        EXPECT_STREQ(copy.getcLastResponseCode()->getDescription(), c.code.getDescription()) << c.label;
        EXPECT_STREQ(copy.getcLastResponseCode()->getHelp(), c.code.getHelp()) << c.label;
        // A put into the copy never changes the code the original holds.
        EXPECT_STREQ(original.getcLastResponseCode()->getDescription(), "warning") << c.label;
    }
}

// Variables that take one shared code (the outcome of one reply) hold that
// very code and take its error as putLastResponseCode would; a variable whose
// code is then changed changes its own copy, never the one the others share.
TYPED_TEST(DDObjectVariable, ASharedLastResponseCodeIsHeldAsItIsAndChangedApart)
{
    CDDSharedMember<CDDResponseCode> shared(std::make_unique<CDDResponseCode>(
        ResponseCode(21, ddrcTDATA_ENTRY_ERROR, "out of range")));
    TypeParam first;
    TypeParam second;
    // Both variables take the same shared member, so afterwards they hold one code object between
    // them.
    first.putSharedLastResponseCode(shared);
    second.putSharedLastResponseCode(shared);
    // Looked at through const: a change through the member would unshare it.
    const CDDSharedMember<CDDResponseCode>& held = shared;
    EXPECT_EQ(first.getcLastResponseCode(), held.get()) << "held as it is";
    EXPECT_EQ(second.getcLastResponseCode(), held.get()) << "held as it is";
    EXPECT_STREQ(first.getErrorText(), "out of range") << "its error taken";
    EXPECT_EQ(first.getErrorCode(), 21) << "its error taken";

    // getLastResponseCode is the non-const accessor. Changing through it gives first its own copy
    // before the change, as the next three checks confirm.
    first.getLastResponseCode()->putDescription("changed");
    EXPECT_STREQ(first.getcLastResponseCode()->getDescription(), "changed") << "the changed variable";
    EXPECT_STREQ(second.getcLastResponseCode()->getDescription(), "out of range") << "the other variable";
    EXPECT_STREQ(held->getDescription(), "out of range") << "the shared code";
}

// Assignment copies the compared fields but keeps the target's change levels 4 and 5 and its
// attributes flag. Equality ignores these, so target == source still holds.
TYPED_TEST(DDObjectVariable, AssignmentKeepsTheChangeLevelsAndTheAttributesFlag)
{
    const TypeParam source = Filled<TypeParam>();
    TypeParam target;
    target.putChangeLevel(4);
    target.putLastChangeLevel(5);
    target.putAttributesAvailable(true);
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.getChangeLevel(), 4);
    EXPECT_EQ(target.getLastChangeLevel(), 5);
    EXPECT_TRUE(target.getAttributesAvailable());
    EXPECT_EQ(target.getcPreEditActions(), source.getcPreEditActions()) << "assignment shares the source's list";
    EXPECT_EQ(target.getcRelations()->getCount(), 2) << "relations are assigned too";

    // absent is a copy of source with six optional members dropped. Assigning it must carry each
    // absence over rather than keep the target's existing members.
    TypeParam absent(source);
    absent.setClass(nullptr);
    absent.setUnitVariable(nullptr);
    absent.setResponseCodes(nullptr);
    absent.setLastResponseCode(nullptr);
    absent.setPostWriteActions(nullptr);
    absent.setRelations(nullptr);
    target = absent;
    EXPECT_EQ(target.getcClass(), nullptr);
    EXPECT_EQ(target.getcUnitVariable(), nullptr);
    EXPECT_EQ(target.getcResponseCodes(), nullptr);
    EXPECT_EQ(target.getcLastResponseCode(), nullptr);
    EXPECT_EQ(target.getcPostWriteActions(), nullptr);
    EXPECT_EQ(target.getcRelations(), nullptr);
    EXPECT_TRUE(target == absent);
    target.putPostWriteActions(Actions({1}));
    target.putRelations(VariableDefinitions({8}));
    EXPECT_EQ(target.getcPostWriteActions()->getCount(), 1) << "put stores a copy into an absent member";
    EXPECT_EQ(target.getcRelations()->getCount(), 1);

    // Copy construction also gives a byte-for-byte equal binary form.
    TypeParam copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.getcClass(), source.getcClass()) << "a copy shares the class until it changes it";
    EXPECT_EQ(BinaryOf(copy), BinaryOf(source));
}

TYPED_TEST(DDObjectVariable, EveryComparedFieldDecidesEquality)
{
    // Each lambda changes exactly one compared field of the filled object. Both operator== and
    // CompareTo must then report a difference, and the index in the failure message identifies
    // which lambda failed.
    const std::function<void(CDDObjectVariable&)> differences[] = {
        [](CDDObjectVariable& o) { o.putDefinition(CDDDefinition(99, "other", o.getTopObjectType())); },
        [](CDDObjectVariable& o) { o.setResponseCodes(nullptr); },
        [](CDDObjectVariable& o) { o.putLastResponseCode(ResponseCode(8, ddrcTMISC_WARNING, "warning")); },
        [](CDDObjectVariable& o) { o.putClass(Classes({ddvCLocal})); },
        [](CDDObjectVariable& o) { o.putErrorText("other"); },
        [](CDDObjectVariable& o) { o.putErrorCode(0); },
        [](CDDObjectVariable& o) { o.putConstantUnit("s"); },
        [](CDDObjectVariable& o) { o.putVariableUnit("psi"); },
        [](CDDObjectVariable& o) { o.setUnitVariable(nullptr); },
        [](CDDObjectVariable& o) { o.putHelp("other"); },
        [](CDDObjectVariable& o) { o.putLabel("other"); },
        [](CDDObjectVariable& o) { o.putPreEditActions(Actions({})); },
        [](CDDObjectVariable& o) { o.putPostEditActions(Actions({99})); },
        [](CDDObjectVariable& o) { o.putPreReadActions(Actions({99})); },
        [](CDDObjectVariable& o) { o.putPostReadActions(Actions({99})); },
        [](CDDObjectVariable& o) { o.putPreWriteActions(Actions({99})); },
        [](CDDObjectVariable& o) { o.setPostWriteActions(nullptr); },
        [](CDDObjectVariable& o) { o.putReadTimeOut(1); },
        [](CDDObjectVariable& o) { o.putWriteTimeOut(1); },
        [](CDDObjectVariable& o) { o.putValidity(true); },
        [](CDDObjectVariable& o) { o.putAvailablePlain(false); },
        [](CDDObjectVariable& o) { o.putAvailability(1); },
        [](CDDObjectVariable& o) { o.putDynamicAvailability(1); },
        [](CDDObjectVariable& o) { o.putStaticAvailability(1); },
        [](CDDObjectVariable& o) { o.putLastSetTime(1); },
        [](CDDObjectVariable& o) { o.putToBeWritten(false); },
        [](CDDObjectVariable& o) { o.putIsChecked(true); },
        [](CDDObjectVariable& o) { o.putToBeEdited(false); },
    };
    const TypeParam original = Filled<TypeParam>();
    int index = 0;
    for (const auto& change : differences) {
        // A new copy of the filled object for each change, so the differences do not add up.
        TypeParam changed(original);
        change(changed);
        EXPECT_FALSE(changed == original) << "difference " << index;
        EXPECT_FALSE(original.CompareTo(changed)) << "difference " << index;
        ++index;
    }

    TypeParam same(original);
    same.putRelations(VariableDefinitions({1}));
    same.putChangeLevel(3);
    same.putLastChangeLevel(3);
    same.putAttributesAvailable(true);
    EXPECT_TRUE(same == original) << "relations, change levels and the attributes flag do not count";
    EXPECT_TRUE(original.CompareTo(same));
    // Compared through the CDDObject base, the two are unequal, so the base equality takes at
    // least one of the fields ignored above into account.
    EXPECT_FALSE(static_cast<const CDDObject&>(same) == original) << "the object base compares its own fields";
    // original < same holds even though == calls them equal, so the ordering also looks at
    // something that == ignores.
    EXPECT_TRUE(original < same);
}

TYPED_TEST(DDObjectVariable, FullFormRestoresEveryFieldAndAbsentMembersUseTheirMarkers)
{
    const TypeParam written = Filled<TypeParam>();
    TypeParam read;
    // A filled object must survive the full round trip with equal fields, identical bytes and both
    // relations.
    ReadFrom(BinaryOf(written), read);
    EXPECT_TRUE(read == written);
    EXPECT_EQ(BinaryOf(read), BinaryOf(written));
    EXPECT_EQ(read.getcRelations()->getCount(), 2);

    TypeParam absent(written);
    absent.setClass(nullptr);
    absent.setUnitVariable(nullptr);
    absent.setResponseCodes(nullptr);
    absent.setLastResponseCode(nullptr);
    absent.setRelations(nullptr);
    absent.setPreEditActions(nullptr);
    absent.setPostEditActions(nullptr);
    absent.setPreReadActions(nullptr);
    absent.setPostReadActions(nullptr);
    absent.setPreWriteActions(nullptr);
    absent.setPostWriteActions(nullptr);
    CBytes expected;
    // The header is the class type, 1, the definition frame and a zero byte. Next comes the class
    // position, which holds an Int32 because the class is absent.
    expected.Int32(absent.getClassType()).Int32(1).Frame(*absent.getcDefinition()).Byte(0);
    // Fixed Int32 values take the places of the absent frames, with the help, label and two unit
    // texts between them.
    expected.Int32(4102).Text("help").Text("Speed").Text("m").Text("bar").Int32(4103).Int32(4180).Int32(4137);
    const std::string full = BinaryOf(absent);
    ASSERT_GE(full.size(), expected.text.size());
    EXPECT_EQ(full.substr(0, expected.text.size()), expected.text);
    CBytes tail;
    // The tail is found with find rather than at a fixed offset, so the check does not depend on
    // the length of the bytes in between.
    tail.Text("error").Int32(-3).Int32(0x01020304).Int32(100).Int32(200).Int32(4614);
    for (int i = 0; i < 6; ++i)
        tail.Int32(4353);
    EXPECT_NE(full.find(tail.text), std::string::npos);

    // read still holds every member from the first round trip, and reading the marker form must
    // clear them.
    ReadFrom(full, read);
    EXPECT_TRUE(read == absent);
    EXPECT_EQ(read.getcClass(), nullptr);
    EXPECT_EQ(read.getcRelations(), nullptr);
    EXPECT_EQ(read.getcPostWriteActions(), nullptr);
}

TYPED_TEST(DDObjectVariable, WrongMarkersInTheSharedFieldsChangeNothing)
{
    const TypeParam target = Filled<TypeParam>();
    const std::string full = BinaryOf(Filled<TypeParam>());
    CBytes head;
    // The same header layout as in the previous test. The class frame starts right after it.
    head.Int32(target.getClassType()).Int32(1).Frame(*target.getcDefinition()).Byte(0);
    // Offsets of the class frame and of the unit variable frame.
    const std::size_t classAt = head.text.size();
    CBytes toUnitVariable;
    // The unit variable frame follows the class frame and the four texts after it.
    toUnitVariable.Frame(*target.getcClass()).Text("help").Text("Speed").Text("m").Text("bar");
    const std::size_t unitVariableAt = classAt + toUnitVariable.text.size();
    for (const std::size_t at : {classAt, unitVariableAt}) {
        std::string damaged = full;
        // Overwriting the first byte of either frame with 0x55 spoils its marker, so the read must
        // throw.
        damaged[at] = 0x55;
        TypeParam read(target);
        // The changed label makes target's state distinct, so any partial write by the failed read
        // shows in the byte comparison.
        read.putLabel("before");
        const std::string before = BinaryOf(read);
        ExpectThrows<ESerializeException>([&] { ReadFrom(damaged, read); }, 0x80005000u, "Deserialize",
                                          "Deserialize_Object");
        EXPECT_EQ(BinaryOf(read), before) << at;
    }
}

// The run-time form carries the definition, unit variable, plain availability, to-be-written flag,
// error code and last set time. The label, error text and read timeout keep what read had.
// To-be-edited and validity also stay at read's defaults, although the filled writer has them the
// other way.
TYPED_TEST(DDObjectVariable, RunTimeFormCarriesOnlyItsFields)
{
    TypeParam written = Filled<TypeParam>();
    written.putAvailablePlain(true);
    TypeParam read;
    read.putLabel("kept");
    read.putErrorText("kept");
    read.putReadTimeOut(9);
    ReadRunTimeForm(RunTimeFormOf(written), read);
    EXPECT_EQ(read.getcDefinition()->getID(), written.getcDefinition()->getID()) << "the definition is replaced";
    ASSERT_NE(read.getcUnitVariable(), nullptr);
    EXPECT_STREQ(read.getcUnitVariable()->getName(), "unit");
    EXPECT_TRUE(read.getAvailablePlain());
    EXPECT_TRUE(read.getToBeWritten());
    EXPECT_EQ(read.getErrorCode(), -3);
    EXPECT_EQ(read.getLastSetTime(), 0x01020304u);
    EXPECT_STREQ(read.getLabel(), "kept");
    EXPECT_STREQ(read.getErrorText(), "kept");
    EXPECT_EQ(read.getReadTimeOut(), 9);
    EXPECT_FALSE(read.getToBeEdited());
    EXPECT_TRUE(read.getValidity());

    // When the writer has no definition and no unit variable, the reader drops its own, so absence
    // is carried as well.
    TypeParam bare = Filled<TypeParam>();
    bare.setDefinition(nullptr);
    bare.setUnitVariable(nullptr);
    ReadRunTimeForm(RunTimeFormOf(bare), read);
    EXPECT_EQ(read.getcDefinition(), nullptr);
    EXPECT_EQ(read.getcUnitVariable(), nullptr);
}

TYPED_TEST(DDObjectVariable, EveryTruncationThrowsAndChangesNothing)
{
    TypeParam target;
    // The label gives target a state distinct from the filled writer, so a partial read would
    // show.
    target.putLabel("target");
    ExpectEveryTruncationThrows(Filled<TypeParam>(), target);
    ExpectEveryRunTimeTruncationThrows(Filled<TypeParam>(), target);
}

// Copies share the parts a description fixes (type, class, action lists,
// relations) until one of them changes its own; a change never shows in the
// other copy.
TEST(DDSharedParts, ACopySharesUntilItChangesAPart)
{
    const CDDVariable original = FilledVariable();
    CDDVariable copy(original);
    EXPECT_EQ(copy.getcTypeInfo(), original.getcTypeInfo()) << "type shared";
    EXPECT_EQ(copy.getcClass(), original.getcClass()) << "class shared";
    EXPECT_EQ(copy.getcPreReadActions(), original.getcPreReadActions()) << "action list shared";

    // Changing through the non-const getTypeInfo detaches the copy: it gets its own type with size
    // sizeBefore + 7, while the original keeps sizeBefore.
    const std::int32_t sizeBefore = original.getcTypeInfo()->getSize();
    copy.getTypeInfo()->putSize(sizeBefore + 7);
    EXPECT_NE(copy.getcTypeInfo(), original.getcTypeInfo()) << "a change gives the copy its own type";
    EXPECT_EQ(original.getcTypeInfo()->getSize(), sizeBefore) << "original type";
    EXPECT_EQ(copy.getcTypeInfo()->getSize(), sizeBefore + 7) << "changed type";

    const bool dynamicBefore = original.getcClass()->getClassInfo(ddvCDynamic);
    // Flipping the dynamic bit through getClass on the copy must leave the original's bit as it
    // was read before.
    copy.getClass()->putClassInfo(ddvCDynamic, !dynamicBefore);
    EXPECT_EQ(original.getcClass()->getClassInfo(ddvCDynamic), dynamicBefore) << "original class";

    const std::int32_t actionsBefore = original.getcPreReadActions()->getCount();
    // Adding to the copy's list leaves the original's count unchanged. Since action lists count in
    // equality, the two then compare unequal.
    copy.getPreReadActions()->Add(CDDDefinition(999, "AddedAction", ddoKMethodDef));
    EXPECT_EQ(original.getcPreReadActions()->getCount(), actionsBefore) << "original action list";
    EXPECT_FALSE(copy == original);

    CDDVariable assigned;
    // Assignment shares the type the same way copy construction does.
    assigned = original;
    EXPECT_EQ(assigned.getcTypeInfo(), original.getcTypeInfo()) << "assignment shares too";
    EXPECT_TRUE(assigned == original);
}

TEST(DDSharedParts, NewObjectsShareOneDefaultUntilTheyChangeIt)
{
    CDDVariable first;
    const CDDVariable second;
    EXPECT_EQ(first.getcTypeInfo(), second.getcTypeInfo()) << "default type";
    // Default-constructed objects start on one shared type. The first change through getTypeInfo
    // gives first its own, leaving the shared default unchanged for second and for objects made
    // later.
    first.getTypeInfo()->putSize(3);
    EXPECT_NE(second.getcTypeInfo()->getSize(), 3) << "the shared default stays as it was";
    EXPECT_NE(CDDVariable().getcTypeInfo()->getSize(), 3) << "for later objects too";
}
