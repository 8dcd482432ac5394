// The wrappers over objects of the sample device, read from its data sets
// and, for the packed date, from the simulated device: casts and
// definitions, the unit and refresh relations, the date's bits through the
// script-level client, the addressing of commands, the keyed lookups of
// transactions and response codes, and a record and a menu walked item by
// item.
#include "core/automation/tests/AutomationTestSupport.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/ScriptClient.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using demo::EDemoObjectId;

class WrapperDemoTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    WrapperDemoTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER) {}

    // Definitions come from the offline store. The packed-date test also hands them to an online
    // read.
    CDDDefinition Def(EDemoObjectId id) { return *m_offline.GetDefinitionById(id); }

    // The object from the offline data set, its own owner, as ICDDObject.
    plat::CComPtr<ICDDObject> Offline(EDemoObjectId id)
    {
        // Each call reads the object anew, so two calls for one id give two separate objects, each
        // with its own wrapper.
        return WrapFresh<ICDDObject>(m_wrappers, m_offline.ReadObject(Def(id)).release());
    }

    // Registry handed to every WrapFresh call in these tests. It lives as long as the fixture.
    CObjectRegistry m_wrappers;
};

TEST_F(WrapperDemoTest, ObjectsAnswerTheirOwnCastAndDefinition)
{
    struct SCase {
        const char* label;
        EDemoObjectId id;
        std::u16string ownCast;
        std::u16string name;
    };
    // One row per object kind: the cast each object must answer for itself, and the DD name its
    // definition carries.
    const SCase cases[] = {
        {"date variable", demo::kDeviceInstalDate, u"CastToVariable", u"DEVICE_INSTAL_DATE"},
        {"unit variable", demo::kPrimaryValueUnit, u"CastToVariable", u"PRIMARY_VALUE_UNIT"},
        {"measured variable", demo::kSensorHiLim, u"CastToVariable", u"SENSOR_HI_LIM"},
        {"unit relation", demo::kUnitPrimaryValue, u"CastToUnit", u"UNIT_PRIMARY_VALUE"},
        {"refresh relation", demo::kRefreshAiOut, u"CastToRefresh", u"REFRESH_AI_OUT"},
    };
    // The object's own cast must give S_OK and a non-empty object. CastToCommand also gives S_OK
    // but an empty object, so a cast that does not apply is told apart by emptiness, not by the
    // result code.
    for (const SCase& c : cases) {
        CScriptObject object {plat::CComPtr<IDispatch>(Offline(c.id).Get())};
        ASSERT_FALSE(object.IsEmpty()) << c.label;
        const CScriptObject definition = object.Get(u"Definition").Object();
        // The definition's ID equals the enum value used to fetch it, so the ids in the table
        // double as definition identifiers.
        EXPECT_EQ(definition.Get(u"ID").value.lVal, c.id) << c.label;
        EXPECT_EQ(plat::BstrView(definition.Get(u"Name").value.bstrVal), c.name) << c.label;
        const SScriptResult own = object.Get(c.ownCast);
        EXPECT_EQ(own.hr, S_OK) << c.label;
        EXPECT_FALSE(own.Object().IsEmpty()) << c.label << ": its own cast";
        const SScriptResult command = object.Get(u"CastToCommand");
        EXPECT_EQ(command.hr, S_OK) << c.label;
        EXPECT_TRUE(command.Object().IsEmpty()) << c.label << ": no command";
    }
}

TEST_F(WrapperDemoTest, AVariableLeadsThroughItsObjectVariableBackToItself)
{
    const plat::CComPtr<ICDDObject> object = Offline(demo::kPrimaryValueUnit);
    plat::CComPtr<ICDDObjectVariable> part;
    // Object, then object variable, then variable: the walk must land on the same underlying
    // CDDObject, which unwrapping both ends checks.
    ASSERT_EQ(object->get_CastToObjectVariable(part.Out()), S_OK);
    plat::CComPtr<ICDDVariable> variable;
    ASSERT_EQ(part->get_CastToVariable(variable.Out()), S_OK);
    EXPECT_EQ(static_cast<CDDObject*>(Unwrap(variable.Get())), Unwrap(object.Get()));
    plat::CBstr fromVariable;
    plat::CBstr fromPart;
    ASSERT_EQ(variable->get_Label(fromVariable.Out()), S_OK);
    ASSERT_EQ(part->get_Label(fromPart.Out()), S_OK);
    EXPECT_EQ(fromVariable.Text(), fromPart.Text());
    // Both paths give the whole multilingual label, with the text after the |de| marker kept, not
    // one language picked out.
    EXPECT_EQ(fromVariable.Text(), u"Pressure unit|de|Druckeinheit");
}

