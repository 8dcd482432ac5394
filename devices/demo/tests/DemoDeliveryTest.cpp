/*
 * Loads the demo description into a collecting processing model and checks what was delivered.
 * Every kind of description object must appear once, with a unique ID and name. Each reference
 * must name a delivered object, and each command needs content lists matching its direction. Unit
 * relations, standard menus and data categories must agree with the delivered objects. The
 * remaining tests bind builtin libraries through minimal contexts to check method execution.
 * ReferencesOf walks one object's outgoing references for the reference test, and the fixture's
 * ForEachObject visits every delivered object.
 */
#include "core/model/DDArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDCommand.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDIndex.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDRecord.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDSlot.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/DeviceLibrary.h"
#include "core/processing/KVXBuiltinLibrary.h"
#include "core/processing/LibraryContextInterface.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/tests/DemoModules.h"
#include "platform/base/HResult.h"
#include "testsupport/RecordingBuiltinLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies the definition's name into a std::string, so names can be compared, stored in sets and
// streamed into failure messages.
std::string Name(const CDDDefinition& definition)
{
    return definition.getName().ptr();
}

// A definition that one object holds of another, with where it was found.
struct SReference {
    // The holder's name followed by the role, as built in CReferenceCollector::Add, e.g. a holder
    // named X and role "action" give "X action"; it is streamed as the failure message.
    std::string holder;
    // Held by value, so the reference outlives the collector and the containers it came from.
    CDDDefinition definition;
};

// Collects references for one holder object; each Add* overload unwraps a different container
// shape down to CDDDefinition pointers and funnels them into Add.
class CReferenceCollector {
public:
    // The holder name is fixed at construction and prefixed to every role recorded afterwards.
    explicit CReferenceCollector(const CDDObject& holder) : m_holder(Name(*holder.getcDefinition())) { }

    // Moves the vector out, so a second Take returns whatever was added since, normally nothing.
    std::vector<SReference> Take() { return std::move(m_references); }

    void Add(const CDDDefinition* definition, const char* role)
    {
        // Null pointers are dropped here, which lets every caller pass optional getters and unset
        // item references straight through.
        if (definition)
            m_references.push_back({m_holder + " " + role, *definition});
    }
    void AddList(const CDDDefinitionList* list, const char* role)
    {
        // A missing list adds nothing, the same as an empty one.
        if (list)
            for (auto definition = list->getcBegin(); definition != list->getcEnd(); ++definition)
                Add(&*definition, role);
    }
    template <typename Set>
    void AddSet(const Set* set, const char* role)
    {
        // For keyed sets whose entries pair a key with a definition; only the definition (second)
        // is recorded.
        if (set)
            for (auto entry = set->getcBegin(); entry != set->getcEnd(); ++entry)
                Add(&entry->second, role);
    }
    template <typename Items>
    void AddItems(const Items* items, const char* role)
    {
        // For item containers whose items each carry their own definition pointer, which may be
        // null and is then skipped by Add.
        if (items)
            for (auto item = items->getcBegin(); item != items->getcEnd(); ++item)
                Add(item->getcDefinition(), role);
    }
    template <typename Set>
    void AddSetItems(const Set* set, const char* role)
    {
        // Keyed sets whose values are items rather than definitions, so the definition is fetched
        // from entry->second.
        if (set)
            for (auto entry = set->getcBegin(); entry != set->getcEnd(); ++entry)
                Add(entry->second.getcDefinition(), role);
    }
    void AddDataItems(const CDDDataItemList* items, const char* role)
    {
        if (items)
            for (auto item = items->getcBegin(); item != items->getcEnd(); ++item)
                Add(item->getcReference() ? item->getcReference()->getcDefinition() : nullptr, role);
    }
    // A specifier holds either its own codes or the definition of shared ones.
    void AddResponseCodes(const CDDResponseCodeSpecifier* specifier)
    {
        // A specifier whose definition is undefined holds its own codes and references nothing, so
        // only a defined kind is recorded.
        if (specifier && specifier->getcDefinition() && specifier->getcDefinition()->getKind() != ddoKUndefined)
            Add(specifier->getcDefinition(), "response codes");
    }

private:
    std::string m_holder;
    std::vector<SReference> m_references;
};

