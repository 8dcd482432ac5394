#pragma once
// CVariableAccess: the road of variable and array values between the stores
// and the device, carried out for the processing model.
//
// A read hands out the stored copy when the value cache holds a current,
// error-free value; otherwise (and always for a DIAGNOSTIC variable) it runs
// the read commands that the model's command selection offers, one after the
// other, until one leaves the value available. Offline values never come
// from the device. A read that is already running for a definition (the
// model's reading set) is not started again by a nested read.
//
// A write sets the value: a device variable in online access goes to the
// device at once through a write command; other variables and offline
// access change the store only and run the relations of a changed value.
// An array element changes the store only; WriteArray sends the array.
//
// Every operation works on the model it is given and the model's context;
// it keeps no state of its own.
#include "core/processing/CoreEnumerations.h"
#include "core/processing/ProcessingModel.h"

#include <cstdint>
#include <memory>

class CDDArray;
class CDDCommonVariant;
class CDDDefinition;
class CDDObject;
class CDDObjectVariable;
class CDDTransactionDef;
class CDDVariable;
class IDataStore;

class CVariableAccess {
public:
    explicit CVariableAccess(CProcessingModel& model) : m_model(model) {}

    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition);
    std::unique_ptr<CDDCommonVariant> ReadVariableValue(i_enumDDAccessType access, const CDDDefinition& definition);
    i_enumDDBuiltinResponses AsyncReadVariable(i_enumDDAccessType access, const CDDDefinition& definition);
    // i_BI_ERROR for a value that the variable does not accept and for a
    // store that refuses the lock; i_BI_ABORT when a device variable has no
    // write command; else the write transaction's result (0 offline).
    i_enumDDBuiltinResponses WriteVariableValue(i_enumDDAccessType access, const CDDDefinition& definition,
                                                const CDDCommonVariant& value);
    std::int32_t PutVariableToStore(i_enumDDAccessType access, CDDVariable& variable);

    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition);
    i_enumDDBuiltinResponses AsyncReadARRAY(i_enumDDAccessType access, const CDDDefinition& definition);
    // Throws ECommonException E_INVALIDARG for an index outside the array.
    std::unique_ptr<CDDCommonVariant> GetArrayElement(i_enumDDAccessType access, const CDDArray& array,
                                                      std::int32_t index);
    void SetArrayElement(i_enumDDAccessType access, const CDDDefinition& definition, std::int32_t index,
                         const CDDCommonVariant& value);
    std::int32_t WriteArray(i_enumDDAccessType access, const CDDDefinition& definition);

private:
    IDataStore& Store(i_enumDDAccessType access) const;
    void Show(i_enumDDAccessType access, CDDObject& object);
    void ReportObjectError(i_enumDDAccessType access, CDDObject& object, std::int32_t code);
    bool IsBeingRead(const CDDDefinition& definition);

    void RecordDependency(IDataStore& store, const CDDDefinition& definition, const CDDVariable& variable);
    void ResolveUnitForRead(i_enumDDAccessType access, IDataStore& store, CDDObjectVariable& object);
    void TakeUnitTextBeforeAsyncRead(i_enumDDAccessType access, IDataStore& store, CDDObjectVariable& object);
    void ReadUnitVariableBeforeAsyncRead(i_enumDDAccessType access, const CDDObjectVariable& object);

    template <class T>
    bool RunReadTransactions(i_enumDDAccessType access, IDataStore& store, const CDDDefinition& definition,
                             std::unique_ptr<T>& object);
    template <class T> std::unique_ptr<T> Recalculate(i_enumDDAccessType access, std::unique_ptr<T> object);
    template <class T>
    bool ReadFromDevice(i_enumDDAccessType access, IDataStore& store, const CDDDefinition& definition,
                        std::unique_ptr<T>& object);
    void PrepareAsyncRead(i_enumDDAccessType access, IDataStore& store, const CDDDefinition& definition,
                          CDDObjectVariable& object);

    void MarkDataSetChanged(i_enumDDAccessType access, const CDDDefinition& definition);
    void RunRelationsAfterWrite(i_enumDDAccessType access, const CDDDefinition& definition, bool changed);
    // Writes the store's earlier copy of an object back over a refused write.
    void PutBack(IDataStore& store, CDDObject& kept);
    void ReportWriteFailure(CDDTransactionDef& transaction, const CDDDefinition& definition);
    void ApplyAvailabilityLimit(const CDDDefinition& definition, const CDDCommonVariant& value);

    CProcessingModel& m_model;
};
