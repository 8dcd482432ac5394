/*
 * The fixture's model is CScriptedModel, a CProcessingModel subclass that notes each read, write,
 * relation run, command search and transaction in a shared transcript. While scripted is set, it
 * answers from the store or the script. The fixture constructor installs a factory whose
 * calculation delivers the description and notes device method runs. It routes GUI calls into the
 * transcript and object errors into their own list, loads the library and initializes the
 * calculation. A warm-up leaves later transcripts holding only what a test causes, and tests read
 * them through Take, which empties them.
 */
#pragma once
// A processing model for the session and method tests: the real model over
// real stores, bound to the model-test device library (whose attribute
// calculation is a recording one) and to recording GUI, tracer, error
// handler and communication. The reads, writes, relations and transactions
// the sessions call are scripted: each call goes into one transcript, in
// order with the GUI's calls and the attribute calculations' method runs.
#include "core/model/DDArray.h"
#include "core/model/DDCommand.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDEditDisplayItemList.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDRecord.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/DataStore.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModel.h"
#include "core/processing/tests/ModelTestProbe.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingAttributeCalculation.h"
#include "testsupport/RecordingCoreCommunication.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/TestRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sessiontest {

// The registry key under which MakeModel writes the re-read options.
inline constexpr const char* kDeviceKey = "SOFTWARE\\Kavex\\PB\\DTMs\\X27\\Test Device";

// IDs are grouped by range for KindOfId: below kArray are variables, 20 to 29 are methods, 30 and
// 31 are menus, 40 is the edit display and 41 the write-as-one group.
enum : std::int32_t {
    kPressure = 1,
    kTemperature = 2,
    kUnit = 3,
    kLocal = 4,
    kInvalid = 5,
    kArray = 8,
    kRecord = 13,
    kOnlineMethod = 20,
    kOfflineMethod = 21,
    kInvalidMethod = 22,
    kPostEdit = 23,
    kPreEdit = 24,
    kMenuAction = 25,
    kMenu = 30,
    kSubMenu = 31,
    kEditDisplay = 40,
    kGroup = 41,
    kCommand = 50,
};

inline const char* NameOf(std::int32_t id)
{
    switch (id) {
    case kPressure: return "Pressure";
    case kTemperature: return "Temperature";
    case kUnit: return "Unit";
    case kLocal: return "Local";
    case kInvalid: return "Invalid";
    case kArray: return "Array";
    case kRecord: return "Record";
    case kOnlineMethod: return "OnlineMethod";
    case kOfflineMethod: return "OfflineMethod";
    case kInvalidMethod: return "InvalidMethod";
    case kPostEdit: return "PostEdit";
    case kPreEdit: return "PreEdit";
    case kMenuAction: return "MenuAction";
    case kMenu: return "Menu";
    case kSubMenu: return "SubMenu";
    case kEditDisplay: return "EditDisplay";
    case kGroup: return "Group";
    case kCommand: return "Command";
    default: return "?";
    }
}

// Derives the kind from the ID alone, e.g. 23 (kPostEdit) lies in 20..29 and is a method; anything
// unmatched, kCommand among it, is a command.
inline enumDDObjectKind KindOfId(std::int32_t id)
{
    if (id < kArray)
        return ddoKVariableDef;
    if (id == kArray)
        return ddoKArrayDef;
    if (id == kRecord)
        return ddoKRecordDef;
    if (id >= kOnlineMethod && id < kMenu)
        return ddoKMethodDef;
    if (id == kMenu || id == kSubMenu)
        return ddoKMenuDef;
    if (id == kEditDisplay)
        return ddoKEditDisplayDef;
    if (id == kGroup)
        return ddoKWriteAsOneDef;
    return ddoKCommandDef;
}

inline CDDDefinition Def(std::int32_t id)
{
    return CDDDefinition(id, NameOf(id), KindOfId(id));
}

// A list of method definitions for pre- and post-edit actions.
inline CDDDefinitionList Actions(std::initializer_list<std::int32_t> methods)
{
    CDDDefinitionList list;
    for (const std::int32_t method : methods)
        list.Add(Def(method));
    return list;
}

