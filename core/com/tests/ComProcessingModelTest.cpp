// The processing model's automation object over a recording model: binding
// and the interfaces it answers, every member's forwarding (arguments used
// in place, null results, exceptions, null result slots and null object
// arguments), the members that adapt their arguments, and the persistent
// data as a byte array. The object over the sample device is tested beside
// it (devices/demo/tests).
#include "core/com/ComProcessingModel.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "platform/com/Bstr.h"
#include "testsupport/RecordingProcessingModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Passed on unchanged, though no access type has it.
constexpr auto kUncheckedAccess = static_cast<i_enumDDAccessType>(5);
// Index handed to every member that takes an item position, such as EnterMenuObject or
// ExecuteRecordObject, so that no member sees an index of 0 by default.
constexpr LONG kItemIndex = 3;
// What a result slot holds before the call.
constexpr unsigned char kSlotFill = 0x5A;

// Each value picks a slot in CModelArguments' arrays, and a case lists these values as its
// required or passed objects. kModelArgumentCount must stay last, because it sizes those arrays.
enum EModelArgument {
    kDefinitionArgument,
    kObjectDefArgument,
    kArrayArgument,
    kTransactionArgument,
    kEditDisplayArgument,
    kItemArgument,
    kItemArrayArgument,
    kMenuArgument,
    kMethodsArgument,
    kRequestArgument,
    kRecordArgument,
    kValueArgument,
    kVariableListArgument,
    kWriteAsOneArgument,
    kModelArgumentCount
};

// One wrapper of each kind a member takes, over a new object that is its
// own owner; any of them can be left out (null).
class CModelArguments {
public:
    // Builds one library object of each argument kind and wraps it in the registry. The
    // definitions get ids 11 and 12, and the transaction gets number 2; later tests check the ids
    // 11 and 2 again.
    explicit CModelArguments(CObjectRegistry& registry)
    {
        // The id 11 here is the one the CollectionMember test expects on the collection built from
        // this definition.
        Add<ICDDDefinition>(kDefinitionArgument, registry, new CDDDefinition(11, "PRESSURE", ddoKCollectionDef));
        Add<ICDDDefinition>(kObjectDefArgument, registry, new CDDDefinition(12, "UNIT", ddoKVariableDef));
        Add<ICDDArray>(kArrayArgument, registry, new CDDArray);
        Add<ICDDTransactionDef>(kTransactionArgument, registry, new CDDTransactionDef(2));
        Add<ICDDEditDisplay>(kEditDisplayArgument, registry, new CDDEditDisplay);
        // The variable is passed as its CDDObject base, which is the pointer type Add expects for
        // an ICDDObject wrapper.
        Add<ICDDObject>(kItemArgument, registry, static_cast<CDDObject*>(new CDDVariable));
        Add<ICDDItemArray>(kItemArrayArgument, registry, new CDDItemArray);
        Add<ICDDMenu>(kMenuArgument, registry, new CDDMenu);
        Add<ICDDDefinitionList>(kMethodsArgument, registry, new CDDDefinitionList);
        Add<ICDDDataItemList>(kRequestArgument, registry, new CDDDataItemList);
        Add<ICDDRecord>(kRecordArgument, registry, new CDDRecord);
        Add<ICDDCommonVariant>(kValueArgument, registry, new CDDCommonVariant(7));
        Add<ICDDVariableList>(kVariableListArgument, registry, new CDDVariableList);
        Add<ICDDWriteAsOne>(kWriteAsOneArgument, registry, new CDDWriteAsOne);
    }
    // Copies only the wrappers and the library objects, not m_owned. A copy therefore releases
    // nothing, and it is usable only while the original that owns the references is alive.
    CModelArguments(const CModelArguments& other) : m_wrappers(other.m_wrappers), m_objects(other.m_objects) {}
    // Releases the references taken in Add, but only in the instance that built them, because
    // copies leave m_owned empty.
    ~CModelArguments()
    {
        // Slots can be null, so each one is checked before Release.
        for (IUnknown*& wrapper : m_owned)
            if (wrapper)
                wrapper->Release();
    }

    // The same arguments with one left out.
    CModelArguments Without(EModelArgument which) const
    {
        // The copy shares every wrapper with this object, and this object still releases them.
        CModelArguments copy(*this);
        // Only the copy's slot is cleared, so the member under test receives null for that
        // argument while the original keeps its reference.
        copy.m_wrappers[which] = nullptr;
        return copy;
    }
    // The library object behind an argument.
    void* Object(EModelArgument which) const { return m_objects[which]; }

    // Each accessor returns the wrapper itself, or null when Without removed it.
    ICDDDefinition* Definition() const { return As<ICDDDefinition>(kDefinitionArgument); }
    ICDDDefinition* ObjectDef() const { return As<ICDDDefinition>(kObjectDefArgument); }
    ICDDArray* Array() const { return As<ICDDArray>(kArrayArgument); }
    ICDDTransactionDef* Transaction() const { return As<ICDDTransactionDef>(kTransactionArgument); }
    ICDDEditDisplay* EditDisplay() const { return As<ICDDEditDisplay>(kEditDisplayArgument); }
    ICDDObject* Item() const { return As<ICDDObject>(kItemArgument); }
    ICDDItemArray* ItemArray() const { return As<ICDDItemArray>(kItemArrayArgument); }
    ICDDMenu* Menu() const { return As<ICDDMenu>(kMenuArgument); }
    ICDDDefinitionList* Methods() const { return As<ICDDDefinitionList>(kMethodsArgument); }
    ICDDDataItemList* Request() const { return As<ICDDDataItemList>(kRequestArgument); }
    ICDDRecord* Record() const { return As<ICDDRecord>(kRecordArgument); }
    ICDDCommonVariant* Value() const { return As<ICDDCommonVariant>(kValueArgument); }
    ICDDVariableList* VariableList() const { return As<ICDDVariableList>(kVariableListArgument); }
    ICDDWriteAsOne* WriteAsOne() const { return As<ICDDWriteAsOne>(kWriteAsOneArgument); }

private:
    // Wraps object as interface I, records the wrapper in both the argument and the ownership
    // arrays, and keeps the bare object so tests can compare what the model received.
    template <typename I>
    void Add(EModelArgument which, CObjectRegistry& registry, typename SWrappedClass<I>::Type* object)
    {
        // The wrapper is registered and takes the new object as its owner, so nothing else has to
        // delete the object.
        I* wrapper = WrapAs<I>(object, {.registry = &registry, .owner = object});
        // One reference is stored twice: m_wrappers is what callers see and Without can clear, and
        // m_owned is what the destructor releases.
        m_owned[which] = m_wrappers[which] = wrapper;
        m_objects[which] = object;
    }
    // The static_cast back is valid because each slot holds only the wrapper Add made as that same
    // interface.
    template <typename I>
    I* As(EModelArgument which) const
    {
        return static_cast<I*>(m_wrappers[which]);
    }