TEST_F(WrapperDemoTest, TheUnitRelationNamesItsUnitVariableAndItsDependents)
{
    const plat::CComPtr<ICDDObject> object = Offline(demo::kUnitPrimaryValue);
    plat::CComPtr<ICDDUnit> unit;
    ASSERT_EQ(object->get_CastToUnit(unit.Out()), S_OK);
    CScriptObject script {plat::CComPtr<IDispatch>(unit.Get())};
    EXPECT_EQ(script.Get(u"Unit").Object().Get(u"ID").value.lVal, demo::kPrimaryValueUnit);
    const CScriptObject reread = script.Get(u"Reread").Object();
    // The unit relation lists seven variables to reread and none as modified.
    EXPECT_EQ(reread.Get(u"Count").value.lVal, 7);
    EXPECT_EQ(script.Get(u"Modified").Object().Get(u"Count").value.lVal, 0);
    // Item takes an object identifier here, not a position, so the sensor limit is found by its
    // id.
    const SScriptResult sensorLimit = reread.Get(u"Item", {plat::CVariant(INT {demo::kSensorHiLim})});
    EXPECT_FALSE(sensorLimit.Object().IsEmpty()) << "by identifier";

    const plat::CComPtr<ICDDObject> refreshObject = Offline(demo::kRefreshAiOut);
    plat::CComPtr<ICDDRefresh> refresh;
    ASSERT_EQ(refreshObject->get_CastToRefresh(refresh.Out()), S_OK);
    CScriptObject refreshScript {plat::CComPtr<IDispatch>(refresh.Get())};
    // The refresh relation's two lists differ in size: four changed items and two to reread.
    EXPECT_EQ(refreshScript.Get(u"Changed").Object().Get(u"Count").value.lVal, 4);
    EXPECT_EQ(refreshScript.Get(u"Reread").Object().Get(u"Count").value.lVal, 2);
}

TEST_F(WrapperDemoTest, ThePackedDateKeepsItsBitsThroughTheScriptLevelClient)
{
    // Slot 1, index 38 holds the three bytes of the packed date that the online read fetches.
    m_device.Image().Put(1, 38, {0x1F, 0x0C, 0x63});
    std::unique_ptr<CDDVariable> read = m_model.ReadVariable(i_ddmaTOnline, Def(demo::kDeviceInstalDate));
    ASSERT_NE(read, nullptr);
    // A raw pointer is kept before release hands the variable to the wrapper, so the test can
    // change the value under the script's view.
    CDDVariable* variable = read.get();
    CScriptObject script {plat::CComPtr<IDispatch>(WrapFresh<ICDDVariable>(m_wrappers, read.release()).Get())};
    // The display text is captured before any change, so it can be compared after the value is put
    // back.
    const std::u16string shown(plat::BstrView(script.Get(u"DisplayString").value.bstrVal));

    const SScriptResult value = script.Get(u"Value").Object().Get(u"ValueAsVariant");
    ASSERT_EQ(value.hr, S_OK);
    // The value arrives as VT_R8. The test compares its bit pattern, not its numeric value: the
    // three image bytes sit in the low bits, first byte lowest, giving 0x630C1F.
    ASSERT_EQ(value.value.vt, VT_R8);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value.value.dblVal), 0x630C1Fu) << "read";

    // Overwriting with 1.0 first makes the following put prove that it restores the bits, rather
    // than leaving them as they were.
    variable->putValue(CDDCommonVariant(1.0));
    ASSERT_EQ(script.Put(u"ValueAsVariant", value.value), S_OK);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(variable->getcValuePlain()->getDouble()), 0x630C1Fu) << "put back";
    EXPECT_EQ(plat::BstrView(script.Get(u"DisplayString").value.bstrVal), shown) << "the same date";
    // On failure, the message prints the text by narrowing each char16_t to char.
    EXPECT_NE(shown.find(u"1999"), std::u16string::npos) << std::string(shown.begin(), shown.end());
}

