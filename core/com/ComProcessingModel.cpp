/*
 * Serves the bound processing model through two faces. IDDProcessingModel members take wrapper
 * objects, unwrap them and answer new wrapper objects through the registry.
 * IDDProcessingModelMarshal members take serialised buffers, rebuild each argument in a holder
 * local to the call, and answer serialised blocks. Every member funnels through an Answer helper,
 * which checks the out slot, calls Model() inside dtm::Guarded and converts the result. Bind must
 * come first, since Model() throws until then. Persistent data crosses as a one-dimensional byte
 * SAFEARRAY.
 */
#include "core/com/ComProcessingModel.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"
#include "core/com/AnswerNewObject.h"
#include "core/com/ObjectHolder.h"
#include "core/com/TypedBuffer.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDRecord.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/DDIMemoryStream.h"
#include "core/values/DDOMemoryStream.h"
#include "platform/com/SafeArray.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// The persistent data's stream: its first buffer and its growth.
constexpr std::int32_t kPersistentStreamSize = 65535;
// The growth is twice the first buffer size: 2 × 65535 = 131070.
constexpr std::int32_t kPersistentStreamIncrement = 131070;
// SerializePersistentData writes exactly this type and DeSerializePersistentData accepts only this
// type.
constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;

// The library object behind a wrapper argument the member cannot do
// without; throws for a null or foreign pointer, before the model is called.
template <typename I>
auto& ProcessingModelArgument(I* wrapper)
{
    // The class of the returned object follows from the wrapper's type through Unwrap. The throw
    // happens inside the member's Guarded lambda, so the model operation the argument was meant
    // for is never reached.
    auto* object = Unwrap(wrapper);
    if (!object)
        throw std::invalid_argument("an object argument is missing or not a wrapper of this module");
    return *object;
}

// A record session edits variables only.
const CDDVariable& RecordItemArgument(ICDDObject* wrapper)
{
    // CastToVariable answers null for any object that is not a variable, for example a menu given
    // as a record item, and that throws.
    const CDDVariable* variable = ProcessingModelArgument(wrapper).CastToVariable();
    if (!variable)
        throw std::invalid_argument("a record item must be a variable");
    return *variable;
}

// A transaction of the model, or null when the client gave none.
const CDDTransactionDef* OptionalTransaction(ICDDTransactionDef* wrapper)
{
    // Only a null wrapper is optional. A non-null wrapper that does not unwrap still throws.
    return wrapper ? &ProcessingModelArgument(wrapper) : nullptr;
}

// The bytes of a one-dimensional byte array; E_INVALIDARG for any other
// array, which a byte count could read beyond.
HRESULT ByteCountOf(const SAFEARRAY* array, std::int32_t& count)
{
    // Each condition protects the byte count that follows. In a two-dimensional array, or one with
    // four-byte elements (cbElements 4), cElements would not be the number of bytes. A count above
    // INT32_MAX would not fit std::int32_t.
    if (!array || array->cDims != 1 || array->cbElements != 1 || array->rgsabound[0].cElements > INT32_MAX)
        return E_INVALIDARG;
    // After the check above, the count fits std::int32_t, so the cast keeps its value.
    count = static_cast<std::int32_t>(array->rgsabound[0].cElements);
    return S_OK;
}

// A new byte array of the stream's bytes; null when it cannot be made.
SAFEARRAY* NewByteArray(CDDOMemoryStream& stream, HRESULT& hr)
{
    // A count of zero makes an empty vector and skips the copy below.
    const std::int32_t count = stream.pcount();
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count));
    // hr is set on every path, so the caller always learns why no array came back.
    if (!array) {
        hr = E_FAIL;
        return nullptr;
    }
    void* data = nullptr;
    hr = SafeArrayAccessData(array, &data);
    // When the lock fails, the new array is destroyed here because no caller will ever see it, and
    // hr keeps the failure.
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return nullptr;
    }
    if (count > 0)
        std::memcpy(data, stream.str(), static_cast<std::size_t>(count));
    // The array is unlocked before it is returned, because a locked SAFEARRAY cannot be destroyed
    // later by the owner of the VARIANT.
    SafeArrayUnaccessData(array);
    return array;
}

// The object of class T rebuilt from a typed argument buffer, valid while
// `holder` lives; throws for a damaged buffer.
template <typename T>
T& TypedArgument(dtm::TypedObjectHolder<T>& holder, LONG nbytes, BYTE* bytes)
{
    // The rebuilt object belongs to the holder, so the returned reference must not outlive it.
    // Every caller declares the holder inside the same lambda that calls the model.
    holder.ReadFrom(nbytes, bytes);
    return holder.Get();
}

// The item object of a session's execute member, which the model needs.
CDDObject& ItemBufferArgument(dtm::ObjectPtrHolder& holder)
{
    // A pointer-framed buffer that holds no readable object gives null here, and the execute
    // members refuse that.
    CDDObject* object = holder.Object();
    if (!object)
        throw std::invalid_argument("the item buffer holds no readable object");
    return *object;
}

// A session object as its buffer brought it.
template <typename Session>
Session& SessionAsSent(Session& session, IProcessingModel&, i_enumDDAccessType)
{
    // The model and access are unused. They are there so that every Prepare function of the
    // session macro takes the same three arguments.
    return session;
}

// The variables that the model attaches to a record's members never cross
// in its bytes: the rebuilt record gets them again from the model, as
// StartRecord gave them, so that its items can be entered, executed and
// left as through the wrappers.
CDDRecord& WithMemberVariables(CDDRecord& record, IProcessingModel& model, i_enumDDAccessType access)
{
    // A record without a member list gives null, the loop does not run, and the record is returned
    // unchanged.
    CDDMemberList* members = record.getMembers();
    for (std::int32_t i = 0; members && i < members->getCount(); ++i) {
        CDDMember& member = *members->getItem(i);
        const CDDDefinition* definition = member.getcDefinition();
        // Only members that have a definition but no variable are filled. For example, with three
        // members of which one already carries a variable, the model is asked twice, each time
        // with the session's own access.
        if (definition && !member.getcVariable())
            member.setVariable(model.GetVariable(access, *definition));
    }
    // The same record is returned by reference, so the caller passes the holder's own object on to
    // the model.
    return record;
}