    // Interface pointers handed to members; a slot is null in a copy made by Without.
    std::array<IUnknown*, kModelArgumentCount> m_wrappers {};
    // Library objects behind the wrappers, compared with the pointers the recording model
    // receives.
    std::array<void*, kModelArgumentCount> m_objects {};
    // References this instance must release; empty in copies.
    std::array<IUnknown*, kModelArgumentCount> m_owned {};
};

// What a member did with its result slot.
struct SSlotOutcome {
    // The member's own return code.
    HRESULT hr = S_OK;
    // True when every byte of the slot still holds kSlotFill after the call, meaning the member
    // wrote no result.
    bool untouched = false;
    // A scalar result's value; an object result's 0 (null) or 1.
    long long value = 0;
};

using CSlotCall = std::function<SSlotOutcome(ComProcessingModel&, const CModelArguments&, bool nullSlot)>;

// For an interface pointer result, the returned reference is released so the test does not leak
// it, and only null versus non-null is kept. For a scalar, the value is widened.
template <typename Out>
long long SlotValue(Out& slot)
{
    // Chosen at compile time, so scalar slots never try to call Release.
    if constexpr (std::is_pointer_v<Out>) {
        if (!slot)
            return 0;
        // The member handed over a reference; releasing it here balances that.
        slot->Release();
        return 1;
    } else {
        // For example, a VARIANT_BOOL of VARIANT_TRUE becomes -1, which matches kTrue in
        // ModelMemberCases.
        return static_cast<long long>(slot);
    }
}

// Calls a member with a filled result slot of type Out, or a null one.
template <typename Out, typename Member>
CSlotCall Slot(Member member)
{
    // The returned call runs one member against the model and arguments given. nullSlot selects a
    // null result pointer, which lets the same case serve the E_POINTER test.
    return [member](ComProcessingModel& model, const CModelArguments& arguments, bool nullSlot) {
        // The slot starts uninitialised and is filled right after, so "untouched" means "still the
        // fill pattern".
        Out slot;
        // Every byte gets kSlotFill. For a VARIANT_BOOL slot that is 0x5A5A, which is neither
        // VARIANT_TRUE nor VARIANT_FALSE, so any write the member makes can be seen.
        std::memset(static_cast<void*>(&slot), kSlotFill, sizeof slot);
        SSlotOutcome outcome;
        // Both branches have type Out*, so each case's generic lambda deduces its result parameter
        // as Out* even when null is passed.
        outcome.hr = member(model, arguments, nullSlot ? nullptr : &slot);
        // A reference pattern of the same size, built the same way, to compare the slot against.
        unsigned char fill[sizeof slot];
        std::memset(fill, kSlotFill, sizeof fill);
        // If a member wrote nothing, for example on E_FAIL, every byte still matches and untouched
        // is true.
        outcome.untouched = std::memcmp(&slot, fill, sizeof slot) == 0;
        // value is read only when the member wrote into a real slot. Otherwise it stays 0, and no
        // bogus pointer is released.
        if (!outcome.untouched && !nullSlot)
            outcome.value = SlotValue(slot);
        return outcome;
    };
}

using CModel = ComProcessingModel;
using CArgs = CModelArguments;

// One table row ties a member's name, the model operation it must reach, its required objects, the
// call itself and the result expected from the recording model's default answer.
struct SModelMemberCase {
    // Used only to label failure messages.
    const char* member;
    // The operation of the model it calls.
    const char* operation;
    // The object arguments it cannot do without.
    std::vector<EModelArgument> required;
    // Built with Slot, which fixes the type of the result slot.
    CSlotCall call;
    // The result for the recording model's default answer.
    long long answer;
    // The objects the operation receives, in order, when they are not the
    // required ones; empty when the member passes objects of its own.
    std::optional<std::vector<EModelArgument>> passed = std::nullopt;
    // The operation it asks first for the stored object it works on, if any.
    const char* lookup = nullptr;
};