// Every definition a description object holds of another object.
std::vector<SReference> ReferencesOf(CDDObject& object)
{
    // Every cast below is tried independently rather than as an else-chain, so an object answering
    // more than one cast contributes the references of each.
    CReferenceCollector collect(object);
    // Applies to every variable kind: its unit variable and all six edit, read and write action
    // lists.
    if (const CDDObjectVariable* variable = object.CastToObjectVariable()) {
        collect.Add(variable->getcUnitVariable(), "unit variable");
        for (const CDDDefinitionList* actions :
             {variable->getcPreEditActions(), variable->getcPostEditActions(), variable->getcPreReadActions(),
              variable->getcPostReadActions(), variable->getcPreWriteActions(), variable->getcPostWriteActions()})
            collect.AddList(actions, "action");
    }
    // An array references its element type.
    if (const CDDArray* array = object.CastToArray())
        collect.Add(array->getcType(), "element type");
    if (const CDDCommand* command = object.CastToCommand()) {
        collect.Add(command->getcConnection(), "connection");
        collect.AddResponseCodes(command->getcResponseCodes());
        // Each transaction of a command contributes the referenced items of both its request and
        // its reply.
        const CDDTransactionSet* transactions = command->getcTransactionSet();
        // Iterates the keyed transaction set; entry->second is the transaction, and its request or
        // reply lists may be absent, which AddDataItems tolerates.
        for (auto entry = transactions->getcBegin(); entry != transactions->getcEnd(); ++entry) {
            collect.AddDataItems(entry->second.getcRequest(), "request");
            collect.AddDataItems(entry->second.getcReply(), "reply");
        }
    }
    // Menus reference their items and the same six action lists as variables, in a different
    // order, which does not matter for the collected set.
    if (const CDDMenu* menu = object.CastToMenu()) {
        collect.AddItems(menu->getcMenuItems(), "item");
        for (const CDDDefinitionList* actions :
             {menu->getcPreReadActions(), menu->getcPostReadActions(), menu->getcPreWriteActions(),
              menu->getcPostWriteActions(), menu->getcPreEditActions(), menu->getcPostEditActions()})
            collect.AddList(actions, "action");
    }
    // Edit displays reference display items, edit items and their pre- and post-edit actions.
    if (const CDDEditDisplay* display = object.CastToEditDisplay()) {
        collect.AddItems(display->getcDisplayItems(), "display item");
        collect.AddItems(display->getcEditItems(), "edit item");
        collect.AddList(display->getcPreEditActions(), "action");
        collect.AddList(display->getcPostEditActions(), "action");
    }
    // A write-as-one group references the items it modifies.
    if (const CDDWriteAsOne* group = object.CastToWriteAsOne())
        collect.AddItems(group->getcModified(), "item");
    // Refresh relations reference the variables that trigger them and those reread.
    if (const CDDRefresh* refresh = object.CastToRefresh()) {
        collect.AddSet(refresh->getcChanged(), "changed");
        collect.AddSet(refresh->getcReread(), "reread");
    }
    // A unit relation references its unit variable plus the reread and modified sets.
    if (const CDDUnit* unit = object.CastToUnit()) {
        collect.Add(unit->getcUnit(), "unit");
        collect.AddSet(unit->getcReread(), "reread");
        collect.AddSet(unit->getcModified(), "modified");
    }
    // Collections, variable lists and item arrays store their members in keyed sets of items,
    // hence AddSetItems.
    if (const CDDCollection* collection = object.CastToCollection())
        collect.AddSetItems(collection->getcMemberSet(), "member");
    if (const CDDVariableList* list = object.CastToVariableList()) {
        collect.AddSetItems(list->getcMembers(), "member");
        collect.AddResponseCodes(list->getcResponseCodes());
    }
    if (const CDDRecord* record = object.CastToRecord()) {
        collect.AddItems(record->getcMembers(), "member");
        collect.AddResponseCodes(record->getcResponseCodes());
    }
    if (const CDDItemArray* items = object.CastToItemArray())
        collect.AddSetItems(items->getcElementSet(), "element");
    // Hands the collected references to the caller; the collector is discarded afterwards.
    return collect.Take();
}

