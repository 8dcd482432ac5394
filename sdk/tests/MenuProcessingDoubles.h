/*
 * Scripted COM objects that stand in for a menu's definitions, values, model, stores, context and
 * DTM. Tests fill their public fields before running the code under test and afterwards read one
 * shared CCallRecorder. CMenuContext builds one CMenuModel and an online and an offline CMenuStore
 * over that recorder. Those objects, together with variables and the host, keep the recorder by
 * reference, so it must outlive them. The model's StartMenu turns the scripted menuItems into a
 * CScriptedMenu of CMenuItems, each pairing a definition with an object such as a CMenuVariable.
 * Refusals are scripted through answer fields returned in out-parameters.
 */
#pragma once
// The menu requests' neighbours as doubles, all writing into one journal
// (a CCallRecorder) so that a test sees the order of model calls, store
// marks, value puts and the DTM's audit events:
// - definitions with an ID, a kind and a name; variables with a type
//   (kind, scaling factor, size) whose puts are journalled as
//   "put(<name>, <value>)"; methods with a label;
// - a processing model whose StartMenu makes a menu labelled `menuLabel`
//   of the items in `menuItems` (a fresh menu object each time), and which
//   journals its menu, write and method calls with access type and index
//   or definition ID;
// - stores knowing definitions and objects by ID ("ToBeWritten(<store>,
//   <id>)");
// - the DTM's SDK face, which counts the interfaces asked of it and
//   offers IDtmSDK2 and the audit-trail events unless told not to.
// Values appear in the journal as "<type> <value>" ("R4 2.5", "I2 7",
// "UI8 0x00ea601e0c2f0667").
#include "core/com/HostInterfaces.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/joinery/SecondDispatch.h"
#include "sdk/tests/ObserverTestDoubles.h"
#include "sdk/tests/ScriptedList.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace sdktest {

// Writes a variant for the journal. %g gives the shortest form, so 3.5F becomes "R4 3.5". UI8 is
// padded to 16 hex digits. A type not listed becomes "vt <number>". The 64-byte buffer holds every
// formatted case shown.
inline std::string VariantText(const VARIANT& value)
{
    char text[64];
    switch (value.vt) {
    case VT_EMPTY: return "empty";
    case VT_I2: return "I2 " + std::to_string(value.iVal);
    case VT_I4: return "I4 " + std::to_string(value.lVal);
    case VT_UI2: return "UI2 " + std::to_string(value.uiVal);
    case VT_UI4: return "UI4 " + std::to_string(value.ulVal);
    case VT_R4: std::snprintf(text, sizeof text, "R4 %g", value.fltVal); return text;
    case VT_R8: std::snprintf(text, sizeof text, "R8 %g", value.dblVal); return text;
    case VT_UI8:
        std::snprintf(text, sizeof text, "UI8 0x%016llx", static_cast<unsigned long long>(value.ullVal));
        return text;
    case VT_BSTR: return "BSTR " + plat::Utf16ToUtf8(plat::BstrView(value.bstrVal));
    default: return "vt " + std::to_string(value.vt);
    }
}

// A definition with a fixed ID, kind and name. get_Name returns a newly allocated BSTR on each
// call.
class CMenuDefinition final
    : public plat::CDispatchObject<CMenuDefinition, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDDefinition>> {
public:
    CMenuDefinition(LONG id, i_enumDDObjectKind kind, std::u16string name)
        : m_id(id), m_kind(kind), m_name(std::move(name))
    {
    }
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CMenuDefinition, ICDDDefinition>();
    }
    HRESULT get_ID(LONG* result) override
    {
        *result = m_id;
        return S_OK;
    }
    HRESULT get_Kind(i_enumDDObjectKind* result) override
    {
        *result = m_kind;
        return S_OK;
    }
    HRESULT get_Name(BSTR* result) override
    {
        *result = plat::AllocBstr(m_name);
        return S_OK;
    }

