#pragma once
// IProcessingModel: the interpreter of one device description for both
// access modes. The automation layer, the host support objects, the builtin
// library and the attribute calculations call it; the order of the
// operations is binding.
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>

class CDDArray;
class CDDBlock;
class CDDCollection;
class CDDCommand;
class CDDCommonVariant;
class CDDConnection;
class CDDDataItemList;
class CDDDefinition;
class CDDDefinitionList;
class CDDDefinitionSet;
class CDDDomain;
class CDDEditDisplay;
class CDDItemArray;
class CDDMenu;
class CDDMethod;
class CDDObject;
class CDDObjectSet;
class CDDProgram;
class CDDRecord;
class CDDRefresh;
class CDDResponseCodes;
class CDDTransactionDef;
class CDDTransactionRef;
class CDDUnit;
class CDDVariable;
class CDDVariableList;
class CDDWriteAsOne;
class ILibraryContext;

class IProcessingModel {
public:
    virtual ~IProcessingModel() = default;

    // Component protocol, with the binding of the device library's attribute
    // calculation in the second place: InitializeAttributeCalculation loads
    // it from the named device library and prepares the description.
    virtual void Initialize(ILibraryContext* context) = 0;
    virtual bool InitializeAttributeCalculation(const CStrPP& deviceLibrary) = 0;
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;

    // The description callbacks: an attribute calculation delivers its
    // objects, the definitions carried by each transaction's request and
    // reply, and which definitions' attributes depend on a definition. The
    // model keeps copies; the caller keeps its objects.
    virtual void AddNewDDObject(const CDDObject& object) = 0;
    // An object that others hold too and nobody changes: the base keeps a
    // copy, the core's model lets its stores share it.
    virtual void AddSharedDDObject(const std::shared_ptr<const CDDObject>& object) { AddNewDDObject(*object); }
    // The objects of a delivered description at once, in ID order; false
    // when the model took none of them, the caller then handing each to
    // AddSharedDDObject or AddNewDDObject (the base).
    virtual bool AddDeliveredObjects(const CDDObjectSet& /*objects*/) { return false; }
    // Shared objects with their names' hashes (CNameIndex::Hash), added in
    // order as AddSharedDDObject adds each.
    struct SHashedObject {
        const std::shared_ptr<const CDDObject>* object = nullptr;
        std::uint32_t nameHash = 0;
    };
    virtual void AddSharedDDObjects(std::span<const SHashedObject> objects)
    {
        for (const SHashedObject& hashed : objects)
            AddSharedDDObject(*hashed.object);
    }
    virtual void AddCommandRequestContentList(const CDDTransactionRef& transaction,
                                              const CDDDefinitionSet& contents) = 0;
    virtual void AddCommandReplyContentList(const CDDTransactionRef& transaction,
                                            const CDDDefinitionSet& contents) = 0;
    virtual void AddAttributeDependencyList(const CDDDefinition& definition, const CDDDefinitionSet& dependents) = 0;

    // The offline data set: its modified flag and its persistent form.
    virtual bool GetModified() = 0;
    virtual void PutModified(bool modified) = 0;
    virtual void SerializePersistentData(std::ostream& stream) = 0;
    virtual void DeSerializePersistentData(std::istream& stream) = 0;

    // Ends the user's edit of the active item, if any.
    virtual void StopUserEdit() = 0;

