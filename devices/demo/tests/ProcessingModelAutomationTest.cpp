// The processing model's automation object over the sample device: reads
// that give independent copies, a menu session driven by name through
// IDispatch, an online read of the simulated device, the persistent data
// through a VARIANT into a fresh model, dispatch by name and by id against
// the vtable, and the copy of a command found by its number.
#include "core/automation/tests/AutomationTestSupport.h"
#include "core/com/ComProcessingModel.h"
#include "core/com/ComStatus.h"
#include "devices/demo/tests/DemoDeviceModel.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/ScriptClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using demo::EDemoObjectId;

// Copies exactly Len() characters from the definition's name buffer, so no terminator is needed.
std::u16string NameOfDemoObject(const CDDDefinition& definition)
{
    const CStrPP name = definition.getName();
    return std::u16string(name.ptr(), name.ptr() + name.Len());
}

class ProcessingModelAutomationTest : public CDemoDeviceTest<CDemoDeviceModel> {
protected:
    ProcessingModelAutomationTest()
    {
        // Binds the automation object to the test's device model and wrapper registry. The status
        // object is bound to the context in offline mode so that definitions can be looked up by
        // name.
        EXPECT_EQ(m_object->Bind(&m_model, &m_wrappers, nullptr), S_OK);
        EXPECT_EQ(m_status->Bind(&m_context, i_ddmaTOffline, &m_wrappers, nullptr), S_OK);
    }

    plat::CComPtr<ICDDDefinition> WrappedDef(EDemoObjectId id)
    {
        // Wraps a fresh copy of the model's definition and registers it in m_wrappers, so the
        // model's own object never leaves the test.
        return WrapFresh<ICDDDefinition>(m_wrappers, new CDDDefinition(Def(id)));
    }

    CScriptObject ScriptModel() const
    {
        // The cast through IDDProcessingModel picks one IDispatch base for the script object to
        // call by name.
        return CScriptObject(plat::CComPtr<IDispatch>(static_cast<IDDProcessingModel*>(m_object.Get())));
    }

    CObjectRegistry m_wrappers;
    plat::CComPtr<ComProcessingModel> m_object = plat::CreateComObject<ComProcessingModel>();
    plat::CComPtr<ComStatus> m_status = plat::CreateComObject<ComStatus>();
};

} // namespace

TEST_F(ProcessingModelAutomationTest, TwoVariableReadsGiveIndependentCopiesEachItsOwnOwner)
{
    const plat::CComPtr<ICDDDefinition> tag = WrappedDef(demo::kTagDesc);
    plat::CComPtr<ICDDVariable> first;
    plat::CComPtr<ICDDVariable> second;
    ASSERT_EQ(m_object->get_Variable(i_ddmaTOffline, tag.Get(), first.Out()), S_OK);
    ASSERT_EQ(m_object->get_Variable(i_ddmaTOffline, tag.Get(), second.Out()), S_OK);
    ASSERT_NE(first.Get(), nullptr);
    ASSERT_NE(second.Get(), nullptr);
    CDDVariable* firstCopy = Unwrap(first.Get());
    CDDVariable* secondCopy = Unwrap(second.Get());
    ASSERT_NE(firstCopy, secondCopy);
    // A count of 1 means each read registered its own new object, not a shared one.
    EXPECT_EQ(m_wrappers.getCount(firstCopy), 1) << "each copy is its own owner";
    EXPECT_EQ(m_wrappers.getCount(secondCopy), 1);

    // The value is captured before the change, so both comparisons below test against the original
    // text.
    const std::string stored(Stored(demo::kTagDesc, i_ddmaTOffline)->getcValue()->getString());
    // Writing through the first copy must reach neither the second copy nor the offline store.
    firstCopy->putValue(CDDCommonVariant("changed copy"));
    EXPECT_EQ(std::string(secondCopy->getcValue()->getString()), stored) << "the other copy";
    EXPECT_EQ(std::string(Stored(demo::kTagDesc, i_ddmaTOffline)->getcValue()->getString()), stored) << "the store";
}