const CDDVariable& RecordItemBufferArgument(dtm::ObjectPtrHolder& holder)
{
    // This applies the rule of RecordItemArgument to the item rebuilt from its pointer-framed
    // buffer.
    const CDDVariable* variable = ItemBufferArgument(holder).CastToVariable();
    if (!variable)
        throw std::invalid_argument("a record item must be a variable");
    return *variable;
}

// The members are looked up in the collection the store holds for the
// definition: a collection built from the definition alone has none. A
// definition the store holds no collection of gets that empty one.
std::unique_ptr<CDDCollection> StoredCollection(IProcessingModel& model, i_enumDDAccessType access,
                                                const CDDDefinition& definition)
{
    // When the store has a collection, the model's unique_ptr is returned as it is. The fallback
    // is built from the definition and is freed by the same unique_ptr once the member lookup is
    // done.
    if (std::unique_ptr<CDDCollection> stored = model.GetCollection(access, definition))
        return stored;
    return std::make_unique<CDDCollection>(definition);
}

// Hands a result block to the caller, or frees it when the caller gave no
// place for its address (the byte count alone then tells its size).
void HandOverBlock(BYTE* block, BYTE** result)
{
    // When result is null the block is freed at once. The caller still gets the byte count, which
    // was written before this call.
    if (result)
        *result = block;
    else
        CoTaskMemFree(block);
}

} // namespace

const plat::CDispatchTable& ComProcessingModel::DispatchTable()
{
    // The table is built for IDDProcessingModel; the marshal face is reached through
    // FindInterface.
    return joinery::DispatchTableOf<ComProcessingModel, IDDProcessingModel>();
}

ComProcessingModel::ComProcessingModel() = default;

ComProcessingModel::~ComProcessingModel()
{
    m_model = nullptr;
}

void* ComProcessingModel::FindInterface(REFIID iid)
{
    // IUnknown answers the IDDProcessingModel face. The marshal face is a separate interface of
    // the same object, and any other identifier answers null.
    if (iid == IUnknown::kIid || iid == IDDProcessingModel::kIid)
        return static_cast<IDDProcessingModel*>(this);
    if (iid == IDDProcessingModelMarshal::kIid)
        return static_cast<IDDProcessingModelMarshal*>(this);
    return nullptr;
}

HRESULT ComProcessingModel::Bind(IProcessingModel* model, CObjectRegistry* registry, IDDContext* context)
{
    // A second Bind is refused and the first model is kept. A null model or registry is refused
    // too, while a null context is accepted and stored. All three pointers are stored without
    // taking any reference.
    if (m_model || !model || !registry)
        return E_FAIL;
    m_model = model;
    m_registry = registry;
    m_context = context;
    return S_OK;
}

IProcessingModel& ComProcessingModel::Model() const
{
    // Every caller reaches this inside dtm::Guarded, so an unbound object fails the member instead
    // of dereferencing null.
    if (!m_model)
        throw std::logic_error("no processing model is bound");
    return *m_model;
}

template <typename I, typename Call>
HRESULT ComProcessingModel::AnswerObject(I** result, Call&& call)
{
    // The slot is checked before the model is asked, so a null slot answers E_POINTER and the
    // model does nothing.
    if (!result)
        return E_POINTER;
    // The model's new object goes to AnswerNewObject together with the registry given at Bind, and
    // AnswerNewObject answers into the slot.
    return dtm::Guarded([&] { return AnswerNewObject(result, call(Model()), m_registry); });
}

template <typename Call>
HRESULT ComProcessingModel::AnswerBool(VARIANT_BOOL* result, Call&& call)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        *result = dtm::ToVariantBool(call(Model()));
        return S_OK;
    });
}

template <typename Call>
HRESULT ComProcessingModel::AnswerResponse(i_enumDDBuiltinResponses* result, Call&& call)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        *result = static_cast<i_enumDDBuiltinResponses>(call(Model()));
        return S_OK;
    });
}

template <typename T, typename Call>
HRESULT ComProcessingModel::AnswerTypedBuffer(LONG* resultBytes, BYTE** result, Call&& call)
{
    // The caller must pass a count of zero. For example, a count of 5 on entry answers E_POINTER
    // and the model is not called. Program meets this rule by passing its own zeroed count.
    if (!resultBytes || *resultBytes != 0)
        return E_POINTER;
    return dtm::Guarded([&] {
        const std::unique_ptr<T> object = call(Model());
        // A null result answers E_FAIL; FindCommand finding nothing is one case. The count stays
        // zero and no block is handed over.
        if (!object)
            return E_FAIL;
        dtm::TypedBuffer<T> buffer(false);
        buffer.Serialize(*object);
        *resultBytes = buffer.nbytes;
        HandOverBlock(buffer.bytes, result);
        return S_OK;
    });
}

template <typename Call>
HRESULT ComProcessingModel::AnswerAnyBuffer(LONG* resultBytes, BYTE** result, Call&& call)
{
    // The same entry rule as AnswerTypedBuffer applies: the count must be zero and its slot
    // non-null.
    if (!resultBytes || *resultBytes != 0)
        return E_POINTER;
    return dtm::Guarded([&] {
        // The result may be of any class, so it is framed by ObjectToBuffer rather than typed.
        // Unlike AnswerTypedBuffer, a null result is passed on as it is instead of being answered
        // with E_FAIL.
        const std::unique_ptr<CDDObject> object = call(Model());
        BYTE* block = nullptr;
        // ObjectToBuffer writes the count straight into the caller's slot and the block address
        // into the local.
        dtm::ObjectToBuffer(object.get(), resultBytes, &block);
        HandOverBlock(block, result);
        return S_OK;
    });
}

// The members of the plain pattern: one definition in, the model's
// operation of the same meaning, one result out.
#define DTM_MODEL_OBJECT_GETTER(Member, Interface, Operation)                                                  \
    HRESULT ComProcessingModel::Member(i_enumDDAccessType access, ICDDDefinition* definition, Interface** result) \
    {                                                                                                          \
        return AnswerObject(result, [&](IProcessingModel& model) {                                             \
            return model.Operation(access, ProcessingModelArgument(definition));                               \
        });                                                                                                    \
    }