// The demo delivered into a collecting processing model.
class DemoDeliveryTest : public ::testing::Test {
protected:
    // The description is delivered in the constructor, so every test of this fixture starts with
    // the model already filled.
    DemoDeliveryTest() { m_demo.DeliverDescription(); }

    CCollectingProcessingModel& Model() { return m_demo.Model(); }

    // Looks the object up by definition ID; an ID with no entry yields null instead of failing.
    CDDObject* Object(std::int32_t id)
    {
        CDDObjectPtr* entry = Model().Objects().getItem(id);
        return entry ? entry->getPtr() : nullptr;
    }

    // Visits each delivered object once through a reference; entries are assumed to hold a
    // non-null object pointer.
    template <typename Visit>
    void ForEachObject(Visit visit)
    {
        CDDObjectSet& objects = Model().Objects();
        for (auto entry = objects.getBegin(); entry != objects.getEnd(); ++entry)
            visit(*entry->second.getPtr());
    }

    // The delivered object of the definition's ID, of its kind and name.
    ::testing::AssertionResult IsDelivered(const CDDDefinition& definition)
    {
        // An ID that was never delivered makes Object return null, reported with the name and ID
        // of the expected definition.
        const CDDObject* object = Object(definition.getID());
        if (!object)
            return ::testing::AssertionFailure() << Name(definition) << " (" << definition.getID() << ") not delivered";
        const CDDDefinition& delivered = *object->getcDefinition();
        // A matching ID alone is not enough: kind and name must match too, so a reference with the
        // right ID but the wrong kind or name still fails.
        if (delivered.getKind() != definition.getKind() || Name(delivered) != Name(definition))
            return ::testing::AssertionFailure()
                   << Name(definition) << " of kind " << definition.getKind() << " is delivered as " << Name(delivered)
                   << " of kind " << delivered.getKind();
        return ::testing::AssertionSuccess();
    }

    CLoadedDemo m_demo;
};

TEST_F(DemoDeliveryTest, DeliversEveryKindOfDescriptionObject)
{
    // Collected as a set, so how many objects share a kind does not matter, only which kinds
    // occur.
    std::set<std::int32_t> kinds;
    ForEachObject([&](CDDObject& object) { kinds.insert(object.getTopObjectType()); });
    // Transaction definitions are made at run time, never described.
    std::set<std::int32_t> expected;
    // Kinds run from 0 to ddoKMax inclusive; exactly one of them is left out of the expected set.
    for (std::int32_t kind = 0; kind <= ddoKMax; ++kind)
        if (kind != ddoKTransactionDefDef)
            expected.insert(kind);
    EXPECT_EQ(kinds, expected);
}

TEST_F(DemoDeliveryTest, ObjectsHaveUniqueIdsAndNamesOutsideTheReservedRange)
{
    // One AddNewDDObject call per stored object means no object was added twice under the same ID
    // and overwritten.
    EXPECT_EQ(Model().Count("AddNewDDObject"), static_cast<std::size_t>(Model().Objects().getCount()));
    std::set<std::string> names;
    ForEachObject([&](CDDObject& object) {
        const CDDDefinition& definition = *object.getcDefinition();
        // IDs must be positive; zero and negatives are rejected for delivered objects, while
        // references may still point at negative IDs (see the reference test).
        EXPECT_GT(definition.getID(), 0) << Name(definition);
        // set::insert reports false for a name already present, which catches duplicate names
        // across kinds.
        EXPECT_TRUE(names.insert(Name(definition)).second) << "name used twice: " << Name(definition);
        // The definition's kind must agree with the type the object itself reports.
        EXPECT_EQ(definition.getKind(), object.getTopObjectType()) << Name(definition);
        // The unit-table method, the exported-variables and communication
        // menus, and the identification and validation of the device check
        // are the names the engine and the host look for.
        static const std::set<std::string> lookedFor = {
            "__KVX__init_unit_table", "__KVX__ExportedVariables", "__KVX__CommunicationMenu",
            "__KVX__phys_device_man_id", "__KVX__device_man_id", "__KVX__phys_ident_number",
            "__KVX__ident_number",    "__KVX__ValidateDevice"};
        // Only the names listed above may carry the prefix.
        if (!lookedFor.contains(Name(definition))) {
            // rfind with position 0 only matches at the start, so npos means the name does not
            // begin with the prefix; a name merely containing it later still passes.
            EXPECT_EQ(Name(definition).rfind("__KVX__", 0), std::string::npos) << Name(definition);
        }
        // Objects are delivered with attributes not yet available.
        EXPECT_FALSE(object.getAttributesAvailable()) << Name(definition);
    });
}