TEST_F(WrapperDemoTest, CommandsAnswerSlotBlockAndNumberByTheirAddressKind)
{
    struct SCase {
        const char* label;
        std::int32_t id;
        LONG kind;
        HRESULT slot;
        HRESULT block;
        LONG number; // -1: not addressed by number
    };
    // The ids are kept as std::int32_t because one comes from ReadCommandId. Each is cast back to
    // EDemoObjectId for Offline.
    const SCase cases[] = {
        {"slot by number", demo::ReadCommandId(demo::kPrimaryValueUnit), i_kvxTSlot, S_OK, E_FAIL, -1},
        {"slot through a variable", demo::kReadPrimaryValueMax, i_kvxTSlot, S_OK, E_FAIL, -1},
        {"block", demo::kReadDiagnosisEvent, i_kvxTBlock, E_FAIL, S_OK, -1},
        {"number", demo::kReadAdditionalStatus, i_kvxTNumber, E_FAIL, E_FAIL, demo::kAdditionalStatusCommand},
    };
    // Slot and Block each answer S_OK with an object only for their own address kind. Otherwise
    // they give E_FAIL and an empty object. Number is read only for commands addressed by number.
    for (const SCase& c : cases) {
        CScriptObject object {plat::CComPtr<IDispatch>(Offline(static_cast<EDemoObjectId>(c.id)).Get())};
        const CScriptObject command = object.Get(u"CastToCommand").Object();
        ASSERT_FALSE(command.IsEmpty()) << c.label;
        EXPECT_EQ(command.Get(u"AddressKind").value.lVal, c.kind) << c.label;
        const SScriptResult slot = command.Get(u"Slot");
        EXPECT_EQ(slot.hr, c.slot) << c.label;
        EXPECT_EQ(slot.Object().IsEmpty(), c.slot != S_OK) << c.label << ": a slot only with S_OK";
        const SScriptResult block = command.Get(u"Block");
        EXPECT_EQ(block.hr, c.block) << c.label;
        EXPECT_EQ(block.Object().IsEmpty(), c.block != S_OK) << c.label << ": a block only with S_OK";
        if (c.number != -1) {
            EXPECT_EQ(command.Get(u"Number").value.lVal, c.number) << c.label;
        }
    }
}

TEST_F(WrapperDemoTest, TheSlotThroughAVariableNamesTheVariable)
{
    CScriptObject object {plat::CComPtr<IDispatch>(Offline(demo::kReadPrimaryValueMax).Get())};
    // This command's slot is given through a variable, so the slot's type names it and Variable
    // leads to that variable's definition.
    const CScriptObject slot = object.Get(u"CastToCommand").Object().Get(u"Slot").Object();
    ASSERT_FALSE(slot.IsEmpty());
    EXPECT_EQ(slot.Get(u"Type").value.lVal, i_ddiTName);
    EXPECT_EQ(slot.Get(u"Variable").Object().Get(u"ID").value.lVal, demo::kTransducerSlot);
}

TEST_F(WrapperDemoTest, TransactionsAndResponseCodesAreFoundByTheirNumbersAndValues)
{
    CScriptObject command {plat::CComPtr<IDispatch>(Offline(demo::kReadAdditionalStatus).Get())};
    const CScriptObject transactions = command.Get(u"CastToCommand").Object().Get(u"TransactionSet").Object();
    CScriptObject codes {plat::CComPtr<IDispatch>(Offline(demo::kPaResponseCodes).Get())};
    const CScriptObject responseCodes = codes.Get(u"CastToResponseCodes").Object();
    ASSERT_FALSE(transactions.IsEmpty());
    ASSERT_FALSE(responseCodes.IsEmpty());
    struct SCase {
        const char* label;
        // The holder is a reference to the objects above, so the case table must not outlive them.
        const CScriptObject& holder;
        const char16_t* member;
        const char16_t* keyMember;
        LONG key;
        bool found;
    };
    // Transactions are keyed by TNo and response codes by their value. A key of 1 is a valid
    // position but not a code value, so it must not be found.
    const SCase cases[] = {
        {"transaction 0", transactions, u"Item", u"TNo", 0, true},
        {"transaction 1", transactions, u"Item", u"TNo", 1, true},
        {"transaction 2", transactions, u"Item", u"TNo", 2, false},
        {"code 0xB7", responseCodes, u"ResponseCode", u"Value", 0xB7, true},
        {"code 0xB9", responseCodes, u"ResponseCode", u"Value", 0xB9, true},
        {"code 0xB1", responseCodes, u"ResponseCode", u"Value", 0xB1, false},
        {"code 1 (a position)", responseCodes, u"ResponseCode", u"Value", 1, false},
    };
    for (const SCase& c : cases) {
        const LONG countBefore = c.holder.Get(u"Count").value.lVal;
        const SScriptResult found = c.holder.Get(c.member, {plat::CVariant(c.key)});
        // A missed lookup still answers S_OK. Only the empty object tells that nothing was found.
        EXPECT_EQ(found.hr, S_OK) << c.label;
        ASSERT_EQ(!found.Object().IsEmpty(), c.found) << c.label;
        if (c.found) {
            EXPECT_EQ(found.Object().Get(c.keyMember).value.lVal, c.key) << c.label;
        }
        // The count taken before each lookup must be unchanged, so a lookup by key never adds an
        // entry.
        EXPECT_EQ(c.holder.Get(u"Count").value.lVal, countBefore) << c.label << ": the lookup leaves the count";
    }
}

