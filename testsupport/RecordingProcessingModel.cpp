#include "testsupport/RecordingProcessingModel.h"

#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"

namespace {

void* Object(const void* object)
{
    return const_cast<void*>(object);
}

} // namespace

void CRecordingProcessingModel::Initialize(ILibraryContext* context)
{
    Record("Initialize", {ObjectArg(context)}, {context});
}

bool CRecordingProcessingModel::InitializeAttributeCalculation(const CStrPP& deviceLibrary)
{
    Record("InitializeAttributeCalculation", {TextArg(deviceLibrary)});
    return NextBool("InitializeAttributeCalculation", true);
}

bool CRecordingProcessingModel::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    return NextBool("QueryDisconnect", true);
}

void CRecordingProcessingModel::Disconnect()
{
    Record("Disconnect", {});
}

void CRecordingProcessingModel::AddNewDDObject(const CDDObject& object)
{
    Record("AddNewDDObject", {ObjectArg(&object)}, {Object(&object)});
}

void CRecordingProcessingModel::AddCommandRequestContentList(const CDDTransactionRef& transaction,
                                                             const CDDDefinitionSet& contents)
{
    Record("AddCommandRequestContentList", {ObjectArg(&transaction), ObjectArg(&contents)},
           {Object(&transaction), Object(&contents)});
}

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

bool CRecordingProcessingModel::GetModified()
{
    Record("GetModified", {});
    return NextBool("GetModified", m_modified);
}

void CRecordingProcessingModel::PutModified(bool modified)
{
    Record("PutModified", {BoolArg(modified)});
    m_modified = modified;
}

void CRecordingProcessingModel::SerializePersistentData(std::ostream& stream)
{
    Record("SerializePersistentData", {ObjectArg(&stream)}, {&stream});
}

void CRecordingProcessingModel::DeSerializePersistentData(std::istream& stream)
{
    Record("DeSerializePersistentData", {ObjectArg(&stream)}, {&stream});
}

void CRecordingProcessingModel::StopUserEdit()
{
    Record("StopUserEdit", {});
}

std::unique_ptr<CDDArray> CRecordingProcessingModel::ReadArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("ReadArray", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

std::int32_t CRecordingProcessingModel::WriteArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("WriteArray", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextInt("WriteArray", 0);
}

std::unique_ptr<CDDVariable> CRecordingProcessingModel::ReadVariable(i_enumDDAccessType access,
                                                                     const CDDDefinition& definition)
{
    Record("ReadVariable", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

bool CRecordingProcessingModel::ExecuteAttributeDependecies(i_enumDDAccessType access, const CDDDefinition& definition)
{
    Record("ExecuteAttributeDependecies", {NumberArg(access), ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("ExecuteAttributeDependecies", true);
}

bool CRecordingProcessingModel::CheckDataCategory(const CDDDefinition& definition, std::int16_t category)
{
    Record("CheckDataCategory", {ObjectArg(&definition), NumberArg(category)}, {Object(&definition)});
    return NextBool("CheckDataCategory", false);
}

std::int32_t CRecordingProcessingModel::PutVariableToStore(i_enumDDAccessType access, const CDDVariable& variable)
{
    Record("PutVariableToStore", {NumberArg(access), ObjectArg(&variable)}, {Object(&variable)});
    return NextInt("PutVariableToStore", 0);
}
