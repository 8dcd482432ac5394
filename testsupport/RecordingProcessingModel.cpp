/*
 * A processing-model test double: every member logs its name and inputs through Record, plain
 * values as text and referenced objects both as text and as raw addresses, and then answers.
 * Boolean and numeric members answer the value scripted for their name through NextBool or
 * NextInt, falling back to a default that differs from member to member. Members that would hand
 * out an object return an empty pointer. The modified flag is the one piece of state this file
 * keeps, shared between PutModified and GetModified.
 */
#include "testsupport/RecordingProcessingModel.h"

#include "core/Devlore.h"

namespace {

// Strips const only so that addresses taken from const references fit the recorder's list of raw
// object pointers; nothing in this file writes through the result, and a null input stays null.
void* Object(const void* object)
{
    return const_cast<void*>(object);
}

} // namespace

// Logs the context as text and as an address; this file keeps nothing from it and makes no call on
// it.
void CRecordingProcessingModel::Initialize(ILibraryContext* context)
{
    Record("Initialize", {ObjectArg(context)}, {context});
}

// The library name is logged through TextArg; the answer is true unless a test scripts false for
// this name.
bool CRecordingProcessingModel::InitializeAttributeCalculation(const CStrPP& deviceLibrary)
{
    Record("InitializeAttributeCalculation", {TextArg(deviceLibrary)});
    return NextBool("InitializeAttributeCalculation", true);
}

// Answers true by default, so a disconnect is agreed to unless a test scripts otherwise.
bool CRecordingProcessingModel::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    return NextBool("QueryDisconnect", true);
}

// Only logs; neither the modified flag nor any scripted answer is changed, so a later GetModified
// is unaffected.
void CRecordingProcessingModel::Disconnect()
{
    Record("Disconnect", {});
}

// Only the object's address is logged and the object is not copied, so tests compare identity and
// the caller must keep it alive while they do.
void CRecordingProcessingModel::AddNewDDObject(const CDDObject& object)
{
    Record("AddNewDDObject", {ObjectArg(&object)}, {Object(&object)});
}

// The transaction is logged before the contents, in both the text and the address lists.
void CRecordingProcessingModel::AddCommandRequestContentList(const CDDTransactionRef& transaction,
                                                             const CDDDefinitionSet& contents)
{
    Record("AddCommandRequestContentList", {ObjectArg(&transaction), ObjectArg(&contents)},
           {Object(&transaction), Object(&contents)});
}

// Same shape as the request list, under its own name; the logged name is the only thing that tells
// request and reply apart.
void CRecordingProcessingModel::AddCommandReplyContentList(const CDDTransactionRef& transaction,
                                                           const CDDDefinitionSet& contents)
{
    Record("AddCommandReplyContentList", {ObjectArg(&transaction), ObjectArg(&contents)},
           {Object(&transaction), Object(&contents)});
}

void CRecordingProcessingModel::AddAttributeDependencyList(const CDDDefinition& definition,
                                                           const CDDDefinitionSet& dependents)
{
    Record("AddAttributeDependencyList", {ObjectArg(&definition), ObjectArg(&dependents)},
           {Object(&definition), Object(&dependents)});
}

// Scripting overrides the stored flag without changing it: after PutModified(true), an unscripted
// GetModified answers true, while a scripted false answers false and leaves m_modified true for
// the next unscripted call.
bool CRecordingProcessingModel::GetModified()
{
    Record("GetModified", {});
    return NextBool("GetModified", m_modified);
}

// Logs before storing, so the log shows each requested value even when it equals the stored one;
// no other state is changed here.
void CRecordingProcessingModel::PutModified(bool modified)
{
    Record("PutModified", {BoolArg(modified)});
    m_modified = modified;
}

// The stream is neither read nor written, so its position is untouched; only its address is
// logged.
void CRecordingProcessingModel::SerializePersistentData(std::ostream& stream)
{
    Record("SerializePersistentData", {ObjectArg(&stream)}, {&stream});
}

// Mirrors SerializePersistentData: nothing is read from the stream, so no state, including the
// modified flag, is restored from it.
void CRecordingProcessingModel::DeSerializePersistentData(std::istream& stream)
{
    Record("DeSerializePersistentData", {ObjectArg(&stream)}, {&stream});
}

