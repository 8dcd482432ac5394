/*
 * Scripted COM doubles that stand in for a device context in the observer manager's batch tests.
 * CBatchContext creates one processing model, one GUI object and separate online and offline
 * stores along with itself, and hands out those same instances on every call. Tests set the public
 * fields (numbers, asyncAnswer, clock, available, names, objects) before the manager runs, and
 * afterwards read what happened from the CCallRecorder lists and from `marked`. Values and
 * variable classes are built fresh on every call, and ownership passes to the caller through
 * Detach or CopyTo.
 */
#pragma once
// The observer manager's context as scripted doubles: a GUI object that
// takes the direct sink (IDDGUIManage), two stores that know definitions by
// ID (below 100) and reserved variables by name, a processing model that
// records its calls and answers numbers for reserved variables, and the
// context that hands them out.
#include "core/com/ObjectShells.h"
#include "platform/base/Clock.h"
#include "sdk/tests/ObserverTestDoubles.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace sdktest {

// Answers get_Int with the number fixed at construction. CNumberVariable makes a new one on each
// get_Value.
class CNumberValue final
    : public plat::CDispatchObject<CNumberValue, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDCommonVariant>> {
public:
    explicit CNumberValue(LONG number) : m_number(number) {}

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CNumberValue, ICDDCommonVariant>();
    }

    HRESULT get_Int(LONG* result) override
    {
        *result = m_number;
        return S_OK;
    }

private:
    LONG m_number;
};

// An available variable that holds a number.
class CNumberVariable final
    : public plat::CDispatchObject<CNumberVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>> {
public:
    explicit CNumberVariable(LONG number) : m_number(number) {}

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CNumberVariable, ICDDVariable>();
    }

    HRESULT get_Available(VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT get_Value(ICDDCommonVariant** result) override
    {
        *result = plat::CreateComObject<CNumberValue>(m_number).Detach();
        return S_OK;
    }

private:
    LONG m_number;
};

// get_ClassInfo answers true only for i_ddvCLocal on an object built with local=true. For example,
// CVariableClass(true) asked for any other class type answers false.
class CVariableClass final
    : public plat::CDispatchObject<CVariableClass, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariableClass>> {
public:
    explicit CVariableClass(bool local) : m_local(local) {}

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CVariableClass, ICDDVariableClass>();
    }

    HRESULT get_ClassInfo(i_enumDDVariableClassType kind, VARIANT_BOOL* result) override
    {
        *result = kind == i_ddvCLocal && m_local ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

private:
    bool m_local;
};

// A stored variable that can be read or not, of the local class or not.
class CStoredVariable final
    : public plat::CDispatchObject<CStoredVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>> {
    using CObject = plat::CDispatchObject<CStoredVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>>;

public:
    CStoredVariable(bool readable, bool local) : m_readable(readable), m_local(local) {}

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CStoredVariable, ICDDVariable>();
    }

    // Hands out this same object as the variable, with an extra reference that the caller owns.
    HRESULT get_CastToVariable(ICDDVariable** result) override
    {
        AddRef();
        *result = static_cast<ICDDVariable*>(this);
        return S_OK;
    }
    // Only the read handling depends on m_readable. With readable=false, i_ddvhTRead answers false
    // and every other handling type answers true.
    HRESULT get_Handling(i_enumDDVariableHandlingType kind, VARIANT_BOOL* result) override
    {
        *result = kind != i_ddvhTRead || m_readable ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Class(ICDDVariableClass** result) override
    {
        *result = plat::CreateComObject<CVariableClass>(m_local).Detach();
        return S_OK;
    }

private:
    // Also exposes ICDDObject, so a stored variable can sit in CBatchStatus::objects and be cast
    // back to a variable.
    void* FindInterface(REFIID iid) override
    {
        if (iid == ICDDObject::kIid)
            return static_cast<ICDDObject*>(this);
        return CObject::FindInterface(iid);
    }

    bool m_readable;
    bool m_local;
};