// This follows the getter macro but answers the model's bool as a VARIANT_BOOL.
#define DTM_MODEL_BOOL_CALL(Member, Operation)                                                                    \
    HRESULT ComProcessingModel::Member(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) \
    {                                                                                                             \
        return AnswerBool(result, [&](IProcessingModel& model) {                                                  \
            return model.Operation(access, ProcessingModelArgument(definition));                                  \
        });                                                                                                       \
    }

// Argument names the wrapper interface, so the same pattern serves definitions, transactions and
// data item lists.
#define DTM_MODEL_RESPONSE_CALL(Member, Argument, Operation)                                                  \
    HRESULT ComProcessingModel::Member(i_enumDDAccessType access, Argument* argument,                          \
                                       i_enumDDBuiltinResponses* result)                                      \
    {                                                                                                         \
        return AnswerResponse(result, [&](IProcessingModel& model) {                                          \
            return model.Operation(access, ProcessingModelArgument(argument));                                \
        });                                                                                                   \
    }

// Each line pairs an interface member with the model operation it calls. The third argument must
// spell the operation exactly as the model declares it.
DTM_MODEL_OBJECT_GETTER(get_Array, ICDDArray, GetArray)
DTM_MODEL_OBJECT_GETTER(get_ReadArray, ICDDArray, ReadArray)
DTM_MODEL_OBJECT_GETTER(get_Block, ICDDBlock, GetBlock)
DTM_MODEL_OBJECT_GETTER(get_Collection, ICDDCollection, GetCollection)
DTM_MODEL_OBJECT_GETTER(get_Connection, ICDDConnection, GetConnection)
DTM_MODEL_OBJECT_GETTER(get_Command, ICDDCommand, GetCommand)
DTM_MODEL_OBJECT_GETTER(get_SafeCommand, ICDDCommand, GetSafeCommand)
DTM_MODEL_OBJECT_GETTER(get_Domain, ICDDDomain, GetDomain)
DTM_MODEL_OBJECT_GETTER(get_EditDisplay, ICDDEditDisplay, GetEditDispaly)
DTM_MODEL_OBJECT_GETTER(StartEditDisplay, ICDDEditDisplay, StartEditDisplay)
DTM_MODEL_OBJECT_GETTER(get_ItemArray, ICDDItemArray, GetItemArray)
DTM_MODEL_OBJECT_GETTER(get_Menu, ICDDMenu, GetMenu)
DTM_MODEL_OBJECT_GETTER(StartMenu, ICDDMenu, StartMenu)
DTM_MODEL_OBJECT_GETTER(get_Method, ICDDMethod, GetMethod)
DTM_MODEL_OBJECT_GETTER(get_Program, ICDDProgram, GetProgram)
DTM_MODEL_OBJECT_GETTER(get_Record, ICDDRecord, GetRecord)
DTM_MODEL_OBJECT_GETTER(StartRecord, ICDDRecord, StartRecord)
DTM_MODEL_OBJECT_GETTER(get_Refresh, ICDDRefresh, GetRefresh)
DTM_MODEL_OBJECT_GETTER(get_Unit, ICDDUnit, GetUnit)
DTM_MODEL_OBJECT_GETTER(get_Variable, ICDDVariable, GetVariable)
DTM_MODEL_OBJECT_GETTER(ReadVariable, ICDDVariable, ReadVariable)
DTM_MODEL_OBJECT_GETTER(ReadVariableValue, ICDDCommonVariant, ReadVariableValue)
DTM_MODEL_OBJECT_GETTER(get_VariableList, ICDDVariableList, GetVariableList)
DTM_MODEL_OBJECT_GETTER(get_WriteAsOne, ICDDWriteAsOne, GetWriteAsOne)
DTM_MODEL_OBJECT_GETTER(StartWriteAsOne, ICDDWriteAsOne, StartWriteAsOne)

DTM_MODEL_BOOL_CALL(ExitMenu, ExitMenu)
DTM_MODEL_BOOL_CALL(get_MenuValidity, GetMenuValidity)
DTM_MODEL_BOOL_CALL(get_MethodValidity, GetMethodValidity)
DTM_MODEL_BOOL_CALL(ExecuteRelations, ExecuteRelations)
DTM_MODEL_BOOL_CALL(get_VariableValidity, GetVariableValidity)
DTM_MODEL_BOOL_CALL(ExitWriteAsOne, ExitWriteAsOne)
DTM_MODEL_BOOL_CALL(ExitRecord, ExitRecord)

DTM_MODEL_RESPONSE_CALL(AsyncReadARRAY, ICDDDefinition, AsyncReadARRAY)
DTM_MODEL_RESPONSE_CALL(WriteArray, ICDDDefinition, WriteArray)
DTM_MODEL_RESPONSE_CALL(ExecuteTransaction, ICDDTransactionDef, ExecuteTransaction)
DTM_MODEL_RESPONSE_CALL(ExecutePreWrites, ICDDDataItemList, ExecutePreWrites)
DTM_MODEL_RESPONSE_CALL(ExecutePostWrites, ICDDDataItemList, ExecutePostWrites)
DTM_MODEL_RESPONSE_CALL(ExecutePreReads, ICDDDataItemList, ExecutePreReads)
DTM_MODEL_RESPONSE_CALL(ExecutePostReads, ICDDDataItemList, ExecutePostReads)
DTM_MODEL_RESPONSE_CALL(AsyncReadVariable, ICDDDefinition, AsyncReadVariable)

#undef DTM_MODEL_OBJECT_GETTER
#undef DTM_MODEL_BOOL_CALL
#undef DTM_MODEL_RESPONSE_CALL

// Session items: the session object, the item's index and, for the execute
// members, the edited item, read by `ItemArgument`.
#define DTM_MODEL_SESSION_ITEM(Session, SessionInterface, ItemArgument)                                            \
    HRESULT ComProcessingModel::Enter##Session##Object(i_enumDDAccessType access, SessionInterface* session,       \
                                                       LONG index, VARIANT_BOOL* result)                           \
    {                                                                                                              \
        return AnswerBool(result, [&](IProcessingModel& model) {                                                   \
            return model.Enter##Session##Object(access, ProcessingModelArgument(session), index);                  \
        });                                                                                                        \
    }                                                                                                              \
    HRESULT ComProcessingModel::Execute##Session##Object(i_enumDDAccessType access, SessionInterface* session,     \
                                                         ICDDObject* itemObject, LONG index, VARIANT_BOOL* result) \
    {                                                                                                              \
        return AnswerBool(result, [&](IProcessingModel& model) {                                                   \
            return model.Execute##Session##Object(access, ProcessingModelArgument(session),                        \
                                                  ItemArgument(itemObject), index);                                \
        });                                                                                                        \
    }                                                                                                              \
    HRESULT ComProcessingModel::Exit##Session##Object(i_enumDDAccessType access, SessionInterface* session,        \
                                                      LONG index, VARIANT_BOOL* result)                            \
    {                                                                                                              \
        return AnswerBool(result, [&](IProcessingModel& model) {                                                   \
            return model.Exit##Session##Object(access, ProcessingModelArgument(session), index);                   \
        });                                                                                                        \
    }

