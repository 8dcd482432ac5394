/*
 * Stands in for a page's context and its processing model at once. get_ProcessingModel hands out
 * the object itself, so each session call lands in Record. Record appends a log line built by Line
 * and NameOf, runs the first waiting hook whose prefix matches, then forwards the call to the
 * inner model or answers True. The context getters, get_Menu and StartMenu bypass the log, and
 * RecalcMenuObjects is logged but runs no hook. Hooks are queued by OnCall and each fires at most
 * once.
 */
#include "testsupport/RecordingContext.h"

#include "core/automation/WrapperInterfaces.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"

#include <utility>

namespace {

// Reads the definition's Name and converts it to UTF-8; a null definition or a failing get_Name
// yields "-", so the log line keeps a placeholder instead of the call failing.
std::string NameOf(ICDDDefinition* definition)
{
    plat::CBstr name;
    if (!definition || FAILED(definition->get_Name(name.Out())))
        return "-";
    return plat::Utf16ToUtf8(name.View());
}

// An object's logged name is its definition's name, reached through ICDDObject; a null object, a
// failed QueryInterface or a failed get_Definition each give "-".
template <typename Object>
std::string NameOf(Object* object)
{
    plat::CComPtr<ICDDObject> face;
    plat::CComPtr<ICDDDefinition> definition;
    if (!object || FAILED(object->QueryInterface(ICDDObject::kIid, face.OutVoid()))
        || FAILED(face->get_Definition(definition.Out())))
        return "-";
    return NameOf(definition.Get());
}

// Joins the fields with single spaces and logs the access mode as its number: ("EnterMenuObject",
// access 1, "MENU", 2) gives "EnterMenuObject 1 MENU 2".
std::string Line(const char* member, i_enumDDAccessType access, const std::string& container, LONG index)
{
    return std::string(member) + " " + std::to_string(access) + " " + container + " " + std::to_string(index);
}

// Same, with the item object's name between container and position, e.g. "ExecuteMenuObject 1 MENU
// VAR 3".
std::string Line(const char* member, i_enumDDAccessType access, const std::string& container, const std::string& object,
                 LONG index)
{
    return std::string(member) + " " + std::to_string(access) + " " + container + " " + object + " "
           + std::to_string(index);
}

} // namespace

// The inner model is fetched once, here. Without an inner context m_model stays empty: the session
// calls then answer True, and get_Menu, StartMenu and RecalcMenuObjects answer E_NOTIMPL.
CRecordingContext::CRecordingContext(plat::CComPtr<IDDContext> inner) : m_inner(std::move(inner))
{
    if (m_inner)
        m_inner->get_ProcessingModel(m_model.Out());
}

// Hooks are kept in the order added. When several prefixes match one call, the earliest runs, and
// an empty prefix matches any logged call.
void CRecordingContext::OnCall(std::string prefix, std::function<void()> hook)
{
    m_hooks.emplace_back(std::move(prefix), std::move(hook));
}

// Returns this object rather than the inner model, with a reference added for the caller, so the
// page's session calls pass through the log before being forwarded.
HRESULT CRecordingContext::get_ProcessingModel(IDDProcessingModel** result)
{
    *result = static_cast<IDDProcessingModel*>(this);
    AddRef();
    return S_OK;
}

HRESULT CRecordingContext::get_Status(i_enumDDAccessType mode, IDDStatus** result)
{
    return m_inner ? m_inner->get_Status(mode, result) : E_NOTIMPL;
}

HRESULT CRecordingContext::get_Communication(IDDCommunication** result)
{
    return m_inner ? m_inner->get_Communication(result) : E_NOTIMPL;
}

HRESULT CRecordingContext::get_DDDTMGUI(IDDGUI** result)
{
    return m_inner ? m_inner->get_DDDTMGUI(result) : E_NOTIMPL;
}

HRESULT CRecordingContext::get_TypesFactory(IKVXPBTypesFactory** result)
{
    return m_inner ? m_inner->get_TypesFactory(result) : E_NOTIMPL;
}