// A GUI double that also implements IDDGUIManage. QueryInterface, AddRef and Release are forwarded
// to the dispatch base, so both interfaces share one reference count and one identity.
class CBatchGUI final : public plat::CDispatchObject<CBatchGUI, plat::CPlainRefCount, dtm::CInterfaceShell<IDDGUI>>,
                        public IDDGUIManage {
    using CObject = plat::CDispatchObject<CBatchGUI, plat::CPlainRefCount, dtm::CInterfaceShell<IDDGUI>>;

public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CBatchGUI, IDDGUI>(); }
    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    HRESULT AdviseMarshal(IDDGUIMarshal*, LONG*) override { return E_NOTIMPL; }
    // Records only whether a sink came, and always issues advise id 41. The batch test expects
    // UnAdviseDirect to receive that id. The marshalled and lock members answer E_NOTIMPL.
    HRESULT AdviseDirect(IDDGUI* sink, LONG* adviseId) override
    {
        calls.Record("AdviseDirect", {sink ? "sink" : "null"});
        *adviseId = 41;
        return S_OK;
    }
    HRESULT UnAdviseMarshal(LONG) override { return E_NOTIMPL; }
    HRESULT UnAdviseDirect(LONG adviseId) override
    {
        calls.Record("UnAdviseDirect", {std::to_string(adviseId)});
        return S_OK;
    }
    HRESULT put_MessageControl(IDDGUI*) override { return E_NOTIMPL; }
    HRESULT GetLockObject(IUnknown**) override { return E_NOTIMPL; }
    HRESULT IsLocked(VARIANT_BOOL*) override { return E_NOTIMPL; }

    CCallRecorder calls;

private:
    void* FindInterface(REFIID iid) override
    {
        // Lets a query made through IDDGUI reach IDDGUIManage on the same object.
        if (iid == IDDGUIManage::kIid)
            return static_cast<IDDGUIManage*>(this);
        return CObject::FindInterface(iid);
    }
};

// Variables whose IDs are in `available` count as available; the clock
// moves `msPerVariable` on every Variable call.
class CBatchStatus final
    : public plat::CDispatchObject<CBatchStatus, plat::CPlainRefCount, dtm::CInterfaceShell<IDDStatus>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CBatchStatus, IDDStatus>(); }

    // Only the names in `names` are known.
    HRESULT get_Definition(BSTR name, ICDDDefinition** result) override
    {
        // The BSTR is copied into a u16string key. An unknown name gives a null definition and
        // still S_OK.
        const auto found = names.find(std::u16string(plat::BstrView(name)));
        *result = found == names.end() ? nullptr : sdktest::MakeDefinition(found->second).Detach();
        return S_OK;
    }
    // IDs below 100 are known.
    HRESULT get_DefinitionById(LONG ident, ICDDDefinition** result) override
    {
        *result = ident < 100 ? sdktest::MakeDefinition(ident).Detach() : nullptr;
        return S_OK;
    }
    HRESULT GetVariableAvailable(ICDDDefinition* definition, VARIANT_BOOL* result) override
    {
        LONG id = 0;
        // Availability is decided only by the definition's ID being in `available`.
        definition->get_ID(&id);
        *result = available.count(id) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    // The stored objects by ID (none: null).
    HRESULT ReadObject(ICDDDefinition* definition, ICDDObject** result) override
    {
        LONG id = 0;
        definition->get_ID(&id);
        *result = nullptr;
        const auto found = objects.find(id);
        // An ID with no stored object gives null and S_OK. A stored one is copied out with a
        // reference for the caller.
        return found == objects.end() ? S_OK : found->second.CopyTo(result);
    }
    // Recorded as the ID, with "-" when marked unavailable.
    HRESULT SetVariableAvailable(ICDDDefinition* definition, VARIANT_BOOL value) override
    {
        LONG id = 0;
        definition->get_ID(&id);
        // For example, marking 1 unavailable records "-1" and marking it available records "+1".
        marked.push_back((value ? "+" : "-") + std::to_string(id));
        return S_OK;
    }

    std::set<LONG> available;
    // Maps a reserved variable's name to the ID used to build its definition.
    std::map<std::u16string, LONG> names;
    // Stored objects by definition ID, answered by ReadObject.
    std::map<LONG, plat::CComPtr<ICDDObject>> objects;
    std::vector<std::string> marked;
};