DTM_MODEL_SESSION_ITEM(EditDisplay, ICDDEditDisplay, ProcessingModelArgument)
DTM_MODEL_SESSION_ITEM(Menu, ICDDMenu, ProcessingModelArgument)
DTM_MODEL_SESSION_ITEM(WriteAsOne, ICDDWriteAsOne, ProcessingModelArgument)
DTM_MODEL_SESSION_ITEM(Record, ICDDRecord, RecordItemArgument)

#undef DTM_MODEL_SESSION_ITEM

HRESULT ComProcessingModel::get_Modified(VARIANT_BOOL* result)
{
    // This takes no object argument, so only the slot check and the model call can fail it.
    return AnswerBool(result, [](IProcessingModel& model) { return model.GetModified(); });
}

HRESULT ComProcessingModel::put_Modified(VARIANT_BOOL value)
{
    return dtm::Guarded([&] {
        // Any nonzero VARIANT_BOOL counts as true, VARIANT_TRUE (-1) included.
        Model().PutModified(value != 0);
        return S_OK;
    });
}

HRESULT ComProcessingModel::SerializePersistentData(VARIANT* buffer)
{
    // A null VARIANT is refused before the model writes anything.
    if (!buffer)
        return E_POINTER;
    SAFEARRAY* array = nullptr;
    HRESULT hr = dtm::Guarded([&] {
        // The stream starts with a buffer of 65535 bytes and grows in steps of 131070.
        CDDOMemoryStream stream(kPersistentStreamSize, kPersistentStreamIncrement);
        Model().SerializePersistentData(stream);
        // The stream is flushed before NewByteArray reads its count and bytes, so everything the
        // model wrote reaches the array.
        stream.flush();
        HRESULT made = S_OK;
        // NewByteArray reports failure through its HRESULT argument rather than by throwing, so
        // its answer travels out through `made`.
        array = NewByteArray(stream, made);
        return made;
    });
    // On any failure the caller's VARIANT is left untouched.
    if (FAILED(hr))
        return hr;
    // The VARIANT is in-out: its old contents are cleared before the new array is stored, and the
    // caller owns the array afterwards.
    VariantClear(buffer);
    buffer->vt = kByteArray;
    buffer->parray = array;
    return S_OK;
}

HRESULT ComProcessingModel::DeSerializePersistentData(VARIANT buffer)
{
    // Only the exact type VT_ARRAY | VT_UI1 is read. For example, VT_ARRAY | VT_I4 answers
    // E_INVALIDARG before the array is touched.
    if (buffer.vt != kByteArray)
        return E_INVALIDARG;
    std::int32_t count = 0;
    // The array stays the caller's, because the VARIANT is a by-value copy that is never cleared
    // here.
    HRESULT hr = ByteCountOf(buffer.parray, count);
    if (FAILED(hr))
        return hr;
    void* data = nullptr;
    // The array stays locked while the model reads from its data pointer.
    hr = SafeArrayAccessData(buffer.parray, &data);
    if (FAILED(hr))
        return hr;
    hr = dtm::Guarded([&] {
        // The stream reads exactly `count` bytes from the locked data.
        CDDIMemoryStream stream(static_cast<const char*>(data), count);
        Model().DeSerializePersistentData(stream);
        return S_OK;
    });
    // The guarded answer is kept in hr and returned after this line. Once the lock has succeeded,
    // the array is therefore unlocked on every path, model failures included.
    SafeArrayUnaccessData(buffer.parray);
    return hr;
}

HRESULT ComProcessingModel::get_ArrayElement(i_enumDDAccessType access, ICDDArray* arrayObject, LONG index,
                                             ICDDCommonVariant** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        // The array wrapper must unwrap, and the index goes to the model as given.
        return model.GetArrayElement(access, ProcessingModelArgument(arrayObject), index);
    });
}

HRESULT ComProcessingModel::get_CollectionMember(i_enumDDAccessType access, ICDDDefinition* definition, BSTR ident,
                                                 ICDDObject** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        // The collection lives until the end of the lambda, which covers the member lookup that
        // reads it.
        const std::unique_ptr<CDDCollection> collection =
            StoredCollection(model, access, ProcessingModelArgument(definition));
        return model.GetCollectionMember(access, *collection, BSTRToText(ident));
    });
}

HRESULT ComProcessingModel::FindReadCommand(i_enumDDAccessType access, ICDDDefinition* definition,
                                            ICDDTransactionDef* transaction, ICDDTransactionDef** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        // A null transaction reaches the model as null; a non-null one must unwrap.
        return model.FindReadCommand(access, ProcessingModelArgument(definition), OptionalTransaction(transaction));
    });
}

HRESULT ComProcessingModel::FindWriteCommand(i_enumDDAccessType access, ICDDDefinition* definition,
                                             ICDDTransactionDef* transaction, ICDDTransactionDef** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        return model.FindWriteCommand(access, ProcessingModelArgument(definition), OptionalTransaction(transaction));
    });
}

// The model answers its own definition, which a wrapper must not own.
HRESULT ComProcessingModel::FindCommand(i_enumDDAccessType access, LONG commandNo, ICDDDefinition** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        // The model keeps its own definition, so a copy is made for the wrapper to own. When
        // nothing is found, null is passed on as null.
        const CDDDefinition* found = model.FindCommand(access, commandNo);
        return found ? std::make_unique<CDDDefinition>(*found) : nullptr;
    });
}

HRESULT ComProcessingModel::AsyncExecuteTransactionStart(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                                         i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        // The model receives its own copy of the transaction as a unique_ptr, and the wrapper's
        // object is left as it was.
        return model.AsyncExecuteTransactionStart(
            access, std::make_unique<CDDTransactionDef>(ProcessingModelArgument(transaction)));
    });
}