TEST_F(ProcessingModelAutomationTest, AMenuSessionRunByNameChangesTheOfflineStore)
{
    CScriptObject model = ScriptModel();
    CScriptObject status(plat::CComPtr<IDispatch>(static_cast<IDDStatus*>(m_status.Get())));
    const plat::CVariant offline(static_cast<INT>(i_ddmaTOffline));
    // The definitions are found by name through the status object, as a script would find them,
    // and not from the test's wrappers.
    SScriptResult menuDef = status.Get(u"Definition", {plat::CVariant(NameOfDemoObject(Def(demo::kServiceMenu)))});
    SScriptResult noteDef = status.Get(u"Definition", {plat::CVariant(NameOfDemoObject(Def(demo::kServiceNote)))});
    ASSERT_EQ(menuDef.hr, S_OK);
    ASSERT_EQ(noteDef.hr, S_OK);

    SScriptResult menu = model.Call(u"StartMenu", {offline, menuDef.value});
    ASSERT_EQ(menu.hr, S_OK);
    ASSERT_FALSE(menu.Object().IsEmpty());
    std::int32_t note = -1;
    // Finds the position of the note item inside the started menu. If the note appears twice, the
    // last position wins.
    const CDDMenuItemList* items = Unwrap(static_cast<ICDDMenu*>(menu.value.pdispVal))->getcMenuItems();
    for (std::int32_t i = 0; i < items->getCount(); ++i)
        if (items->getcItem(i)->getcDefinition()->getID() == demo::kServiceNote)
            note = i;
    ASSERT_GE(note, 0);
    const plat::CVariant index(static_cast<INT>(note));

    // Entering takes the position in the menu, not the definition.
    SScriptResult entered = model.Call(u"EnterMenuObject", {offline, menu.value, index});
    ASSERT_EQ(entered.hr, S_OK);
    EXPECT_EQ(entered.value.boolVal, VARIANT_TRUE);
    SScriptResult edited = model.Get(u"Variable", {offline, noteDef.value});
    ASSERT_EQ(edited.hr, S_OK);
    ASSERT_EQ(edited.Object().Put(u"ValueAsVariant", plat::CVariant(u"Seal new")), S_OK);
    // Execute needs the edited variable as well as the position; exit needs only the position.
    for (const char16_t* step : {u"ExecuteMenuObject", u"ExitMenuObject"}) {
        const std::vector<plat::CVariant> arguments = std::u16string_view(step) == u"ExecuteMenuObject"
                                                          ? std::vector<plat::CVariant>{offline, menu.value, edited.value, index}
                                                          : std::vector<plat::CVariant>{offline, menu.value, index};
        SScriptResult done = model.Call(step, arguments);
        ASSERT_EQ(done.hr, S_OK);
        EXPECT_EQ(done.value.boolVal, VARIANT_TRUE);
    }
    SScriptResult exited = model.Call(u"ExitMenu", {offline, menuDef.value});
    ASSERT_EQ(exited.hr, S_OK);
    EXPECT_EQ(exited.value.boolVal, VARIANT_TRUE);
    EXPECT_STREQ(Stored(demo::kServiceNote, i_ddmaTOffline)->getcValue()->getString(), "Seal new");
    // The session ran in offline mode, so the online store must keep its old text.
    EXPECT_STRNE(Stored(demo::kServiceNote, i_ddmaTOnline)->getcValue()->getString(), "Seal new")
        << "the online store is not touched";
}

TEST_F(ProcessingModelAutomationTest, AnOnlineReadThroughTheWrappersGivesTheSimulatedDevicesValue)
{
    // The simulated device holds a unit and a float value. Reading the limit needs both, which
    // gives the two exchanges checked below.
    m_device.Image().Put(2, 34, sampleimage::kUnitBar);
    m_device.Image().Put(2, 25, sampleimage::kFloat1500);
    const plat::CComPtr<ICDDDefinition> limit = WrappedDef(demo::kSensorHiLim);
    plat::CComPtr<ICDDVariable> read;
    ASSERT_EQ(m_object->ReadVariable(i_ddmaTOnline, limit.Get(), read.Out()), S_OK);
    ASSERT_NE(read.Get(), nullptr);
    EXPECT_FLOAT_EQ(Unwrap(read.Get())->getcValue()->getFloat(), 1500.0f);
    EXPECT_EQ(m_device.Exchanges().size(), 2u) << "the unit and the value";

    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(m_object->ReadVariableValue(i_ddmaTOnline, limit.Get(), value.Out()), S_OK);
    ASSERT_NE(value.Get(), nullptr);
    EXPECT_FLOAT_EQ(Unwrap(value.Get())->getFloat(), 1500.0f);
    // The returned value is registered once, as a new object of its own.
    EXPECT_EQ(m_wrappers.getCount(Unwrap(value.Get())), 1);
}