// Every member with a result slot (all but Modified put,
// SerializePersistentData, DeSerializePersistentData and StopUserEdit).
std::vector<SModelMemberCase> ModelMemberCases()
{
    // Expected results for the recording model's default answers: kNull for null object results
    // and kSuccess for responses.
    const long long kNull = 0;
    // VARIANT_TRUE is -1, the value SlotValue yields for a true VARIANT_BOOL.
    const long long kTrue = VARIANT_TRUE;
    const long long kSuccess = i_BI_SUCCESS;
    const long long kFalse = VARIANT_FALSE;
    // Every member gets the unchecked access, so the test can see that the value is passed on as
    // given.
    const auto a = kUncheckedAccess;
    const LONG i = kItemIndex;
    // Marks members that need no object argument, or that pass objects of their own instead of the
    // caller's.
    const std::vector<EModelArgument> none;
    const std::vector<EModelArgument> definition {kDefinitionArgument};
    // The order matters to the exception test: Collection comes before CollectionMember, so the
    // throwing handler set for GetCollection is already in place when CollectionMember looks up
    // its stored collection.
    return {
        {"Modified", "GetModified", none, Slot<VARIANT_BOOL>([](CModel& m, const CArgs&, auto* r) { return m.get_Modified(r); }), kFalse},
        {"Array", "GetArray", definition, Slot<ICDDArray*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Array(a, x.Definition(), r); }), kNull},
        {"ReadArray", "ReadArray", definition, Slot<ICDDArray*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_ReadArray(a, x.Definition(), r); }), kNull},
        {"AsyncReadARRAY", "AsyncReadARRAY", definition, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.AsyncReadARRAY(a, x.Definition(), r); }), kSuccess},
        {"ArrayElement", "GetArrayElement", {kArrayArgument}, Slot<ICDDCommonVariant*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_ArrayElement(a, x.Array(), i, r); }), kNull},
        {"WriteArray", "WriteArray", definition, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.WriteArray(a, x.Definition(), r); }), kSuccess},
        {"Block", "GetBlock", definition, Slot<ICDDBlock*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Block(a, x.Definition(), r); }), kNull},
        {"Collection", "GetCollection", definition, Slot<ICDDCollection*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Collection(a, x.Definition(), r); }), kNull},
        {"CollectionMember", "GetCollectionMember", definition, Slot<ICDDObject*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_CollectionMember(a, x.Definition(), nullptr, r); }), kNull, none, "GetCollection"},
        {"Connection", "GetConnection", definition, Slot<ICDDConnection*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Connection(a, x.Definition(), r); }), kNull},
        {"Command", "GetCommand", definition, Slot<ICDDCommand*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Command(a, x.Definition(), r); }), kNull},
        {"SafeCommand", "GetSafeCommand", definition, Slot<ICDDCommand*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_SafeCommand(a, x.Definition(), r); }), kNull},
        {"FindReadCommand", "FindReadCommand", definition, Slot<ICDDTransactionDef*>([=](CModel& m, const CArgs& x, auto* r) { return m.FindReadCommand(a, x.Definition(), x.Transaction(), r); }), kNull, std::vector{kDefinitionArgument, kTransactionArgument}},
        {"FindWriteCommand", "FindWriteCommand", definition, Slot<ICDDTransactionDef*>([=](CModel& m, const CArgs& x, auto* r) { return m.FindWriteCommand(a, x.Definition(), x.Transaction(), r); }), kNull, std::vector{kDefinitionArgument, kTransactionArgument}},
        {"FindCommand", "FindCommand", none, Slot<ICDDDefinition*>([=](CModel& m, const CArgs&, auto* r) { return m.FindCommand(a, 48, r); }), kNull},
        {"ExecuteTransaction", "ExecuteTransaction", {kTransactionArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteTransaction(a, x.Transaction(), r); }), kSuccess},
        {"AsyncExecuteTransactionStart", "AsyncExecuteTransactionStart", {kTransactionArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.AsyncExecuteTransactionStart(a, x.Transaction(), r); }), kSuccess, none},
        {"AsyncExecuteTransactionEnd", "AsyncExecuteTransactionEnd", {kTransactionArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.AsyncExecuteTransactionEnd(a, x.Transaction(), r); }), kSuccess, none},
        {"Domain", "GetDomain", definition, Slot<ICDDDomain*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Domain(a, x.Definition(), r); }), kNull},
        {"EditDisplay", "GetEditDispaly", definition, Slot<ICDDEditDisplay*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_EditDisplay(a, x.Definition(), r); }), kNull},
        {"StartEditDisplay", "StartEditDisplay", definition, Slot<ICDDEditDisplay*>([=](CModel& m, const CArgs& x, auto* r) { return m.StartEditDisplay(a, x.Definition(), r); }), kNull},
        {"EnterEditDisplayObject", "EnterEditDisplayObject", {kEditDisplayArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.EnterEditDisplayObject(a, x.EditDisplay(), i, r); }), kTrue},
        {"ExecuteEditDisplayObject", "ExecuteEditDisplayObject", {kEditDisplayArgument, kItemArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteEditDisplayObject(a, x.EditDisplay(), x.Item(), i, r); }), kTrue},
        {"ExitEditDisplayObject", "ExitEditDisplayObject", {kEditDisplayArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExitEditDisplayObject(a, x.EditDisplay(), i, r); }), kTrue},
        {"ExitEditDisplay", "ExitEditDisplay", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExitEditDisplay(a, x.Definition(), VARIANT_TRUE, r); }), kTrue},
        {"ItemArray", "GetItemArray", definition, Slot<ICDDItemArray*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_ItemArray(a, x.Definition(), r); }), kNull},
        {"ItemArrayElement", "GetItemArrayElement", {kItemArrayArgument}, Slot<ICDDObject*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_ItemArrayElement(a, x.ItemArray(), i, r); }), kNull},
        {"Menu", "GetMenu", definition, Slot<ICDDMenu*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Menu(a, x.Definition(), r); }), kNull},
        {"StartMenu", "StartMenu", definition, Slot<ICDDMenu*>([=](CModel& m, const CArgs& x, auto* r) { return m.StartMenu(a, x.Definition(), r); }), kNull},
        {"EnterMenuObject", "EnterMenuObject", {kMenuArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.EnterMenuObject(a, x.Menu(), i, r); }), kTrue},
        {"ExecuteMenuObject", "ExecuteMenuObject", {kMenuArgument, kItemArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteMenuObject(a, x.Menu(), x.Item(), i, r); }), kTrue},
        {"ExitMenuObject", "ExitMenuObject", {kMenuArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExitMenuObject(a, x.Menu(), i, r); }), kTrue},
        {"ExitMenu", "ExitMenu", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExitMenu(a, x.Definition(), r); }), kTrue},
        {"MenuValidity", "GetMenuValidity", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.get_MenuValidity(a, x.Definition(), r); }), kTrue},
        {"RecalcMenuObjects", "RecalcMenuObjects", {kMenuArgument}, Slot<ICDDMenu*>([=](CModel& m, const CArgs& x, auto* r) { return m.RecalcMenuObjects(a, x.Menu(), r); }), kNull},
        {"Method", "GetMethod", definition, Slot<ICDDMethod*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Method(a, x.Definition(), r); }), kNull},
        {"MethodValidity", "GetMethodValidity", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.get_MethodValidity(a, x.Definition(), r); }), kTrue},
        {"ExecuteMethod", "ExecuteMethod", definition, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteMethod(a, x.Definition(), x.Item(), VARIANT_FALSE, r); }), kSuccess, std::vector{kDefinitionArgument, kItemArgument}},
        {"ExecuteActions", "ExecuteActions", {kMethodsArgument, kItemArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteActions(a, x.Methods(), x.Item(), r); }), kSuccess},
        {"ExecutePreWrites", "ExecutePreWrites", {kRequestArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecutePreWrites(a, x.Request(), r); }), kSuccess},
        {"ExecutePostWrites", "ExecutePostWrites", {kRequestArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecutePostWrites(a, x.Request(), r); }), kSuccess},
        {"ExecutePreReads", "ExecutePreReads", {kRequestArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecutePreReads(a, x.Request(), r); }), kSuccess},
        {"ExecutePostReads", "ExecutePostReads", {kRequestArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecutePostReads(a, x.Request(), r); }), kSuccess},
        {"Program", "GetProgram", definition, Slot<ICDDProgram*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Program(a, x.Definition(), r); }), kNull},
        {"Record", "GetRecord", definition, Slot<ICDDRecord*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Record(a, x.Definition(), r); }), kNull},
        {"RecordMember", "GetRecordMember", {kRecordArgument}, Slot<ICDDObject*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_RecordMember(a, x.Record(), nullptr, r); }), kNull},
        {"Refresh", "GetRefresh", definition, Slot<ICDDRefresh*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Refresh(a, x.Definition(), r); }), kNull},
        {"ExecuteRefresh", "ExecuteRefresh", {kDefinitionArgument, kObjectDefArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteRefresh(a, x.Definition(), x.ObjectDef(), r); }), kTrue},
        {"Unit", "GetUnit", definition, Slot<ICDDUnit*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Unit(a, x.Definition(), r); }), kNull},
        {"ExecuteUnit", "ExecuteUnit", {kDefinitionArgument, kObjectDefArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteUnit(a, x.Definition(), x.ObjectDef(), r); }), kTrue},
        {"ExecuteRelations", "ExecuteRelations", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteRelations(a, x.Definition(), r); }), kTrue},
        {"Variable", "GetVariable", definition, Slot<ICDDVariable*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_Variable(a, x.Definition(), r); }), kNull},
        {"VariableValidity", "GetVariableValidity", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.get_VariableValidity(a, x.Definition(), r); }), kTrue},
        {"ReadVariable", "ReadVariable", definition, Slot<ICDDVariable*>([=](CModel& m, const CArgs& x, auto* r) { return m.ReadVariable(a, x.Definition(), r); }), kNull},
        {"ReadVariableValue", "ReadVariableValue", definition, Slot<ICDDCommonVariant*>([=](CModel& m, const CArgs& x, auto* r) { return m.ReadVariableValue(a, x.Definition(), r); }), kNull},
        {"AsyncReadVariable", "AsyncReadVariable", definition, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.AsyncReadVariable(a, x.Definition(), r); }), kSuccess},
        {"WriteVariableValue", "WriteVariableValue", {kDefinitionArgument, kValueArgument}, Slot<i_enumDDBuiltinResponses>([=](CModel& m, const CArgs& x, auto* r) { return m.WriteVariableValue(a, x.Definition(), x.Value(), r); }), kSuccess},
        {"VariableList", "GetVariableList", definition, Slot<ICDDVariableList*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_VariableList(a, x.Definition(), r); }), kNull},
        {"VariableListMember", "GetVariableListMember", {kVariableListArgument}, Slot<ICDDObject*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_VariableListMember(a, x.VariableList(), nullptr, r); }), kNull},
        {"WriteAsOne", "GetWriteAsOne", definition, Slot<ICDDWriteAsOne*>([=](CModel& m, const CArgs& x, auto* r) { return m.get_WriteAsOne(a, x.Definition(), r); }), kNull},
        {"StartWriteAsOne", "StartWriteAsOne", definition, Slot<ICDDWriteAsOne*>([=](CModel& m, const CArgs& x, auto* r) { return m.StartWriteAsOne(a, x.Definition(), r); }), kNull},
        {"EnterWriteAsOneObject", "EnterWriteAsOneObject", {kWriteAsOneArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.EnterWriteAsOneObject(a, x.WriteAsOne(), i, r); }), kTrue},
        {"ExecuteWriteAsOneObject", "ExecuteWriteAsOneObject", {kWriteAsOneArgument, kItemArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteWriteAsOneObject(a, x.WriteAsOne(), x.Item(), i, r); }), kTrue},
        {"ExitWriteAsOneObject", "ExitWriteAsOneObject", {kWriteAsOneArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExitWriteAsOneObject(a, x.WriteAsOne(), i, r); }), kTrue},
        {"ExitWriteAsOne", "ExitWriteAsOne", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExitWriteAsOne(a, x.Definition(), r); }), kTrue},
        {"StartRecord", "StartRecord", definition, Slot<ICDDRecord*>([=](CModel& m, const CArgs& x, auto* r) { return m.StartRecord(a, x.Definition(), r); }), kNull},
        {"EnterRecordObject", "EnterRecordObject", {kRecordArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.EnterRecordObject(a, x.Record(), i, r); }), kTrue},
        {"ExecuteRecordObject", "ExecuteRecordObject", {kRecordArgument, kItemArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExecuteRecordObject(a, x.Record(), x.Item(), i, r); }), kTrue},
        {"ExitRecordObject", "ExitRecordObject", {kRecordArgument}, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExitRecordObject(a, x.Record(), i, r); }), kTrue},
        {"ExitRecord", "ExitRecord", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.ExitRecord(a, x.Definition(), r); }), kTrue},
        {"CheckDataCategory", "CheckDataCategory", definition, Slot<VARIANT_BOOL>([=](CModel& m, const CArgs& x, auto* r) { return m.CheckDataCategory(x.Definition(), 1, r); }), kFalse},
    };
}