HRESULT ComProcessingModel::AsyncExecuteTransactionEnd(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                                       i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        // As in the start member, the end call is given a fresh copy that it owns.
        return model.AsyncExecuteTransactionEnd(
            access, std::make_unique<CDDTransactionDef>(ProcessingModelArgument(transaction)));
    });
}

HRESULT ComProcessingModel::ExitEditDisplay(i_enumDDAccessType access, ICDDDefinition* definition,
                                            VARIANT_BOOL keepChanges, VARIANT_BOOL* result)
{
    return AnswerBool(result, [&](IProcessingModel& model) {
        // keepChanges is read as true for any nonzero value.
        return model.ExitEditDisplay(access, ProcessingModelArgument(definition), keepChanges != 0);
    });
}

HRESULT ComProcessingModel::get_ItemArrayElement(i_enumDDAccessType access, ICDDItemArray* definition, LONG index,
                                                 ICDDObject** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        // The item array wrapper must unwrap. The element is answered as a new object of whatever
        // class the model returns.
        return model.GetItemArrayElement(access, ProcessingModelArgument(definition), index);
    });
}

HRESULT ComProcessingModel::RecalcMenuObjects(i_enumDDAccessType access, ICDDMenu* menu, ICDDMenu** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        // The menu is recalculated by the model and the result is answered as a new menu object.
        // The wrapper passed in is not written here.
        return model.RecalcMenuObjects(access, ProcessingModelArgument(menu));
    });
}

HRESULT ComProcessingModel::ExecuteMethod(i_enumDDAccessType access, ICDDDefinition* menu, ICDDObject* object,
                                          VARIANT_BOOL isAbort, i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        const CDDDefinition& method = ProcessingModelArgument(menu);
        // A given object must unwrap; only a null object takes the branch below.
        if (object)
            return model.ExecuteMethod(access, method, &ProcessingModelArgument(object), isAbort != 0);
        // Without an object, the model gets a default-constructed CDDMenu that lives only for this
        // call.
        CDDMenu emptyMenu;
        return model.ExecuteMethod(access, method, &emptyMenu, isAbort != 0);
    });
}

HRESULT ComProcessingModel::ExecuteActions(i_enumDDAccessType access, ICDDDefinitionList* menu, ICDDObject* object,
                                           i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        // Unlike ExecuteMethod, the object is required here, and a null object throws before the
        // model is called.
        return model.ExecuteActions(access, ProcessingModelArgument(menu), &ProcessingModelArgument(object));
    });
}

HRESULT ComProcessingModel::get_RecordMember(i_enumDDAccessType access, ICDDRecord* recordObject, BSTR ident,
                                             ICDDObject** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        // The member is looked up by the ident after it is converted from the BSTR.
        return model.GetRecordMember(access, ProcessingModelArgument(recordObject), BSTRToText(ident));
    });
}

HRESULT ComProcessingModel::ExecuteRefresh(i_enumDDAccessType access, ICDDDefinition* relation,
                                           ICDDDefinition* objectDef, VARIANT_BOOL* result)
{
    return AnswerBool(result, [&](IProcessingModel& model) {
        // Both definitions must unwrap. C++ leaves the order of the two argument reads
        // unspecified, but either failure throws the same invalid_argument.
        return model.ExecuteRefresh(access, ProcessingModelArgument(relation), ProcessingModelArgument(objectDef));
    });
}

HRESULT ComProcessingModel::ExecuteUnit(i_enumDDAccessType access, ICDDDefinition* relation, ICDDDefinition* objectDef,
                                        VARIANT_BOOL* result)
{
    return AnswerBool(result, [&](IProcessingModel& model) {
        return model.ExecuteUnit(access, ProcessingModelArgument(relation), ProcessingModelArgument(objectDef));
    });
}

HRESULT ComProcessingModel::WriteVariableValue(i_enumDDAccessType access, ICDDDefinition* relation,
                                               ICDDCommonVariant* value, i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        // Both the definition and the value must unwrap before the write is attempted.
        return model.WriteVariableValue(access, ProcessingModelArgument(relation), ProcessingModelArgument(value));
    });
}

HRESULT ComProcessingModel::get_VariableListMember(i_enumDDAccessType access, ICDDVariableList* definition, BSTR ident,
                                                   ICDDObject** result)
{
    return AnswerObject(result, [&](IProcessingModel& model) {
        return model.GetVariableListMember(access, ProcessingModelArgument(definition), BSTRToText(ident));
    });
}

HRESULT ComProcessingModel::CheckDataCategory(ICDDDefinition* definition, SHORT category, VARIANT_BOOL* result)
{
    return AnswerBool(result, [&](IProcessingModel& model) {
        // CheckDataCategory takes no access type, and the category is passed as the SHORT it came
        // as.
        return model.CheckDataCategory(ProcessingModelArgument(definition), category);
    });
}

HRESULT ComProcessingModel::StopUserEdit()
{
    return dtm::Guarded([&] {
        // An unbound model throws in Model() and fails the member; otherwise the answer is S_OK.
        Model().StopUserEdit();
        return S_OK;
    });
}

// The marshal face. Each rebuilt argument lives in a holder of the member's
// own frame, so it is destroyed when the member returns, whatever the outcome.

#define DTM_MARSHAL_TYPED_GETTER(Member, ResultClass, Operation)                                                 \
    HRESULT ComProcessingModel::Member(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,        \
                                       LONG* resultBytes, BYTE** result)                                         \
    {                                                                                                            \
        return AnswerTypedBuffer<ResultClass>(resultBytes, result, [&](IProcessingModel& model) {                \
            dtm::TypedObjectHolder<CDDDefinition> holder;                                                        \
            return model.Operation(access, TypedArgument(holder, definitionBytes, definition));                  \
        });                                                                                                      \
    }

// This has the same shape as the typed getter macro, but it answers the model's bool as a
// VARIANT_BOOL instead of a typed buffer.
#define DTM_MARSHAL_BOOL_CALL(Member, Operation)                                                                 \
    HRESULT ComProcessingModel::Member(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,        \
                                       VARIANT_BOOL* result)                                                     \
    {                                                                                                            \
        return AnswerBool(result, [&](IProcessingModel& model) {                                                 \
            dtm::TypedObjectHolder<CDDDefinition> holder;                                                        \
            return model.Operation(access, TypedArgument(holder, definitionBytes, definition));                  \
        });                                                                                                      \
    }