    virtual std::unique_ptr<CDDArray> GetArray(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    // A current copy of the array, read from the device when the store's
    // value is missing, erroneous or expired.
    virtual std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual i_enumDDBuiltinResponses AsyncReadARRAY(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    // The array object only names the array.
    virtual std::unique_ptr<CDDCommonVariant> GetArrayElement(i_enumDDAccessType access, const CDDArray& array,
                                                              std::int32_t index) = 0;
    virtual void SetArrayElement(i_enumDDAccessType access, const CDDDefinition& definition, std::int32_t index,
                                 const CDDCommonVariant& value) = 0;
    // 0, or -1 when the array cannot be locked or has no write command.
    virtual std::int32_t WriteArray(i_enumDDAccessType access, const CDDDefinition& definition) = 0;

    virtual std::unique_ptr<CDDBlock> GetBlock(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDCollection> GetCollection(i_enumDDAccessType access,
                                                         const CDDDefinition& definition) = 0;
    // The object of a member of a container, by its kind's getter; null for
    // a member of a kind that no getter serves. The container is not changed.
    virtual std::unique_ptr<CDDObject> GetCollectionMember(i_enumDDAccessType access, CDDCollection& collection,
                                                           const CStrPP& ident) = 0;
    virtual std::unique_ptr<CDDConnection> GetConnection(i_enumDDAccessType access,
                                                         const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDCommand> GetCommand(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    // GetCommand with the error handler kept silent during the calculation.
    virtual std::unique_ptr<CDDCommand> GetSafeCommand(i_enumDDAccessType access, const CDDDefinition& definition) = 0;

    // Command selection: a transaction of a read (write) command that carries
    // the definition in its reply (request), other than `previous` (null
    // when none was tried); null when nothing fits.
    virtual std::unique_ptr<CDDTransactionDef> FindReadCommand(i_enumDDAccessType access,
                                                               const CDDDefinition& definition,
                                                               const CDDTransactionDef* previous) = 0;
    virtual std::unique_ptr<CDDTransactionDef> FindWriteCommand(i_enumDDAccessType access,
                                                                const CDDDefinition& definition,
                                                                const CDDTransactionDef* previous) = 0;
    // The model's own definition of the command with that number, or null.
    virtual const CDDDefinition* FindCommand(i_enumDDAccessType access, std::int32_t number) = 0;

    virtual i_enumDDBuiltinResponses ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef& transaction) = 0;
    // Both take the transaction over: the start hands it to the
    // communication adaptor, the end consumes the copy that comes back.
    virtual i_enumDDBuiltinResponses AsyncExecuteTransactionStart(i_enumDDAccessType access,
                                                                  std::unique_ptr<CDDTransactionDef> transaction) = 0;
    virtual i_enumDDBuiltinResponses AsyncExecuteTransactionEnd(i_enumDDAccessType access,
                                                                std::unique_ptr<CDDTransactionDef> transaction) = 0;

    virtual std::unique_ptr<CDDDomain> GetDomain(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDEditDisplay> GetEditDispaly(i_enumDDAccessType access,
                                                           const CDDDefinition& definition) = 0;

    // Edit sessions (edit displays, menus, records, write-as-one groups):
    // Start, then per item Enter, Execute any number of times and Exit, then
    // Exit of the container. At most one item is active across all of them.
    virtual std::unique_ptr<CDDEditDisplay> StartEditDisplay(i_enumDDAccessType access,
                                                             const CDDDefinition& definition) = 0;
    virtual bool EnterEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, std::int32_t index) = 0;
    virtual bool ExecuteEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                          const CDDObject& item, std::int32_t index) = 0;
    virtual bool ExitEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, std::int32_t index) = 0;
    virtual bool ExitEditDisplay(i_enumDDAccessType access, const CDDDefinition& definition, bool keepChanges) = 0;

    virtual std::unique_ptr<CDDItemArray> GetItemArray(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDObject> GetItemArrayElement(i_enumDDAccessType access, CDDItemArray& itemArray,
                                                           std::int32_t index) = 0;

    virtual std::unique_ptr<CDDMenu> GetMenu(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDMenu> RecalcMenuObjects(i_enumDDAccessType access, CDDMenu& menu) = 0;
    virtual bool GetMenuValidity(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDMenu> StartMenu(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual bool EnterMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index) = 0;
    virtual bool ExecuteMenuObject(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& item,
                                   std::int32_t index) = 0;
    virtual bool ExitMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index) = 0;
    virtual bool ExitMenu(i_enumDDAccessType access, const CDDDefinition& definition) = 0;

    virtual std::unique_ptr<CDDMethod> GetMethod(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual bool GetMethodValidity(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    // Runs a method on an object (may be null); i_BI_ABORT ends the action
    // list the method belongs to.
    virtual i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, const CDDDefinition& method,
                                                   CDDObject* object, bool isAbort) = 0;
    virtual i_enumDDBuiltinResponses ExecuteActions(i_enumDDAccessType access, const CDDDefinitionList& methods,
                                                    CDDObject* object) = 0;
    // The actions of the variables of a transaction's data items.
    virtual i_enumDDBuiltinResponses ExecutePreWrites(i_enumDDAccessType access, CDDDataItemList& items) = 0;
    virtual i_enumDDBuiltinResponses ExecutePostWrites(i_enumDDAccessType access, CDDDataItemList& items) = 0;
    virtual i_enumDDBuiltinResponses ExecutePreReads(i_enumDDAccessType access, CDDDataItemList& items) = 0;
    virtual i_enumDDBuiltinResponses ExecutePostReads(i_enumDDAccessType access, CDDDataItemList& items) = 0;

    virtual std::unique_ptr<CDDProgram> GetProgram(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDRecord> GetRecord(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDObject> GetRecordMember(i_enumDDAccessType access, CDDRecord& record,
                                                       const CStrPP& ident) = 0;
    virtual std::unique_ptr<CDDRecord> StartRecord(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual bool EnterRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index) = 0;
    virtual bool ExecuteRecordObject(i_enumDDAccessType access, CDDRecord& record, const CDDVariable& member,
                                     std::int32_t index) = 0;
    virtual bool ExitRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index) = 0;
    virtual bool ExitRecord(i_enumDDAccessType access, const CDDDefinition& definition) = 0;

    virtual std::unique_ptr<CDDRefresh> GetRefresh(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual bool ExecuteRefresh(i_enumDDAccessType access, const CDDDefinition& relation,
                                const CDDDefinition& object) = 0;
    virtual std::unique_ptr<CDDUnit> GetUnit(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual bool ExecuteUnit(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object) = 0;
    // Runs the refresh and unit relations that the variable triggers. Always true.
    virtual bool ExecuteRelations(i_enumDDAccessType access, const CDDDefinition& variable) = 0;

    virtual std::unique_ptr<CDDVariable> GetVariable(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual bool GetVariableValidity(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    // A current copy of the variable, read from the device when the store's
    // value is missing, erroneous or expired.
    virtual std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDCommonVariant> ReadVariableValue(i_enumDDAccessType access,
                                                                const CDDDefinition& definition) = 0;
    // The result of starting the read, or i_BI_ERROR when none was started.
    virtual i_enumDDBuiltinResponses AsyncReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual i_enumDDBuiltinResponses WriteVariableValue(i_enumDDAccessType access, const CDDDefinition& definition,
                                                        const CDDCommonVariant& value) = 0;

    virtual std::unique_ptr<CDDVariableList> GetVariableList(i_enumDDAccessType access,
                                                             const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDObject> GetVariableListMember(i_enumDDAccessType access, CDDVariableList& list,
                                                             const CStrPP& ident) = 0;

    virtual std::unique_ptr<CDDWriteAsOne> GetWriteAsOne(i_enumDDAccessType access,
                                                         const CDDDefinition& definition) = 0;
    virtual std::unique_ptr<CDDWriteAsOne> StartWriteAsOne(i_enumDDAccessType access,
                                                           const CDDDefinition& definition) = 0;
    virtual bool EnterWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index) = 0;
    virtual bool ExecuteWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, const CDDObject& item,
                                         std::int32_t index) = 0;
    virtual bool ExitWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index) = 0;
    virtual bool ExitWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition) = 0;

    virtual std::unique_ptr<CDDResponseCodes> GetResponseCodes(i_enumDDAccessType access,
                                                               const CDDDefinition& definition) = 0;

    // Re-applies the unit relations whose attributes depend on a variable or
    // array that has just been written. Always true.
    virtual bool ExecuteAttributeDependecies(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    // Whether every bit of the category mask (i_enumDataCategories) is set
    // for the variable.
    virtual bool CheckDataCategory(const CDDDefinition& definition, std::int16_t category) = 0;

    // Not an operation of the binding order: writes a variable that the
    // caller has prepared into the store of the access and re-applies what
    // depends on it.
    virtual std::int32_t PutVariableToStore(i_enumDDAccessType access, CDDVariable& variable) = 0;
    // Not an operation of the binding order: an entry of the unit table that
    // converts values between units; false when the model keeps no table.
    virtual bool AddUnitTableEntry(std::int32_t code, double factor, double offset, const CStrPP& name,
                                   const CStrPP& alternativeName)
        = 0;
};

std::unique_ptr<IProcessingModel> NewProcessingModel();