TEST_F(ProcessingModelAutomationTest, PersistentDataThroughAVariantIsTheModelsOwnAndLoadsIntoAFreshModel)
{
    const plat::CComPtr<ICDDDefinition> tag = WrappedDef(demo::kTagDesc);
    plat::CComPtr<ICDDCommonVariant> changed = WrapFresh<ICDDCommonVariant>(m_wrappers, new CDDCommonVariant("TAG 42"));
    i_enumDDBuiltinResponses written = i_BI_ERROR;
    ASSERT_EQ(m_object->WriteVariableValue(i_ddmaTOffline, tag.Get(), changed.Get(), &written), S_OK);
    ASSERT_EQ(written, i_BI_SUCCESS);

    plat::CVariant buffer;
    ASSERT_EQ(m_object->SerializePersistentData(&buffer), S_OK);
    // The data arrives as a one-dimensional byte array. Its element count is the byte length
    // compared below.
    ASSERT_EQ(buffer.vt, VT_ARRAY | VT_UI1);
    std::ostringstream own;
    m_model.SerializePersistentData(own);
    // The VARIANT's bytes must match exactly what the model writes to a stream itself.
    EXPECT_EQ(std::string(static_cast<const char*>(buffer.parray->pvData), buffer.parray->rgsabound[0].cElements),
              own.str());

    CRecordingErrorHandler errors;
    CSimulatedDevice device;
    // The fresh session has its own error handler, simulated device and model. Only m_wrappers is
    // shared with the fixture.
    CDeviceSession fresh {{.errorHandler = &errors, .communication = &device}, std::make_unique<CDemoDeviceModel>()};
    fresh.LoadDeviceLibrary("demo");
    plat::CComPtr<ComProcessingModel> freshObject = plat::CreateComObject<ComProcessingModel>();
    ASSERT_EQ(freshObject->Bind(&fresh.Model(), &m_wrappers, nullptr), S_OK);
    // Loading the buffer into the fresh model must bring back the offline tag written above.
    ASSERT_EQ(freshObject->DeSerializePersistentData(buffer), S_OK);
    const std::unique_ptr<CDDObject> loaded = fresh.Offline().ReadObject(Def(demo::kTagDesc));
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->CastToVariable()->getcValue()->getString(), "TAG 42");
}

