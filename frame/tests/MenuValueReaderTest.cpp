// The menu walk through the processing model's automation face, over a
// model that answers hand-built objects: nested menus, a menu that leads
// back, records, a collection (a record's member) in its set's order,
// arrays, items without a value, labels and the status of a failed read.
#include "frame/MenuValueReader.h"
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/ComProcessingModel.h"
#include "core/model/DDArray.h"
#include "core/model/DDCollection.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "testsupport/RecordingProcessingModel.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ids for the hand-built objects: menus and containers from 1, leaves from 10. kMethod and
// kMissing are never put into the model, so it answers nothing for them.
enum EObject : std::int32_t {
    kMainMenu = 1,
    kSubMenu,
    kRecord,
    kCollection,
    kValue = 10,
    kFailed,
    kBusy,
    kArray,
    kMethod,
    kMissing
};

CDDDefinition Def(EObject id, const char* name, enumDDObjectKind kind)
{
    return CDDDefinition(id, name, kind);
}

// A model whose menus, records, collections, variables and arrays are the
// objects put into it.
class CHandBuiltModel : public CRecordingProcessingModel {
public:
    // Stores a copy under its definition's id. Putting another object with the same id replaces
    // the first, which the last test relies on.
    template <typename T>
    void Put(const T& object)
    {
        m_objects[object.getcDefinition()->getID()] = std::make_unique<T>(object);
    }

    // Each of these getters returns a copy of the stored object only when the object has the
    // requested type; otherwise it returns nullptr.
    std::unique_ptr<CDDMenu> GetMenu(i_enumDDAccessType, const CDDDefinition& definition) override
    {
        return Copy<CDDMenu>(definition);
    }
    std::unique_ptr<CDDRecord> GetRecord(i_enumDDAccessType, const CDDDefinition& definition) override
    {
        return Copy<CDDRecord>(definition);
    }
    std::unique_ptr<CDDCollection> GetCollection(i_enumDDAccessType, const CDDDefinition& definition) override
    {
        return Copy<CDDCollection>(definition);
    }
    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType, const CDDDefinition& definition) override
    {
        return Copy<CDDVariable>(definition);
    }
    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType, const CDDDefinition& definition) override
    {
        return Copy<CDDArray>(definition);
    }

private:
    template <typename T>
    std::unique_ptr<T> Copy(const CDDDefinition& definition) const
    {
        const auto found = m_objects.find(definition.getID());
        // A wrong type gives nullptr, for example asking for a record under a menu's id.
        const T* object = found == m_objects.end() ? nullptr : dynamic_cast<const T*>(found->second.get());
        // A fresh copy each time, so the caller owns it and the stored object stays the same for
        // later reads.
        return object ? std::make_unique<T>(*object) : nullptr;
    }

    std::map<std::int32_t, std::unique_ptr<CDDObject>> m_objects;
};

CDDMenu Menu(EObject id, const char* label, std::initializer_list<CDDDefinition> items)
{
    CDDMenu menu(Def(id, "MENU", ddoKMenuDef));
    menu.putLabel(label);
    CDDMenuItemList list;
    for (const CDDDefinition& item : items)
        list.Add(CDDMenuItem(item));
    menu.putMenuItems(list);
    return menu;
}

CDDMember Member(const char* ident, const CDDDefinition& definition)
{
    CDDMember member(ident);
    member.putDefinition(definition);
    return member;
}

// The "%.1f" format makes 1.5 read as "1.5" and 2 as "2.0". The array's elements use it too,
// through the array's type variable.
CDDVariable Variable(EObject id, const char* name, const char* label, float value)
{
    CDDVariable variable(Def(id, name, ddoKVariableDef));
    CDDType type(ddvTFloat);
    type.putDisplayFormat("%.1f");
    variable.putTypeInfo(type);
    variable.putValue(CDDCommonVariant(value));
    variable.putLabel(label);
    return variable;
}

class MenuValueReaderTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // The graph: MAIN holds VALUE, METHOD and SUB. SUB leads back to MAIN and holds RECORD,
        // whose members are FAILED, ARRAY and COLLECTION. COLLECTION holds BUSY and VALUE.
        const CDDDefinition value = Def(kValue, "VALUE", ddoKVariableDef);
        const CDDDefinition failed = Def(kFailed, "FAILED", ddoKVariableDef);
        const CDDDefinition busy = Def(kBusy, "BUSY", ddoKVariableDef);
        const CDDDefinition array = Def(kArray, "ARRAY", ddoKArrayDef);
        const CDDDefinition record = Def(kRecord, "RECORD", ddoKRecordDef);
        const CDDDefinition collection = Def(kCollection, "COLLECTION", ddoKCollectionDef);
        const CDDDefinition mainMenu = Def(kMainMenu, "MAIN", ddoKMenuDef);
        const CDDDefinition subMenu = Def(kSubMenu, "SUB", ddoKMenuDef);

        m_model.Put(Menu(kMainMenu, "Main", {value, Def(kMethod, "METHOD", ddoKMethodDef), subMenu}));
        // The label carries a German text that the reader picks when the language is "de".
        m_model.Put(Menu(kSubMenu, "Sub|de|Unter", {mainMenu, record}));
        CDDRecord recordObject(record);
        CDDMemberList members;
        members.Add(Member("F", failed));
        members.Add(Member("A", array));
        members.Add(Member("C", collection));
        recordObject.putMembers(members);
        m_model.Put(recordObject);
        CDDCollection collectionObject(collection);
        collectionObject.putLabel("Collection");
        CDDMemberSet set;
        // Added as b then a. The expected rows show a's Value before b's Busy, which is the set's
        // order, not the order of adding.
        set.Add(Member("b", busy));
        set.Add(Member("a", value));
        collectionObject.putMemberSet(set);
        m_model.Put(collectionObject);

        m_model.Put(Variable(kValue, "VALUE", "Value", 1.5f));
        CDDVariable failedObject = Variable(kFailed, "FAILED", "", 0.0f);
        // An error code without text, so the expected status is "error -5".
        failedObject.putErrorCode(-5);
        m_model.Put(failedObject);
        CDDVariable busyObject = Variable(kBusy, "BUSY", "Busy", 2.0f);
        // An error code with text, so the expected status is that text, shown next to the unit
        // "bar".
        busyObject.putErrorCode(7);
        busyObject.putErrorText("Device busy");
        busyObject.putConstantUnit("bar");
        m_model.Put(busyObject);
        CDDArray arrayObject(array);
        arrayObject.putLabel("Array");
        arrayObject.putTypeVariable(Variable(kValue, "ELEMENT", "", 0.0f));
        arrayObject.putNumberOfElements(2);
        arrayObject.putItem(0, CDDCommonVariant(10.0f));
        arrayObject.putItem(1, CDDCommonVariant(0.5f));
        m_model.Put(arrayObject);

        m_faces = plat::CreateComObject<ComProcessingModel>();
        ASSERT_EQ(m_faces->Bind(&m_model, &m_registry, nullptr), S_OK);
    }
    void TearDown() override
    {
        // The faces are released before the base class's teardown runs.
        m_faces = nullptr;
        CComTest::TearDown();
    }

    std::vector<SParameterRow> Read(const char* language)
    {
        // The new definition is passed as owner of its wrapper, and Adopt takes the wrapper's
        // reference, so nothing is freed here.
        auto* menu = new CDDDefinition(kMainMenu, "MAIN", ddoKMenuDef);
        const auto definition = plat::CComPtr<ICDDDefinition>::Adopt(
            WrapAs<ICDDDefinition>(menu, {.registry = &m_registry, .owner = menu}));
        // Reads offline, with labels in the given language.
        return CMenuValueReader(*m_faces, i_ddmaTOffline, language).Read(*definition);
    }

    CObjectRegistry m_registry;
    CHandBuiltModel m_model;
    plat::CComPtr<ComProcessingModel> m_faces;
};

TEST_F(MenuValueReaderTest, TheMenuGivesItsValuesAndHeadingsInItsOrder)
{
    struct SRow {
        std::int32_t depth;
        const char* label;
        const char* value;
        const char* unit;
        const char* status;
        std::int32_t element;
    };
    // In the expected rows, MAIN, METHOD and the link back to MAIN give no row. RECORD and FAILED
    // have no label and show their names. An empty status marks a heading.
    const SRow expected[] = {
        {0, "Value", "1.5", "", "ok", -1},
        {0, "Sub", "", "", "", -1},
        {1, "RECORD", "", "", "", -1},
        {2, "FAILED", "0.0", "", "error -5", -1},
        {2, "Array [0]", "10.0", "", "ok", 0},
        {2, "Array [1]", "0.5", "", "ok", 1},
        {2, "Collection", "", "", "", -1},
        {3, "Value", "1.5", "", "ok", -1},
        {3, "Busy", "2.0", "bar", "Device busy", -1},
    };
    const std::vector<SParameterRow> rows = Read("en");
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SRow& row = expected[i];
        EXPECT_EQ(rows[i].depth, row.depth) << row.label;
        EXPECT_EQ(rows[i].label, row.label) << row.label;
        EXPECT_EQ(rows[i].value, row.value) << row.label;
        EXPECT_EQ(rows[i].unit, row.unit) << row.label;
        EXPECT_EQ(rows[i].status, row.status) << row.label;
        EXPECT_EQ(rows[i].element, row.element) << row.label;
        EXPECT_EQ(rows[i].IsHeading(), std::string(row.status).empty()) << row.label;
    }
    // rows[3] is the FAILED row, which also carries its numeric error.
    EXPECT_EQ(rows[3].errorCode, -5) << "the failed read's error";
}

TEST_F(MenuValueReaderTest, LabelsAreShownInTheLanguage)
{
    const std::vector<SParameterRow> rows = Read("de");
    ASSERT_GE(rows.size(), 2u);
    // rows[1] is the Sub heading, whose "de" label is "Unter".
    EXPECT_EQ(rows[1].label, "Unter") << "the sub-menu's label in German";
}

// A variable the core does not give ends the walk with an error instead of
// a row read from nothing.
TEST_F(MenuValueReaderTest, AnObjectTheCoreDoesNotGiveIsAnError)
{
    // The replaced main menu's only item was never put, so ReadVariable returns nullptr and the
    // reader must throw.
    m_model.Put(Menu(kMainMenu, "Main", {Def(kMissing, "MISSING", ddoKVariableDef)}));
    EXPECT_THROW(Read("en"), std::runtime_error);
}

} // namespace
