#pragma once
// The object and attribute observers' neighbours as doubles: an observed
// object (a variable shell with its definition), a store and a context that
// know definitions by ID, a recording parent of an attribute observer, and
// a test kind of attribute observer whose payload the test sets.
#include "core/com/ObjectShells.h"
#include "sdk/SDKObjectObserver.h"
#include "sdk/SDKObserver.h"
#include "sdk/tests/ObserverTestDoubles.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sdktest {

// A value as the variable's Value hands it out: its VARIANT and its text.
class CScriptedValue final
    : public plat::CDispatchObject<CScriptedValue, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDCommonVariant>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CScriptedValue, ICDDCommonVariant>();
    }
    HRESULT get_ValueAsVariant(VARIANT* result) override { return VariantCopy(result, &value); }
    HRESULT get_String(BSTR* result) override
    {
        *result = SysAllocString(text.c_str());
        return S_OK;
    }

    plat::CVariant value;
    std::u16string text;
};

class CScriptedType final
    : public plat::CDispatchObject<CScriptedType, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDType>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CScriptedType, ICDDType>(); }
    HRESULT get_Kind(i_enumDDVariableType* result) override
    {
        *result = kind;
        return S_OK;
    }
    HRESULT get_ScalingFactor(DOUBLE* result) override
    {
        *result = scalingFactor;
        return S_OK;
    }

    HRESULT get_DisplayFormat(BSTR* result) override
    {
        *result = displayFormat ? SysAllocString(displayFormat->c_str()) : nullptr;
        return S_OK;
    }

    i_enumDDVariableType kind = i_ddvTDouble;
    double scalingFactor = 1.0;
    // Null when not set.
    std::optional<std::u16string> displayFormat;
};

// An object of the store: GetCopy answers the object itself, so a test
// sees the copy an observer caches. As a variable it answers its value and
// type when they are set.
class CObservedVariable final
    : public plat::CDispatchObject<CObservedVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>>,
      public CLiveCounted<CObservedVariable> {
    using CObject = plat::CDispatchObject<CObservedVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>>;

public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CObservedVariable, ICDDVariable>();
    }

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        if (definitionFails)
            return E_FAIL;
        return definition.CopyTo(result);
    }
    HRESULT GetCopy(ICDDObject** result) override
    {
        *result = static_cast<ICDDObject*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT get_AttributesAvailable(VARIANT_BOOL* result) override
    {
        *result = attributesAvailable ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_CastToVariable(ICDDVariable** result) override
    {
        *result = static_cast<ICDDVariable*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT get_Value(ICDDCommonVariant** result) override { return value.CopyTo(result); }
    HRESULT get_TypeInfo(ICDDType** result) override { return type.CopyTo(result); }

    plat::CComPtr<CCountedDefinition> definition;
    plat::CComPtr<CScriptedValue> value;
    plat::CComPtr<CScriptedType> type;
    bool attributesAvailable = true;
    // The probe of a cached copy fails, as for a copy whose object went.
    bool definitionFails = false;

private:
    void* FindInterface(REFIID iid) override
    {
        if (iid == ICDDObject::kIid)
            return static_cast<ICDDObject*>(this);
        return CObject::FindInterface(iid);
    }
};

inline plat::CComPtr<CObservedVariable> MakeObservedObject(LONG id, i_enumDDObjectKind kind = i_ddoKVariableDef)
{
    plat::CComPtr<CObservedVariable> object = plat::CreateComObject<CObservedVariable>();
    object->definition = MakeDefinition(id);
    object->definition->kind = kind;
    return object;
}

// A store that knows the definitions added to it.
class CObserverStore final
    : public plat::CDispatchObject<CObserverStore, plat::CPlainRefCount, dtm::CInterfaceShell<IDDStatus>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CObserverStore, IDDStatus>();
    }
    HRESULT get_DefinitionById(LONG ident, ICDDDefinition** result) override
    {
        const auto found = definitions.find(ident);
        *result = nullptr;
        return found == definitions.end() ? S_OK : found->second.CopyTo(result);
    }

    std::map<LONG, plat::CComPtr<CCountedDefinition>> definitions;
};

// The processing model's variable getter answers `variable`.
class CObserverModel final
    : public plat::CDispatchObject<CObserverModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CObserverModel, IDDProcessingModel>();
    }
    HRESULT get_Variable(i_enumDDAccessType, ICDDDefinition*, ICDDVariable** result) override
    {
        ++variableReads;
        return variable.CopyTo(result);
    }

    plat::CComPtr<CObservedVariable> variable;
    int variableReads = 0;
};

class CObserverContext final
    : public plat::CDispatchObject<CObserverContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CObserverContext, IDDContext>();
    }
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override { return model.CopyTo(result); }
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override
    {
        return (mode == i_ddmaTOnline ? online : offline).CopyTo(result);
    }

    plat::CComPtr<CObserverStore> online = plat::CreateComObject<CObserverStore>();
    plat::CComPtr<CObserverStore> offline = plat::CreateComObject<CObserverStore>();
    plat::CComPtr<CObserverModel> model = plat::CreateComObject<CObserverModel>();
};

// An attribute observer's parent: Attach answers handle 41 and holds the
// sink until Detach; the calls are recorded as "Attach(kind)",
// "Enable(handle)" and so on.
class CRecordingParent final
    : public plat::CDispatchObject<CRecordingParent, plat::CPlainRefCount, ISDKObserver> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordingParent, ISDKObserver>();
    }

    static constexpr LONG kHandle = 41;

    HRESULT Attach(LONG callbackId, ISDKObserverCallback* sink, LONG* handle) override
    {
        calls.Record("Attach", {std::to_string(callbackId)});
        held = sink;
        *handle = kHandle;
        return S_OK;
    }
    HRESULT Enable(LONG handle) override { return Record("Enable", handle); }
    HRESULT Disable(LONG handle) override { return Record("Disable", handle); }
    HRESULT Detach(LONG handle) override
    {
        Record("Detach", handle);
        held.Reset();
        return S_OK;
    }

    CCallRecorder calls;
    plat::CComPtr<ISDKObserverCallback> held;

private:
    HRESULT Record(std::string name, LONG handle)
    {
        calls.Record(std::move(name), {std::to_string(handle)});
        return S_OK;
    }
};

// An attribute observer of a kind made up for the tests: it serves one
// object kind, builds `payload` (noting its kind in `log` when given) and
// throws from the building when told to.
class CTestKindObserver final : public CSDKObserver, public CLiveCounted<CTestKindObserver> {
public:
    explicit CTestKindObserver(LONG kind, std::vector<LONG>* log = nullptr) : m_kind(kind), m_log(log) {}

    plat::CVariant payload = plat::CVariant(static_cast<LONG>(1));
    i_enumDDObjectKind served = i_ddoKVariableDef;
    bool throwOnBuild = false;

protected:
    bool Serves(i_enumDDObjectKind kind) const override { return kind == served; }
    bool BuildPayload(ICDDObject&, plat::CVariant& built) override
    {
        if (m_log)
            m_log->push_back(m_kind);
        if (throwOnBuild)
            throw std::runtime_error("payload");
        built = payload;
        return true;
    }

private:
    LONG m_kind;
    std::vector<LONG>* m_log;
};

} // namespace sdktest