// ArgumentClass picks the class that the buffer is rebuilt as, for example CDDDataItemList for the
// pre- and post-read and write members.
#define DTM_MARSHAL_RESPONSE_CALL(Member, ArgumentClass, Operation)                                              \
    HRESULT ComProcessingModel::Member(i_enumDDAccessType access, LONG argumentBytes, BYTE* argument,            \
                                       i_enumDDBuiltinResponses* result)                                         \
    {                                                                                                            \
        return AnswerResponse(result, [&](IProcessingModel& model) {                                             \
            dtm::TypedObjectHolder<ArgumentClass> holder;                                                        \
            return model.Operation(access, TypedArgument(holder, argumentBytes, argument));                      \
        });                                                                                                      \
    }

// The marshal members drop the get_ prefix, and each answers a typed buffer of the listed class.
// For example, Array answers a CDDArray and ReadVariableValue answers a CDDCommonVariant.
DTM_MARSHAL_TYPED_GETTER(Array, CDDArray, GetArray)
DTM_MARSHAL_TYPED_GETTER(ReadArray, CDDArray, ReadArray)
DTM_MARSHAL_TYPED_GETTER(Block, CDDBlock, GetBlock)
DTM_MARSHAL_TYPED_GETTER(Collection, CDDCollection, GetCollection)
DTM_MARSHAL_TYPED_GETTER(Connection, CDDConnection, GetConnection)
DTM_MARSHAL_TYPED_GETTER(Command, CDDCommand, GetCommand)
DTM_MARSHAL_TYPED_GETTER(SafeCommand, CDDCommand, GetSafeCommand)
DTM_MARSHAL_TYPED_GETTER(Domain, CDDDomain, GetDomain)
DTM_MARSHAL_TYPED_GETTER(EditDisplay, CDDEditDisplay, GetEditDispaly)
DTM_MARSHAL_TYPED_GETTER(StartEditDisplay, CDDEditDisplay, StartEditDisplay)
DTM_MARSHAL_TYPED_GETTER(ItemArray, CDDItemArray, GetItemArray)
DTM_MARSHAL_TYPED_GETTER(Menu, CDDMenu, GetMenu)
DTM_MARSHAL_TYPED_GETTER(StartMenu, CDDMenu, StartMenu)
DTM_MARSHAL_TYPED_GETTER(Method, CDDMethod, GetMethod)
DTM_MARSHAL_TYPED_GETTER(Record, CDDRecord, GetRecord)
DTM_MARSHAL_TYPED_GETTER(StartRecord, CDDRecord, StartRecord)
DTM_MARSHAL_TYPED_GETTER(Refresh, CDDRefresh, GetRefresh)
DTM_MARSHAL_TYPED_GETTER(Unit, CDDUnit, GetUnit)
DTM_MARSHAL_TYPED_GETTER(Variable, CDDVariable, GetVariable)
DTM_MARSHAL_TYPED_GETTER(ReadVariable, CDDVariable, ReadVariable)
DTM_MARSHAL_TYPED_GETTER(ReadVariableValue, CDDCommonVariant, ReadVariableValue)
DTM_MARSHAL_TYPED_GETTER(VariableList, CDDVariableList, GetVariableList)
DTM_MARSHAL_TYPED_GETTER(WriteAsOne, CDDWriteAsOne, GetWriteAsOne)
DTM_MARSHAL_TYPED_GETTER(StartWriteAsOne, CDDWriteAsOne, StartWriteAsOne)

DTM_MARSHAL_BOOL_CALL(MenuValidity, GetMenuValidity)
DTM_MARSHAL_BOOL_CALL(ExitMenu, ExitMenu)
DTM_MARSHAL_BOOL_CALL(MethodValidity, GetMethodValidity)
DTM_MARSHAL_BOOL_CALL(ExitRecord, ExitRecord)
DTM_MARSHAL_BOOL_CALL(ExecuteRelations, ExecuteRelations)
DTM_MARSHAL_BOOL_CALL(VariableValidity, GetVariableValidity)
DTM_MARSHAL_BOOL_CALL(ExitWriteAsOne, ExitWriteAsOne)

DTM_MARSHAL_RESPONSE_CALL(AsyncReadARRAY, CDDDefinition, AsyncReadARRAY)
DTM_MARSHAL_RESPONSE_CALL(WriteArray, CDDDefinition, WriteArray)
DTM_MARSHAL_RESPONSE_CALL(ExecuteTransaction, CDDTransactionDef, ExecuteTransaction)
DTM_MARSHAL_RESPONSE_CALL(ExecutePreWrites, CDDDataItemList, ExecutePreWrites)
DTM_MARSHAL_RESPONSE_CALL(ExecutePostWrites, CDDDataItemList, ExecutePostWrites)
DTM_MARSHAL_RESPONSE_CALL(ExecutePreReads, CDDDataItemList, ExecutePreReads)
DTM_MARSHAL_RESPONSE_CALL(ExecutePostReads, CDDDataItemList, ExecutePostReads)
DTM_MARSHAL_RESPONSE_CALL(AsyncReadVariable, CDDDefinition, AsyncReadVariable)

#undef DTM_MARSHAL_TYPED_GETTER
#undef DTM_MARSHAL_BOOL_CALL
#undef DTM_MARSHAL_RESPONSE_CALL