TEST_F(DemoDeliveryTest, EveryReferenceNamesADeliveredObjectOfItsKind)
{
    // Counted so the final check can show the walk found references at all and did not pass
    // vacuously.
    std::size_t references = 0;
    ForEachObject([&](CDDObject& object) {
        for (const SReference& reference : ReferencesOf(object)) {
            ++references;
            // Negative IDs are the core's reserved objects (the bus address
            // among the exported variables), which every description has.
            EXPECT_TRUE(IsDelivered(reference.definition) || reference.definition.getID() < 0) << reference.holder;
        }
    });
    EXPECT_GT(references, 0u);
}

TEST_F(DemoDeliveryTest, EveryCommandHasTheContentListOfItsDirection)
{
    std::size_t commands = 0;
    ForEachObject([&](CDDObject& object) {
        const CDDCommand* command = object.CastToCommand();
        if (!command)
            return;
        ++commands;
        const std::string name = Name(*command->getcDefinition());
        // Each command must be addressed by exactly one of slot, block or number; any other
        // address kind is a failure.
        switch (command->getAddressKind()) {
        case ddcTSlot:
            // A slot address needs a slot number of at least 1, unless the slot is given by name;
            // its index must be at least 16.
            EXPECT_TRUE(command->getcSlot()->getNumber() >= 1 || command->getcSlot()->getType() == ddiTName) << name;
            EXPECT_GE(command->getcIndex()->getNumber(), 16) << name;
            break;
        case ddcTBlock:
            // A block-addressed command must point at a block that was itself delivered.
            EXPECT_TRUE(IsDelivered(*command->getcBlock()->getcDefinition())) << name;
            EXPECT_GE(command->getcIndex()->getNumber(), 0) << name;
            break;
        case ddcTNumber:
            EXPECT_GT(command->getNumber(), 0) << name;
            break;
        default:
            ADD_FAILURE() << name << " has no address";
        }
        // Any operation other than read or write stops this command's checks, since its content
        // lists could not be chosen.
        const bool read = command->getOperation() == ddcoTRead;
        ASSERT_TRUE(read || command->getOperation() == ddcoTWrite) << name;
        // A read is checked against reply lists and a write against request lists; the other
        // direction is checked separately.
        const CDDDefinitionSetSetSet& lists = read ? Model().ReplyContents() : Model().RequestContents();
        const CDDDefinitionSetSetSet& others = read ? Model().RequestContents() : Model().ReplyContents();
        const std::int32_t id = command->getcDefinition()->getID();
        // A read's request carries only the index items that select what is read.
        EXPECT_EQ(others.IsInSet(id), id == demo::kReadDiagnosisEvent) << name;
        // Content lists are keyed first by command ID, then by transaction number.
        const CDDDefinitionSetSet* perTransaction = lists.getcItem(id);
        ASSERT_NE(perTransaction, nullptr) << name;
        const CDDTransactionSet* transactions = command->getcTransactionSet();
        // Every transaction of the command needs a non-empty list whose every carried object was
        // delivered.
        for (auto transaction = transactions->getcBegin(); transaction != transactions->getcEnd(); ++transaction) {
            const CDDDefinitionSet* contents = perTransaction->getcItem(transaction->first);
            ASSERT_NE(contents, nullptr) << name << " transaction " << transaction->first;
            EXPECT_GT(contents->getCount(), 0) << name;
            for (auto carried = contents->getcBegin(); carried != contents->getcEnd(); ++carried)
                EXPECT_TRUE(IsDelivered(carried->second)) << name;
        }
    });
    // One list per command gives the command count; the two extra lists make the +2, e.g. 10
    // commands must yield 12 content-list calls.
    EXPECT_EQ(Model().Count("AddCommandRequestContentList") + Model().Count("AddCommandReplyContentList"),
              commands + 2)
        << "the numbered command has two transactions, the event read a request with its index";
}

