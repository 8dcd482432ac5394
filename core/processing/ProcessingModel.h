#pragma once
// CProcessingModel: the interpreter of one device description for both
// access modes (see ProcessingModelInterface.h). It is the component of the
// library context that every client of the core talks to.
//
// Life: constructed (trace settings read), Initialize (bound to the
// context, options read), InitializeAttributeCalculation (the device
// library's attribute calculation bound and the description prepared into a
// CPreparedDescription, host variables, unit table and relations set up),
// Disconnect (context forgotten, both attribute calculations
// gone). Every operation that needs the context throws error 1001 without it.
//
// The objects a getter hands out have their attributes calculated by the
// device library's attribute calculation and then by the core's; the result
// goes back into the store with its attributes marked available, so the
// next getter copies it out without calculating until the store clears the
// mark. A calculation that read no variable (the read counter did not move)
// registers the object's dependencies.
//
// The reads and writes, commands, transactions, relations and sessions are
// carried out by collaborators (VariableAccess, CommandSelection, ...) that
// work on the model; its operations delegate to them.
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDDefinitionSetSet.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DependencyTables.h"
#include "core/processing/DeviceLibraryLoader.h"
#include "core/processing/EntryStack.h"
#include "core/processing/KVXAttributeCalculation.h"
#include "core/processing/PreparedDescription.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/processing/UnitConversion.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CDDObjectVariable;
class CObjectLock;

class CProcessingModel : public IProcessingModel {
public:
    static constexpr const char* kErrorSource = "Tessary.DLL";
    static constexpr std::uint32_t kNotInitialized = 1001;
    static constexpr std::uint32_t kAlreadyInitialized = 2001;
    static constexpr std::uint32_t kNoSuchObject = 2002;
    static constexpr std::uint32_t kTableMissing = 2003;
    static constexpr std::uint32_t kNoSuchMember = 2004;
    static constexpr const char* kTracerKey = "SOFTWARE\\Kavex\\PB\\DebugTracer";
    static constexpr const char* kDTMKey = "SOFTWARE\\Kavex\\PB\\DTMs\\X27";
    // After this value the read counter starts again at 0.
    static constexpr std::int32_t kReadCounterLimit = 2000000000;

    // The core's own attribute calculation; it runs after the device
    // library's on every object.
    explicit CProcessingModel(std::unique_ptr<IKVXAttributeCalculation> coreCalculation);
    ~CProcessingModel() override;
    CProcessingModel(const CProcessingModel&) = delete;
    CProcessingModel& operator=(const CProcessingModel&) = delete;

    void Initialize(ILibraryContext* context) override;
    bool InitializeAttributeCalculation(const CStrPP& deviceLibrary) override;
    bool QueryDisconnect() override;
    void Disconnect() override;