private:
    LONG m_id;
    i_enumDDObjectKind m_kind;
    std::u16string m_name;
};

// Holds its own copy of a variant. get_ValueAsVariant copies it out with VariantCopy, so the
// caller owns that copy.
class CMenuValue final
    : public plat::CDispatchObject<CMenuValue, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDCommonVariant>> {
public:
    explicit CMenuValue(const VARIANT& value) : m_value(value) {}
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CMenuValue, ICDDCommonVariant>();
    }
    HRESULT get_ValueAsVariant(VARIANT* result) override { return VariantCopy(result, &m_value); }

private:
    plat::CVariant m_value;
};

// Public fields, a 32-bit float with factor 1.0 unless a test changes them.
class CMenuType final
    : public plat::CDispatchObject<CMenuType, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDType>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CMenuType, ICDDType>(); }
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
    HRESULT get_Size(LONG* result) override
    {
        *result = size;
        return S_OK;
    }

    i_enumDDVariableType kind = i_ddvTFloat;
    double scalingFactor = 1.0;
    LONG size = 32;
};

// A variable that journals each put under its name before storing the value. It also answers for
// ICDDObject, so it can be placed where menu entries and stores expect ICDDObject.
class CMenuVariable final
    : public plat::CDispatchObject<CMenuVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>> {
    using CObject = plat::CDispatchObject<CMenuVariable, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDVariable>>;

public:
    CMenuVariable(CCallRecorder& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CMenuVariable, ICDDVariable>();
    }
    HRESULT get_CastToVariable(ICDDVariable** result) override
    {
        AddRef();
        *result = this;
        return S_OK;
    }
    HRESULT get_TypeInfo(ICDDType** result) override { return type.CopyTo(result); }
    // The put goes into the journal before the stored value changes, so the journal shows every
    // put, including repeated ones.
    HRESULT put_ValueAsVariant(VARIANT value) override
    {
        m_journal.Record("put", {m_name, VariantText(value)});
        // this-> is required because the parameter named value hides the member.
        VariantCopy(&this->value, &value);
        return S_OK;
    }
    // Each call wraps a new CMenuValue around a copy of the current value. A value already handed
    // out therefore does not change on a later put. get_ValuePlain gives the same result.
    HRESULT get_Value(ICDDCommonVariant** result) override
    {
        *result = plat::CreateComObject<CMenuValue>(value).Detach();
        return S_OK;
    }
    HRESULT get_ValuePlain(ICDDCommonVariant** result) override { return get_Value(result); }

    plat::CComPtr<CMenuType> type = plat::CreateComObject<CMenuType>();
    plat::CVariant value;

private:
    // Adds ICDDObject to the interfaces answered; all other IIDs go to the base lookup.
    void* FindInterface(REFIID iid) override
    {
        if (iid == ICDDObject::kIid)
            return static_cast<ICDDObject*>(this);
        return CObject::FindInterface(iid);
    }

    CCallRecorder& m_journal;
    std::string m_name;
};

// A method that has only a label and a cast to itself.
class CMenuMethod final
    : public plat::CDispatchObject<CMenuMethod, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDMethod>> {
public:
    explicit CMenuMethod(std::u16string label) : m_label(std::move(label)) {}
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CMenuMethod, ICDDMethod>();
    }
    HRESULT get_CastToMethod(ICDDMethod** result) override
    {
        AddRef();
        *result = this;
        return S_OK;
    }
    HRESULT get_Label(BSTR* result) override
    {
        *result = plat::AllocBstr(m_label);
        return S_OK;
    }

private:
    std::u16string m_label;
};

// One item of a scripted menu: its definition and object.
struct SMenuEntry {
    plat::CComPtr<CMenuDefinition> definition;
    plat::CComPtr<ICDDObject> object;
};