inline std::string Name(const CDDObject* object)
{
    // "null" when there is no object or it has no definition; the transcript uses this for every
    // object argument.
    return object && object->getcDefinition() ? std::string(object->getcDefinition()->getName()) : "null";
}

// A real model whose reads, writes, relations and transactions of the other
// parts are written into the transcript and, while scripted, answered from
// the script instead of carried out.
class CScriptedModel : public CProcessingModel {
public:
    // The transcript is held by reference and must outlive the model; the fixture declares it
    // before the session.
    CScriptedModel(std::unique_ptr<IKVXAttributeCalculation> core, std::vector<std::string>& transcript)
        : CProcessingModel(std::move(core)), m_transcript(transcript)
    {
    }

    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        Note("ReadVariable", access, definition);
        if (!scripted)
            return CProcessingModel::ReadVariable(access, definition);
        // Scripted: the store's copy answers instead of a device read; the object must be stored,
        // and its ownership passes to the result.
        std::unique_ptr<CDDObject> stored = getContext()->getDataStore(access)->ReadObject(definition);
        return std::unique_ptr<CDDVariable>(stored.release()->CastToVariable());
    }
    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        Note("ReadArray", access, definition);
        if (!scripted)
            return CProcessingModel::ReadArray(access, definition);
        std::unique_ptr<CDDObject> stored = getContext()->getDataStore(access)->ReadObject(definition);
        return std::unique_ptr<CDDArray>(stored.release()->CastToArray());
    }
    i_enumDDBuiltinResponses WriteVariableValue(i_enumDDAccessType access, const CDDDefinition& definition,
                                                const CDDCommonVariant& value) override
    {
        // The value is noted as a long, e.g. 30 for kUnit's delivered value 10 * 3.
        m_transcript.push_back("WriteVariableValue(" + std::to_string(access) + ", " + Text(definition) + ", "
                               + std::to_string(CDDCommonVariant(value).getLong()) + ")");
        // Scripted: answers writeAnswer and writes nothing.
        return scripted ? writeAnswer : CProcessingModel::WriteVariableValue(access, definition, value);
    }
    std::int32_t WriteArray(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        Note("WriteArray", access, definition);
        return scripted ? writeAnswer : CProcessingModel::WriteArray(access, definition);
    }
    bool ExecuteRelations(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        Note("ExecuteRelations", access, definition);
        // Scripted: true without running the relations; otherwise the model's own answer.
        return scripted || CProcessingModel::ExecuteRelations(access, definition);
    }
    bool ExecuteUnitRelation(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        Note("ExecuteUnitRelation", access, definition);
        return scripted || CProcessingModel::ExecuteUnitRelation(access, definition);
    }
    std::unique_ptr<CDDTransactionDef> FindReadCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                       const CDDTransactionDef* previous) override
    {
        Note("FindReadCommand", access, definition, previous);
        // Scripted: the next entry of readCommands as a new transaction; null once the list is
        // empty.
        return scripted ? NextTransaction(readCommands) : CProcessingModel::FindReadCommand(access, definition, previous);
    }
    std::unique_ptr<CDDTransactionDef> FindWriteCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                        const CDDTransactionDef* previous) override
    {
        Note("FindWriteCommand", access, definition, previous);
        return scripted ? NextTransaction(writeCommands)
                        : CProcessingModel::FindWriteCommand(access, definition, previous);
    }
    i_enumDDBuiltinResponses ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef& transaction) override
    {
        // Noted with the communication result that the scripted command search put on the
        // transaction.
        m_transcript.push_back("ExecuteTransaction(" + std::to_string(access) + ", "
                               + std::to_string(transaction.getCommunicationResult()) + ")");
        if (!scripted)
            return CProcessingModel::ExecuteTransaction(access, transaction);
        // The hook runs where the device exchange would, e.g. to change the stores
        // mid-transaction, and the transaction then succeeds.
        if (duringTransaction)
            duringTransaction();
        return i_BI_SUCCESS;
    }

    // Off: every operation is noted and then left to the model itself.
    bool scripted = true;
    // The answer of both scripted writes; WriteArray returns it as an int.
    i_enumDDBuiltinResponses writeAnswer = i_BI_SUCCESS;
    // The communication result of each transaction the command search
    // finds, in turn; none left: no command.
    std::vector<enumDDBuiltinResponses> readCommands;
    std::vector<enumDDBuiltinResponses> writeCommands;
    // Optional; called inside each scripted ExecuteTransaction.
    std::function<void()> duringTransaction;