HRESULT CRecordingContext::get_LanguageIdentifier(BSTR* result)
{
    return m_inner ? m_inner->get_LanguageIdentifier(result) : E_NOTIMPL;
}

// Goes to the cached model, not to the inner context, and is neither logged nor hooked.
HRESULT CRecordingContext::get_Menu(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result)
{
    return m_model ? m_model->get_Menu(access, definition, result) : E_NOTIMPL;
}

HRESULT CRecordingContext::StartMenu(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result)
{
    return m_model ? m_model->StartMenu(access, definition, result) : E_NOTIMPL;
}

HRESULT CRecordingContext::RecalcMenuObjects(i_enumDDAccessType access, ICDDMenu* menu, ICDDMenu** result)
{
    // Logged directly instead of through Record, so no hook runs for it, and without a model it
    // answers E_NOTIMPL rather than True.
    m_calls.push_back("RecalcMenuObjects " + std::to_string(access) + " " + NameOf(menu));
    return m_model ? m_model->RecalcMenuObjects(access, menu, result) : E_NOTIMPL;
}

template <typename Forward>
HRESULT CRecordingContext::Record(std::string line, VARIANT_BOOL* result, Forward forward)
{
    // The line is logged before the hook runs, so a hook that reads Calls() sees the call that
    // triggered it.
    m_calls.push_back(line);
    for (auto hook = m_hooks.begin(); hook != m_hooks.end(); ++hook)
        if (line.starts_with(hook->first)) {
            // The hook is moved out and erased before it runs, so it fires only once. A hook that
            // calls OnCall or re-enters the session cannot disturb the loop, which stops right
            // after.
            const std::function<void()> run = std::move(hook->second);
            m_hooks.erase(hook);
            run();
            break;
        }
    // Forwarding comes after the hook, so the model works on the state the hook left. The model's
    // HRESULT is returned as is.
    if (m_model)
        return forward(*m_model);
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CRecordingContext::EnterMenuObject(i_enumDDAccessType access, ICDDMenu* menu, LONG index, VARIANT_BOOL* result)
{
    // The lambda captures the arguments by reference; Record calls it before returning, so they
    // are still alive.
    return Record(Line("EnterMenuObject", access, NameOf(menu), index), result,
                  [&](IDDProcessingModel& model) { return model.EnterMenuObject(access, menu, index, result); });
}

HRESULT CRecordingContext::ExecuteMenuObject(i_enumDDAccessType access, ICDDMenu* menu, ICDDObject* itemObject,
                                             LONG index, VARIANT_BOOL* result)
{
    return Record(
        Line("ExecuteMenuObject", access, NameOf(menu), NameOf(itemObject), index), result,
        [&](IDDProcessingModel& model) { return model.ExecuteMenuObject(access, menu, itemObject, index, result); });
}

HRESULT CRecordingContext::ExitMenuObject(i_enumDDAccessType access, ICDDMenu* menu, LONG index, VARIANT_BOOL* result)
{
    return Record(Line("ExitMenuObject", access, NameOf(menu), index), result,
                  [&](IDDProcessingModel& model) { return model.ExitMenuObject(access, menu, index, result); });
}

HRESULT CRecordingContext::ExitMenu(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result)
{
    // Container-level exits log the definition's own name and no position, e.g. "ExitMenu 1 MENU".
    return Record("ExitMenu " + std::to_string(access) + " " + NameOf(definition), result,
                  [&](IDDProcessingModel& model) { return model.ExitMenu(access, definition, result); });
}

HRESULT CRecordingContext::EnterRecordObject(i_enumDDAccessType access, ICDDRecord* record, LONG index,
                                             VARIANT_BOOL* result)
{
    return Record(Line("EnterRecordObject", access, NameOf(record), index), result,
                  [&](IDDProcessingModel& model) { return model.EnterRecordObject(access, record, index, result); });
}

HRESULT CRecordingContext::ExecuteRecordObject(i_enumDDAccessType access, ICDDRecord* record, ICDDObject* itemObject,
                                               LONG index, VARIANT_BOOL* result)
{
    return Record(Line("ExecuteRecordObject", access, NameOf(record), NameOf(itemObject), index), result,
                  [&](IDDProcessingModel& model) {
                      return model.ExecuteRecordObject(access, record, itemObject, index, result);
                  });
}

HRESULT CRecordingContext::ExitRecordObject(i_enumDDAccessType access, ICDDRecord* record, LONG index,
                                            VARIANT_BOOL* result)
{
    return Record(Line("ExitRecordObject", access, NameOf(record), index), result,
                  [&](IDDProcessingModel& model) { return model.ExitRecordObject(access, record, index, result); });
}

HRESULT CRecordingContext::EnterEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay, LONG index,
                                                  VARIANT_BOOL* result)
{
    return Record(
        Line("EnterEditDisplayObject", access, NameOf(editDisplay), index), result,
        [&](IDDProcessingModel& model) { return model.EnterEditDisplayObject(access, editDisplay, index, result); });
}