TEST_F(WrapperDemoTest, ARecordAndAMenuWalkThroughTheScriptLevelClientByName)
{
    CScriptObject recordObject {plat::CComPtr<IDispatch>(Offline(demo::kAiOut).Get())};
    const CScriptObject record = recordObject.Get(u"CastToRecord").Object();
    ASSERT_FALSE(record.IsEmpty());
    EXPECT_EQ(plat::BstrView(record.Get(u"Label").value.bstrVal), u"Output|de|Ausgang");
    const CScriptObject members = record.Get(u"Members").Object();
    const struct {
        const char16_t* ident;
        LONG id;
        const char16_t* description;
    } expectedMembers[] = {{u"VALUE", demo::kAiOutValue, u"Value"}, {u"STATUS", demo::kAiOutStatus, u"Status"}};
    // Members are reached by position 0 and 1. Position 2, past the end, gives an empty object
    // rather than an error.
    ASSERT_EQ(members.Get(u"Count").value.lVal, 2);
    for (LONG i = 0; i < 2; ++i) {
        const CScriptObject member = members.Get(u"Item", {plat::CVariant(i)}).Object();
        ASSERT_FALSE(member.IsEmpty()) << i;
        EXPECT_EQ(plat::BstrView(member.Get(u"Ident").value.bstrVal), expectedMembers[i].ident) << i;
        EXPECT_EQ(plat::BstrView(member.Get(u"Description").value.bstrVal), expectedMembers[i].description) << i;
        EXPECT_EQ(member.Get(u"Definition").Object().Get(u"ID").value.lVal, expectedMembers[i].id) << i;
    }
    EXPECT_TRUE(members.Get(u"Item", {plat::CVariant(LONG {2})}).Object().IsEmpty()) << "past the last member";

    CScriptObject menuObject {plat::CComPtr<IDispatch>(Offline(demo::kProcessValueMenu).Get())};
    const CScriptObject menu = menuObject.Get(u"CastToMenu").Object();
    ASSERT_FALSE(menu.IsEmpty());
    EXPECT_EQ(plat::BstrView(menu.Get(u"Label").value.bstrVal), u"Process value|de|Messwert");
    EXPECT_EQ(menu.Get(u"Style").value.lVal, i_ddmsTWindow);
    const CScriptObject items = menu.Get(u"MenuItems").Object();
    const struct {
        LONG id;
        LONG kind;
        VARIANT_BOOL displayValue;
    } expectedItems[] = {{demo::kPrimaryValue, i_ddoKVariableDef, VARIANT_TRUE},
                         {demo::kPrimaryValueStatus, i_ddoKVariableDef, VARIANT_FALSE},
                         {demo::kAiOut, i_ddoKRecordDef, VARIANT_FALSE}};
    // Every menu item is read-only. Only the first is qualified to display its value.
    ASSERT_EQ(items.Get(u"Count").value.lVal, 3);
    for (LONG i = 0; i < 3; ++i) {
        const CScriptObject item = items.Get(u"Item", {plat::CVariant(i)}).Object();
        ASSERT_FALSE(item.IsEmpty()) << i;
        const CScriptObject definition = item.Get(u"Definition").Object();
        EXPECT_EQ(definition.Get(u"ID").value.lVal, expectedItems[i].id) << i;
        EXPECT_EQ(definition.Get(u"Kind").value.lVal, expectedItems[i].kind) << i;
        // Qualification takes one qualification flag as its argument and answers a VARIANT_BOOL
        // for it.
        EXPECT_EQ(item.Get(u"Qualification", {plat::CVariant(LONG {i_ddmiqTReadOnly})}).value.boolVal, VARIANT_TRUE)
            << i << ": read-only";
        EXPECT_EQ(item.Get(u"Qualification", {plat::CVariant(LONG {i_ddmiqTDisplayValue})}).value.boolVal,
                  expectedItems[i].displayValue)
            << i << ": display value";
    }
}

} // namespace