private:
    static std::string Text(const CDDDefinition& definition) { return std::string(definition.getName()); }

    // Lines read name(access, definition name), with ", previous" added when a previous
    // transaction was passed, so a repeated command search can be told apart.
    void Note(const char* name, i_enumDDAccessType access, const CDDDefinition& definition,
              const CDDTransactionDef* previous = nullptr)
    {
        m_transcript.push_back(std::string(name) + "(" + std::to_string(access) + ", " + Text(definition)
                               + (previous ? ", previous" : "") + ")");
    }

    // Takes from the front, so results come out in the order the test listed them.
    static std::unique_ptr<CDDTransactionDef> NextTransaction(std::vector<enumDDBuiltinResponses>& results)
    {
        if (results.empty())
            return nullptr;
        auto transaction = std::make_unique<CDDTransactionDef>();
        transaction->putCommunicationResult(results.front());
        results.erase(results.begin());
        return transaction;
    }

    std::vector<std::string>& m_transcript;
};

// Members are initialized in declaration order: the registry, transcript and collaborators exist
// before m_session, whose initializer calls MakeModel; the model, store and context references
// then point into the session.
class SessionTest : public ::testing::Test {
protected:
    SessionTest()
    {
        // Every calculation the factory makes becomes m_device, so m_device is the most recent
        // one.
        ModelTestCalculationFactory() = [this] {
            auto calculation = std::make_unique<CRecordingAttributeCalculation>();
            m_device = calculation.get();
            m_device->OnCall("AddInternalObjects", [this](const SRecordedCall&) { DeliverDescription(); });
            m_device->OnCall("ExecuteMethod", [this](const SRecordedCall& call) {
                m_transcript.push_back("device.ExecuteMethod(" + call.arguments[0] + ", "
                                       + Name(static_cast<CDDMethod*>(call.objects[0])) + ", "
                                       + Name(static_cast<CDDObject*>(call.objects[1])) + ")");
            });
            return calculation.release();
        };
        // Calls of these four GUI kinds are noted with their first argument and the object's name.
        for (const char* name : {"ShowObject", "StartMenu", "UpdateMenu", "StartEditDisplay"}) {
            m_gui.OnCall(name, [this, name](const SRecordedCall& call) {
                m_transcript.push_back(std::string("gui.") + name + "(" + call.arguments[0] + ", "
                                       + Name(static_cast<CDDObject*>(call.objects[0])) + ")");
            });
        }
        m_gui.OnCall("StopEditItem", [this](const SRecordedCall& call) {
            // StopEditItem carries a definition rather than an object, and is noted with its
            // second argument.
            m_transcript.push_back("gui.StopEditItem(" + std::string(static_cast<CDDDefinition*>(call.objects[0])->getName())
                                   + ", " + call.arguments[1] + ")");
        });
        // Named when reported: the object is often gone once the call returns.
        m_errors.OnCall("ObjectError", [this](const SRecordedCall& call) {
            m_objectErrors.push_back(Name(static_cast<CDDObject*>(call.objects[0])) + " " + call.arguments[1]);
        });
        // Initializing the calculation delivers the description through the factory hook, so the
        // objects exist before WarmUp.
        m_context.LoadDeviceLibrary(kGoodLibrary);
        m_model->InitializeAttributeCalculation("test_model_device");
        WarmUp();
    }

    // Every object once through its getter in both stores, so that the
    // getters' own first showing stays out of the transcripts.
    void WarmUp()
    {
        for (const i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
            // kCommand is not warmed up.
            for (const std::int32_t id : {kPressure, kTemperature, kUnit, kLocal, kInvalid, kArray, kRecord,
                                          kOnlineMethod, kOfflineMethod, kInvalidMethod, kPostEdit, kPreEdit,
                                          kMenuAction, kMenu, kSubMenu, kEditDisplay, kGroup})
                m_model->getObject(access, Def(id));
        }
        m_transcript.clear();
    }

    // The factory lambda captures this fixture, so it is cleared with it.
    ~SessionTest() override { ModelTestCalculationFactory() = nullptr; }