// Reduces a definition set to its names so tests can compare against literal name sets regardless
// of IDs or order.
std::set<std::string> Names(const CDDDefinitionSet& set)
{
    std::set<std::string> names;
    for (auto entry = set.getcBegin(); entry != set.getcEnd(); ++entry)
        names.insert(Name(entry->second));
    return names;
}

TEST_F(DemoDeliveryTest, ContentListsNameTheCarriedObjectsAndTheMembersOfCarriedRecords)
{
    // Both helpers read transaction 0 of the command, and assume the command and that transaction
    // have lists.
    const auto reply = [&](std::int32_t command) {
        return Names(*Model().ReplyContents().getcItem(command)->getcItem(0));
    };
    const auto request = [&](std::int32_t command) {
        return Names(*Model().RequestContents().getcItem(command)->getcItem(0));
    };
    using Expected = std::set<std::string>;
    // A carried record's list holds the record and each of its members, as the AI_OUT and
    // AI_OUT_SCALE cases show, while PRIMARY_VALUE brings its status along.
    EXPECT_EQ(reply(demo::ReadCommandId(demo::kPrimaryValue)), (Expected{"PRIMARY_VALUE", "PRIMARY_VALUE_STATUS"}));
    EXPECT_EQ(reply(demo::ReadCommandId(demo::kAiOut)), (Expected{"AI_OUT", "AI_OUT_VALUE", "AI_OUT_STATUS"}));
    EXPECT_EQ(request(demo::WriteCommandId(demo::kAiOutScale)),
              (Expected{"AI_OUT_SCALE", "AI_OUT_SCALE_EU100", "AI_OUT_SCALE_EU0", "AI_OUT_SCALE_UNIT",
                        "AI_OUT_SCALE_DECIMALS"}));
    // The AI_PV_SCALE write carries only that variable, with no member names added.
    EXPECT_EQ(request(demo::WriteCommandId(demo::kAiPvScale)), (Expected{"AI_PV_SCALE"}));
}

// Handling and class decide whether the device holds a variable: those it
// does must be reachable through commands of the matching direction.
TEST_F(DemoDeliveryTest, EveryDeviceVariableIsCarriedByACommandOfEachOfItsDirections)
{
    std::set<std::int32_t> read;
    std::set<std::int32_t> written;
    // Gathers, in one pass per direction, the IDs of every object carried by any transaction of
    // any command: reply lists fill read, request lists fill written.
    for (auto [lists, carried] :
         {std::pair{&Model().ReplyContents(), &read}, std::pair{&Model().RequestContents(), &written}})
        for (auto command = lists->getcBegin(); command != lists->getcEnd(); ++command)
            for (auto transaction = command->second.getcBegin(); transaction != command->second.getcEnd();
                 ++transaction)
                for (auto entry = transaction->second.getcBegin(); entry != transaction->second.getcEnd(); ++entry)
                    carried->insert(entry->second.getID());
    ForEachObject([&](CDDObject& object) {
        const CDDVariable* variable = object.CastToVariable();
        // Local-class variables are not held by the device and need no command.
        if (!variable || variable->getcClass()->getClassInfo(ddvCLocal))
            return;
        const std::int32_t id = variable->getcDefinition()->getID();
        const std::string name = Name(*variable->getcDefinition());
        // Checked both ways: a read-handled variable must be carried by some reply, and a carried
        // variable must be read-handled; the next line does the same for writes.
        EXPECT_EQ(read.count(id) == 1, variable->getHandling(ddvhTRead)) << name;
        EXPECT_EQ(written.count(id) == 1, variable->getHandling(ddvhTWrite)) << name;
    });
}