// Each test gets a fresh registry, recording model and argument set, plus an object bound to that
// model and registry with no context.
class ComProcessingModelTest : public CWrapperTest {
protected:
    // The base class is set up first, before any object is created.
    void SetUp() override
    {
        CWrapperTest::SetUp();
        // Created through the platform's COM factory, so the object is reference-counted like any
        // client's.
        m_object = plat::CreateComObject<ComProcessingModel>();
        // Binding without a context must succeed. ASSERT stops the test if it does not, because
        // every later call needs a bound object.
        ASSERT_EQ(m_object->Bind(&m_model, &m_registry, nullptr), S_OK);
    }
    void TearDown() override
    {
        // The object is released before the base class's teardown runs.
        m_object = nullptr;
        CWrapperTest::TearDown();
    }

    // The objects the model received in its newest call of `operation`.
    std::vector<void*> Received(const std::string& operation) const
    {
        // Last gives null when the model never saw the operation. An empty vector then makes at(0)
        // throw std::out_of_range instead of reading past the end.
        const SRecordedCall* call = m_model.Last(operation);
        return call ? call->objects : std::vector<void*>{};
    }

    // Declared before m_arguments, because the arguments are registered in it when constructed.
    CObjectRegistry m_registry;
    CRecordingProcessingModel m_model;
    // Initialised from m_registry, which works only because m_registry is declared, and therefore
    // constructed, earlier.
    CModelArguments m_arguments {m_registry};
    // Declared last, so it is destroyed first, before the arguments and model it uses.
    plat::CComPtr<ComProcessingModel> m_object;
};

using CContextStandIn = dtm::CObjectShell<IDDContext>;

} // namespace

