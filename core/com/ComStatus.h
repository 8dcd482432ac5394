#pragma once
// ComStatus: IDDStatus, the data store of one access mode (0 the online
// store, any other value the offline one): definitions by name, identifier
// or kind, copies of stored objects, writing an object back, and the
// run-time flags of variables. Objects handed out are new copies, each its
// own owner in the Context's object registry.
//
// WriteObject writes only under the store's lock of the object: an object
// locked already (an edit holds it) is left alone and answers false.
//
// In this process the status also answers IDDStatusReadStates, from the
// store in place.
#include "core/com/ContextServiceObject.h"
#include "core/com/StatusReadStates.h"

class CObjectRegistry;
class IDataStore;
class ILibraryContext;

class ComStatus final : public CContextServiceObject<ComStatus, IDDStatus, IDDStatusReadStates> {
public:
    // Out of line, so that the module lock counted is always the core's.
    ComStatus();
    ~ComStatus() override;

    // Binds once to the store of `mode`; the registry counts the copies'
    // wrappers. E_FAIL for a second binding, a missing store or registry.
    HRESULT Bind(ILibraryContext* core, i_enumDDAccessType mode, CObjectRegistry* registry, IDDContext* context);

    // An unknown name or identifier gives null with S_OK.
    HRESULT get_Definition(BSTR ident, ICDDDefinition** result) override;
    HRESULT get_DefinitionById(LONG ident, ICDDDefinition** result) override;
    // Kind -1: the definitions of every kind.
    HRESULT get_DefinitionSet(i_enumDDObjectKind kind, ICDDDefinitionSet** result) override;
    HRESULT ReadObject(ICDDDefinition* definition, ICDDObject** result) override;
    HRESULT WriteObject(ICDDObject* object, VARIANT_BOOL* done) override;
    // The setters take a null definition for every variable and array of
    // the store; the getters need one.
    HRESULT SetVariableAvailable(ICDDDefinition* definition, VARIANT_BOOL value) override;
    HRESULT GetVariableAvailable(ICDDDefinition* definition, VARIANT_BOOL* result) override;
    HRESULT SetAttributesAvailable(ICDDDefinition* definition, VARIANT_BOOL value) override;
    HRESULT GetAttributesAvailable(ICDDDefinition* definition, VARIANT_BOOL* result) override;
    HRESULT SetVariableIsChecked(ICDDDefinition* definition, VARIANT_BOOL value) override;
    HRESULT GetVariableIsChecked(ICDDDefinition* definition, VARIANT_BOOL* result) override;
    HRESULT SetVariableToBeWritten(ICDDDefinition* definition, VARIANT_BOOL value) override;
    HRESULT GetVariableToBeWritten(ICDDDefinition* definition, VARIANT_BOOL* result) override;
    // Always false; a value put is forgotten.
    HRESULT get_IsDirty(VARIANT_BOOL* result) override;
    HRESULT put_IsDirty(VARIANT_BOOL value) override;

    // IDDStatusReadStates
    HRESULT ReadStatesOf(ICDDDefinitionSet* set, std::vector<SDefinitionReadState>* states) override;

private:
    template <typename Read>
    HRESULT AnswerStoreCopy(ICDDDefinition** result, Read&& read);
    template <typename Set>
    HRESULT SetFlag(ICDDDefinition* definition, Set&& set);
    template <typename Get>
    HRESULT GetFlag(ICDDDefinition* definition, VARIANT_BOOL* result, Get&& get);

    IDataStore* m_store = nullptr;
    CObjectRegistry* m_registry = nullptr;
};
