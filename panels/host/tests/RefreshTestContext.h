#pragma once
// CRefreshTestContext: the context as the cyclic refresh sees it, a test
// double over native objects. Its online store holds variables and arrays
// by name, each with its availability and last set time, and hands out
// wrapped copies; its processing model records the asynchronous reads it
// is asked for ("B" for a variable, "ARRAY X" for an array) and answers
// each from its script (i_BI_SUCCESS unless told); its communication
// answers the online flag (online at first); its types factory is the
// core's. Asked to, its store also answers the read states in place
// (IDDStatusReadStates), as the core's store of this process does.
#include "core/automation/ObjectRegistry.h"
#include "core/com/ObjectShells.h"
#include "core/com/StatusReadStates.h"
#include "core/model/DDObjectVariable.h"
#include "platform/com/ComObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

DTM_DECLARE_SHELL(IDDStatus, IDDStatus_MEMBERS)

class CRefreshTestContext final
    : public plat::CComObject<plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>, dtm::CInterfaceShell<IDDStatus>,
                              dtm::CInterfaceShell<IDDProcessingModel>, dtm::CInterfaceShell<IDDCommunication>,
                              IDDStatusReadStates> {
public:
    CRefreshTestContext();
    ~CRefreshTestContext() override;

    // An object of the online store; its ID is the next free one unless given.
    void AddVariable(const std::string& name, std::uint32_t lastSetTime, bool available = false, std::int32_t id = 0);
    void AddArray(const std::string& name, std::uint32_t lastSetTime, bool available = false, std::int32_t id = 0);
    // The value comes (available, stamped with `lastSetTime`) or goes.
    void SetAvailable(const std::string& name, bool available, std::uint32_t lastSetTime = 0);
    bool IsAvailable(const std::string& name) const;
    void SetOnline(bool online) { m_online = online; }
    void AnswerReadStatesInPlace(bool inPlace) { m_readStatesInPlace = inPlace; }
    // The answer to every later read of `name`.
    void AnswerRead(const std::string& name, i_enumDDBuiltinResponses answer) { m_answers[name] = answer; }
    const std::vector<std::string>& Reads() const { return m_reads; }

    plat::CComPtr<ICDDDefinition> Definition(const std::string& name);
    // A copy of the stored object, as the core hands one out.
    plat::CComPtr<ICDDObject> Object(const std::string& name);
    CObjectRegistry& Registry() { return m_registry; }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override;
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override;
    HRESULT get_Communication(IDDCommunication** result) override;
    HRESULT get_TypesFactory(IKVXPBTypesFactory** result) override;

    HRESULT ReadObject(ICDDDefinition* definition, ICDDObject** result) override;
    HRESULT SetVariableAvailable(ICDDDefinition* definition, VARIANT_BOOL value) override;

    HRESULT AsyncReadVariable(i_enumDDAccessType access, ICDDDefinition* definition,
                              i_enumDDBuiltinResponses* result) override;
    HRESULT AsyncReadARRAY(i_enumDDAccessType access, ICDDDefinition* definition,
                           i_enumDDBuiltinResponses* result) override;

    HRESULT IsOnline(VARIANT_BOOL* result) override;

    HRESULT ReadStatesOf(ICDDDefinitionSet* set, std::vector<SDefinitionReadState>* states) override;

protected:
    void* FindInterface(REFIID iid) override;

private:
    void Add(std::unique_ptr<CDDObjectVariable> object, const std::string& name, std::uint32_t lastSetTime,
             bool available);
    CDDObjectVariable* Stored(ICDDDefinition* definition) const;
    HRESULT Read(const char* prefix, ICDDDefinition* definition, i_enumDDBuiltinResponses* result);

    CObjectRegistry m_registry;
    plat::CComPtr<IKVXPBTypesFactory> m_factory;
    std::map<std::string, std::unique_ptr<CDDObjectVariable>> m_objects;
    std::map<std::int32_t, std::string> m_names;
    std::int32_t m_nextId = 1;
    std::map<std::string, i_enumDDBuiltinResponses> m_answers;
    std::vector<std::string> m_reads;
    bool m_online = true;
    bool m_readStatesInPlace = false;
};