// Checks binding rules, context reference counting, the module lock count, and which interfaces
// QueryInterface answers, all on an object created in an inner scope so its destruction can be
// observed.
TEST_F(ComProcessingModelTest, BindsOnceHoldsItsContextAndAnswersItsTwoFacesButNotIDispatch)
{
    // A bare IDDContext object whose reference count can be read.
    plat::CComPtr<CContextStandIn> context = plat::CreateComObject<CContextStandIn>();
    // The count before binding, so that the increase and the return to it can be checked exactly.
    const LONG unbound = context->RefCount();
    // The lock count must rise by one while the object lives and fall back once it is gone.
    const LONG locks = dtm::ModuleLockCount();
    {
        plat::CComPtr<ComProcessingModel> object = plat::CreateComObject<ComProcessingModel>();
        EXPECT_EQ(dtm::ModuleLockCount(), locks + 1) << "the object counts in the module lock";
        // A bind with no model fails and leaves the object unbound.
        EXPECT_EQ(object->Bind(nullptr, &m_registry, context.Get()), E_FAIL) << "no model";
        // The same holds with no registry: both the model and the registry must be present.
        EXPECT_EQ(object->Bind(&m_model, nullptr, context.Get()), E_FAIL) << "no registry";
        // A value of 3 is not a valid VARIANT_BOOL, so any write to it would show.
        VARIANT_BOOL modified = static_cast<VARIANT_BOOL>(3);
        // An unbound object refuses the call and leaves the result as it was.
        EXPECT_EQ(object->get_Modified(&modified), E_FAIL) << "unbound";
        EXPECT_EQ(modified, 3);
        // The first full bind succeeds.
        ASSERT_EQ(object->Bind(&m_model, &m_registry, context.Get()), S_OK);
        // A second bind is refused even with valid arguments, so the first binding stays.
        EXPECT_EQ(object->Bind(&m_model, &m_registry, nullptr), E_FAIL) << "binds once";
        // Binding with a context adds exactly one reference to it.
        EXPECT_EQ(context->RefCount(), unbound + 1) << "the object counts its Context";

        // The interface pointer is taken through IDDProcessingModel, so the last check confirms
        // that QueryInterface for IUnknown gives back this very pointer.
        IUnknown* identity = static_cast<IDDProcessingModel*>(object.Get());
        plat::CComPtr<IUnknown> unknown;
        plat::CComPtr<IDDProcessingModel> model;
        plat::CComPtr<IDDProcessingModelMarshal> marshal;
        plat::CComPtr<IDispatch> dispatch;
        ASSERT_EQ(identity->QueryInterface(IUnknown::kIid, unknown.OutVoid()), S_OK);
        ASSERT_EQ(identity->QueryInterface(IDDProcessingModel::kIid, model.OutVoid()), S_OK);
        ASSERT_EQ(identity->QueryInterface(IDDProcessingModelMarshal::kIid, marshal.OutVoid()), S_OK);
        // IDispatch is refused, and the out pointer is left null.
        EXPECT_EQ(identity->QueryInterface(IDispatch::kIid, dispatch.OutVoid()), E_NOINTERFACE);
        EXPECT_EQ(dispatch.Get(), nullptr);
        plat::CComPtr<IUnknown> marshalIdentity;
        // Asking the marshal interface for IUnknown must give the same identity as asking the
        // model interface.
        ASSERT_EQ(marshal->QueryInterface(IUnknown::kIid, marshalIdentity.OutVoid()), S_OK);
        EXPECT_EQ(marshalIdentity.Get(), unknown.Get()) << "one object behind both faces";
        EXPECT_EQ(unknown.Get(), identity);
    }
    // Destroying the object releases the reference it took on the context.
    EXPECT_EQ(context->RefCount(), unbound) << "the Context was given back";
    EXPECT_EQ(dtm::ModuleLockCount(), locks);
}

// Each case is called with every argument present. It must return S_OK, give the expected result,
// reach exactly its model operations in order, pass the access on, and hand the model the library
// objects behind the wrappers.
TEST_F(ComProcessingModelTest, EveryMemberUsesItsArgumentsInPlaceAndAnswersTheModelsNullResult)
{
    for (const SModelMemberCase& c : ModelMemberCases()) {
        // Calls are cleared so that CallNames lists only this member's operations.
        m_model.ClearCalls();
        const SSlotOutcome outcome = c.call(*m_object, m_arguments, false);
        EXPECT_EQ(outcome.hr, S_OK) << c.member;
        EXPECT_EQ(outcome.value, c.answer) << c.member;
        // For CollectionMember the model sees GetCollection first and then GetCollectionMember;
        // every other case sees only its one operation.
        const std::vector<std::string> operations =
            c.lookup ? std::vector<std::string>{c.lookup, c.operation} : std::vector<std::string>{c.operation};
        ASSERT_EQ(m_model.CallNames(), operations) << c.member;
        // Safe to dereference because the ASSERT above proved the operation was called.
        const SRecordedCall& call = *m_model.Last(c.operation);
        // Neither CheckDataCategory nor GetModified takes an access, so their first argument is
        // not the access.
        if (std::string(c.operation) != "CheckDataCategory" && std::string(c.operation) != "GetModified") {
            // The access value 5 reaches the model as the text "5", even though no access type has
            // that value.
            EXPECT_EQ(call.arguments.front(), "5") << c.member << ": the access goes on unchecked";
        }
        // passed, when given, replaces required. For ExecuteMethod it is {definition, item}, so
        // the model must receive the definition's object and then the variable's object, in that
        // order.
        const std::vector<EModelArgument>& passed = c.passed ? *c.passed : c.required;
        // An empty list, as for the async transaction halves, means the member passes objects of
        // its own; those are checked in their own tests.
        if (passed.empty())
            continue;
        std::vector<void*> expected;
        for (const EModelArgument argument : passed)
            expected.push_back(m_arguments.Object(argument));
        EXPECT_EQ(call.objects, expected) << c.member << ": the wrapped objects themselves";
    }
}

// Every operation is made to throw. The member must turn the exception into E_FAIL and must not
// write its result.
TEST_F(ComProcessingModelTest, EveryMemberAnswersAnExceptionWithEFailAndLeavesItsResultAlone)
{
    for (const SModelMemberCase& c : ModelMemberCases()) {
        // Handlers are never cleared in this loop, so each one stays set for the later cases.
        m_model.OnCall(c.operation, [](const SRecordedCall&) {
            throw ECommonException(1001, "ProcessingModel", "not initialised");
        });
        const SSlotOutcome outcome = c.call(*m_object, m_arguments, false);
        EXPECT_EQ(outcome.hr, E_FAIL) << c.member;
        EXPECT_TRUE(outcome.untouched) << c.member;
        // Calls are not cleared here either. CollectionMember's lookup hits the throwing
        // GetCollection handler set by the earlier Collection case, so GetCollectionMember is
        // never reached and its count is 0. Every other operation is counted once.
        EXPECT_EQ(m_model.Count(c.operation), c.lookup ? 0u : 1u) << c.member << ": its lookup throws first";
    }
}

