/*
 * Declares the data-store double, which is both the IDataStore under test and its own
 * CCallRecorder, so tests script answers and read the log on the same object. The private fields
 * hold the only state that setters feed back into getters. Everything else is answered from the
 * script or a fixed default.
 */
#pragma once
// CRecordingDataStore: a data store for tests. It records every call and
// answers from its script (CCallRecorder), by default: QueryDisconnect true;
// no objects and no definitions (none in the method cache either, none
// registered); every lock granted (its release is recorded as
// "ReleaseLock"); WriteObject i_kvxwoROk; the flag getters false; the
// modified flag, access and availability limits as last put (false, 0,
// -1000).
#include "core/processing/DataStoreInterface.h"
#include "testsupport/CallRecorder.h"

// Inheriting CCallRecorder publicly lets the implementation call Record, NextBool and NextInt
// unqualified, and lets tests reach the recorder without an accessor.
class CRecordingDataStore : public IDataStore, public CCallRecorder {
public:
    void Initialize(ILibraryContext* context) override;
    bool QueryDisconnect() override;
    void Disconnect() override;

    bool GetModified() override;
    void PutModified(bool modified) override;

    void AddObject(const CDDObject& object) override;
    std::unique_ptr<CDDDefinition> GetDefinitionById(std::int32_t id) override;
    std::unique_ptr<CDDDefinition> GetDefinition(const CStrPP& name) override;
    std::unique_ptr<CDDDefinitionSet> GetDefinitionSet(std::int32_t kind) override;
    std::unique_ptr<CDDObject> ReadObject(const CDDDefinition& definition) override;

    // Grants a lock by default. The returned lock reports its release back to this store, so it
    // must not outlive the store.
    std::unique_ptr<CObjectLock> LockObject(const CDDDefinition& definition) override;
    bool IsLocked(const CDDDefinition& definition) override;
    i_enumWriteObjectResult WriteObject(const CObjectLock& lock, CDDObject& object) override;

    void SetVariableAvailable(bool available, const CDDDefinition* definition) override;
    bool GetVariableAvailable(const CDDDefinition& definition) override;
    void SetVariableIsChecked(bool checked, const CDDDefinition* definition) override;
    bool GetVariableIsChecked(const CDDDefinition& definition) override;
    void SetVariableToBeWritten(bool toBeWritten, const CDDDefinition* definition) override;
    bool GetVariableToBeWritten(const CDDDefinition& definition) override;
    void SetAttributesAvailable(bool available, const CDDDefinition* definition) override;
    bool GetAttributesAvailable(const CDDDefinition& definition) override;

    void putAccess(std::int32_t access) override;
    std::int32_t getAccess() override;
    void SetDynamicAvailability(std::int32_t milliseconds) override;
    std::int32_t GetDynamicAvailability() override;
    void SetStaticAvailability(std::int32_t milliseconds) override;
    std::int32_t GetStaticAvailability() override;

    void WritePersistentData(std::ostream& stream) override;
    void ReadPersistentData(std::istream& stream) override;
    void WriteState(std::ostream& stream) override;
    void ReadState(std::istream& stream) override;

    bool RegisterDefinition(const CDDDefinition& definition) override;
    void AddReadDependency(const CDDDefinition& object, const CDDDefinition& variable) override;
    void AddWriteDependency(const CDDDefinition& object, const CDDDefinition& variable) override;
    std::unique_ptr<CDDObject> GetMethodObject(const CDDDefinition& definition) override;
    void SaveMethodValues(const CDDDefinitionSet* definitions, const CDDDefinition* skip) override;
    void DiscardMethodValues(const CDDDefinitionSet* definitions) override;

private:
    // Fallback answer of GetModified; PutModified overwrites it.
    bool m_modified = false;
    // Fallback answer of getAccess, 0 until putAccess is called.
    std::int32_t m_access = 0;
    // Fallback of GetDynamicAvailability until SetDynamicAvailability replaces it; a fresh store
    // reports the initial -1000.
    std::int32_t m_dynamicAvailability = -1000;
    // Plays the same role for GetStaticAvailability, with the same initial value.
    std::int32_t m_staticAvailability = -1000;
};