TEST_F(DemoDeliveryTest, UnitRelationsCoverTheValuesOfTheirUnitAndDependOnIt)
{
    // Maps each unit variable ID to the IDs reread by every unit relation on it, merged across
    // relations sharing that variable.
    std::map<std::int32_t, std::set<std::int32_t>> reread;
    ForEachObject([&](CDDObject& object) {
        const CDDUnit* unit = object.CastToUnit();
        if (!unit)
            return;
        // Assumes every unit relation names a unit variable; its ID is the map key.
        const std::int32_t unitVariable = unit->getcUnit()->getID();
        for (auto entry = unit->getcReread()->getcBegin(); entry != unit->getcReread()->getcEnd(); ++entry)
            reread[unitVariable].insert(entry->second.getID());
        // The attribute dependencies of the unit variable must include this unit relation, so
        // changing the unit reaches the relation.
        const CDDDefinitionSet* dependents = Model().AttributeDependencies().getcItem(unitVariable);
        ASSERT_NE(dependents, nullptr) << Name(*unit->getcDefinition());
        EXPECT_TRUE(dependents->IsInSet(unit->getcDefinition()->getID())) << Name(*unit->getcDefinition());
    });
    // Exactly two distinct unit variables must appear across all unit relations.
    EXPECT_EQ(reread.size(), 2u);
    ForEachObject([&](CDDObject& object) {
        const CDDVariable* variable = object.CastToVariable();
        // A variable naming a unit variable must be among that variable's rereads; operator[]
        // yields an empty set for an unknown key, making the count 0 and the check fail.
        if (variable && variable->getcUnitVariable()) {
            EXPECT_EQ(reread[variable->getcUnitVariable()->getID()].count(variable->getcDefinition()->getID()), 1u)
                << Name(*variable->getcDefinition());
        }
    });
}

TEST_F(DemoDeliveryTest, InformationNamesDeliveredMenusAndTheTag)
{
    // The information is taken from the demo's library context, not from the model.
    IDeviceInformation& information = *m_demo.Context().getInformation();
    std::set<std::string> menus;
    ForEachObject([&](CDDObject& object) {
        if (object.CastToMenu())
            menus.insert(Name(*object.getcDefinition()));
    });
    std::size_t named = 0;
    // Walks every standard menu up to i_kvxsMMax inclusive; a menu the information leaves unnamed
    // gives an empty name and is skipped.
    for (std::int32_t menu = 0; menu <= i_kvxsMMax; ++menu) {
        CStrPP name;
        information.StandardMenuEntry(static_cast<i_enumStandardMenu>(menu), name);
        if (name.Length() == 0)
            continue;
        ++named;
        // Each named standard menu must be the name of exactly one delivered menu.
        EXPECT_EQ(menus.count(name.ptr()), 1u) << name.ptr();
    }
    // Requires at least four of the standard menus to be named.
    EXPECT_GE(named, 4u);

    // Finds the delivered object with the standard menu's name; if several match, the last visited
    // wins.
    const auto accessOf = [&](i_enumStandardMenu function) {
        CStrPP name;
        information.StandardMenuEntry(function, name);
        CDDObject* found = nullptr;
        ForEachObject([&](CDDObject& object) {
            if (object.getcDefinition()->getName() == name)
                found = &object;
        });
        // No matching object gives ddmaTUnknown, which fails the comparisons below; a match is
        // assumed to be a menu.
        return found ? found->CastToMenu()->getAccess() : ddmaTUnknown;
    };
    EXPECT_EQ(accessOf(i_kvxsMOnlineParameterize), ddmaTOnline);
    EXPECT_EQ(accessOf(i_kvxsMOfflineParameterize), ddmaTOffline);

    CStrPP tag;
    // The tag attribute's standard name must be exactly the name of the TAG_DESC variable.
    information.StandardAttributeName(i_kvxsaNTag, tag);
    const CDDObject* tagVariable = Object(demo::kTagDesc);
    ASSERT_NE(tagVariable, nullptr);
    EXPECT_EQ(tagVariable->getcDefinition()->getName(), tag);
}