    // The model reads the re-read options when it is made: both are on
    // (they act on online menus only). Its core calculation is recorded
    // into the transcript.
    std::unique_ptr<CScriptedModel> MakeModel()
    {
        // The key is created before both options are set to 1.
        m_registry.CreateKey(plat::Cp1252ToUtf16(kDeviceKey));
        for (const char* option : {"RereadAllItemsInMenu", "RereadAllItemsInMenuAfterENTER"})
            m_registry.SetValue(plat::Cp1252ToUtf16(kDeviceKey), plat::Cp1252ToUtf16(option),
                                plat::CRegistryValue::FromDWord(1));
        auto core = std::make_unique<CRecordingAttributeCalculation>();
        // Kept as a raw pointer; the model owns the core.
        m_core = core.get();
        m_core->OnCall("ExecuteMethod", [this](const SRecordedCall& call) {
            m_transcript.push_back("core.ExecuteMethod(" + call.arguments[0] + ", "
                                   + Name(static_cast<CDDMethod*>(call.objects[0])) + ")");
        });
        return std::make_unique<CScriptedModel>(std::move(core), m_transcript);
    }

    // An integer variable, readable, writable and available; only kInvalid is made invalid.
    // DeliverDescription gives it 10 * id, e.g. kTemperature holds 20.
    static CDDVariable Variable(std::int32_t id, int value)
    {
        CDDVariable variable(Def(id));
        variable.setTypeInfo(std::make_unique<CDDType>(ddvTInt));
        variable.putValue(CDDCommonVariant(value));
        variable.putHandling(ddvhTRead, true);
        variable.putHandling(ddvhTWrite, true);
        variable.putValidity(id != kInvalid);
        variable.putAvailable(true);
        return variable;
    }

    // The access sets where the method may run; valid defaults to true.
    static CDDMethod Method(std::int32_t id, enumDDAccessType access, bool valid = true)
    {
        CDDMethod method(Def(id));
        method.putAccess(access);
        method.putValidity(valid);
        return method;
    }

    static CDDMenuItem Item(std::int32_t id)
    {
        return CDDMenuItem(Def(id));
    }

    static CDDEditDisplayItemList EditDisplayItems(std::initializer_list<std::int32_t> ids)
    {
        CDDEditDisplayItemList items;
        for (const std::int32_t id : ids)
            items.Add(CDDEditDisplayItem(Def(id)));
        return items;
    }

    static CDDMember Member(std::int32_t id)
    {
        // A record member named after the ID and pointing at its definition.
        CDDMember member(NameOf(id));
        member.putDefinition(Def(id));
        return member;
    }

