/*
 * Serves a description context for trend tests. Tests fill two maps by id, variables and other
 * objects (methods and menus), plus a name-to-id map, before handing the context out. Three small
 * COM helpers (status, processing model and communication) forward their few implemented calls
 * back into the context. The context resolves each definition to a stored object by id and answers
 * new copies wrapped through its registry. AddMenu looks each item up with at(), so every item id
 * must be added before the menu that lists it.
 */
#include "pages/trend/tests/TrendTestContext.h"

#include "core/com/AnswerNewObject.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"

namespace {

// Status helper: name lookup and reads go to the context, and every other status call answers
// E_NOTIMPL without touching its out parameters.
class CTrendTestStatus final : public plat::CDispatchObject<CTrendTestStatus, plat::CPlainRefCount, IDDStatus> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CTrendTestStatus, IDDStatus>();
    }
    // Holds the context by reference, not by a counted pointer; the context creates this helper
    // and keeps it in m_status.
    explicit CTrendTestStatus(CTrendTestContext& context) : m_context(context) {}

    HRESULT get_Definition(BSTR ident, ICDDDefinition** result) override
    {
        return m_context.DefinitionNamed(ident, result);
    }
    HRESULT ReadObject(ICDDDefinition* definition, ICDDObject** result) override
    {
        return m_context.ReadObject(definition, result);
    }
    HRESULT get_DefinitionById(LONG, ICDDDefinition**) override { return E_NOTIMPL; }
    HRESULT get_DefinitionSet(i_enumDDObjectKind, ICDDDefinitionSet**) override { return E_NOTIMPL; }
    HRESULT WriteObject(ICDDObject*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetVariableAvailable(ICDDDefinition*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetVariableAvailable(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetAttributesAvailable(ICDDDefinition*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetAttributesAvailable(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetVariableIsChecked(ICDDDefinition*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetVariableIsChecked(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetVariableToBeWritten(ICDDDefinition*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetVariableToBeWritten(ICDDDefinition*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_IsDirty(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_IsDirty(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    CTrendTestContext& m_context;
};

// The access type argument is ignored in all three calls, so both access types get the same menus
// and variables.
class CTrendTestModel final
    : public plat::CDispatchObject<CTrendTestModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CTrendTestModel, IDDProcessingModel>();
    }
    explicit CTrendTestModel(CTrendTestContext& context) : m_context(context) {}

    HRESULT get_Menu(i_enumDDAccessType, ICDDDefinition* definition, ICDDMenu** result) override
    {
        return m_context.Menu(definition, result);
    }
    HRESULT RecalcMenuObjects(i_enumDDAccessType, ICDDMenu* menu, ICDDMenu** result) override
    {
        return m_context.Recalculated(menu, result);
    }
    HRESULT get_Variable(i_enumDDAccessType, ICDDDefinition* definition, ICDDVariable** result) override
    {
        return m_context.VariableOf(definition, result);
    }

private:
    CTrendTestContext& m_context;
};

class CTrendTestCommunication final
    : public plat::CDispatchObject<CTrendTestCommunication, plat::CPlainRefCount,
                                   dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CTrendTestCommunication, IDDCommunication>();
    }
    explicit CTrendTestCommunication(CTrendTestContext& context) : m_context(context) {}

    // Reads the context's flag on each call, so a later SetOnline changes the answer for objects
    // already handed out.
    HRESULT IsOnline(VARIANT_BOOL* result) override
    {
        *result = m_context.Online() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

private:
    CTrendTestContext& m_context;
};

} // namespace

const plat::CDispatchTable& CTrendTestContext::DispatchTable()
{
    return joinery::DispatchTableOf<CTrendTestContext, IDDContext>();
}

// Each helper is created bound to *this, and its raw pointer is handed to the member CComPtr.
CTrendTestContext::CTrendTestContext()
    : m_status(plat::CreateComObject<CTrendTestStatus>(*this).Get()),
      m_model(plat::CreateComObject<CTrendTestModel>(*this).Get()),
      m_communication(plat::CreateComObject<CTrendTestCommunication>(*this).Get())
{
}

// Drops the context's own references to the helpers in the order status, model, communication.
CTrendTestContext::~CTrendTestContext()
{
    m_status.Reset();
    m_model.Reset();
    m_communication.Reset();
}

// Builds a readable float variable of size 4 with scaling factor 1, valid and available, and
// stores it under its id. The returned reference stays good until the same id is added again,
// since the map owns the object through unique_ptr.
CDDVariable& CTrendTestContext::AddVariable(std::int32_t id, const char* name, const char* label, double value)
{
    auto variable = std::make_unique<CDDVariable>(CDDDefinition(id, name, ddoKVariableDef));
    CDDType type(ddvTFloat);
    type.putSize(4);
    type.putScalingFactor(1.0);
    variable->putTypeInfo(type);
    variable->putLabel(label);
    variable->putValidity(true);
    variable->putHandling(ddvhTRead, true);
    variable->putValue(CDDCommonVariant(value));
    variable->putAvailable(true);
    // A repeated name now maps to this id; a repeated id replaces the earlier variable.
    m_names[name] = id;
    // Taken before the move, because variable is empty afterwards.
    CDDVariable& added = *variable;
    m_variables[id] = std::move(variable);
    return added;
}

// Methods go to m_others, so ObjectOf finds them but VariableOf's cast rejects them.
void CTrendTestContext::AddMethod(std::int32_t id, const char* name)
{
    m_others[id] = std::make_unique<CDDMethod>(CDDDefinition(id, name, ddoKMethodDef));
    m_names[name] = id;
}

void CTrendTestContext::AddMenu(std::int32_t id, const char* name, const char* label, const std::vector<SItem>& items)
{
    auto menu = std::make_unique<CDDMenu>(CDDDefinition(id, name, ddoKMenuDef));
    menu->putLabel(label);
    menu->putValidity(true);
    CDDMenuItemList list;
    for (const SItem& item : items) {
        // A variable wins over another object with the same id; an id in neither map throws
        // std::out_of_range.
        const CDDObject& object = m_variables.count(item.id) ? *m_variables.at(item.id) : *m_others.at(item.id);
        // Each item carries a copy of the object's definition only; Recalculated attaches the
        // variable object later.
        CDDMenuItem entry(*object.getcDefinition());
        entry.putDescription(item.description);
        list.Add(entry);
    }
    menu->putMenuItems(list);
    m_others[id] = std::move(menu);
    m_names[name] = id;
}

// Wraps GetObjectCopy of the variable, so later changes through Variable(id) are not seen by an
// object already shown; an unknown id throws from at().
plat::CComPtr<ICDDObject> CTrendTestContext::Shown(std::int32_t id)
{
    plat::CComPtr<ICDDObject> object;
    AnswerNewObject(object.Out(), m_variables.at(id)->GetObjectCopy(), &m_registry);
    return object;
}

plat::CComPtr<ICDDDefinitionSet> CTrendTestContext::NewDefinitionSet()
{
    plat::CComPtr<ICDDDefinitionSet> set;
    AnswerNewObject(set.Out(), std::make_unique<CDDDefinitionSet>(), &m_registry);
    return set;
}

HRESULT CTrendTestContext::get_Status(i_enumDDAccessType, IDDStatus** result)
{
    return m_status.CopyTo(result);
}

HRESULT CTrendTestContext::get_ProcessingModel(IDDProcessingModel** result)
{
    return m_model.CopyTo(result);
}

HRESULT CTrendTestContext::get_Communication(IDDCommunication** result)
{
    return m_communication.CopyTo(result);
}

// Allocates a new BSTR from the current language (en unless SetLanguage was called) on each call;
// by COM convention the caller frees it.
HRESULT CTrendTestContext::get_LanguageIdentifier(BSTR* result)
{
    *result = plat::AllocBstr(m_language);
    return S_OK;
}

// Matches by id alone, and the name is not checked. The result is null when Unwrap yields nothing;
// otherwise it is the variable with that id, else the other object, else null.
const CDDObject* CTrendTestContext::ObjectOf(ICDDDefinition* definition) const
{
    const CDDDefinition* defined = Unwrap(definition);
    if (!defined)
        return nullptr;
    if (const auto variable = m_variables.find(defined->getID()); variable != m_variables.end())
        return variable->second.get();
    const auto other = m_others.find(defined->getID());
    return other == m_others.end() ? nullptr : other->second.get();
}

HRESULT CTrendTestContext::DefinitionNamed(BSTR name, ICDDDefinition** result)
{
    // Converts the UTF-16 name to UTF-8 to match the keys of m_names. An unknown name raises
    // kUnknownName with kStoreSource as the error source.
    const auto found = m_names.find(plat::Utf16ToUtf8(plat::BstrView(name)));
    if (found == m_names.end())
        return plat::RaiseError(kUnknownName, kStoreSource, u"Object not found");
    const CDDObject* object = m_variables.count(found->second) ? static_cast<const CDDObject*>(
                                                                     m_variables.at(found->second).get())
                                                               : m_others.at(found->second).get();
    // Answers a new copy of the object's definition, not the object itself.
    return AnswerNewObject(result, std::make_unique<CDDDefinition>(*object->getcDefinition()), &m_registry);
}

HRESULT CTrendTestContext::ReadObject(ICDDDefinition* definition, ICDDObject** result)
{
    const CDDObject* object = ObjectOf(definition);
    if (!object)
        return E_FAIL;
    const std::string name(static_cast<const char*>(object->getcDefinition()->getName()));
    // A name given to ReadsAs answers another object. For example, after ReadsAs("A", 7), reading
    // A's definition returns a copy of object 7. That id must be in one of the maps, or at()
    // throws.
    if (const auto other = m_readsAs.find(name); other != m_readsAs.end()) {
        const CDDObject* answered = m_variables.count(other->second)
                                        ? static_cast<const CDDObject*>(m_variables.at(other->second).get())
                                        : m_others.at(other->second).get();
        return AnswerNewObject(result, answered->GetObjectCopy(), &m_registry);
    }
    return AnswerNewObject(result, object->GetObjectCopy(), &m_registry);
}

HRESULT CTrendTestContext::Menu(ICDDDefinition* definition, ICDDMenu** result)
{
    const CDDObject* object = ObjectOf(definition);
    const auto* menu = dynamic_cast<const CDDMenu*>(object);
    // Only a CDDMenu passes the cast, so variables and methods fail too; after FailMenus every
    // call fails.
    if (!menu || m_failMenus)
        return E_FAIL;
    return AnswerNewObject(result, std::make_unique<CDDMenu>(*menu), &m_registry);
}

HRESULT CTrendTestContext::Recalculated(ICDDMenu* menu, ICDDMenu** result)
{
    // Starts from a copy of the given menu, then attaches to each item whose definition id names a
    // stored variable that variable's current state; other items stay as they were.
    const CDDMenu* given = Unwrap(menu);
    if (!given || m_failMenus)
        return E_FAIL;
    auto recalculated = std::make_unique<CDDMenu>(*given);
    CDDMenuItemList* items = recalculated->getMenuItems();
    // A menu without an item list is answered unchanged.
    for (std::int32_t index = 0; items && index < items->getCount(); ++index) {
        CDDMenuItem* item = items->getItem(index);
        if (const auto variable = m_variables.find(item->getcDefinition()->getID()); variable != m_variables.end())
            item->putObject(*variable->second);
    }
    return AnswerNewObject(result, std::move(recalculated), &m_registry);
}

HRESULT CTrendTestContext::VariableOf(ICDDDefinition* definition, ICDDVariable** result)
{
    // Menus, methods and unknown definitions all fail here with E_FAIL.
    const auto* variable = dynamic_cast<const CDDVariable*>(ObjectOf(definition));
    if (!variable)
        return E_FAIL;
    return AnswerNewObject(result, std::make_unique<CDDVariable>(*variable), &m_registry);
}
