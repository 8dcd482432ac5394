#pragma once
// CAttributeCalculation: the core's own attribute calculation. It owns the
// reserved objects that every device description gets from the core (the
// internal host variables, the communication menu and the data-set refresh
// method, IDs -1 to -40): it adds them to the description, fills in their
// attributes whenever one passes a hook and runs the refresh method. Every
// other object passes its hooks untouched, and so does a reserved object
// whose name the device description defines itself.
//
// The processing model makes one with its own construction and drives it:
// Initialize and AddInternalObjects while it prepares the description, then
// the hooks, then Disconnect. The hooks reach the stores, the processing
// model and the GUI through the context, so they run only between
// Initialize and Disconnect.
#include "core/processing/KVXAttributeCalculation.h"

#include <array>
#include <cstdint>
#include <memory>

class CDDDefinition;
class CDDDefinitionSet;

class CAttributeCalculation : public IKVXAttributeCalculation {
public:
    // Reserved IDs run from -1 to -kLastReservedId; tables are indexed by
    // the negated ID, entry 0 unused.
    static constexpr std::int32_t kLastReservedId = 40;

    CAttributeCalculation();
    ~CAttributeCalculation() override;
    CAttributeCalculation(const CAttributeCalculation&) = delete;
    CAttributeCalculation& operator=(const CAttributeCalculation&) = delete;

    // Keeps the context, fills the routine table and reads whether the two
    // availability host variables are read-only; answers that flag.
    bool Initialize(ILibraryContext* context) override;
    bool QueryDisconnect() override;
    void Disconnect() override;

    // Adds the reserved objects to the description through the processing
    // model; a reserved name that the description defines already is left
    // to the description.
    void AddInternalObjects() override;

    CDDArray* CalculateAttribute(i_enumDDAccessType access, CDDArray* array) override;
    CDDBlock* CalculateAttribute(i_enumDDAccessType access, CDDBlock* block) override;
    CDDCollection* CalculateAttribute(i_enumDDAccessType access, CDDCollection* collection) override;
    CDDCommand* CalculateAttribute(i_enumDDAccessType access, CDDCommand* command) override;
    CDDConnection* CalculateAttribute(i_enumDDAccessType access, CDDConnection* connection) override;
    CDDDomain* CalculateAttribute(i_enumDDAccessType access, CDDDomain* domain) override;
    CDDEditDisplay* CalculateAttribute(i_enumDDAccessType access, CDDEditDisplay* editDisplay) override;
    CDDItemArray* CalculateAttribute(i_enumDDAccessType access, CDDItemArray* itemArray) override;
    CDDMenu* CalculateAttribute(i_enumDDAccessType access, CDDMenu* menu) override;
    bool CalculateMenuValidity(i_enumDDAccessType access, CDDMenu* menu) override;
    CDDMethod* CalculateAttribute(i_enumDDAccessType access, CDDMethod* method) override;
    bool CalculateMethodValidity(i_enumDDAccessType access, CDDMethod* method) override;
    // Runs the data-set refresh for the reserved refresh method; any other
    // method answers i_BI_ERROR and does nothing.
    i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, CDDMethod* method, CDDObject* object,
                                           bool isAbort) override;
    CDDProgram* CalculateAttribute(i_enumDDAccessType access, CDDProgram* program) override;
    CDDRecord* CalculateAttribute(i_enumDDAccessType access, CDDRecord* record) override;
    CDDRefresh* CalculateAttribute(i_enumDDAccessType access, CDDRefresh* refresh) override;
    CDDUnit* CalculateAttribute(i_enumDDAccessType access, CDDUnit* unit) override;
    CDDVariable* CalculateAttribute(i_enumDDAccessType access, CDDVariable* variable) override;
    bool CalculateVariableValidity(i_enumDDAccessType access, CDDVariable* variable) final;
    // The hook's answer; it only reads the variable, so a caller may hand it
    // one it does not own.
    bool VariableValidity(i_enumDDAccessType access, const CDDVariable& variable) const;
    CDDVariableList* CalculateAttribute(i_enumDDAccessType access, CDDVariableList* variableList) override;
    CDDWriteAsOne* CalculateAttribute(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne) override;
    CDDResponseCodes* CalculateAttribute(i_enumDDAccessType access, CDDResponseCodes* responseCodes) override;

    // The definition AddInternalObjects made for a reserved ID (whether the
    // core's object or the description's serves it), or null.
    const CDDDefinition* getReservedDefinition(std::int32_t id) const;
    // The reserved definitions whose names the description defines itself.
    const CDDDefinitionSet& getDescriptionSupplied() const { return *m_descriptionSupplied; }

private:
    // Fills in a reserved object's attributes; the ID chose it.
    using AttributeRoutine = void (CAttributeCalculation::*)(i_enumDDAccessType access, CDDObject& object);
    // The definitions of the process's reserved objects (see
    // AddInternalObjects), which outlive every calculation.
    using Slots = std::array<const CDDDefinition*, kLastReservedId + 1>;

    void FillRoutineTable();
    void CalculateHostVariable(i_enumDDAccessType access, CDDObject& object);
    void CalculateCommunicationMenu(i_enumDDAccessType access, CDDObject& object);
    void CalculateRefreshMethod(i_enumDDAccessType access, CDDObject& object);

    // The shared body of every object hook.
    void CalculateReserved(i_enumDDAccessType access, CDDObject* object);
    bool IsDescriptionSupplied(const CDDObject& object) const;
    bool RefreshOnConnectValidity(i_enumDDAccessType access) const;
    i_enumDDBuiltinResponses RefreshDataSet(i_enumDDAccessType access, CDDMethod& method, CDDObject* object);
    void ForgetOnlineValues();

    ILibraryContext* m_context = nullptr;
    bool m_availabilityReadOnly = false;
    std::array<AttributeRoutine, kLastReservedId + 1> m_routines{};
    Slots m_reservedDefinitions{};
    std::unique_ptr<CDDDefinitionSet> m_descriptionSupplied;
};

// The core module's export: a new core attribute calculation, owned by the
// caller.
extern "C" IKVXAttributeCalculation* GetAttributeCalculation();