void CRecordingProcessingModel::StopUserEdit()
{
    Record("StopUserEdit", {});
}

// Enum access types are logged as decimal numbers; like every object-returning member here, this
// answers an empty pointer, and no scripted answer is read for it.
std::unique_ptr<CDDArray> CRecordingProcessingModel::ReadArray(i_enumDDAccessType access,
                                                               const CDDDefinition& definition)
{
    Record("ReadArray", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The integer answer is 0 unless scripted.
std::int32_t CRecordingProcessingModel::WriteArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("WriteArray", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextInt("WriteArray", 0);
}

// ReadVariable, like ReadArray, returns no object, and neither NextInt nor NextBool is consulted.
std::unique_ptr<CDDVariable> CRecordingProcessingModel::ReadVariable(i_enumDDAccessType access,
                                                                     const CDDDefinition& definition)
{
    Record("ReadVariable", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// Logged under the member's own spelling, so a test must script and check
// "ExecuteAttributeDependecies" exactly as written.
bool CRecordingProcessingModel::ExecuteAttributeDependecies(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("ExecuteAttributeDependecies", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("ExecuteAttributeDependecies", true);
}

// Unlike the validity and step checks, which default to true, this one answers false unless a test
// scripts true.
bool CRecordingProcessingModel::CheckDataCategory(const CDDDefinition& definition, std::int16_t category)
{
    Record("CheckDataCategory", {ObjectArg(&definition), NumberArg(category)}, {Object(&definition)});
    return NextBool("CheckDataCategory", false);
}

// The variable is passed by non-const reference, but only its address is logged; the answer is 0
// unless scripted.
std::int32_t CRecordingProcessingModel::PutVariableToStore(i_enumDDAccessType access, CDDVariable& variable)
{
    Record("PutVariableToStore", {NumberArg(access), ObjectArg(&variable)}, {Object(&variable)});
    return NextInt("PutVariableToStore", 0);
}

// Logs five texts in order: the code in decimal, factor and offset through DoubleArg, then both
// names; the answer is false unless scripted.
bool CRecordingProcessingModel::AddUnitTableEntry(std::int32_t code, double factor, double offset, const CStrPP& name,
                                                  const CStrPP& alternativeName)
{
    Record("AddUnitTableEntry",
           {NumberArg(code), DoubleArg(factor), DoubleArg(offset), TextArg(name), TextArg(alternativeName)});
    return NextBool("AddUnitTableEntry", false);
}

// Logs the same arguments as ReadArray under its own name, which is how tests tell the two calls
// apart.
std::unique_ptr<CDDArray> CRecordingProcessingModel::GetArray(i_enumDDAccessType access,
                                                              const CDDDefinition& definition)
{
    Record("GetArray", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The scripted integer is cast to the response enum, so a test scripts a response by its number;
// unscripted, the answer is i_BI_SUCCESS.
i_enumDDBuiltinResponses CRecordingProcessingModel::AsyncReadARRAY(i_enumDDAccessType access,
                                                                   const CDDDefinition& definition)
{
    Record("AsyncReadARRAY", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("AsyncReadARRAY", i_BI_SUCCESS));
}

// The array's address goes into the object list, and the index is logged in decimal after it.
std::unique_ptr<CDDCommonVariant> CRecordingProcessingModel::GetArrayElement(i_enumDDAccessType access,
                                                                             const CDDArray& array, std::int32_t index)
{
    Record("GetArrayElement", {NumberArg(access), ObjectArg(&array), NumberArg(index)}, {Object(&array)});
    return nullptr;
}

// The value's address is logged both as text and as a raw pointer, so a test can match the exact
// element passed; nothing is returned.
void CRecordingProcessingModel::SetArrayElement(i_enumDDAccessType access, const CDDDefinition& definition,
                                                std::int32_t index, const CDDCommonVariant& value)
{
    Record("SetArrayElement", {NumberArg(access), ObjectArg(&definition), NumberArg(index), ObjectArg(&value)},
           {Object(&definition), Object(&value)});
}

std::unique_ptr<CDDBlock> CRecordingProcessingModel::GetBlock(i_enumDDAccessType access,
                                                              const CDDDefinition& definition)
{
    Record("GetBlock", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The collection getters return null; no collection object is made in this file.
std::unique_ptr<CDDCollection> CRecordingProcessingModel::GetCollection(i_enumDDAccessType access,
                                                                        const CDDDefinition& definition)
{
    Record("GetCollection", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The collection is taken by non-const reference and left unchanged; the member identifier is
// logged as text.
std::unique_ptr<CDDObject> CRecordingProcessingModel::GetCollectionMember(i_enumDDAccessType access,
                                                                          CDDCollection& collection,
                                                                          const CStrPP& ident)
{
    Record("GetCollectionMember", {NumberArg(access), ObjectArg(&collection), TextArg(ident)}, {Object(&collection)});
    return nullptr;
}

// Same pattern as the other getters: access and definition are logged, and an empty pointer comes
// back.
std::unique_ptr<CDDConnection> CRecordingProcessingModel::GetConnection(i_enumDDAccessType access,
                                                                        const CDDDefinition& definition)
{
    Record("GetConnection", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// GetCommand and GetSafeCommand log the same arguments and both answer null; only the logged name
// tells them apart.
std::unique_ptr<CDDCommand> CRecordingProcessingModel::GetCommand(i_enumDDAccessType access,
                                                                  const CDDDefinition& definition)
{
    Record("GetCommand", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

std::unique_ptr<CDDCommand> CRecordingProcessingModel::GetSafeCommand(i_enumDDAccessType access,
                                                                      const CDDDefinition& definition)
{
    Record("GetSafeCommand", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// previous may be null; Object keeps null as null, so the raw list still holds two entries and the
// second one is null.
std::unique_ptr<CDDTransactionDef> CRecordingProcessingModel::FindReadCommand(i_enumDDAccessType access,
                                                                              const CDDDefinition& definition,
                                                                              const CDDTransactionDef* previous)
{
    Record("FindReadCommand", {NumberArg(access), ObjectArg(&definition), ObjectArg(previous)},
           {Object(&definition), Object(previous)});
    return nullptr;
}

std::unique_ptr<CDDTransactionDef> CRecordingProcessingModel::FindWriteCommand(i_enumDDAccessType access,
                                                                               const CDDDefinition& definition,
                                                                               const CDDTransactionDef* previous)
{
    Record("FindWriteCommand", {NumberArg(access), ObjectArg(&definition), ObjectArg(previous)},
           {Object(&definition), Object(previous)});
    return nullptr;
}

// Only numbers come in, so the raw object list stays empty; no definition is ever found.
const CDDDefinition* CRecordingProcessingModel::FindCommand(i_enumDDAccessType access, std::int32_t number)
{
    Record("FindCommand", {NumberArg(access), NumberArg(number)});
    return nullptr;
}

// The transaction is passed by non-const reference and is not changed; the response defaults to
// i_BI_SUCCESS.
i_enumDDBuiltinResponses CRecordingProcessingModel::ExecuteTransaction(i_enumDDAccessType access,
                                                                       CDDTransactionDef& transaction)
{
    Record("ExecuteTransaction", {NumberArg(access), ObjectArg(&transaction)}, {Object(&transaction)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExecuteTransaction", i_BI_SUCCESS));
}

// The transaction arrives owned and is destroyed when this function returns, so the logged address
// serves only as an identity and must not be followed afterwards.
i_enumDDBuiltinResponses
CRecordingProcessingModel::AsyncExecuteTransactionStart(i_enumDDAccessType access,
                                                        std::unique_ptr<CDDTransactionDef> transaction)
{
    Record("AsyncExecuteTransactionStart", {NumberArg(access), ObjectArg(transaction.get())}, {transaction.get()});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("AsyncExecuteTransactionStart", i_BI_SUCCESS));
}

// Same as the start half under its own name, so a test can script the start and end responses
// independently.
i_enumDDBuiltinResponses
CRecordingProcessingModel::AsyncExecuteTransactionEnd(i_enumDDAccessType access,
                                                      std::unique_ptr<CDDTransactionDef> transaction)
{
    Record("AsyncExecuteTransactionEnd", {NumberArg(access), ObjectArg(transaction.get())}, {transaction.get()});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("AsyncExecuteTransactionEnd", i_BI_SUCCESS));
}

// Returns an empty pointer whatever is scripted for GetDomain.
std::unique_ptr<CDDDomain> CRecordingProcessingModel::GetDomain(i_enumDDAccessType access,
                                                                const CDDDefinition& definition)
{
    Record("GetDomain", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The logged name keeps the member's spelling, "GetEditDispaly".
std::unique_ptr<CDDEditDisplay> CRecordingProcessingModel::GetEditDispaly(i_enumDDAccessType access,
                                                                          const CDDDefinition& definition)
{
    Record("GetEditDispaly", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// Returns no edit display object; the enter, execute and exit steps below take one by reference
// from the caller.
std::unique_ptr<CDDEditDisplay> CRecordingProcessingModel::StartEditDisplay(i_enumDDAccessType access,
                                                                            const CDDDefinition& definition)
{
    Record("StartEditDisplay", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The enter, execute and exit steps for edit displays default to true, so each step succeeds
// unless a test scripts false for that step's name.
bool CRecordingProcessingModel::EnterEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                                       std::int32_t index)
{
    Record("EnterEditDisplayObject", {NumberArg(access), ObjectArg(&editDisplay), NumberArg(index)},
           {Object(&editDisplay)});
    return NextBool("EnterEditDisplayObject", true);
}

// Logs the edit display and the item both as raw addresses, display first, then the index.
bool CRecordingProcessingModel::ExecuteEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                                         const CDDObject& item, std::int32_t index)
{
    Record("ExecuteEditDisplayObject", {NumberArg(access), ObjectArg(&editDisplay), ObjectArg(&item), NumberArg(index)},
           {Object(&editDisplay), Object(&item)});
    return NextBool("ExecuteEditDisplayObject", true);
}

// Mirrors the enter step: same arguments, its own name, and true by default.
bool CRecordingProcessingModel::ExitEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                                      std::int32_t index)
{
    Record("ExitEditDisplayObject", {NumberArg(access), ObjectArg(&editDisplay), NumberArg(index)},
           {Object(&editDisplay)});
    return NextBool("ExitEditDisplayObject", true);
}

// keepChanges is logged through BoolArg after the definition, so a test can tell a kept exit from
// a discarded one.
bool CRecordingProcessingModel::ExitEditDisplay(i_enumDDAccessType access, const CDDDefinition& definition,
                                                bool keepChanges)
{
    Record("ExitEditDisplay", {NumberArg(access), ObjectArg(&definition), BoolArg(keepChanges)}, {Object(&definition)});
    return NextBool("ExitEditDisplay", true);
}

std::unique_ptr<CDDItemArray> CRecordingProcessingModel::GetItemArray(i_enumDDAccessType access,
                                                                      const CDDDefinition& definition)
{
    Record("GetItemArray", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// Logs the item array's address and the index in decimal; no element is returned.
std::unique_ptr<CDDObject> CRecordingProcessingModel::GetItemArrayElement(i_enumDDAccessType access,
                                                                          CDDItemArray& itemArray, std::int32_t index)
{
    Record("GetItemArrayElement", {NumberArg(access), ObjectArg(&itemArray), NumberArg(index)}, {Object(&itemArray)});
    return nullptr;
}

// GetMenu and StartMenu both answer null; their logged names are what tell them apart.
std::unique_ptr<CDDMenu> CRecordingProcessingModel::GetMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("GetMenu", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The menu passed in is not changed, and no recalculated menu is returned.
std::unique_ptr<CDDMenu> CRecordingProcessingModel::RecalcMenuObjects(i_enumDDAccessType access, CDDMenu& menu)
{
    Record("RecalcMenuObjects", {NumberArg(access), ObjectArg(&menu)}, {Object(&menu)});
    return nullptr;
}

// Validity answers default to true, here and for methods and variables below.
bool CRecordingProcessingModel::GetMenuValidity(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("GetMenuValidity", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("GetMenuValidity", true);
}

std::unique_ptr<CDDMenu> CRecordingProcessingModel::StartMenu(i_enumDDAccessType access,
                                                              const CDDDefinition& definition)
{
    Record("StartMenu", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

bool CRecordingProcessingModel::EnterMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index)
{
    Record("EnterMenuObject", {NumberArg(access), ObjectArg(&menu), NumberArg(index)}, {Object(&menu)});
    return NextBool("EnterMenuObject", true);
}

// Both the menu and the item are logged as raw addresses, menu first, so the object list has two
// entries.
bool CRecordingProcessingModel::ExecuteMenuObject(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& item,
                                                  std::int32_t index)
{
    Record("ExecuteMenuObject", {NumberArg(access), ObjectArg(&menu), ObjectArg(&item), NumberArg(index)},
           {Object(&menu), Object(&item)});
    return NextBool("ExecuteMenuObject", true);
}

bool CRecordingProcessingModel::ExitMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index)
{
    Record("ExitMenuObject", {NumberArg(access), ObjectArg(&menu), NumberArg(index)}, {Object(&menu)});
    return NextBool("ExitMenuObject", true);
}

// Defaults to true like the other menu steps; it takes the definition rather than the menu object.
bool CRecordingProcessingModel::ExitMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("ExitMenu", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("ExitMenu", true);
}

// Hands out no method object; ExecuteMethod below takes the method as a definition.
std::unique_ptr<CDDMethod> CRecordingProcessingModel::GetMethod(i_enumDDAccessType access,
                                                                const CDDDefinition& definition)
{
    Record("GetMethod", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

bool CRecordingProcessingModel::GetMethodValidity(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("GetMethodValidity", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("GetMethodValidity", true);
}

// The object may be null, and the raw list then keeps a null in second place; isAbort is logged
// last through BoolArg.
i_enumDDBuiltinResponses CRecordingProcessingModel::ExecuteMethod(i_enumDDAccessType access,
                                                                  const CDDDefinition& method, CDDObject* object,
                                                                  bool isAbort)
{
    Record("ExecuteMethod", {NumberArg(access), ObjectArg(&method), ObjectArg(object), BoolArg(isAbort)},
           {Object(&method), Object(object)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExecuteMethod", i_BI_SUCCESS));
}

// The method list is logged by address only; none of its actions are run.
i_enumDDBuiltinResponses CRecordingProcessingModel::ExecuteActions(i_enumDDAccessType access,
                                                                   const CDDDefinitionList& methods, CDDObject* object)
{
    Record("ExecuteActions", {NumberArg(access), ObjectArg(&methods), ObjectArg(object)},
           {Object(&methods), Object(object)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExecuteActions", i_BI_SUCCESS));
}

// Each of the four pre/post hooks logs the item list's address and answers i_BI_SUCCESS unless
// scripted; the list is left as it was.
i_enumDDBuiltinResponses CRecordingProcessingModel::ExecutePreWrites(i_enumDDAccessType access, CDDDataItemList& items)
{
    Record("ExecutePreWrites", {NumberArg(access), ObjectArg(&items)}, {Object(&items)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExecutePreWrites", i_BI_SUCCESS));
}

i_enumDDBuiltinResponses CRecordingProcessingModel::ExecutePostWrites(i_enumDDAccessType access, CDDDataItemList& items)
{
    Record("ExecutePostWrites", {NumberArg(access), ObjectArg(&items)}, {Object(&items)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExecutePostWrites", i_BI_SUCCESS));
}

i_enumDDBuiltinResponses CRecordingProcessingModel::ExecutePreReads(i_enumDDAccessType access, CDDDataItemList& items)
{
    Record("ExecutePreReads", {NumberArg(access), ObjectArg(&items)}, {Object(&items)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExecutePreReads", i_BI_SUCCESS));
}

i_enumDDBuiltinResponses CRecordingProcessingModel::ExecutePostReads(i_enumDDAccessType access, CDDDataItemList& items)
{
    Record("ExecutePostReads", {NumberArg(access), ObjectArg(&items)}, {Object(&items)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExecutePostReads", i_BI_SUCCESS));
}

std::unique_ptr<CDDProgram> CRecordingProcessingModel::GetProgram(i_enumDDAccessType access,
                                                                  const CDDDefinition& definition)
{
    Record("GetProgram", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// GetRecord and StartRecord answer null; the record steps below take the record from the caller.
std::unique_ptr<CDDRecord> CRecordingProcessingModel::GetRecord(i_enumDDAccessType access,
                                                                const CDDDefinition& definition)
{
    Record("GetRecord", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The member identifier is logged as text after the record's address; no member is returned.
std::unique_ptr<CDDObject> CRecordingProcessingModel::GetRecordMember(i_enumDDAccessType access, CDDRecord& record,
                                                                      const CStrPP& ident)
{
    Record("GetRecordMember", {NumberArg(access), ObjectArg(&record), TextArg(ident)}, {Object(&record)});
    return nullptr;
}

std::unique_ptr<CDDRecord> CRecordingProcessingModel::StartRecord(i_enumDDAccessType access,
                                                                  const CDDDefinition& definition)
{
    Record("StartRecord", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The record steps mirror the menu steps: each logs the record and the index and answers true
// unless scripted.
bool CRecordingProcessingModel::EnterRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index)
{
    Record("EnterRecordObject", {NumberArg(access), ObjectArg(&record), NumberArg(index)}, {Object(&record)});
    return NextBool("EnterRecordObject", true);
}

// The member variable is logged by address next to the record, so a test can check which member
// was passed.
bool CRecordingProcessingModel::ExecuteRecordObject(i_enumDDAccessType access, CDDRecord& record,
                                                    const CDDVariable& member, std::int32_t index)
{
    Record("ExecuteRecordObject", {NumberArg(access), ObjectArg(&record), ObjectArg(&member), NumberArg(index)},
           {Object(&record), Object(&member)});
    return NextBool("ExecuteRecordObject", true);
}

// Defaults to true; ExitRecord below takes the definition instead of the record object.
bool CRecordingProcessingModel::ExitRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index)
{
    Record("ExitRecordObject", {NumberArg(access), ObjectArg(&record), NumberArg(index)}, {Object(&record)});
    return NextBool("ExitRecordObject", true);
}

bool CRecordingProcessingModel::ExitRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("ExitRecord", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("ExitRecord", true);
}

// Returns no refresh object; ExecuteRefresh below is answered from the script.
std::unique_ptr<CDDRefresh> CRecordingProcessingModel::GetRefresh(i_enumDDAccessType access,
                                                                  const CDDDefinition& definition)
{
    Record("GetRefresh", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The relation is logged before the object in both lists; ExecuteUnit below uses the same shape.
bool CRecordingProcessingModel::ExecuteRefresh(i_enumDDAccessType access, const CDDDefinition& relation,
                                               const CDDDefinition& object)
{
    Record("ExecuteRefresh", {NumberArg(access), ObjectArg(&relation), ObjectArg(&object)},
           {Object(&relation), Object(&object)});
    return NextBool("ExecuteRefresh", true);
}

// Like GetRefresh, returns null and logs access and definition.
std::unique_ptr<CDDUnit> CRecordingProcessingModel::GetUnit(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("GetUnit", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

bool CRecordingProcessingModel::ExecuteUnit(i_enumDDAccessType access, const CDDDefinition& relation,
                                            const CDDDefinition& object)
{
    Record("ExecuteUnit", {NumberArg(access), ObjectArg(&relation), ObjectArg(&object)},
           {Object(&relation), Object(&object)});
    return NextBool("ExecuteUnit", true);
}

bool CRecordingProcessingModel::ExecuteRelations(i_enumDDAccessType access, const CDDDefinition& variable)
{
    Record("ExecuteRelations", {NumberArg(access), ObjectArg(&variable)}, {Object(&variable)});
    return NextBool("ExecuteRelations", true);
}

// Answers null whatever is scripted; only the Boolean and numeric members read scripted answers.
std::unique_ptr<CDDVariable> CRecordingProcessingModel::GetVariable(i_enumDDAccessType access,
                                                                    const CDDDefinition& definition)
{
    Record("GetVariable", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

bool CRecordingProcessingModel::GetVariableValidity(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("GetVariableValidity", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("GetVariableValidity", true);
}

std::unique_ptr<CDDCommonVariant> CRecordingProcessingModel::ReadVariableValue(i_enumDDAccessType access,
                                                                               const CDDDefinition& definition)
{
    Record("ReadVariableValue", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// Only logs the request and answers i_BI_SUCCESS unless scripted; this file starts no read.
i_enumDDBuiltinResponses CRecordingProcessingModel::AsyncReadVariable(i_enumDDAccessType access,
                                                                      const CDDDefinition& definition)
{
    Record("AsyncReadVariable", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("AsyncReadVariable", i_BI_SUCCESS));
}

// Both the definition and the value go into the raw list; the value is neither copied nor stored.
i_enumDDBuiltinResponses CRecordingProcessingModel::WriteVariableValue(i_enumDDAccessType access,
                                                                       const CDDDefinition& definition,
                                                                       const CDDCommonVariant& value)
{
    Record("WriteVariableValue", {NumberArg(access), ObjectArg(&definition), ObjectArg(&value)},
           {Object(&definition), Object(&value)});
    return static_cast<i_enumDDBuiltinResponses>(NextInt("WriteVariableValue", i_BI_SUCCESS));
}

// Returns null; GetVariableListMember below takes its list from the caller.
std::unique_ptr<CDDVariableList> CRecordingProcessingModel::GetVariableList(i_enumDDAccessType access,
                                                                            const CDDDefinition& definition)
{
    Record("GetVariableList", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The list is taken by non-const reference and left unchanged; the member identifier is logged as
// text.
std::unique_ptr<CDDObject> CRecordingProcessingModel::GetVariableListMember(i_enumDDAccessType access,
                                                                            CDDVariableList& list, const CStrPP& ident)
{
    Record("GetVariableListMember", {NumberArg(access), ObjectArg(&list), TextArg(ident)}, {Object(&list)});
    return nullptr;
}

// GetWriteAsOne and StartWriteAsOne both answer null; only the logged name tells them apart.
std::unique_ptr<CDDWriteAsOne> CRecordingProcessingModel::GetWriteAsOne(i_enumDDAccessType access,
                                                                        const CDDDefinition& definition)
{
    Record("GetWriteAsOne", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

std::unique_ptr<CDDWriteAsOne> CRecordingProcessingModel::StartWriteAsOne(i_enumDDAccessType access,
                                                                          const CDDDefinition& definition)
{
    Record("StartWriteAsOne", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

// The write-as-one steps follow the same enter, execute and exit pattern, each defaulting to true.
bool CRecordingProcessingModel::EnterWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group,
                                                      std::int32_t index)
{
    Record("EnterWriteAsOneObject", {NumberArg(access), ObjectArg(&group), NumberArg(index)}, {Object(&group)});
    return NextBool("EnterWriteAsOneObject", true);
}

// Logs the group and the item both as raw addresses, group first, then the index.
bool CRecordingProcessingModel::ExecuteWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group,
                                                        const CDDObject& item, std::int32_t index)
{
    Record("ExecuteWriteAsOneObject", {NumberArg(access), ObjectArg(&group), ObjectArg(&item), NumberArg(index)},
           {Object(&group), Object(&item)});
    return NextBool("ExecuteWriteAsOneObject", true);
}

bool CRecordingProcessingModel::ExitWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group,
                                                     std::int32_t index)
{
    Record("ExitWriteAsOneObject", {NumberArg(access), ObjectArg(&group), NumberArg(index)}, {Object(&group)});
    return NextBool("ExitWriteAsOneObject", true);
}

// Ending a write-as-one group also defaults to true; no grouped write is carried out here.
bool CRecordingProcessingModel::ExitWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("ExitWriteAsOne", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("ExitWriteAsOne", true);
}

// Like the other getters, logs access and definition and answers an empty pointer.
std::unique_ptr<CDDResponseCodes> CRecordingProcessingModel::GetResponseCodes(i_enumDDAccessType access,
                                                                              const CDDDefinition& definition)
{
    Record("GetResponseCodes", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}