// Session items through buffers: the session as a typed buffer of its class,
// made ready by `Prepare`, the executed item pointer-framed, read by
// `ItemArgument`.
#define DTM_MARSHAL_SESSION_ITEM(Session, SessionClass, Prepare, ItemArgument)                                    \
    HRESULT ComProcessingModel::Enter##Session##Object(i_enumDDAccessType access, LONG sessionBytes,               \
                                                       BYTE* session, LONG index, VARIANT_BOOL* result)            \
    {                                                                                                              \
        return AnswerBool(result, [&](IProcessingModel& model) {                                                   \
            dtm::TypedObjectHolder<SessionClass> holder;                                                           \
            SessionClass& sessionObject = Prepare(TypedArgument(holder, sessionBytes, session), model, access);    \
            return model.Enter##Session##Object(access, sessionObject, index);                                     \
        });                                                                                                        \
    }                                                                                                              \
    HRESULT ComProcessingModel::Execute##Session##Object(i_enumDDAccessType access, LONG sessionBytes,             \
                                                         BYTE* session, LONG objectBytes, BYTE* object, LONG index, \
                                                         VARIANT_BOOL* result)                                     \
    {                                                                                                              \
        return AnswerBool(result, [&](IProcessingModel& model) {                                                   \
            dtm::TypedObjectHolder<SessionClass> holder;                                                           \
            SessionClass& sessionObject = Prepare(TypedArgument(holder, sessionBytes, session), model, access);    \
            dtm::ObjectPtrHolder item(objectBytes, object);                                                        \
            return model.Execute##Session##Object(access, sessionObject, ItemArgument(item), index);               \
        });                                                                                                        \
    }                                                                                                              \
    HRESULT ComProcessingModel::Exit##Session##Object(i_enumDDAccessType access, LONG sessionBytes,                \
                                                      BYTE* session, LONG index, VARIANT_BOOL* result)             \
    {                                                                                                              \
        return AnswerBool(result, [&](IProcessingModel& model) {                                                   \
            dtm::TypedObjectHolder<SessionClass> holder;                                                           \
            SessionClass& sessionObject = Prepare(TypedArgument(holder, sessionBytes, session), model, access);    \
            return model.Exit##Session##Object(access, sessionObject, index);                                      \
        });                                                                                                        \
    }

DTM_MARSHAL_SESSION_ITEM(EditDisplay, CDDEditDisplay, SessionAsSent, ItemBufferArgument)
DTM_MARSHAL_SESSION_ITEM(Menu, CDDMenu, SessionAsSent, ItemBufferArgument)
DTM_MARSHAL_SESSION_ITEM(WriteAsOne, CDDWriteAsOne, SessionAsSent, ItemBufferArgument)
DTM_MARSHAL_SESSION_ITEM(Record, CDDRecord, WithMemberVariables, RecordItemBufferArgument)

#undef DTM_MARSHAL_SESSION_ITEM

HRESULT ComProcessingModel::ArrayElement(i_enumDDAccessType access, LONG arrayObjectBytes, BYTE* arrayObject,
                                         LONG index, LONG* resultBytes, BYTE** result)
{
    // The array arrives as a typed CDDArray buffer, and the element goes back typed as
    // CDDCommonVariant.
    return AnswerTypedBuffer<CDDCommonVariant>(resultBytes, result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDArray> holder;
        return model.GetArrayElement(access, TypedArgument(holder, arrayObjectBytes, arrayObject), index);
    });
}

HRESULT ComProcessingModel::CollectionMember(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                             BSTR ident, LONG* resultBytes, BYTE** result)
{
    // A collection member can be of any class, so it goes back through AnswerAnyBuffer rather than
    // typed.
    return AnswerAnyBuffer(resultBytes, result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> holder;
        // The holder lives to the end of the lambda, past the member lookup that uses the
        // collection built from its definition.
        const std::unique_ptr<CDDCollection> collection =
            StoredCollection(model, access, TypedArgument(holder, definitionBytes, definition));
        return model.GetCollectionMember(access, *collection, BSTRToText(ident));
    });
}

HRESULT ComProcessingModel::FindReadCommand(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                            LONG transactionBytes, BYTE* transaction, LONG* resultBytes,
                                            BYTE** result)
{
    // Unlike the wrapper face, the transaction is always rebuilt from its buffer and passed as a
    // pointer, so there is no null transaction here.
    return AnswerTypedBuffer<CDDTransactionDef>(resultBytes, result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> definitionHolder;
        // Each rebuilt object has its own holder, and both stay alive until the model call
        // returns.
        const CDDDefinition& read = TypedArgument(definitionHolder, definitionBytes, definition);
        dtm::TypedObjectHolder<CDDTransactionDef> transactionHolder;
        // The transaction reference points into transactionHolder. That holder is declared after
        // the definition's holder and is destroyed before it.
        return model.FindReadCommand(access, read, &TypedArgument(transactionHolder, transactionBytes, transaction));
    });
}

HRESULT ComProcessingModel::FindWriteCommand(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                             LONG transactionBytes, BYTE* transaction, LONG* resultBytes,
                                             BYTE** result)
{
    return AnswerTypedBuffer<CDDTransactionDef>(resultBytes, result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> definitionHolder;
        const CDDDefinition& written = TypedArgument(definitionHolder, definitionBytes, definition);
        dtm::TypedObjectHolder<CDDTransactionDef> transactionHolder;
        return model.FindWriteCommand(access, written,
                                      &TypedArgument(transactionHolder, transactionBytes, transaction));
    });
}

HRESULT ComProcessingModel::FindCommand(i_enumDDAccessType access, LONG commandNo, LONG* resultBytes, BYTE** result)
{
    return AnswerTypedBuffer<CDDDefinition>(resultBytes, result, [&](IProcessingModel& model) {
        // When the model finds nothing, the null result makes AnswerTypedBuffer answer E_FAIL.
        // Otherwise a copy is serialised, because the found definition stays the model's.
        const CDDDefinition* found = model.FindCommand(access, commandNo);
        return found ? std::make_unique<CDDDefinition>(*found) : nullptr;
    });
}

HRESULT ComProcessingModel::AsyncExecuteTransactionStart(i_enumDDAccessType access, LONG transactionBytes,
                                                         BYTE* transaction, i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDTransactionDef> holder;
        // ReadFrom is called directly because the model takes a copy rather than a reference.
        // GetCopy hands the model its own object, and the holder's object is destroyed on return.
        holder.ReadFrom(transactionBytes, transaction);
        return model.AsyncExecuteTransactionStart(access, holder.GetCopy());
    });
}

HRESULT ComProcessingModel::AsyncExecuteTransactionEnd(i_enumDDAccessType access, LONG transactionBytes,
                                                       BYTE* transaction, i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDTransactionDef> holder;
        // This makes the same copy as the start member.
        holder.ReadFrom(transactionBytes, transaction);
        return model.AsyncExecuteTransactionEnd(access, holder.GetCopy());
    });
}

HRESULT ComProcessingModel::ExitEditDisplay(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                            VARIANT_BOOL keepChanges, VARIANT_BOOL* result)
{
    return AnswerBool(result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> holder;
        return model.ExitEditDisplay(access, TypedArgument(holder, definitionBytes, definition), keepChanges != 0);
    });
}

