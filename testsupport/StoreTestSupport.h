#pragma once
// A context with a real online and offline store, a recording processing
// model that reads and puts variables through the stores, and the recording
// GUI; with small builders for the description objects the store tests use.
#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ObjectLock.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingProcessingModel.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

// Reads give the store's copy, PutVariableToStore writes under a lock, as
// the real model does, besides recording the calls.
class CStoreModel : public CRecordingProcessingModel {
public:
    void Initialize(ILibraryContext* context) override
    {
        CRecordingProcessingModel::Initialize(context);
        m_context = context;
    }

    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        CRecordingProcessingModel::ReadVariable(access, definition);
        return Take<CDDVariable>(m_context->getDataStore(access)->ReadObject(definition));
    }

    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        CRecordingProcessingModel::ReadArray(access, definition);
        return Take<CDDArray>(m_context->getDataStore(access)->ReadObject(definition));
    }

    std::int32_t PutVariableToStore(i_enumDDAccessType access, CDDVariable& variable) override
    {
        const std::int32_t answer = CRecordingProcessingModel::PutVariableToStore(access, variable);
        IDataStore* store = m_context->getDataStore(access);
        if (const std::unique_ptr<CObjectLock> lock = store->LockObject(*variable.getcDefinition()))
            store->WriteObject(*lock, variable);
        return answer;
    }

private:
    template <typename T>
    static std::unique_ptr<T> Take(std::unique_ptr<CDDObject> object)
    {
        T* typed = object ? dynamic_cast<T*>(object.get()) : nullptr;
        if (!typed)
            return nullptr;
        object.release();
        return std::unique_ptr<T>(typed);
    }

    ILibraryContext* m_context = nullptr;
};

// Real online and offline stores over a context with a model of the
// test's (a CStoreModel or one derived from it) and the recording GUI.
template <class Model>
class CStoreBench {
public:
    CStoreBench()
    {
        m_context.putProcessingModel(&m_model);
        m_context.putDataStore(i_ddmaTOnline, &m_online);
        m_context.putDataStore(i_ddmaTOffline, &m_offline);
        m_context.putGUI(&m_gui);
        m_model.Initialize(&m_context);
        m_offline.Initialize(&m_context);
        m_online.Initialize(&m_context);
    }

    CDataStore& Store(i_enumDDAccessType access) { return access == i_ddmaTOnline ? m_online : m_offline; }

    // Every object into both stores, offline first, as the model adds them.
    void Fill(const std::initializer_list<const CDDObject*>& objects)
    {
        for (const CDDObject* object : objects) {
            m_offline.AddObject(*object);
            m_online.AddObject(*object);
        }
    }

    CDDVariable Variable(i_enumDDAccessType access, std::int32_t id)
    {
        const std::unique_ptr<CDDObject> object = Store(access).ReadObject(CDDDefinition(id, "", ddoKVariableDef));
        return *object->CastToVariable();
    }

    CDDArray Array(i_enumDDAccessType access, std::int32_t id)
    {
        const std::unique_ptr<CDDObject> object = Store(access).ReadObject(CDDDefinition(id, "", ddoKArrayDef));
        return *object->CastToArray();
    }

    // Writes the object into the store under a lock of its own.
    i_enumWriteObjectResult Write(i_enumDDAccessType access, CDDObject&& object) { return Write(access, object); }
    i_enumWriteObjectResult Write(i_enumDDAccessType access, CDDObject& object)
    {
        const std::unique_ptr<CObjectLock> lock = Store(access).LockObject(*object.getcDefinition());
        return lock ? Store(access).WriteObject(*lock, object) : i_kvxwoRNotLocked;
    }

    CLibraryContext m_context;
    Model m_model;
    CRecordingCoreGUI m_gui;
    CDataStore m_online{i_ddmaTOnline};
    CDataStore m_offline{i_ddmaTOffline};
};

using CStorePair = CStoreBench<CStoreModel>;

inline CDDVariable MakeVariable(std::int32_t id, const char* name, enumDDVariableType kind,
                                const CDDCommonVariant& value)
{
    CDDVariable variable(CDDDefinition(id, name, ddoKVariableDef));
    variable.setTypeInfo(std::make_unique<CDDType>(kind));
    variable.putValue(value);
    variable.putLastSetTime(0);
    return variable;
}

inline CDDArray MakeArray(std::int32_t id, const char* name, std::initializer_list<std::int32_t> values)
{
    CDDArray array(CDDDefinition(id, name, ddoKArrayDef));
    array.putNumberOfElements(static_cast<std::int32_t>(values.size()));
    std::int32_t index = 0;
    for (const std::int32_t value : values)
        array.putItem(index++, CDDCommonVariant(static_cast<long>(value)));
    return array;
}

inline void PutClass(CDDObjectVariable& variable, enumDDVariableClassType type)
{
    variable.getClass()->putClassInfo(type, true);
}