class CBatchModel final
    : public plat::CDispatchObject<CBatchModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CBatchModel, IDDProcessingModel>();
    }

    // Validity is always true, whatever the access type or definition.
    HRESULT get_VariableValidity(i_enumDDAccessType, ICDDDefinition*, VARIANT_BOOL* result) override
    {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    // The variables of IDs in `numbers` are available and hold that number;
    // their reads are not recorded.
    HRESULT get_Variable(i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariable** result) override
    {
        *result = nullptr;
        LONG id = 0;
        definition->get_ID(&id);
        // IDs listed in `numbers` return early with a new CNumberVariable and are not recorded.
        // Every other ID gets null and a recorded "Variable" call.
        if (const auto found = numbers.find(id); found != numbers.end()) {
            *result = plat::CreateComObject<CNumberVariable>(found->second).Detach();
            return S_OK;
        }
        return Record("Variable", access, definition);
    }
    HRESULT ReadVariable(i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariable** result) override
    {
        *result = nullptr;
        // The clock is optional. When set, each ReadVariable moves it by msPerRead, so a batch's
        // time budget is spent in fixed, known steps.
        if (clock)
            clock->Advance(msPerRead);
        return Record("ReadVariable", access, definition);
    }
    HRESULT AsyncReadVariable(i_enumDDAccessType access, ICDDDefinition* definition,
                              i_enumDDBuiltinResponses* result) override
    {
        *result = asyncAnswer;
        // Asynchronous reads answer whatever asyncAnswer holds; tests set it per case.
        return Record("AsyncReadVariable", access, definition);
    }
    // Arrays: the read answers `asyncAnswer`; the stored array is none.
    HRESULT AsyncReadARRAY(i_enumDDAccessType access, ICDDDefinition* definition,
                           i_enumDDBuiltinResponses* result) override
    {
        *result = asyncAnswer;
        return Record("AsyncReadARRAY", access, definition);
    }
    // The stored array is always null; only the call is recorded.
    HRESULT get_Array(i_enumDDAccessType access, ICDDDefinition* definition, ICDDArray** result) override
    {
        *result = nullptr;
        return Record("Array", access, definition);
    }

    CCallRecorder calls;
    std::map<LONG, LONG> numbers;
    i_enumDDBuiltinResponses asyncAnswer = i_BI_SUCCESS;
    // Not owned: the test keeps the clock alive for as long as the model can use it.
    plat::CVirtualClock* clock = nullptr;
    std::uint32_t msPerRead = 0;

private:
    // Records the access before the ID. An offline read of 3 therefore shows as "ReadVariable(1,
    // 3)" in CallTexts.
    HRESULT Record(std::string name, i_enumDDAccessType access, ICDDDefinition* definition)
    {
        LONG id = 0;
        definition->get_ID(&id);
        calls.Record(std::move(name), {std::to_string(access), std::to_string(id)});
        return S_OK;
    }
};

class CBatchContext final
    : public plat::CDispatchObject<CBatchContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CBatchContext, IDDContext>();
    }
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override { return model.CopyTo(result); }
    HRESULT get_DDDTMGUI(IDDGUI** result) override { return gui.CopyTo(result); }
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override
    {
        // Any mode other than i_ddmaTOnline gets the offline store.
        return (mode == i_ddmaTOnline ? online : offline).CopyTo(result);
    }

    // All four are made with the context, so each getter hands out the same instance on every
    // call.
    plat::CComPtr<CBatchModel> model = plat::CreateComObject<CBatchModel>();
    plat::CComPtr<CBatchGUI> gui = plat::CreateComObject<CBatchGUI>();
    plat::CComPtr<CBatchStatus> online = plat::CreateComObject<CBatchStatus>();
    plat::CComPtr<CBatchStatus> offline = plat::CreateComObject<CBatchStatus>();
};

} // namespace sdktest