TEST_F(ProcessingModelAutomationTest, MembersByNameAndByDispatchIdGiveTheVtablesResults)
{
    CScriptObject model = ScriptModel();
    const plat::CVariant offline(static_cast<INT>(i_ddmaTOffline));
    const plat::CComPtr<ICDDDefinition> menu = WrappedDef(demo::kServiceMenu);
    const plat::CComPtr<ICDDDefinition> record = WrappedDef(demo::kAiOutScale);
    const plat::CComPtr<ICDDDefinition> note = WrappedDef(demo::kServiceNote);

    // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so a value that was never set cannot pass as a
    // real answer.
    VARIANT_BOOL valid = static_cast<VARIANT_BOOL>(7);
    ASSERT_EQ(m_object->get_MenuValidity(i_ddmaTOffline, menu.Get(), &valid), S_OK);
    VARIANT_BOOL inCategory = static_cast<VARIANT_BOOL>(7);
    ASSERT_EQ(m_object->CheckDataCategory(note.Get(), 1, &inCategory), S_OK);
    plat::CComPtr<ICDDVariable> variable;
    ASSERT_EQ(m_object->get_Variable(i_ddmaTOffline, note.Get(), variable.Out()), S_OK);
    // The expected results come from direct vtable calls before any dispatch call runs.
    const std::string noteText(Unwrap(variable.Get())->getcValue()->getString());

    const struct {
        const char16_t* name;
        DISPID id;
        WORD flags;
        std::vector<plat::CVariant> arguments;
    } cases[] = {
        {u"MenuValidity", 84, DISPATCH_PROPERTYGET, {offline, plat::CVariant(static_cast<IDispatch*>(menu.Get()))}},
        {u"StartRecord", 96, DISPATCH_METHOD, {offline, plat::CVariant(static_cast<IDispatch*>(record.Get()))}},
        {u"CheckDataCategory", 101, DISPATCH_METHOD,
         {plat::CVariant(static_cast<IDispatch*>(note.Get())), plat::CVariant(static_cast<SHORT>(1))}},
        {u"Variable", 69, DISPATCH_PROPERTYGET, {offline, plat::CVariant(static_cast<IDispatch*>(note.Get()))}},
    };
    for (const auto& c : cases) {
        // The name must map to the listed dispatch id before the two invocations are compared.
        EXPECT_EQ(model.IdOf(c.name), c.id) << "the id of " << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        // Methods are called and properties are read, each with the same flags used for the call
        // by id.
        const SScriptResult byName = c.flags == DISPATCH_METHOD ? model.Call(c.name, c.arguments)
                                                                : model.Get(c.name, c.arguments);
        const SScriptResult byId = model.Invoke(c.id, c.flags, c.arguments);
        ASSERT_EQ(byName.hr, S_OK) << c.id;
        ASSERT_EQ(byId.hr, S_OK) << c.id;
        switch (c.id) {
        case 84:
            EXPECT_EQ(byName.value.boolVal, valid);
            EXPECT_EQ(byId.value.boolVal, valid);
            break;
        case 101:
            EXPECT_EQ(byName.value.boolVal, inCategory);
            EXPECT_EQ(byId.value.boolVal, inCategory);
            break;
        case 96:
            for (const SScriptResult* result : {&byName, &byId}) {
                ASSERT_EQ(result->value.vt, VT_DISPATCH);
                const CDDRecord* started = Unwrap(static_cast<ICDDRecord*>(result->value.pdispVal));
                ASSERT_NE(started, nullptr);
                EXPECT_EQ(started->getDefinitionID(), demo::kAiOutScale);
            }
            // Exiting writes into valid. This is safe only because the MenuValidity case, which
            // compares against valid, comes first in the table.
            ASSERT_EQ(m_object->ExitRecord(i_ddmaTOffline, record.Get(), &valid), S_OK);
            break;
        // Only the Variable case remains here; both results must hold the note's text read through
        // the vtable.
        default:
            for (const SScriptResult* result : {&byName, &byId}) {
                ASSERT_EQ(result->value.vt, VT_DISPATCH);
                EXPECT_EQ(std::string(Unwrap(static_cast<ICDDVariable*>(result->value.pdispVal))->getcValue()->getString()),
                          noteText);
            }
        }
    }
}

TEST_F(ProcessingModelAutomationTest, ACommandFoundByItsNumberIsACopyOfTheModelsDefinition)
{
    plat::CComPtr<ICDDDefinition> found;
    // The command is looked up by its number in online mode, through the automation object.
    ASSERT_EQ(m_object->FindCommand(i_ddmaTOnline, demo::kAdditionalStatusCommand, found.Out()), S_OK);
    ASSERT_NE(found.Get(), nullptr);
    const CDDDefinition* own = m_model.FindCommand(i_ddmaTOnline, demo::kAdditionalStatusCommand);
    ASSERT_NE(own, nullptr);
    // The result must be a copy, while its id must match the model's definition.
    EXPECT_NE(Unwrap(found.Get()), own) << "never the model's own object";
    EXPECT_EQ(Unwrap(found.Get())->getID(), own->getID());
    EXPECT_EQ(m_wrappers.getCount(Unwrap(found.Get())), 1);

    plat::CComPtr<ICDDDefinition> none;
    // An unknown number still returns S_OK and gives a null definition rather than an error.
    ASSERT_EQ(m_object->FindCommand(i_ddmaTOnline, 9999, none.Out()), S_OK);
    EXPECT_EQ(none.Get(), nullptr);
}