HRESULT ComProcessingModel::ItemArrayElement(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                             LONG index, LONG* resultBytes, BYTE** result)
{
    return AnswerAnyBuffer(resultBytes, result, [&](IProcessingModel& model) {
        // The element goes back through AnswerAnyBuffer, because it may be of any class.
        dtm::TypedObjectHolder<CDDItemArray> holder;
        return model.GetItemArrayElement(access, TypedArgument(holder, definitionBytes, definition), index);
    });
}

HRESULT ComProcessingModel::RecalcMenuObjects(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                              LONG* resultBytes, BYTE** result)
{
    return AnswerTypedBuffer<CDDMenu>(resultBytes, result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDMenu> holder;
        // The menu is rebuilt as a CDDMenu, and the recalculated menu goes back as a typed CDDMenu
        // buffer.
        return model.RecalcMenuObjects(access, TypedArgument(holder, definitionBytes, definition));
    });
}

HRESULT ComProcessingModel::ExecuteMethod(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                          LONG objectBytes, BYTE* object, VARIANT_BOOL isAbort,
                                          i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> holder;
        const CDDDefinition& method = TypedArgument(holder, definitionBytes, definition);
        // The object arrives pointer-framed. A buffer that holds no object takes the empty-menu
        // branch rather than failing, whereas the wrapper face refuses an object that does not
        // unwrap.
        dtm::ObjectPtrHolder target(objectBytes, object);
        if (target.Object())
            return model.ExecuteMethod(access, method, target.Object(), isAbort != 0);
        CDDMenu emptyMenu;
        return model.ExecuteMethod(access, method, &emptyMenu, isAbort != 0);
    });
}

HRESULT ComProcessingModel::ExecuteActions(i_enumDDAccessType access, LONG menuBytes, BYTE* menu, LONG objectBytes,
                                           BYTE* object, i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinitionList> holder;
        const CDDDefinitionList& actions = TypedArgument(holder, menuBytes, menu);
        dtm::ObjectPtrHolder target(objectBytes, object);
        // A buffer with no object reaches the model as a null pointer, whereas the wrapper face
        // requires the object.
        return model.ExecuteActions(access, actions, target.Object());
    });
}

// Program checks the bytes pointer rather than the byte count.
HRESULT ComProcessingModel::Program(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                    LONG* resultBytes, BYTE** result)
{
    // Only the block address is required here; the byte count slot may be null.
    if (!result)
        return E_POINTER;
    // A zeroed local meets AnswerTypedBuffer's zero-on-entry rule whatever the caller's count
    // holds. For example, a caller's 7 is not refused here as Array would refuse it.
    LONG count = 0;
    const HRESULT hr = AnswerTypedBuffer<CDDProgram>(&count, result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> holder;
        // GetProgram answers a CDDProgram, which is serialised typed like the getters above.
        return model.GetProgram(access, TypedArgument(holder, definitionBytes, definition));
    });
    // The count reaches the caller only on success and only when a slot for it was given.
    if (SUCCEEDED(hr) && resultBytes)
        *resultBytes = count;
    return hr;
}

HRESULT ComProcessingModel::RecordMember(i_enumDDAccessType access, LONG recordBytes, BYTE* record, BSTR ident,
                                         LONG* resultBytes, BYTE** result)
{
    return AnswerAnyBuffer(resultBytes, result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDRecord> holder;
        // Record members may be of any class, so the answer is pointer-framed through
        // AnswerAnyBuffer.
        return model.GetRecordMember(access, TypedArgument(holder, recordBytes, record), BSTRToText(ident));
    });
}

HRESULT ComProcessingModel::ExecuteRefresh(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                           LONG objectDefBytes, BYTE* objectDef, VARIANT_BOOL* result)
{
    return AnswerBool(result, [&](IProcessingModel& model) {
        // Relation and target each get a holder, so both rebuilt definitions live through the
        // model call.
        dtm::TypedObjectHolder<CDDDefinition> relation;
        dtm::TypedObjectHolder<CDDDefinition> target;
        return model.ExecuteRefresh(access, TypedArgument(relation, definitionBytes, definition),
                                    TypedArgument(target, objectDefBytes, objectDef));
    });
}

HRESULT ComProcessingModel::ExecuteUnit(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                        LONG objectDefBytes, BYTE* objectDef, VARIANT_BOOL* result)
{
    return AnswerBool(result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> relation;
        dtm::TypedObjectHolder<CDDDefinition> target;
        return model.ExecuteUnit(access, TypedArgument(relation, definitionBytes, definition),
                                 TypedArgument(target, objectDefBytes, objectDef));
    });
}

HRESULT ComProcessingModel::WriteVariableValue(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                               LONG variableBytes, BYTE* variable, i_enumDDBuiltinResponses* result)
{
    return AnswerResponse(result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> definitionHolder;
        const CDDDefinition& written = TypedArgument(definitionHolder, definitionBytes, definition);
        dtm::TypedObjectHolder<CDDCommonVariant> valueHolder;
        // The written value is rebuilt as a CDDCommonVariant after the definition, in a holder of
        // its own.
        return model.WriteVariableValue(access, written, TypedArgument(valueHolder, variableBytes, variable));
    });
}

HRESULT ComProcessingModel::VariableListMember(i_enumDDAccessType access, LONG definitionBytes, BYTE* definition,
                                               BSTR ident, LONG* resultBytes, BYTE** result)
{
    return AnswerAnyBuffer(resultBytes, result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDVariableList> holder;
        // The list is rebuilt as a CDDVariableList, and its member is answered pointer-framed.
        return model.GetVariableListMember(access, TypedArgument(holder, definitionBytes, definition),
                                           BSTRToText(ident));
    });
}

HRESULT ComProcessingModel::CheckDataCategory(LONG definitionBytes, BYTE* definition, SHORT category,
                                              VARIANT_BOOL* result)
{
    return AnswerBool(result, [&](IProcessingModel& model) {
        dtm::TypedObjectHolder<CDDDefinition> holder;
        // As on the wrapper face, no access type is passed, and only the definition crosses as a
        // buffer.
        return model.CheckDataCategory(TypedArgument(holder, definitionBytes, definition), category);
    });
}