HRESULT CRecordingContext::ExecuteEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay,
                                                    ICDDObject* itemObject, LONG index, VARIANT_BOOL* result)
{
    return Record(Line("ExecuteEditDisplayObject", access, NameOf(editDisplay), NameOf(itemObject), index), result,
                  [&](IDDProcessingModel& model) {
                      return model.ExecuteEditDisplayObject(access, editDisplay, itemObject, index, result);
                  });
}

HRESULT CRecordingContext::ExitEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay, LONG index,
                                                 VARIANT_BOOL* result)
{
    return Record(
        Line("ExitEditDisplayObject", access, NameOf(editDisplay), index), result,
        [&](IDDProcessingModel& model) { return model.ExitEditDisplayObject(access, editDisplay, index, result); });
}

HRESULT CRecordingContext::ExitEditDisplay(i_enumDDAccessType access, ICDDDefinition* definition,
                                           VARIANT_BOOL keepChanges, VARIANT_BOOL* result)
{
    // keepChanges is logged as 1 for any nonzero VARIANT_BOOL and 0 for VARIANT_FALSE, so
    // VARIANT_TRUE (-1) reads "keep 1".
    return Record("ExitEditDisplay " + std::to_string(access) + " " + NameOf(definition) + " keep "
                      + std::to_string(keepChanges != VARIANT_FALSE ? 1 : 0),
                  result, [&](IDDProcessingModel& model) {
                      return model.ExitEditDisplay(access, definition, keepChanges, result);
                  });
}

HRESULT CRecordingContext::EnterWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, LONG index,
                                                 VARIANT_BOOL* result)
{
    return Record(
        Line("EnterWriteAsOneObject", access, NameOf(writeAsOne), index), result,
        [&](IDDProcessingModel& model) { return model.EnterWriteAsOneObject(access, writeAsOne, index, result); });
}

HRESULT CRecordingContext::ExecuteWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne,
                                                   ICDDObject* itemObject, LONG index, VARIANT_BOOL* result)
{
    return Record(Line("ExecuteWriteAsOneObject", access, NameOf(writeAsOne), NameOf(itemObject), index), result,
                  [&](IDDProcessingModel& model) {
                      return model.ExecuteWriteAsOneObject(access, writeAsOne, itemObject, index, result);
                  });
}

HRESULT CRecordingContext::ExitWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, LONG index,
                                                VARIANT_BOOL* result)
{
    return Record(
        Line("ExitWriteAsOneObject", access, NameOf(writeAsOne), index), result,
        [&](IDDProcessingModel& model) { return model.ExitWriteAsOneObject(access, writeAsOne, index, result); });
}

HRESULT CRecordingContext::ExitWriteAsOne(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result)
{
    // Same shape as ExitMenu: the access mode and the definition's name, with no position.
    return Record("ExitWriteAsOne " + std::to_string(access) + " " + NameOf(definition), result,
                  [&](IDDProcessingModel& model) { return model.ExitWriteAsOne(access, definition, result); });
}