// Hands out the entry's definition and object.
class CMenuItem final
    : public plat::CDispatchObject<CMenuItem, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDMenuItem>> {
public:
    explicit CMenuItem(SMenuEntry entry) : m_entry(std::move(entry)) {}
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CMenuItem, ICDDMenuItem>();
    }
    HRESULT get_Definition(ICDDDefinition** result) override { return m_entry.definition.CopyTo(result); }
    HRESULT get_Object(ICDDObject** result) override { return m_entry.object.CopyTo(result); }

private:
    SMenuEntry m_entry;
};

using CMenuItems = CScriptedList<ICDDMenuItemList, ICDDMenuItem, CMenuItem>;

// Builds its items once, at construction, from a copy of each entry. Later changes to the model's
// menuItems reach only menus started afterwards.
class CScriptedMenu final
    : public plat::CDispatchObject<CScriptedMenu, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDMenu>> {
public:
    CScriptedMenu(std::u16string label, const std::vector<SMenuEntry>& entries) : m_label(std::move(label))
    {
        for (const SMenuEntry& entry : entries)
            m_items->items.push_back(plat::CreateComObject<CMenuItem>(entry));
    }
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CScriptedMenu, ICDDMenu>();
    }
    HRESULT get_CastToMenu(ICDDMenu** result) override
    {
        AddRef();
        *result = this;
        return S_OK;
    }
    HRESULT get_Label(BSTR* result) override
    {
        *result = plat::AllocBstr(m_label);
        return S_OK;
    }
    HRESULT get_MenuItems(ICDDMenuItemList** result) override { return m_items.CopyTo(result); }

private:
    std::u16string m_label;
    plat::CComPtr<CMenuItems> m_items = plat::CreateComObject<CMenuItems>();
};

