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

class CDDArray;
class CDDDefinition;
class CDDDefinitionSet;
class CDDObject;
class CDDTransactionRef;
class CDDVariable;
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

    // A current copy of the array, read from the device when the store's
    // value is missing, erroneous or expired.
    virtual std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    // 0, or -1 when the array cannot be locked or has no write command.
    virtual std::int32_t WriteArray(i_enumDDAccessType access, const CDDDefinition& definition) = 0;

    // A current copy of the variable, as ReadArray.
    virtual std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) = 0;

    // Re-applies the unit relations whose attributes depend on a variable or
    // array that has just been written. Always true.
    virtual bool ExecuteAttributeDependecies(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    // Whether every bit of the category mask (i_enumDataCategories) is set
    // for the variable.
    virtual bool CheckDataCategory(const CDDDefinition& definition, std::int16_t category) = 0;

    // Writes a variable that the caller has prepared into the store of the
    // access and re-applies what depends on it.
    virtual std::int32_t PutVariableToStore(i_enumDDAccessType access, const CDDVariable& variable) = 0;
};

std::unique_ptr<IProcessingModel> NewProcessingModel();