    void AddNewDDObject(const CDDObject& object) override;
    void AddSharedDDObject(const std::shared_ptr<const CDDObject>& object) override;
    bool AddDeliveredObjects(const CDDObjectSet& objects) override;
    void AddSharedDDObjects(std::span<const SHashedObject> objects) override;
    void AddCommandRequestContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents) override;
    void AddCommandReplyContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents) override;
    void AddAttributeDependencyList(const CDDDefinition& definition, const CDDDefinitionSet& dependents) override;

    bool GetModified() override;
    void PutModified(bool modified) override;
    void SerializePersistentData(std::ostream& stream) override;
    void DeSerializePersistentData(std::istream& stream) override;

    void StopUserEdit() override;

    std::unique_ptr<CDDArray> GetArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    i_enumDDBuiltinResponses AsyncReadARRAY(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCommonVariant> GetArrayElement(i_enumDDAccessType access, const CDDArray& array,
                                                      std::int32_t index) override;
    void SetArrayElement(i_enumDDAccessType access, const CDDDefinition& definition, std::int32_t index,
                         const CDDCommonVariant& value) override;
    std::int32_t WriteArray(i_enumDDAccessType access, const CDDDefinition& definition) override;

    std::unique_ptr<CDDBlock> GetBlock(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCollection> GetCollection(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDObject> GetCollectionMember(i_enumDDAccessType access, CDDCollection& collection,
                                                   const CStrPP& ident) override;
    std::unique_ptr<CDDConnection> GetConnection(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCommand> GetCommand(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCommand> GetSafeCommand(i_enumDDAccessType access, const CDDDefinition& definition) override;

    std::unique_ptr<CDDTransactionDef> FindReadCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                       const CDDTransactionDef* previous) override;
    std::unique_ptr<CDDTransactionDef> FindWriteCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                        const CDDTransactionDef* previous) override;
    const CDDDefinition* FindCommand(i_enumDDAccessType access, std::int32_t number) override;

    i_enumDDBuiltinResponses ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef& transaction) override;
    i_enumDDBuiltinResponses AsyncExecuteTransactionStart(i_enumDDAccessType access,
                                                          std::unique_ptr<CDDTransactionDef> transaction) override;
    i_enumDDBuiltinResponses AsyncExecuteTransactionEnd(i_enumDDAccessType access,
                                                        std::unique_ptr<CDDTransactionDef> transaction) override;

    std::unique_ptr<CDDDomain> GetDomain(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDEditDisplay> GetEditDispaly(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDEditDisplay> StartEditDisplay(i_enumDDAccessType access,
                                                     const CDDDefinition& definition) override;
    bool EnterEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, std::int32_t index) override;
    bool ExecuteEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, const CDDObject& item,
                                  std::int32_t index) override;
    bool ExitEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, std::int32_t index) override;
    bool ExitEditDisplay(i_enumDDAccessType access, const CDDDefinition& definition, bool keepChanges) override;

    std::unique_ptr<CDDItemArray> GetItemArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDObject> GetItemArrayElement(i_enumDDAccessType access, CDDItemArray& itemArray,
                                                   std::int32_t index) override;

    std::unique_ptr<CDDMenu> GetMenu(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDMenu> RecalcMenuObjects(i_enumDDAccessType access, CDDMenu& menu) override;
    bool GetMenuValidity(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDMenu> StartMenu(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool EnterMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index) override;
    bool ExecuteMenuObject(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& item,
                           std::int32_t index) override;
    bool ExitMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index) override;
    bool ExitMenu(i_enumDDAccessType access, const CDDDefinition& definition) override;

    std::unique_ptr<CDDMethod> GetMethod(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool GetMethodValidity(i_enumDDAccessType access, const CDDDefinition& definition) override;
    i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, const CDDDefinition& method, CDDObject* object,
                                           bool isAbort) override;
    i_enumDDBuiltinResponses ExecuteActions(i_enumDDAccessType access, const CDDDefinitionList& methods,
                                            CDDObject* object) override;
    i_enumDDBuiltinResponses ExecutePreWrites(i_enumDDAccessType access, CDDDataItemList& items) override;
    i_enumDDBuiltinResponses ExecutePostWrites(i_enumDDAccessType access, CDDDataItemList& items) override;
    i_enumDDBuiltinResponses ExecutePreReads(i_enumDDAccessType access, CDDDataItemList& items) override;
    i_enumDDBuiltinResponses ExecutePostReads(i_enumDDAccessType access, CDDDataItemList& items) override;

    std::unique_ptr<CDDProgram> GetProgram(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDRecord> GetRecord(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDObject> GetRecordMember(i_enumDDAccessType access, CDDRecord& record,
                                               const CStrPP& ident) override;
    std::unique_ptr<CDDRecord> StartRecord(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool EnterRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index) override;
    bool ExecuteRecordObject(i_enumDDAccessType access, CDDRecord& record, const CDDVariable& member,
                             std::int32_t index) override;
    bool ExitRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index) override;
    bool ExitRecord(i_enumDDAccessType access, const CDDDefinition& definition) override;

    std::unique_ptr<CDDRefresh> GetRefresh(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool ExecuteRefresh(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object) override;
    std::unique_ptr<CDDUnit> GetUnit(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool ExecuteUnit(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object) override;
    bool ExecuteRelations(i_enumDDAccessType access, const CDDDefinition& variable) override;

    std::unique_ptr<CDDVariable> GetVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // Whether a step shows the object it touched in the GUI now, or leaves
    // that to its caller: a write shows its variable once, when it is done,
    // so that no GUI sink repaints it for each of its steps.
    enum class EShow : bool { Later, Now };
    std::unique_ptr<CDDVariable> GetVariable(i_enumDDAccessType access, const CDDDefinition& definition, EShow show);
    bool GetVariableValidity(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCommonVariant> ReadVariableValue(i_enumDDAccessType access,
                                                        const CDDDefinition& definition) override;
    i_enumDDBuiltinResponses AsyncReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    i_enumDDBuiltinResponses WriteVariableValue(i_enumDDAccessType access, const CDDDefinition& definition,
                                                const CDDCommonVariant& value) override;

    std::unique_ptr<CDDVariableList> GetVariableList(i_enumDDAccessType access,
                                                     const CDDDefinition& definition) override;
    std::unique_ptr<CDDObject> GetVariableListMember(i_enumDDAccessType access, CDDVariableList& list,
                                                     const CStrPP& ident) override;

    std::unique_ptr<CDDWriteAsOne> GetWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDWriteAsOne> StartWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool EnterWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index) override;
    bool ExecuteWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, const CDDObject& item,
                                 std::int32_t index) override;
    bool ExitWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index) override;
    bool ExitWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition) override;

    std::unique_ptr<CDDResponseCodes> GetResponseCodes(i_enumDDAccessType access,
                                                       const CDDDefinition& definition) override;

    bool ExecuteAttributeDependecies(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool CheckDataCategory(const CDDDefinition& definition, std::int16_t category) override;
    std::int32_t PutVariableToStore(i_enumDDAccessType access, CDDVariable& variable) override;

    // The model's own operations beyond the interface.
    virtual std::unique_ptr<CDDRecord> ReadRecord(i_enumDDAccessType access, const CDDDefinition& definition);
    virtual i_enumDDBuiltinResponses WriteRecord(i_enumDDAccessType access, const CDDDefinition& definition);
    // The unit relations of a variable whose value was confirmed unchanged.
    virtual bool ExecuteUnitRelation(i_enumDDAccessType access, const CDDDefinition& unitVariable);
    // Writes an object into a store under its lock and fixes the store's
    // marks: a change of status invalidates every object's attributes but
    // this one's; a stored local variable or array is no longer to be written.
    virtual i_enumWriteObjectResult WriteObjectToStore(IDataStore& store, const CObjectLock& lock,
                                                       CDDObject& object);

    // Object access shared by the operations.
    // The object of the definition's kind by its getter; null for a kind
    // that no getter serves.
    std::unique_ptr<CDDObject> getObject(i_enumDDAccessType access, const CDDDefinition& definition);
    // The store's object with its attributes calculated; `lock` receives the
    // store lock when it was granted (null when the definition was locked).
    std::unique_ptr<CDDArray> getArrayBody(i_enumDDAccessType access, const CDDDefinition& definition,
                                           std::optional<CObjectLock>& lock);
    // A caller that runs nothing under the lock when the variable needs
    // neither attributes nor a unit text passes `granted`: for such a
    // variable the store is only asked whether the lock would be granted
    // (IDataStore::LockToCheck) and `lock` stays empty. `granted` tells
    // whether the lock was granted or would have been.
    std::unique_ptr<CDDVariable> getVariableBody(i_enumDDAccessType access, const CDDDefinition& definition,
                                                 std::optional<CObjectLock>& lock, bool* granted = nullptr);
    // Sets a variable's value in the store of the access, marks it
    // available and has the GUI show it (unless `show` leaves that to the
    // caller).
    void writeValueToStatus(i_enumDDAccessType access, const CDDDefinition& definition, const CDDCommonVariant& value,
                            EShow show = EShow::Now);
    std::unique_ptr<CDDObject> ReadStoreObject(IDataStore& store, const CDDDefinition& definition);
    // Shows an object error to the user (error 1, a variable that cannot be
    // read from the device, is not shown) and stores the object.
    i_enumHandlerResult ReportObjectError(ILibraryContext* context, i_enumDDAccessType access, CDDObject& object,
                                          std::int32_t code);

    // Registers an object whose attributes were calculated without reading a
    // variable, once per store; relations then register what triggers them.
    void RegisterObject(i_enumDDAccessType access, CDDObject& object);

    // Unit conversion of a value held by the caller (see UnitConversion.h).
    void RecalcToUnit(const CStrPP& newUnit, CDDObjectVariable* object) { RecalcToUnit(newUnit, object, nullptr); }
    std::optional<CDDCommonVariant> RecalcToUnit(const CStrPP& newUnit, CDDObjectVariable* object,
                                                 const SConvertedDefault* known);
    bool AddUnitTableEntry(std::int32_t code, double factor, double offset, const CStrPP& name,
                           const CStrPP& alternativeName) override;
    double ConvertByUnitMap(double value, const CStrPP& fromUnit, const CStrPP& toUnit) const;
    double ConvertByUnitTable(double value, const CStrPP& fromUnit, const CStrPP& toUnit) const;
    const CUnitConversion& getUnitConversion() const { return m_unitConversion; }

    // Refresh and unit relations (see RelationExecution.h).
    void ExecuteRelation(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object);
    void MarkForReread(i_enumDDAccessType access, const CDDDefinition& reread, const CDDDefinition& object);
    void SetUnit(i_enumDDAccessType access, const CDDDefinition& target, const CDDDefinition& unitVariable);
    void ApplyUnitToRereadSet(i_enumDDAccessType access, CDDUnit& unit);
    void ApplyPendingUnits(i_enumDDAccessType access, const CDDDefinition& variable);
    // The pending relations table, by the key's ID: what a locked relation
    // or variable has still to take up.
    void AddPending(const CDDDefinition& key, const CDDDefinition& definition);
    CDDDefinitionSet* GetPending(const CDDDefinition& key);
    void RemovePending(const CDDDefinition& key);
    // Both attribute calculations on a relation read from a store, as the
    // getters run them; the result is not stored.
    std::unique_ptr<CDDRefresh> CalculateRelationAttributes(i_enumDDAccessType access, const CDDDefinition& definition,
                                                            std::unique_ptr<CDDRefresh> refresh);
    std::unique_ptr<CDDUnit> CalculateRelationAttributes(i_enumDDAccessType access, const CDDDefinition& definition,
                                                         std::unique_ptr<CDDUnit> unit);

    // Description preparation.
    void PrepareDescription(const CStrPP& deviceLibrary);
    void ReserveForDescription();
    bool InitializeHostVariables();
    void InitUnitTable();
    void InitUnitRelations();
    // A 32-bit registry value of the device's key, falling back to the
    // general key only when the device key exists but lacks the value.
    static std::int32_t ReadDTMOption(const CStrPP& deviceKey, const CStrPP& generalKey, const CStrPP& valueName,
                                      std::int32_t defaultValue);

    // Every variable read advances the read counter.
    void CountVariableRead();
    std::int32_t getReadCounter() const { return m_readCounter; }
    // The definition whose attributes the device attribute calculation is
    // computing now, or null.
    const CDDDefinition* getDefinitionUnderCalculation() const { return m_definitionUnderCalculation; }

    bool IsInitialized() const { return m_context != nullptr; }
    // For the collaborators that carry out operations of the model: its
    // context, the running count their trace guards keep, and the
    // "not yet initialized" error naming an operation.
    ILibraryContext* getContext() const { return m_context; }
    std::int32_t* getRunningCount() { return &m_runningCount; }
    void RequireInitialized(const char* operation) const { RequireContext(operation); }
    // The store of an access (E_POINTER when the context has none), and the
    // GUI's showing of an object, when there is a GUI.
    IDataStore& getStore(i_enumDDAccessType access) const { return Store(access); }
    void ShowObjectInGUI(i_enumDDAccessType access, CDDObject& object) { ShowObject(access, object); }
    CEntryStack* getEntryStack() { return m_entryStack.get(); }
    // For the edit sessions and method runs: the two attribute calculations
    // (the device library's is null until bound) and the re-entry guards.
    IKVXAttributeCalculation* getDeviceCalculation() const { return m_deviceCalculation.get(); }
    IKVXAttributeCalculation* getCoreCalculation() const { return m_coreCalculation.get(); }
    CDDDefinitionSet& getMenusUnderUpdate() { return m_menusUnderUpdate; }
    CDDDefinitionSet& getRecordsBeingRead() { return m_recordsBeingRead; }
    // Variables and arrays whose read is running: a nested read of one of
    // them hands out the stored copy.
    CDDDefinitionSet& getReadingSet() { return m_readingSet; }
    // The stored objects of each open edit display's edit variables as they
    // were when it started, by access and display ID: an exit that drops the
    // changes writes them back.
    using EditDisplayOriginals = std::map<std::pair<i_enumDDAccessType, std::int32_t>,
                                          std::vector<std::unique_ptr<CDDObject>>>;
    EditDisplayOriginals& getEditDisplayOriginals() { return m_editDisplayOriginals; }
    bool getTraceFlag() const { return m_traceFlag; }
    std::int32_t getTraceLevel() const { return m_traceLevel; }
    std::int32_t getDetailLevel() const { return m_detailLevel; }
    bool getRereadAllItemsInMenu() const { return m_rereadAllItemsInMenu; }
    bool getRereadAllItemsAfterEnter() const { return m_rereadAllItemsAfterEnter; }
    bool getUnitRecalculationDisabled() const { return m_unitRecalculationDisabled; }
    // The prepared description (empty before the preparation starts; it
    // fills while it runs) and the instance's dependency tables.
    const CPreparedDescription& getDescription() const { return *m_description; }
    // The description this instance prepares, while it does; null otherwise
    // and for an instance that took one another instance prepared.
    CPreparedDescription* DescriptionInPreparation() { return m_preparationRunning ? m_preparing.get() : nullptr; }
    const CDependencyTables& getDependencies() const { return m_dependencies; }

private:
    class CCalculationScope;
    struct SGetter;

    void RequireContext(const char* operation) const;
    IDataStore& Store(i_enumDDAccessType access) const;
    void ShowObject(i_enumDDAccessType access, CDDObject& object);
    void ReadTraceSettings();
    void ReadOptions();
    // The description under preparation, null while the instance takes one
    // that another instance of its library prepared; error 2003 naming the
    // operation outside the preparation.
    CPreparedDescription* Preparing(const char* operation);
    void PrepareCategories(const CStrPP& deviceLibrary, CPreparedDescription& description);
    void PrepareRefreshRelations();
    void AddContentList(const char* operation, const CDDTransactionRef& transaction, const CDDDefinitionSet& contents,
                        void (CPreparedDescription::*add)(const CDDTransactionRef&, const CDDDefinitionSet&));

    template <class T>
    std::unique_ptr<T> CalculateAttributes(i_enumDDAccessType access, const CDDDefinition& definition,
                                           std::unique_ptr<T> object);
    template <class T, class Calculate, class AfterWrite>
    std::unique_ptr<T> GetCalculated(const SGetter& getter, i_enumDDAccessType access, const CDDDefinition& definition,
                                     Calculate calculate, AfterWrite afterWrite);
    template <class T>
    std::unique_ptr<T> GetCalculated(const SGetter& getter, i_enumDDAccessType access, const CDDDefinition& definition);
    template <class T>
    bool EvaluateValidity(const SGetter& getter, i_enumDDAccessType access, const CDDDefinition& definition,
                          bool (IKVXAttributeCalculation::*hook)(i_enumDDAccessType, T*), const T* stored = nullptr);
    bool VariableValidityOf(i_enumDDAccessType access, const CDDDefinition& definition, const CDDVariable& stored);
    bool VariableValidityInPlace(i_enumDDAccessType access, const CDDDefinition& definition,
                                 const CDDVariable& stored);
    std::unique_ptr<CDDObject> GetMember(const char* operation, const char* containerLabel, i_enumDDAccessType access,
                                         const CDDObject& container, const char* selectorLabel, const CStrPP& selector,
                                         const CStrPP& memberName, const CDDDefinition* member);
    void ResolveUnitText(i_enumDDAccessType access, const CDDDefinition& definition, CDDObjectVariable& object,
                         bool checkAgainstUnit);

    std::int32_t m_runningCount = 0;
    ILibraryContext* m_context = nullptr;
    // Declared before the device attribute calculation: the library that
    // holds its code is released only after the object is gone.
    CDeviceLibraryLoader m_libraries;
    std::unique_ptr<IKVXAttributeCalculation> m_deviceCalculation;
    std::unique_ptr<IKVXAttributeCalculation> m_coreCalculation;
    // Read by every collaborator; written only through m_preparing, which
    // points at it while this instance prepares it. Once complete it may be
    // shared with the other instances of the library
    // (CPreparedDescriptionCache).
    std::shared_ptr<const CPreparedDescription> m_description = std::make_shared<const CPreparedDescription>();
    std::shared_ptr<CPreparedDescription> m_preparing;
    bool m_preparationRunning = false;
    // Whether the device library may deliver its lists: from the start of the
    // preparation on.
    bool m_deliveryOpen = false;
    // Whether a variable's validity is worked out without a copy of the
    // variable: the device's hook answers the variable's own validity (no
    // library, or one of static attributes) and the core's calculation is
    // the model's own (CAttributeCalculation), which only reads the
    // variable. Kept in the padding before the next member, as every
    // instance has them.
    bool m_deviceValidityIsOwn = true;
    bool m_coreValidityReadsOnly = false;
    // The objects added to the stores since the preparation began.
    std::size_t m_objectsAdded = 0;
    CDependencyTables m_dependencies;
    std::unique_ptr<CEntryStack> m_entryStack;
    bool m_traceFlag = false;
    std::int32_t m_traceLevel = 1;
    std::int32_t m_detailLevel = 0;
    bool m_rereadAllItemsInMenu = false;
    bool m_rereadAllItemsAfterEnter = false;
    bool m_unitRecalculationDisabled = false;
    std::int32_t m_readCounter = 0;
    const CDDDefinition* m_definitionUnderCalculation = nullptr;
    CDDDefinitionSetSet m_pendingRelations;
    CUnitConversion m_unitConversion;
    // The IDs of the variables whose unit text GetVariable is resolving, the
    // innermost last: a unit variable that leads back to one of them is not
    // followed again.
    std::vector<std::int32_t> m_resolvingUnits;
    // Menus whose GUI update is running, and records whose read is running:
    // a sink calling back into the model starts neither a second time.
    CDDDefinitionSet m_menusUnderUpdate;
    CDDDefinitionSet m_recordsBeingRead;
    CDDDefinitionSet m_readingSet;
    EditDisplayOriginals m_editDisplayOriginals;
};
