/*
 * Implements a test context whose status, processing model and communication faces are all this
 * one object. It stores variables and arrays by name: Add records id to name and name to object,
 * and moves m_nextId past every id it sees. Calls that carry a COM definition go from id to name
 * to stored object through Stored. ReadObject returns wrapped copies, so callers never touch the
 * stored objects. Async reads are logged in m_reads and answered from m_answers.
 * IDDStatusReadStates is offered only while m_readStatesInPlace is set.
 */
#include "panels/host/tests/RefreshTestContext.h"

#include "core/automation/TypesFactory.h"
#include "core/automation/Wrappers.h"
#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"

#include <stdexcept>

namespace {

// AddRef comes before the pointer is handed out, so the caller owns one reference; a null
// out-pointer returns E_POINTER without touching the count.
template <typename I>
HRESULT Hand(I* face, I** result)
{
    if (!result)
        return E_POINTER;
    face->AddRef();
    *result = face;
    return S_OK;
}

} // namespace

CRefreshTestContext::CRefreshTestContext()
    : m_factory(plat::CComPtr<IKVXPBTypesFactory>::Adopt(NewTypesFactory(m_registry, nullptr)))
{
}

CRefreshTestContext::~CRefreshTestContext() = default;

void CRefreshTestContext::AddVariable(const std::string& name, std::uint32_t lastSetTime, bool available,
                                      std::int32_t id)
{
    // An id of 0 means the next free id. Example: after an object with id 5 is added, m_nextId is
    // at least 6, so the next AddVariable with id 0 uses 6.
    const std::int32_t key = id ? id : m_nextId;
    auto variable = std::make_unique<CDDVariable>(CDDDefinition(key, name.c_str(), ddoKVariableDef));
    // Only variables get ddvhTRead handling; arrays are added without it.
    variable->putHandling(ddvhTRead, true);
    Add(std::move(variable), name, lastSetTime, available);
}

void CRefreshTestContext::AddArray(const std::string& name, std::uint32_t lastSetTime, bool available, std::int32_t id)
{
    const std::int32_t key = id ? id : m_nextId;
    Add(std::make_unique<CDDArray>(CDDDefinition(key, name.c_str(), ddoKArrayDef)), name, lastSetTime, available);
}

void CRefreshTestContext::Add(std::unique_ptr<CDDObjectVariable> object, const std::string& name,
                              std::uint32_t lastSetTime, bool available)
{
    const std::int32_t id = object->getcDefinition()->getID();
    object->putAvailablePlain(available);
    object->putLastSetTime(lastSetTime);
    m_names[id] = name;
    // A name added again replaces the stored object under that name.
    m_objects[name] = std::move(object);
    // Keeps m_nextId above every id seen, explicit or automatic, so later automatic ids do not
    // reuse a taken id.
    m_nextId = std::max(m_nextId, id + 1);
}

void CRefreshTestContext::SetAvailable(const std::string& name, bool available, std::uint32_t lastSetTime)
{
    // at throws std::out_of_range for a name that was never added.
    CDDObjectVariable& object = *m_objects.at(name);
    object.putAvailablePlain(available);
    // The last-set time changes only when the object becomes available; turning it off keeps the
    // old time.
    if (available)
        object.putLastSetTime(lastSetTime);
}

bool CRefreshTestContext::IsAvailable(const std::string& name) const
{
    return m_objects.at(name)->getAvailable();
}

plat::CComPtr<ICDDDefinition> CRefreshTestContext::Definition(const std::string& name)
{
    // The wrapper is built on a copy of the stored definition, not on the stored one.
    auto* definition = new CDDDefinition(*m_objects.at(name)->getcDefinition());
    return plat::CComPtr<ICDDDefinition>::Adopt(WrapCDDDefinition(definition, &m_registry, definition));
}

plat::CComPtr<ICDDObject> CRefreshTestContext::Object(const std::string& name)
{
    // A copy of the stored object is wrapped by its kind, so the caller's changes do not reach the
    // store.
    std::unique_ptr<CDDObject> copy = m_objects.at(name)->GetObjectCopy();
    plat::CComPtr<ICDDObject> wrapped;
    if (CDDVariable* variable = copy->CastToVariable())
        wrapped = plat::CComPtr<ICDDObject>::Adopt(WrapCDDVariable(variable, &m_registry, variable));
    else if (CDDArray* array = copy->CastToArray())
        wrapped = plat::CComPtr<ICDDObject>::Adopt(WrapCDDArray(array, &m_registry, array));
    else
        throw std::logic_error("the store holds variables and arrays only");
    // Released only after a wrapper was made. On the throw path the unique_ptr still deletes the
    // copy; on success the copy has been passed to its wrapper.
    copy.release();
    return wrapped;
}