    void DeliverDescription()
    {
        // Pressure and Temperature carry the pre- and post-edit methods, and Local is marked
        // local.
        for (const std::int32_t id : {kPressure, kTemperature, kUnit, kLocal, kInvalid}) {
            CDDVariable variable = Variable(id, 10 * id);
            if (id == kPressure || id == kTemperature) {
                variable.putPreEditActions(Actions({kPreEdit}));
                variable.putPostEditActions(Actions({kPostEdit}));
            }
            if (id == kLocal)
                variable.getClass()->putClassInfo(ddvCLocal, true);
            m_model->AddNewDDObject(variable);
        }
        CDDArray array(Def(kArray));
        array.putNumberOfElements(2);
        // Elements 1 and 2, typed by the Unit variable's definition.
        array.putItem(0, CDDCommonVariant(1L));
        array.putItem(1, CDDCommonVariant(2L));
        array.putType(Def(kUnit));
        array.putValidity(true);
        array.putPreEditActions(Actions({kPreEdit}));
        m_model->AddNewDDObject(array);

        CDDRecord record(Def(kRecord));
        CDDMemberList members;
        members.Add(Member(kPressure));
        members.Add(Member(kTemperature));
        record.putMembers(members);
        m_model->AddNewDDObject(record);

        m_model->AddNewDDObject(Method(kOnlineMethod, ddmaTOnline));
        m_model->AddNewDDObject(Method(kOfflineMethod, ddmaTOffline));
        m_model->AddNewDDObject(Method(kInvalidMethod, ddmaTOffline, false));
        m_model->AddNewDDObject(Method(kPostEdit, ddmaTOnline));
        m_model->AddNewDDObject(Method(kPreEdit, ddmaTOnline));
        m_model->AddNewDDObject(Method(kMenuAction, ddmaTOffline));
        m_model->AddNewDDObject(CDDCommand(Def(kCommand)));

        CDDMenu subMenu(Def(kSubMenu));
        subMenu.putValidity(true);
        m_model->AddNewDDObject(subMenu);
        CDDMenu menu(Def(kMenu));
        menu.putValidity(true);
        // The menu lists items of several kinds: variables, the array, the record, the submenu and
        // a method.
        CDDMenuItemList items;
        for (const std::int32_t id : {kPressure, kArray, kRecord, kSubMenu, kOnlineMethod, kTemperature, kLocal})
            items.Add(Item(id));
        menu.putMenuItems(items);
        menu.putPreEditActions(Actions({kMenuAction}));
        menu.putPostEditActions(Actions({kMenuAction}));
        m_model->AddNewDDObject(menu);

        CDDWriteAsOne group(Def(kGroup));
        CDDVariableItemList groupItems;
        for (const std::int32_t id : {kPressure, kTemperature, kUnit}) {
            CDDVariableItem item;
            item.putDefinition(Def(id));
            groupItems.Add(item);
        }
        group.putModified(groupItems);
        m_model->AddNewDDObject(group);

        CDDEditDisplay editDisplay(Def(kEditDisplay));
        // Three items are shown and three others edited, among them the write-as-one group and the
        // command.
        editDisplay.putDisplayItems(EditDisplayItems({kTemperature, kInvalid, kOnlineMethod}));
        editDisplay.putEditItems(EditDisplayItems({kPressure, kGroup, kCommand}));
        editDisplay.putPreEditActions(Actions({kMenuAction}));
        m_model->AddNewDDObject(editDisplay);
    }

    std::unique_ptr<CDDVariable> Stored(i_enumDDAccessType access, std::int32_t id)
    {
        // Reads through the context's store for that access; it expects the object to be stored
        // and to be a variable.
        std::unique_ptr<CDDObject> object = m_context.getDataStore(access)->ReadObject(Def(id));
        return std::unique_ptr<CDDVariable>(object.release()->CastToVariable());
    }

    // The transcript since the last call, which it forgets; with prefixes,
    // only the lines that begin with one of them.
    std::vector<std::string> Take(std::initializer_list<const char*> prefixes = {})
    {
        std::vector<std::string> taken;
        for (const std::string& line : m_transcript) {
            // With no prefixes every line is wanted; otherwise a line is kept when it starts with
            // any prefix (rfind at 0 tests the start), e.g. Take({"gui."}) keeps only GUI lines.
            bool wanted = prefixes.size() == 0;
            for (const char* prefix : prefixes)
                wanted = wanted || line.rfind(prefix, 0) == 0;
            if (wanted)
                taken.push_back(line);
        }
        // The whole transcript is cleared, the filtered-out lines too.
        m_transcript.clear();
        return taken;
    }

    // The object errors reported, as "<object name> <code>".
    const std::vector<std::string>& ObjectErrors() const { return m_objectErrors; }
    void ClearObjectErrors() { m_objectErrors.clear(); }

    CTestRegistry m_registry;
    CScopedDeviceFolder m_folder;
    std::vector<std::string> m_transcript;
    std::vector<std::string> m_objectErrors;
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    CRecordingCoreCommunication m_communication;
    CRecordingAttributeCalculation* m_device = nullptr;
    CRecordingAttributeCalculation* m_core = nullptr;
    // Initialized after every member above it; MakeModel runs here and writes the registry options
    // before the model exists.
    CDeviceSession m_session {
        {.gui = &m_gui, .tracer = &m_tracer, .errorHandler = &m_errors, .communication = &m_communication},
        MakeModel()};
    // The static cast holds because the session's model is the CScriptedModel that MakeModel made.
    CScriptedModel* m_model {static_cast<CScriptedModel*>(&m_session.Model())};
    CDataStore& m_offline {m_session.Offline()};
    CDataStore& m_online {m_session.Online()};
    CLibraryContext& m_context {m_session.Context()};
};

} // namespace sessiontest