TEST_F(DemoDeliveryTest, DataCategoriesCoverTheDescriptionAndStayTheLibrarys)
{
    // Resolves the category entry point through the demo's own loader, as the processing model
    // would.
    const auto getCategories = m_demo.ModelLoader().GetFunction<GetAttributeCalcDataCategoryFunction>(
        EntryPoint(kDemoLibrary, kGetAttributeCalcDataCategoryName));
    std::int16_t* categories = nullptr;
    std::int32_t count = 0;
    getCategories(&categories, &count);
    ASSERT_NE(categories, nullptr);
    std::int16_t* again = nullptr;
    // A second call with a null count must return the same array pointer, so the categories are
    // one array held by the library rather than a fresh copy per call.
    getCategories(&again, nullptr);
    EXPECT_EQ(again, categories);

    // The last object's key is used as the highest ID; requiring count above it keeps every
    // categories[id] below in bounds.
    const std::int32_t highestId = std::prev(Model().Objects().getcEnd())->first;
    ASSERT_GT(count, highestId);
    ForEachObject([&](CDDObject& object) {
        const std::int32_t id = object.getcDefinition()->getID();
        if (object.CastToVariable())
            EXPECT_EQ(categories[id] & ~7, 0) << Name(*object.getcDefinition());
        else
            EXPECT_EQ(categories[id], 0) << Name(*object.getcDefinition());
    });
    // Spot values: TAG_DESC is 2, PRIMARY_VALUE 4 and the interface version 1.
    EXPECT_EQ(categories[demo::kTagDesc], 2);
    EXPECT_EQ(categories[demo::kPrimaryValue], 4);
    EXPECT_EQ(categories[demo::kInterfaceVersion], 1);
}

TEST(DemoAttributeCalculation, WithoutAProcessingModelDeliversNothing)
{
    CLoadedDemo demo;
    // A default library context, with no processing model put into it.
    CLibraryContext bare;
    demo.AttributeCalculation().Initialize(&bare);
    // Without a model to add to, AddInternalObjects throws E_FAIL instead of silently doing
    // nothing.
    const SThrownError error = ErrorOf([&] { demo.AttributeCalculation().AddInternalObjects(); });
    EXPECT_EQ(error.number, static_cast<std::uint32_t>(E_FAIL));
    // Still E_FAIL after Disconnect, and neither attempt added an object to the demo's model.
    demo.AttributeCalculation().Disconnect();
    EXPECT_EQ(ErrorOf([&] { demo.AttributeCalculation().AddInternalObjects(); }).number,
              static_cast<std::uint32_t>(E_FAIL));
    EXPECT_EQ(demo.Model().Count("AddNewDDObject"), 0u);
}

// A builtin library that writes how it was bound, and its end, to a log.
class CLoggingBuiltins : public CRecordingBuiltinLibrary {
public:
    // Holds the log by reference, so the owner of the log must outlive every library built on it.
    explicit CLoggingBuiltins(std::vector<std::string>& log) : m_log(log) { }
    // The last entry shows the library was destroyed after the method ran.
    ~CLoggingBuiltins() override { m_log.push_back("deleted"); }

    void Initialize(i_enumDDAccessType access, ILibraryContext* context, const CDDDefinition& method,
                    CDDObject* object) override
    {
        // Records the access as its integer value, whether a context was given, the method's name
        // and the bound object's name, or null.
        m_log.push_back("Initialize(" + std::to_string(access) + ", " + (context ? "context" : "null") + ", " +
                        Name(method) + ", " + (object ? Name(*object->getcDefinition()) : "null") + ")");
    }

private:
    std::vector<std::string>& m_log;
};