HRESULT CRefreshTestContext::ReadStatesOf(ICDDDefinitionSet* set, std::vector<SDefinitionReadState>* states)
{
    const CDDDefinitionSet* definitions = Unwrap(set);
    // A set that does not unwrap, or a null states vector, returns E_FAIL before states is
    // cleared.
    if (!definitions || !states)
        return E_FAIL;
    states->clear();
    for (auto entry = definitions->getcBegin(); entry != definitions->getcEnd(); ++entry) {
        const auto name = m_names.find(entry->second.getID());
        // Ids the store does not know are skipped, so states can have fewer entries than the set.
        if (name == m_names.end())
            continue;
        const CDDObjectVariable& stored = *m_objects.at(name->second);
        states->push_back({.id = name->first,
                           .available = stored.getAvailable(),
                           .lastSetTime = static_cast<std::int32_t>(stored.getLastSetTime())});
    }
    return S_OK;
}

void* CRefreshTestContext::FindInterface(REFIID iid)
{
    // While m_readStatesInPlace is false this interface is not found, so tests can run the caller
    // without the read-states face.
    if (iid == IDDStatusReadStates::kIid && !m_readStatesInPlace)
        return nullptr;
    return CComObject::FindInterface(iid);
}

CDDObjectVariable* CRefreshTestContext::Stored(ICDDDefinition* definition) const
{
    LONG id = 0;
    // A null definition, a failed get_ID or an unknown id all give nullptr.
    if (!definition || FAILED(definition->get_ID(&id)))
        return nullptr;
    const auto name = m_names.find(id);
    return name == m_names.end() ? nullptr : m_objects.at(name->second).get();
}

HRESULT CRefreshTestContext::get_Status(i_enumDDAccessType, IDDStatus** result)
{
    // The access type is ignored; each of these getters hands out this same object under another
    // face.
    return Hand<IDDStatus>(this, result);
}

HRESULT CRefreshTestContext::get_ProcessingModel(IDDProcessingModel** result)
{
    return Hand<IDDProcessingModel>(this, result);
}

HRESULT CRefreshTestContext::get_Communication(IDDCommunication** result)
{
    return Hand<IDDCommunication>(this, result);
}

HRESULT CRefreshTestContext::get_TypesFactory(IKVXPBTypesFactory** result)
{
    return Hand(m_factory.Get(), result);
}

HRESULT CRefreshTestContext::ReadObject(ICDDDefinition* definition, ICDDObject** result)
{
    // A null out-pointer gets E_POINTER; otherwise the result is cleared first.
    if (!result)
        return E_POINTER;
    *result = nullptr;
    const CDDObjectVariable* stored = Stored(definition);
    // An unknown definition is not an error: S_OK with a null object.
    if (!stored)
        return S_OK;
    *result = Object(m_names.at(stored->getcDefinition()->getID())).Detach();
    return S_OK;
}

HRESULT CRefreshTestContext::SetVariableAvailable(ICDDDefinition* definition, VARIANT_BOOL value)
{
    CDDObjectVariable* stored = Stored(definition);
    // Unlike ReadObject, an unknown definition here returns E_INVALIDARG.
    if (!stored)
        return E_INVALIDARG;
    stored->putAvailablePlain(value != VARIANT_FALSE);
    return S_OK;
}

HRESULT CRefreshTestContext::AsyncReadVariable(i_enumDDAccessType access, ICDDDefinition* definition,
                                               i_enumDDBuiltinResponses* result)
{
    // Only online access reads; any other access type returns E_INVALIDARG without logging a read.
    return access == i_ddmaTOnline ? Read("", definition, result) : E_INVALIDARG;
}

HRESULT CRefreshTestContext::AsyncReadARRAY(i_enumDDAccessType access, ICDDDefinition* definition,
                                            i_enumDDBuiltinResponses* result)
{
    // Array reads are logged with an "ARRAY " prefix; for example, an array named Temps is
    // recorded as "ARRAY Temps".
    return access == i_ddmaTOnline ? Read("ARRAY ", definition, result) : E_INVALIDARG;
}

HRESULT CRefreshTestContext::Read(const char* prefix, ICDDDefinition* definition, i_enumDDBuiltinResponses* result)
{
    plat::CBstr name;
    // Any missing pointer, or a definition whose name cannot be read, returns E_POINTER.
    if (!result || !definition || FAILED(definition->get_Name(name.Out())))
        return E_POINTER;
    const std::string text = plat::Utf16ToUtf8(name.View());
    m_reads.push_back(prefix + text);
    // The answer is looked up by the bare name, without the prefix. A name with no scripted answer
    // succeeds, and the read is logged either way.
    const auto answer = m_answers.find(text);
    *result = answer == m_answers.end() ? i_BI_SUCCESS : answer->second;
    return S_OK;
}

HRESULT CRefreshTestContext::IsOnline(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = m_online ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