// The answers come from public fields set by the test. Menu-object calls journal the item index,
// while menu, write and method calls journal the definition ID, or -1 for a null definition.
class CMenuModel final
    : public plat::CDispatchObject<CMenuModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    explicit CMenuModel(CCallRecorder& journal) : m_journal(journal) {}
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CMenuModel, IDDProcessingModel>();
    }

    HRESULT get_MenuValidity(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override
    {
        m_journal.Record("MenuValidity", {std::to_string(access), std::to_string(IdOf(definition))});
        *result = valid ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // The result is cleared first. With startsMenu false the call still succeeds but returns no
    // menu, and lastMenu keeps the menu from before. Otherwise a new menu replaces lastMenu on
    // each call.
    HRESULT StartMenu(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result) override
    {
        m_journal.Record("StartMenu", {std::to_string(access), std::to_string(IdOf(definition))});
        *result = nullptr;
        if (!startsMenu)
            return S_OK;
        lastMenu = plat::CreateComObject<CScriptedMenu>(menuLabel, menuItems);
        return lastMenu.CopyTo(result);
    }
    HRESULT EnterMenuObject(i_enumDDAccessType access, ICDDMenu*, LONG index, VARIANT_BOOL* result) override
    {
        return Answer("EnterMenuObject", access, index, enterAnswer, result);
    }
    // The variable object passed in is ignored: only the access type and index are journalled, and
    // the result is taken from executeAnswer.
    HRESULT ExecuteMenuObject(i_enumDDAccessType access, ICDDMenu*, ICDDObject*, LONG index,
                              VARIANT_BOOL* result) override
    {
        return Answer("ExecuteMenuObject", access, index, executeAnswer, result);
    }
    // ExitMenuObject and ExitMenu always answer true; no field scripts them.
    HRESULT ExitMenuObject(i_enumDDAccessType access, ICDDMenu*, LONG index, VARIANT_BOOL* result) override
    {
        return Answer("ExitMenuObject", access, index, true, result);
    }
    HRESULT ExitMenu(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override
    {
        return Answer("ExitMenu", access, IdOf(definition), true, result);
    }
    // A null value is journalled as "empty". The response is taken from writeResponse whatever was
    // written.
    HRESULT WriteVariableValue(i_enumDDAccessType access, ICDDDefinition* definition, ICDDCommonVariant* value,
                               i_enumDDBuiltinResponses* result) override
    {
        plat::CVariant written;
        if (value)
            value->get_ValueAsVariant(&written);
        m_journal.Record("WriteVariableValue",
                         {std::to_string(access), std::to_string(IdOf(definition)), VariantText(written)});
        *result = writeResponse;
        return S_OK;
    }
    HRESULT ExecuteMethod(i_enumDDAccessType access, ICDDDefinition* definition, ICDDObject* object,
                          VARIANT_BOOL isAbort, i_enumDDBuiltinResponses* result) override
    {
        m_journal.Record("ExecuteMethod", {std::to_string(access), std::to_string(IdOf(definition)),
                                           object ? "object" : "null", isAbort ? "abort" : "run"});
        *result = methodResponse;
        return S_OK;
    }

    bool valid = true;
    bool startsMenu = true;
    bool enterAnswer = true;
    bool executeAnswer = true;
    std::u16string menuLabel = u"Setup";
    std::vector<SMenuEntry> menuItems;
    // A reference to the last menu StartMenu made, which lets a test reach its items.
    plat::CComPtr<CScriptedMenu> lastMenu;
    i_enumDDBuiltinResponses writeResponse = i_BI_SUCCESS;
    i_enumDDBuiltinResponses methodResponse = i_BI_SUCCESS;

private:
    static LONG IdOf(ICDDDefinition* definition)
    {
        LONG id = -1;
        if (definition)
            definition->get_ID(&id);
        return id;
    }
    // Journals the call by name with the access type and number, then returns the scripted answer
    // as a VARIANT_BOOL.
    HRESULT Answer(const char* name, i_enumDDAccessType access, LONG number, bool answer, VARIANT_BOOL* result)
    {
        m_journal.Record(name, {std::to_string(access), std::to_string(number)});
        *result = answer ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    CCallRecorder& m_journal;
};

// A store that looks up definitions and objects by ID. An ID it does not hold yields S_OK with a
// null result, not an error. ReadObject and SetVariableToBeWritten read the definition's ID, so
// they expect a non-null definition.
class CMenuStore final
    : public plat::CDispatchObject<CMenuStore, plat::CPlainRefCount, dtm::CInterfaceShell<IDDStatus>> {
public:
    CMenuStore(CCallRecorder& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CMenuStore, IDDStatus>(); }

    HRESULT get_DefinitionById(LONG id, ICDDDefinition** result) override
    {
        const auto found = definitions.find(id);
        *result = nullptr;
        return found == definitions.end() ? S_OK : found->second.CopyTo(result);
    }
    HRESULT ReadObject(ICDDDefinition* definition, ICDDObject** result) override
    {
        LONG id = 0;
        definition->get_ID(&id);
        const auto found = objects.find(id);
        *result = nullptr;
        return found == objects.end() ? S_OK : found->second.CopyTo(result);
    }
    // Only the store name, ID and flag are journalled; nothing is kept.
    HRESULT SetVariableToBeWritten(ICDDDefinition* definition, VARIANT_BOOL value) override
    {
        LONG id = 0;
        definition->get_ID(&id);
        m_journal.Record("ToBeWritten", {m_name, std::to_string(id), value ? "true" : "false"});
        return S_OK;
    }

    std::map<LONG, plat::CComPtr<CMenuDefinition>> definitions;
    std::map<LONG, plat::CComPtr<ICDDObject>> objects;

private:
    CCallRecorder& m_journal;
    std::string m_name;
};

// Any access type other than online gets the offline store.
class CMenuContext final
    : public plat::CDispatchObject<CMenuContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    // The model, the online store and the offline store all write to the journal passed in.
    explicit CMenuContext(CCallRecorder& journal) : model(plat::CreateComObject<CMenuModel>(journal))
    {
        online = plat::CreateComObject<CMenuStore>(journal, "online");
        offline = plat::CreateComObject<CMenuStore>(journal, "offline");
    }
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CMenuContext, IDDContext>();
    }
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override { return model.CopyTo(result); }
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override
    {
        return (mode == i_ddmaTOnline ? online : offline).CopyTo(result);
    }

    plat::CComPtr<CMenuModel> model;
    plat::CComPtr<CMenuStore> online;
    plat::CComPtr<CMenuStore> offline;
};

// The DTM double offering IDtmSDK plus two further interfaces. It journals invocations and audit
// events, and its fields can withhold either further interface.
class CMenuHost final : public plat::CDispatchObject<CMenuHost, plat::CPlainRefCount, dtm::CInterfaceShell<IDtmSDK>>,
                        public joinery::CSecondDispatch<CMenuHost, IDtmSDK2>,
                        public joinery::CSecondDispatch<CMenuHost, IDtmSDKAuditTrailEvents> {
    using CObject = plat::CDispatchObject<CMenuHost, plat::CPlainRefCount, dtm::CInterfaceShell<IDtmSDK>>;

public:
    explicit CMenuHost(CCallRecorder& journal) : m_journal(journal) {}
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CMenuHost, IDtmSDK>(); }

    // Audit-trail queries are counted before the lookup, so auditQueries also rises when
    // offersAudit refuses the interface.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IDtmSDKAuditTrailEvents::kIid)
            ++auditQueries;
        return CObject::QueryInterface(iid, object);
    }
    // Forwarded so the class has one AddRef and one Release across its several bases.
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // The status argument is journalled as "dispatch" when it is an IDispatch. invokedStatus keeps
    // that pointer without a reference of its own, so it stays usable only while the caller keeps
    // the status alive.
    HRESULT InvokeAsyncFunction(LONG functionId, BSTR invokeId, VARIANT asyncStatus, VARIANT_BOOL* result) override
    {
        m_journal.Record("InvokeAsyncFunction",
                         {std::to_string(functionId), "\"" + plat::Utf16ToUtf8(plat::BstrView(invokeId)) + "\"",
                          asyncStatus.vt == VT_DISPATCH ? "dispatch" : VariantText(asyncStatus)});
        invokedStatus = asyncStatus.vt == VT_DISPATCH ? asyncStatus.pdispVal : nullptr;
        *result = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT OnAuditTrailVarEvent(BSTR name, VARIANT oldValue, VARIANT newValue) override
    {
        m_journal.Record("VarEvent",
                         {plat::Utf16ToUtf8(plat::BstrView(name)), VariantText(oldValue), VariantText(newValue)});
        return S_OK;
    }
    HRESULT OnAuditTrailMthEvent(BSTR name, BSTR message) override
    {
        m_journal.Record("MthEvent",
                         {plat::Utf16ToUtf8(plat::BstrView(name)), plat::Utf16ToUtf8(plat::BstrView(message))});
        return S_OK;
    }
    HRESULT OnEndTransaction(VARIANT_BOOL* result) override
    {
        m_journal.Record("OnEndTransaction", {});
        *result = VARIANT_TRUE;
        return S_OK;
    }
    // The call is journalled even when opensTransaction makes it refuse the transaction.
    HRESULT OnStartTransaction(VARIANT_BOOL* result) override
    {
        m_journal.Record("OnStartTransaction", {});
        *result = opensTransaction ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    bool offersInvoke = true;
    bool offersAudit = true;
    bool opensTransaction = true;
    int auditQueries = 0;
    IDispatch* invokedStatus = nullptr;

private:
    // With an offer switched off, the lookup answers null for that interface.
    void* FindInterface(REFIID iid) override
    {
        if (iid == IDtmSDK2::kIid)
            return offersInvoke ? static_cast<IDtmSDK2*>(this) : nullptr;
        if (iid == IDtmSDKAuditTrailEvents::kIid)
            return offersAudit ? static_cast<IDtmSDKAuditTrailEvents*>(this) : nullptr;
        return CObject::FindInterface(iid);
    }

    CCallRecorder& m_journal;
};

} // namespace sdktest