// Checks the argument rules that run before the model is called: a null result slot gives
// E_POINTER, and each required object left out gives E_FAIL with the slot untouched.
TEST_F(ComProcessingModelTest, ANullResultSlotOrAMissingObjectArgumentCallsNothing)
{
    for (const SModelMemberCase& c : ModelMemberCases()) {
        m_model.ClearCalls();
        EXPECT_EQ(c.call(*m_object, m_arguments, true).hr, E_POINTER) << c.member;
        for (const EModelArgument missing : c.required) {
            // Only one argument is removed at a time, so each one is shown to be checked by
            // itself.
            const SSlotOutcome outcome = c.call(*m_object, m_arguments.Without(missing), false);
            EXPECT_EQ(outcome.hr, E_FAIL) << c.member << " without argument " << missing;
            EXPECT_TRUE(outcome.untouched) << c.member << " without argument " << missing;
        }
        // No call reached the model, not even a lookup, so every check happens before the model is
        // involved.
        EXPECT_EQ(m_model.Calls().size(), 0u) << c.member;
    }
}

// Queued answers are used in order. The first validity query gets false and the second gets true,
// and any response number comes back unchanged.
TEST_F(ComProcessingModelTest, BooleansAreMinusOneAndZeroAndResponsesPassUnchanged)
{
    // Starts at 7 so both writes can be told apart from the starting value.
    VARIANT_BOOL flag = static_cast<VARIANT_BOOL>(7);
    m_model.Queue("GetMenuValidity", false);
    m_model.Queue("GetMenuValidity", true);
    ASSERT_EQ(m_object->get_MenuValidity(i_ddmaTOffline, m_arguments.Definition(), &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);
    ASSERT_EQ(m_object->get_MenuValidity(i_ddmaTOffline, m_arguments.Definition(), &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);

    // 4711 is outside the named responses and must still pass through unchanged.
    const std::int32_t answers[] = {i_BI_ERROR, i_BI_ABORT, i_BI_NO_DEVICE, i_BI_COMM_ERR, i_BI_CONTINUE,
                                    i_BI_RETRY, 4711};
    i_enumDDBuiltinResponses response = i_BI_SUCCESS;
    for (const std::int32_t answer : answers) {
        // Each queue holds one answer per loop pass, so every pass gets its own answer.
        m_model.Queue("WriteVariableValue", answer);
        m_model.Queue("WriteArray", answer);
        ASSERT_EQ(m_object->WriteVariableValue(i_ddmaTOnline, m_arguments.Definition(), m_arguments.Value(), &response),
                  S_OK);
        EXPECT_EQ(response, answer) << "a failed exchange is an answer, not a failure";
        ASSERT_EQ(m_object->WriteArray(i_ddmaTOnline, m_arguments.Definition(), &response), S_OK);
        EXPECT_EQ(response, answer);
    }
}

// Boolean arguments going into the model: only VARIANT_FALSE becomes false. The values 1,
// VARIANT_TRUE and 2 all become true.
TEST_F(ComProcessingModelTest, NonZeroFlagsAreTrue)
{
    VARIANT_BOOL done = VARIANT_FALSE;
    i_enumDDBuiltinResponses response = i_BI_ERROR;
    const struct {
        VARIANT_BOOL given;
        const char* passed;
    } cases[] = {{VARIANT_FALSE, "false"},
                 {static_cast<VARIANT_BOOL>(1), "true"},
                 {VARIANT_TRUE, "true"},
                 {static_cast<VARIANT_BOOL>(2), "true"}};
    for (const auto& c : cases) {
        ASSERT_EQ(m_object->ExitEditDisplay(i_ddmaTOffline, m_arguments.Definition(), c.given, &done), S_OK);
        // The third recorded argument of ExitEditDisplay is its KeepChanges flag.
        EXPECT_EQ(m_model.Last("ExitEditDisplay")->arguments.at(2), c.passed) << "KeepChanges " << c.given;
        ASSERT_EQ(m_object->ExecuteMethod(i_ddmaTOffline, m_arguments.Definition(), m_arguments.Item(), c.given,
                                          &response),
                  S_OK);
        // The fourth recorded argument of ExecuteMethod is its IsAbort flag.
        EXPECT_EQ(m_model.Last("ExecuteMethod")->arguments.at(3), c.passed) << "IsAbort " << c.given;
        ASSERT_EQ(m_object->put_Modified(c.given), S_OK);
        // PutModified has no access argument, so the flag is its first argument.
        EXPECT_EQ(m_model.Last("PutModified")->arguments.at(0), c.passed) << "Modified " << c.given;
    }
}

// With no stored collection, CollectionMember builds a collection from the definition and passes
// the member name converted to Windows-1252. For RecordMember, a null name arrives as an empty
// text.
TEST_F(ComProcessingModelTest, CollectionMemberWithoutAStoredCollectionAsksOneBuiltFromTheDefinitionWithTheTextAsWindows1252)
{
    std::optional<std::int32_t> collectionId;
    // The handler captures the definition id of the collection the model received.
    m_model.OnCall("GetCollectionMember", [&](const SRecordedCall& call) {
        const auto* collection = static_cast<CDDCollection*>(call.objects.at(0));
        collectionId = collection->getDefinitionID();
    });
    plat::CComPtr<ICDDObject> member;
    ASSERT_EQ(m_object->get_CollectionMember(i_ddmaTOffline, m_arguments.Definition(),
                                             plat::CBstr(u"Druck \u00b0C \u20ac").Get(), member.Out()),
              S_OK);
    // 11 is the id of the definition given in CModelArguments, so the collection was built from
    // that definition.
    EXPECT_EQ(collectionId, 11) << "a collection of the definition";
    // The model gets a new collection object, not the definition the client passed.
    EXPECT_NE(Received("GetCollectionMember").at(0), m_arguments.Object(kDefinitionArgument));
    // The expected bytes are the Windows-1252 form of the wide name given above, with each
    // non-ASCII character taking a single byte.
    EXPECT_EQ(m_model.Last("GetCollectionMember")->arguments.at(2), "Druck \xb0" "C \x80");

    // A null BSTR is allowed for the member name.
    ASSERT_EQ(m_object->get_RecordMember(i_ddmaTOffline, m_arguments.Record(), nullptr, member.Out()), S_OK);
    EXPECT_EQ(m_model.Last("GetRecordMember")->arguments.at(2), "") << "a null text is empty";
}

// Optional object arguments: the find commands pass a null transaction on, and ExecuteMethod with
// no item gives the model an empty menu. ExecuteActions needs its item, and ExecuteRecordObject
// needs a variable.
TEST_F(ComProcessingModelTest, FindCommandsPassANullTransactionOnAndExecuteMethodAnEmptyMenu)
{
    plat::CComPtr<ICDDTransactionDef> found;
    ASSERT_EQ(m_object->FindReadCommand(i_ddmaTOnline, m_arguments.Definition(), nullptr, found.Out()), S_OK);
    // The transaction is the second recorded object, and it arrives as null.
    EXPECT_EQ(Received("FindReadCommand").at(1), nullptr);
    ASSERT_EQ(m_object->FindWriteCommand(i_ddmaTOnline, m_arguments.Definition(), nullptr, found.Out()), S_OK);
    EXPECT_EQ(Received("FindWriteCommand").at(1), nullptr);

    bool emptyMenu = false;
    // Reads the second object passed to ExecuteMethod. The check passes only if that object is a
    // menu with no item list or an empty one.
    m_model.OnCall("ExecuteMethod", [&](const SRecordedCall& call) {
        auto* object = static_cast<CDDObject*>(call.objects.at(1));
        CDDMenu* menu = object ? object->CastToMenu() : nullptr;
        emptyMenu = menu && (!menu->getcMenuItems() || menu->getcMenuItems()->getCount() == 0);
    });
    i_enumDDBuiltinResponses response = i_BI_ERROR;
    // A null item is accepted here, unlike in ExecuteActions.
    ASSERT_EQ(m_object->ExecuteMethod(i_ddmaTOnline, m_arguments.Definition(), nullptr, VARIANT_FALSE, &response), S_OK);
    EXPECT_EQ(response, i_BI_SUCCESS);
    EXPECT_TRUE(emptyMenu) << "the method runs on an empty menu";

    // With no object, ExecuteActions fails before the model is called.
    EXPECT_EQ(m_object->ExecuteActions(i_ddmaTOnline, m_arguments.Methods(), nullptr, &response), E_FAIL)
        << "actions need their object";
    // A menu wrapped as a plain ICDDObject, in the same way CModelArguments wraps its variable.
    plat::CComPtr<ICDDObject> notAVariable = WrapFresh<ICDDObject>(m_registry, static_cast<CDDObject*>(new CDDMenu));
    VARIANT_BOOL done = VARIANT_TRUE;
    // A menu in the item position is refused, and the model is not called.
    EXPECT_EQ(m_object->ExecuteRecordObject(i_ddmaTOnline, m_arguments.Record(), notAVariable.Get(), 0, &done), E_FAIL)
        << "a record item is a variable";
    EXPECT_EQ(m_model.Count("ExecuteRecordObject"), 0u);
}

// Both async halves get a copy of the client's transaction. Changes the model makes to that copy
// do not reach the client's object, while the model's response still comes back to the caller.
TEST_F(ComProcessingModelTest, BothAsynchronousHalvesHandTheModelACopyAndLeaveTheClientsTransaction)
{
    // The library object behind the client's transaction wrapper, whose state must not change.
    auto* own = static_cast<CDDTransactionDef*>(m_arguments.Object(kTransactionArgument));
    // The client's result starts as success, so any write through to it would show.
    own->putCommunicationResult(BI_SUCCESS);
    for (const char* half : {"AsyncExecuteTransactionStart", "AsyncExecuteTransactionEnd"}) {
        std::optional<std::int32_t> copiedNumber;
        // Records the number of the transaction received and changes its result, which is a change
        // the client must not see.
        m_model.OnCall(half, [&](const SRecordedCall& call) {
            auto* received = static_cast<CDDTransactionDef*>(call.objects.at(0));
            copiedNumber = received->getTransNumber();
            received->putCommunicationResult(BI_COMM_ERR);
        });
        // The response the model returns, expected back in the result slot.
        m_model.Queue(half, i_BI_COMM_ERR);
        i_enumDDBuiltinResponses response = i_BI_SUCCESS;
        const HRESULT hr = std::string(half) == "AsyncExecuteTransactionStart"
                               ? m_object->AsyncExecuteTransactionStart(i_ddmaTOnline, m_arguments.Transaction(), &response)
                               : m_object->AsyncExecuteTransactionEnd(i_ddmaTOnline, m_arguments.Transaction(), &response);
        ASSERT_EQ(hr, S_OK) << half;
        EXPECT_EQ(response, i_BI_COMM_ERR) << half;
        // The copy keeps the transaction number 2 given in CModelArguments.
        EXPECT_EQ(copiedNumber, 2) << half << ": a copy of the client's transaction";
        // The model received a different object, not the client's.
        EXPECT_NE(Received(half).at(0), own) << half;
        EXPECT_EQ(own->getCommunicationResult(), BI_SUCCESS) << half << ": the client's transaction is unchanged";
    }
}

// The modified flag makes a round trip through the model. StopUserEdit is forwarded once, and an
// exception from it becomes E_FAIL.
TEST_F(ComProcessingModelTest, ModifiedAndStopUserEditReachTheModel)
{
    ASSERT_EQ(m_object->put_Modified(VARIANT_TRUE), S_OK);
    VARIANT_BOOL modified = VARIANT_FALSE;
    // The recording model returns the value just stored.
    ASSERT_EQ(m_object->get_Modified(&modified), S_OK);
    EXPECT_EQ(modified, VARIANT_TRUE);
    EXPECT_EQ(m_object->StopUserEdit(), S_OK);
    EXPECT_EQ(m_model.Count("StopUserEdit"), 1u);
    // Adds a throwing handler for the next call.
    m_model.OnCall("StopUserEdit", [](const SRecordedCall&) { throw ECommonException(1001, "", ""); });
    EXPECT_EQ(m_object->StopUserEdit(), E_FAIL);
}

// A model that is not initialised throws from its modified flag too: the
// object answers E_FAIL instead of letting the exception out.
TEST_F(ComProcessingModelTest, ModifiedOfAModelNotYetInitialisedFails)
{
    // A processing model created directly and never initialised.
    const std::unique_ptr<IProcessingModel> bare = NewProcessingModel();
    plat::CComPtr<ComProcessingModel> object = plat::CreateComObject<ComProcessingModel>();
    ASSERT_EQ(object->Bind(bare.get(), &m_registry, nullptr), S_OK);
    VARIANT_BOOL modified = static_cast<VARIANT_BOOL>(3);
    EXPECT_EQ(object->get_Modified(&modified), E_FAIL);
    // The slot keeps its value of 3 after the failure.
    EXPECT_EQ(modified, 3);
    EXPECT_EQ(object->put_Modified(VARIANT_TRUE), E_FAIL);
    plat::CComPtr<ICDDVariable> variable;
    // Member calls on the same model fail with E_FAIL as well.
    EXPECT_EQ(object->get_Variable(i_ddmaTOffline, m_arguments.Definition(), variable.Out()), E_FAIL);
}

// Serialising replaces whatever the VARIANT held with a one-dimensional byte array of the model's
// bytes, unlocked. Deserialising from that array gives the model the same bytes back. A null
// buffer and a throwing model are both handled.
TEST_F(ComProcessingModelTest, PersistentDataReplacesTheBufferByTheModelsBytes)
{
    // The length is given explicitly so the embedded zero byte stays part of the 9 bytes instead
    // of ending the string.
    const std::string written("data\0set\xff", 9);
    // The model receives an std::ostream as its first object and writes the test bytes into it.
    m_model.OnCall("SerializePersistentData", [&](const SRecordedCall& call) {
        *static_cast<std::ostream*>(call.objects.at(0)) << written;
    });
    plat::CVariant buffer;
    // The buffer starts as a text, so the test can see that its type and content are replaced.
    buffer.vt = VT_BSTR;
    buffer.bstrVal = plat::AllocBstr(u"released");
    ASSERT_EQ(m_object->SerializePersistentData(&buffer), S_OK);
    ASSERT_EQ(buffer.vt, 8209) << "VT_ARRAY|VT_UI1";
    // Exactly 9 elements; the zero byte inside does not cut the data short.
    ASSERT_EQ(buffer.parray->rgsabound[0].cElements, written.size());
    EXPECT_EQ(std::string(static_cast<const char*>(buffer.parray->pvData), written.size()), written);
    // No lock is left on the new array.
    EXPECT_EQ(buffer.parray->cLocks, 0u);

    std::string read;
    // The model receives an std::istream and reads it to the end.
    m_model.OnCall("DeSerializePersistentData", [&](const SRecordedCall& call) {
        auto& stream = *static_cast<std::istream*>(call.objects.at(0));
        read.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    });
    // The array produced above is read back as it stands.
    ASSERT_EQ(m_object->DeSerializePersistentData(buffer), S_OK);
    EXPECT_EQ(read, written);
    EXPECT_EQ(buffer.parray->cLocks, 0u) << "unlocked again";

    // A null buffer pointer is refused before the model is called.
    EXPECT_EQ(m_object->SerializePersistentData(nullptr), E_POINTER);
    m_model.OnCall("SerializePersistentData", [](const SRecordedCall&) { throw ECommonException(1001, "", ""); });
    SAFEARRAY* before = buffer.parray;
    EXPECT_EQ(m_object->SerializePersistentData(&buffer), E_FAIL);
    // On failure the earlier array is kept rather than replaced.
    EXPECT_EQ(buffer.parray, before) << "the buffer is left alone";
}

// Deserialising accepts only a VARIANT holding a one-dimensional unsigned-byte array directly.
// Signed bytes, a reference, a text, an empty VARIANT and two dimensions are each refused with
// E_INVALIDARG.
TEST_F(ComProcessingModelTest, OnlyAByteArrayByValueIsRead)
{
    plat::CVariant signedBytes;
    signedBytes.vt = VT_ARRAY | VT_I1;
    signedBytes.parray = SafeArrayCreateVector(VT_I1, 0, 4);
    plat::CVariant bytes;
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = SafeArrayCreateVector(VT_UI1, 0, 4);
    // A plain VARIANT that is not cleared on exit, because it only points at bytes.parray, which
    // bytes itself destroys.
    VARIANT byReference;
    VariantInit(&byReference);
    byReference.vt = VT_BYREF | VT_ARRAY | VT_UI1;
    byReference.pparray = &bytes.parray;
    plat::CVariant text;
    text.vt = VT_BSTR;
    text.bstrVal = plat::AllocBstr(u"data");
    plat::CVariant twoDimensions;
    twoDimensions.vt = VT_ARRAY | VT_UI1;
    // Two dimensions with 4 and 2 elements; the dimension count alone causes the refusal.
    const SAFEARRAYBOUND bounds[] = {{4, 0}, {2, 0}};
    twoDimensions.parray = SafeArrayCreate(VT_UI1, 2, bounds);
    plat::CVariant empty;

    const struct {
        const char* label;
        const VARIANT& buffer;
    } cases[] = {
        {"signed bytes", signedBytes},
        {"a byte array by reference", byReference},
        {"a text", text},
        {"empty", empty},
        {"two dimensions", twoDimensions},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_object->DeSerializePersistentData(c.buffer), E_INVALIDARG) << c.label;
    // None of the refused buffers reached the model.
    EXPECT_EQ(m_model.Count("DeSerializePersistentData"), 0u);
}

// A zero-length array reaches the model as a stream already at its end. A failed lock returns that
// call's code without calling the model, and a throwing model still leaves the array unlocked.
TEST_F(ComProcessingModelTest, AnEmptyArrayIsAnEmptyStreamAndALockThatFailsIsAnswered)
{
    plat::CVariant buffer;
    buffer.vt = VT_ARRAY | VT_UI1;
    buffer.parray = SafeArrayCreateVector(VT_UI1, 0, 0);
    bool atEnd = false;
    m_model.OnCall("DeSerializePersistentData", [&](const SRecordedCall& call) {
        auto& stream = *static_cast<std::istream*>(call.objects.at(0));
        // The first get must return end-of-file, because there are no bytes.
        atEnd = stream.get() == std::istream::traits_type::eof();
    });
    ASSERT_EQ(m_object->DeSerializePersistentData(buffer), S_OK);
    EXPECT_TRUE(atEnd);

    // The lock count is set at its ceiling so that the lock the object takes fails.
    buffer.parray->cLocks = 0xFFFF;
    EXPECT_EQ(m_object->DeSerializePersistentData(buffer), E_UNEXPECTED) << "the lock's own code";
    // The count is reset so later calls and the array's destruction see an unlocked array.
    buffer.parray->cLocks = 0;
    // Only the first, successful call reached the model; the refused lock did not.
    EXPECT_EQ(m_model.Count("DeSerializePersistentData"), 1u);

    m_model.OnCall("DeSerializePersistentData", [](const SRecordedCall&) { throw ECommonException(2, "", ""); });
    EXPECT_EQ(m_object->DeSerializePersistentData(buffer), E_FAIL);
    // The object unlocks the array on the exception path as well as on success.
    EXPECT_EQ(buffer.parray->cLocks, 0u) << "unlocked after a failed read";
}