// A context that only makes builtin libraries.
class CBuiltinsContext : public ILibraryContext {
public:
    // Each call logs and returns a new logging library writing into this context's log; the caller
    // owns it.
    std::unique_ptr<IKVXBuiltinLibrary> getBuiltinLibrary(std::int32_t) override
    {
        m_log.push_back("getBuiltinLibrary");
        return std::make_unique<CLoggingBuiltins>(m_log);
    }
    // Every other service is absent or a no-op, so a method can only reach the builtin library.
    IProcessingModel* getProcessingModel() override { return nullptr; }
    IDataStore* getDataStore(i_enumDDAccessType) override { return nullptr; }
    ICoreCommunication* getCommunication() override { return nullptr; }
    ICoreGUI* getGUI() override { return nullptr; }
    IErrorHandler* getErrorHandler() override { return nullptr; }
    ICoreTracer* getTracer() override { return nullptr; }
    const CStrPP& getLanguage() override { return m_language; }
    void putLanguage(const CStrPP&) override { }
    void LoadDeviceLibrary(const CStrPP&) override { }
    bool InitProcessingModel() override { return false; }
    bool QueryDisconnect() override { return true; }
    void Disconnect() override { }
    void putBuiltinLibraryIdentifier(const CStrPP&) override { }
    const CStrPP& getBuiltinLibraryIdentifier() override { return m_language; }
    void putProcessingModel(IProcessingModel*) override { }
    void putDataStore(i_enumDDAccessType, IDataStore*) override { }
    void putCommunication(ICoreCommunication*) override { }
    void putGUI(ICoreGUI*) override { }
    void putErrorHandler(IErrorHandler*) override { }
    void putTracer(ICoreTracer*) override { }
    IDeviceInformation* getInformation() override { return nullptr; }

    // Public so tests can read and clear it between executions.
    std::vector<std::string> m_log;

private:
    // Returned by reference from both language and identifier getters, so it must live as long as
    // the context.
    CStrPP m_language = "en";
};

TEST_F(DemoDeliveryTest, MethodsRunOnABuiltinLibraryBoundToTheirRun)
{
    CBuiltinsContext context;
    IKVXAttributeCalculation& calculation = m_demo.AttributeCalculation();
    // The demo's attribute calculation now gets its builtin libraries from this context.
    calculation.Initialize(&context);
    CDDMethod* confirm = Object(demo::kConfirmUnitChange)->CastToMethod();
    CDDObject* unit = Object(demo::kPrimaryValueUnit);

    // One run creates a library, initializes it with the online access (logged as 0), the context,
    // the method and the object, and deletes it when done.
    EXPECT_EQ(calculation.ExecuteMethod(i_ddmaTOnline, confirm, unit, false), i_BI_SUCCESS);
    EXPECT_EQ(context.m_log,
              (std::vector<std::string>{"getBuiltinLibrary",
                                        "Initialize(0, context, CONFIRM_UNIT_CHANGE, PRIMARY_VALUE_UNIT)", "deleted"}));

    context.m_log.clear();
    // A method with ID 999, built here rather than delivered, is not one the library compiled.
    CDDMethod uncompiled(CDDDefinition(999, "NOT_COMPILED", ddoKMethodDef));
    // A method the library lacks, or a null method, gives i_BI_CONTINUE without requesting a
    // builtin library, so the log stays empty.
    EXPECT_EQ(calculation.ExecuteMethod(i_ddmaTOffline, &uncompiled, nullptr, false), i_BI_CONTINUE)
        << "not the library's method";
    EXPECT_EQ(calculation.ExecuteMethod(i_ddmaTOffline, nullptr, nullptr, false), i_BI_CONTINUE);
    EXPECT_TRUE(context.m_log.empty());
}

TEST_F(DemoDeliveryTest, EveryMethodOfTheDescriptionIsCompiled)
{
    CBuiltinsContext context;
    m_demo.AttributeCalculation().Initialize(&context);
    ForEachObject([&](CDDObject& object) {
        CDDMethod* method = object.CastToMethod();
        if (!method)
            return;
        context.m_log.clear();
        // Offline methods run with offline access and all others online; no object is bound.
        m_demo.AttributeCalculation().ExecuteMethod(
            method->getAccess() == ddmaTOffline ? i_ddmaTOffline : i_ddmaTOnline, method, nullptr, false);
        // Three entries mean the method went through the full getBuiltinLibrary, Initialize,
        // delete cycle; fewer means the library had no compiled code for it.
        EXPECT_EQ(context.m_log.size(), 3u) << Name(*method->getcDefinition()) << " ran on no builtin library";
    });
}

} // namespace
