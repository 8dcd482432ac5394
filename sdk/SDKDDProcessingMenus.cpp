// CSDKDDProcessing's menu requests (kinds 6 to 10): menu sessions, their
// variable writes and method runs with the audit trail, and an Execute
// without a session (a direct write, a method run, or the invoke variable
// that starts the DTM's asynchronous upload or download).
#include "core/automation/Wrapper.h"
#include "core/com/InformationInterfaces.h"
#include "platform/com/Bstr.h"
#include "sdk/SDKDDProcessing.h"
#include "sdk/SDKManager.h"
#include "sdk/attributes/ObserverPayloads.h"

#include <bit>

namespace {

// Selects how ScaleWrittenValue treats a value: Direct is used for writes without a menu session,
// and MenuSession is used for writes inside a menu session. MenuSession also turns a DateAndTime
// value into its stored bits, and a double for an Int variable into an integer.
enum class EWriteRules { Direct, MenuSession };

// The Boolean a processing-model call hands out; False when the call fails.
template <typename Call>
VARIANT_BOOL AskModel(Call&& call)
{
    // The result starts as False, so a call that never writes it still answers False.
    VARIANT_BOOL result = VARIANT_FALSE;
    const HRESULT called = call(&result);
    return CSDKDDProcessing::Answer(called, result);
}

i_enumDDAccessType AccessOf(LONG access)
{
    // The LONG carried by the resolved request is cast to the access enum as it stands.
    return static_cast<i_enumDDAccessType>(access);
}

std::u16string NameOf(ICDDDefinition& definition)
{
    plat::CBstr name;
    definition.get_Name(name.Out());
    return std::u16string(plat::BstrView(name.Get()));
}

i_enumDDObjectKind KindOf(ICDDDefinition& definition)
{
    // A kind that cannot be read counts as undefined. Callers then treat the definition as neither
    // a variable nor a method: a menu item goes to RunMenuMethod, and a sessionless item goes to
    // ExecuteMethod.
    i_enumDDObjectKind kind = i_ddoKUndefined;
    if (FAILED(definition.get_Kind(&kind)))
        kind = i_ddoKUndefined;
    return kind;
}

LONG SizeOf(ICDDType* type)
{
    // Without a type the size is 0, which ScaleWrittenValue treats like any size other than 16 and
    // maps an Int to VT_I4.
    LONG size = 0;
    if (type)
        type->get_Size(&size);
    return size;
}

// Visits the menu's items in order, each with its index and definition.
void ForEachMenuItem(ICDDMenu& menu, const std::function<bool(LONG index, ICDDMenuItem& item,
                                                               ICDDDefinition& definition)>& visit)
{
    plat::CComPtr<ICDDMenuItemList> items;
    if (FAILED(menu.get_MenuItems(items.Out())) || !items)
        return;
    // If the count cannot be read it stays 0, and no item is visited.
    LONG count = 0;
    items->get_Count(&count);
    // A skipped item still uses up its index, so the index handed to visit always matches the
    // item's position in the model's list, as the menu calls expect.
    for (LONG index = 0; index < count; ++index) {
        plat::CComPtr<ICDDMenuItem> item;
        plat::CComPtr<ICDDDefinition> definition;
        if (FAILED(items->get_Item(index, item.Out())) || !item || FAILED(item->get_Definition(definition.Out())) ||
            !definition)
            continue;
        // Returning false from visit ends the walk early, as FindMenuItem does once it has its
        // match.
        if (!visit(index, *item, *definition))
            return;
    }
}

LONG IdOf(ICDDDefinition& definition)
{
    // An unreadable ID becomes -1, so such an item can only match a request for item -1.
    LONG id = -1;
    if (FAILED(definition.get_ID(&id)))
        id = -1;
    return id;
}

// The written number of the value types the scaling knows.
std::optional<double> NumberOf(const VARIANT& value)
{
    // Only these six types give a number. Any other type, such as VT_UI1 or VT_I8, leaves
    // ScaleWrittenValue returning the value unscaled.
    switch (value.vt) {
    case VT_I2: return value.iVal;
    case VT_I4: return value.lVal;
    case VT_R4: return value.fltVal;
    case VT_R8: return value.dblVal;
    case VT_UI2: return value.uiVal;
    case VT_UI4: return value.ulVal;
    default: return std::nullopt;
    }
}

// A date and time value keeps its 8 bytes as the stored Double. A
// DateAndTime's stored bits read as the big-endian number of its wire
// bytes, which is the packed VT_UI8 the Value observer delivers.
plat::CVariant DateAndTimeBits(const VARIANT& value)
{
    plat::CVariant bits;
    switch (value.vt) {
    // VT_DATE already holds a double, so its bits are copied as they are.
    case VT_R8: bits.dblVal = value.dblVal; break;
    case VT_DATE: bits.dblVal = value.date; break;
    // bit_cast reuses the 64 bits without numeric conversion, so the packed wire bytes survive as
    // the Double's bits.
    case VT_UI8: bits.dblVal = std::bit_cast<double>(value.ullVal); break;
    // Any other type is returned as a copy, still in its own type.
    default: return plat::CVariant(value);
    }
    // The type is set only after the switch, so the default path keeps its own type.
    bits.vt = VT_R8;
    return bits;
}

// The value divided by the type's scaling factor, back in its own type; in
// a menu session a double for an Int variable becomes an integer of the
// variable's size, and a DateAndTime value its stored bits.
plat::CVariant ScaleWrittenValue(const VARIANT& value, ICDDType* type, EWriteRules rules)
{
    const i_enumDDVariableType kind = observer_payloads::TypeKindOf(type);
    if (kind == i_ddvTDateAndTime && rules == EWriteRules::MenuSession)
        return DateAndTimeBits(value);
    const std::optional<double> number = NumberOf(value);
    // Only kinds from i_ddvTFloat to i_ddvTUnsigned, in enum order, are scaled. For example, a
    // VT_I4 value of 250 with a factor of 10 becomes the double 25, then goes back to VT_I4 as 25.
    if (kind < i_ddvTFloat || kind > i_ddvTUnsigned || !number)
        return plat::CVariant(value);
    VARTYPE target = value.vt;
    if (rules == EWriteRules::MenuSession && value.vt == VT_R8 && kind == i_ddvTInt)
        target = SizeOf(type) == 16 ? VT_I2 : VT_I4;
    plat::CVariant scaled(*number / observer_payloads::ScalingFactorOf(type));
    // A quotient the type cannot hold stays a double, for the variable to
    // judge.
    scaled.ChangeType(target);
    return scaled;
}

// The invoke variable's function id: a 16-bit number, or the low half of a
// 32-bit one.
std::optional<SHORT> FunctionIdOf(const VARIANT& value)
{
    if (value.vt == VT_I2)
        return value.iVal;
    // Going through USHORT keeps the low 16 bits. For example, 74565 (0x12345) gives 9029
    // (0x2345).
    if (value.vt == VT_I4)
        return static_cast<SHORT>(static_cast<USHORT>(value.lVal));
    // Other types give no id. RunWithoutSession then uses function id 0.
    return std::nullopt;
}

// The object's variable face; null without an object or for another kind.
plat::CComPtr<ICDDVariable> VariableOf(const plat::CComPtr<ICDDObject>& object)
{
    return object ? observer_payloads::VariableOf(*object) : nullptr;
}

std::u16string LabelOf(ICDDMenu& menu)
{
    plat::CBstr label;
    menu.get_Label(label.Out());
    return std::u16string(plat::BstrView(label.Get()));
}

std::u16string MethodLabelOf(ICDDObject* object)
{
    plat::CComPtr<ICDDMethod> method;
    plat::CBstr label;
    // The label is empty when there is no object or it is not a method. The audit description then
    // ends in a bare backslash.
    if (object && SUCCEEDED(object->get_CastToMethod(method.Out())) && method)
        method->get_Label(label.Out());
    return std::u16string(plat::BstrView(label.Get()));
}

} // namespace

CSDKDDProcessing::SOutcome CSDKDDProcessing::RunMenu(IDDProcessingModel& model, const SDKDDRequest& request,
                                                     const SResolved& container, const SResolved& item)
{
    // Every kind other than the first four, not only kExitMenu, ends up in RunExitMenu.
    switch (request.kind) {
    case kStartMenu: return RunStartMenu(model, container);
    case kEnterMenuObject: return RunEnterMenuObject(model, container, item);
    case kExecuteMenuObject: return RunExecuteMenuObject(model, request, container, item);
    case kExitMenuObject: return RunExitMenuObject(model, container, item);
    default: return RunExitMenu(model, container);
    }
}

CSDKDDProcessing::SOutcome CSDKDDProcessing::RunStartMenu(IDDProcessingModel& model, const SResolved& container)
{
    const i_enumDDAccessType access = AccessOf(container.access);
    // Validity is asked before starting, so an invalid menu never opens a session.
    if (!AskModel([&](VARIANT_BOOL* valid) { return model.get_MenuValidity(access, container.definition.Get(), valid); }))
        return Failed(kMenuNotValidText);
    plat::CComPtr<ICDDMenu> menu;
    if (FAILED(model.StartMenu(access, container.definition.Get(), menu.Out())) || !menu)
        return Failed(kStartMenuFailedText);
    // The session is keyed by the container's id and holds the menu. FindMenuItem and the exit and
    // execute requests later look it up by that id.
    OpenSession(container.id, plat::CComPtr<ICDDObject>(menu.Get()));
    return Answered(VARIANT_TRUE);
}

CSDKDDProcessing::SOutcome CSDKDDProcessing::RunEnterMenuObject(IDDProcessingModel& model, const SResolved& container,
                                                                const SResolved& item)
{
    // Without an open session the model is not asked at all.
    if (!m_sessions.contains(container.id))
        return Answered(VARIANT_FALSE);
    if (const std::optional<SMenuItem> found = FindMenuItem(container.id, item.id)) {
        if (AskModel([&](VARIANT_BOOL* entered) {
                return model.EnterMenuObject(AccessOf(container.access), found->menu.Get(), found->index, entered);
            }))
            return Answered(VARIANT_TRUE);
    }
    // Reached when the item is not found or the model refuses to enter it. The menu is restarted
    // and the item entered again. The answer reflects only whether the restart worked, not whether
    // the re-entry did.
    return Answered(RestartMenu(model, container, item) ? VARIANT_TRUE : VARIANT_FALSE);
}

bool CSDKDDProcessing::RestartMenu(IDDProcessingModel& model, const SResolved& container, const SResolved& item)
{
    const i_enumDDAccessType access = AccessOf(container.access);
    VARIANT_BOOL ignored = VARIANT_FALSE;
    // The exit's answer is ignored: the menu is restarted whatever it says.
    model.ExitMenu(access, container.definition.Get(), &ignored);
    plat::CComPtr<ICDDMenu> menu;
    const bool started = SUCCEEDED(model.StartMenu(access, container.definition.Get(), menu.Out())) && menu;
    const auto session = m_sessions.find(container.id);
    // The model has already been exited and restarted here, even when no session remains to record
    // it.
    if (session == m_sessions.end())
        return false;
    if (!started) {
        // A failed restart drops the session. Later execute requests for this container then take
        // the sessionless path.
        m_sessions.erase(session);
        return false;
    }
    // The new menu replaces the old one, so later FindMenuItem calls look up items in the
    // restarted menu.
    session->second.object = plat::CComPtr<ICDDObject>(menu.Get());
    ForEachMenuItem(*menu, [&](LONG index, ICDDMenuItem&, ICDDDefinition& definition) {
        if (IdOf(definition) == item.id)
            model.EnterMenuObject(access, menu.Get(), index, &ignored);
        return true;
    });
    return true;
}

std::optional<CSDKDDProcessing::SMenuItem> CSDKDDProcessing::FindMenuItem(LONG containerId, LONG itemId) const
{
    const auto session = m_sessions.find(containerId);
    // A session whose object is null or not a menu finds nothing.
    if (session == m_sessions.end() || !session->second.object)
        return std::nullopt;
    SMenuItem found;
    if (FAILED(session->second.object->get_CastToMenu(found.menu.Out())) || !found.menu)
        return std::nullopt;
    ForEachMenuItem(*found.menu, [&](LONG index, ICDDMenuItem& item, ICDDDefinition& definition) {
        if (IdOf(definition) != itemId)
            return true;
        found.index = index;
        found.definition = &definition;
        // An item whose object cannot be read keeps a null object. WriteMenuVariable then answers
        // False for it.
        if (FAILED(item.get_Object(found.object.Out())))
            found.object.Reset();
        return false;
    });
    // An item is returned only when the walk found a match and set its index.
    if (found.index < 0)
        return std::nullopt;
    return found;
}

CSDKDDProcessing::SOutcome CSDKDDProcessing::RunExecuteMenuObject(IDDProcessingModel& model,
                                                                  const SDKDDRequest& request,
                                                                  const SResolved& container, const SResolved& item)
{
    if (!m_sessions.contains(container.id))
        return RunWithoutSession(model, request, item);
    const std::optional<SMenuItem> found = FindMenuItem(container.id, item.id);
    if (!found)
        return Answered(VARIANT_FALSE);
    // Only variable definitions are written. Every other kind is executed as a menu object.
    if (KindOf(*found->definition) == i_ddoKVariableDef)
        return Answered(WriteMenuVariable(model, request, container, item, *found));
    return Answered(RunMenuMethod(model, container, *found));
}

VARIANT_BOOL CSDKDDProcessing::WriteMenuVariable(IDDProcessingModel& model, const SDKDDRequest& request,
                                                 const SResolved& container, const SResolved& item,
                                                 const SMenuItem& found)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(found.object);
    if (!variable)
        return VARIANT_FALSE;
    const plat::CVariant scaled =
        ScaleWrittenValue(request.value, observer_payloads::TypeOf(*variable).Get(), EWriteRules::MenuSession);
    // What the audit trail tells is read before the execute: the old value
    // is the device's, whichever store the menu works on, and the execute
    // may end the item's definition (the session's menu renews its items).
    plat::CVariant oldValue;
    std::u16string name;
    if (m_auditTrail) {
        oldValue = observer_payloads::ValueOf(OnlineValue(*found.definition).Get());
        name = NameOf(*found.definition);
    }
    // The scaled value is put before the store is marked and before the execute. The put's own
    // result is not checked.
    variable->put_ValueAsVariant(scaled);
    // The store follows the container's access, and the mark uses the request's resolved
    // definition rather than the menu's.
    if (const plat::CComPtr<IDDStatus> store = Store(container.access); store && item.definition)
        store->SetVariableToBeWritten(item.definition.Get(), VARIANT_TRUE);
    const VARIANT_BOOL ok = AskModel([&](VARIANT_BOOL* executed) {
        return model.ExecuteMenuObject(AccessOf(container.access), found.menu.Get(), variable.Get(), found.index,
                                       executed);
    });
    // This is called whether or not the execute succeeded. AuditVariableWrite still opens and
    // closes a transaction for a failed write, but logs no event.
    AuditVariableWrite(name, oldValue, scaled, ok != VARIANT_FALSE);
    return ok;
}

plat::CComPtr<ICDDCommonVariant> CSDKDDProcessing::OnlineValue(ICDDDefinition& definition) const
{
    // The online store is read whatever access the menu uses. An unreadable object gives a null
    // value.
    const plat::CComPtr<IDDStatus> online = Store(kOnlineAccess);
    plat::CComPtr<ICDDObject> object;
    plat::CComPtr<ICDDCommonVariant> value;
    if (online && SUCCEEDED(online->ReadObject(&definition, object.Out())))
        if (const plat::CComPtr<ICDDVariable> variable = VariableOf(object))
            variable->get_Value(value.Out());
    return value;
}

VARIANT_BOOL CSDKDDProcessing::RunMenuMethod(IDDProcessingModel& model, const SResolved& container,
                                             const SMenuItem& found)
{
    // One lambda serves both the audited and the plain path, so the model call is the same either
    // way.
    const auto run = [&] {
        return AskModel([&](VARIANT_BOOL* executed) {
            return model.ExecuteMenuObject(AccessOf(container.access), found.menu.Get(), found.object.Get(),
                                           found.index, executed);
        });
    };
    // Only methods run on the device are audited.
    if (!m_auditTrail || KindOf(*found.definition) != i_ddoKMethodDef || container.access != kOnlineAccess)
        return run();
    // A menu labelled Setup and a method labelled Reset give Setup\Reset. The audit then logs
    // "Method: Setup\Reset started".
    const std::u16string description = LabelOf(*found.menu) + u"\\" + MethodLabelOf(found.object.Get());
    return AuditMethodRun(*found.definition, description, run);
}

CSDKDDProcessing::SOutcome CSDKDDProcessing::RunWithoutSession(IDDProcessingModel& model, const SDKDDRequest& request,
                                                               const SResolved& item)
{
    // Without the item's definition there is nothing to write or run.
    if (!item.definition)
        return Answered(VARIANT_FALSE);
    const i_enumDDAccessType access = AccessOf(item.access);
    if (KindOf(*item.definition) != i_ddoKVariableDef) {
        i_enumDDBuiltinResponses response = i_BI_ERROR;
        // The definition runs as a method with no arguments, and only i_BI_SUCCESS counts as
        // success.
        const HRESULT called = model.ExecuteMethod(access, item.definition.Get(), nullptr, VARIANT_FALSE, &response);
        if (SUCCEEDED(called) && response == i_BI_SUCCESS)
            return Answered(VARIANT_TRUE);
        return Reported(0, kFailed);
    }
    // The invoke variable is never written; its value only picks the function to run.
    if (NameOf(*item.definition) == kInvokeVariableName) {
        const std::optional<SHORT> functionId = FunctionIdOf(request.value);
        return RunInvokeFunction(functionId.value_or(0), request.status.Get());
    }
    const plat::CComPtr<IDDStatus> store = Store(item.access);
    plat::CComPtr<ICDDObject> object;
    // A failed read leaves no object, so the request is answered False below.
    if (!store || FAILED(store->ReadObject(item.definition.Get(), object.Out())))
        object.Reset();
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    if (!variable)
        return Answered(VARIANT_FALSE);
    variable->put_ValueAsVariant(
        ScaleWrittenValue(request.value, observer_payloads::TypeOf(*variable).Get(), EWriteRules::Direct));
    // The store is non-null here, since a variable could only come from an object this store read.
    store->SetVariableToBeWritten(item.definition.Get(), VARIANT_TRUE);
    plat::CComPtr<ICDDCommonVariant> plain;
    // The plain form of the value, taken after the scaled put, is what goes to the model's write.
    variable->get_ValuePlain(plain.Out());
    i_enumDDBuiltinResponses response = i_BI_ERROR;
    const HRESULT called = model.WriteVariableValue(access, item.definition.Get(), plain.Get(), &response);
    // This write answers 1, not -1, for success.
    return Reported(SUCCEEDED(called) && response == i_BI_SUCCESS ? 1 : 0, kFinished);
}

CSDKDDProcessing::SOutcome CSDKDDProcessing::RunInvokeFunction(SHORT functionId, ISDKAsyncStatus* status)
{
    // The host reports to the caller; the queue goes on at the next tick.
    if (functionId != kUploadFunctionId && functionId != kDownloadFunctionId)
        return LeftToTheHost(false);
    plat::CComPtr<IDtmSDK2> host;
    // The host face is queried from the manager's DTM each time, and it is null when the DTM lacks
    // it.
    if (m_manager && m_manager->Dtm())
        m_manager->Dtm()->QueryInterface(IDtmSDK2::kIid, host.OutVoid());
    if (!host) {
        // As the host's own refusal would.
        if (status)
            status->putStatus(kFailed);
        return LeftToTheHost(true);
    }
    // An empty invoke id is passed with the caller's status object as the async status.
    const plat::CBstr invokeId(u"");
    const plat::CVariant asyncStatus(static_cast<IDispatch*>(status));
    VARIANT_BOOL started = VARIANT_FALSE;
    // The started flag is ignored; either way the request is left to the host.
    dtm::Guarded([&] { return host->InvokeAsyncFunction(functionId, invokeId.Get(), asyncStatus, &started); });
    return LeftToTheHost(false);
}

CSDKDDProcessing::SOutcome CSDKDDProcessing::RunExitMenuObject(IDDProcessingModel& model, const SResolved& container,
                                                               const SResolved& item)
{
    // No separate session check is needed, since FindMenuItem finds nothing without a session.
    const std::optional<SMenuItem> found = FindMenuItem(container.id, item.id);
    if (!found)
        return Answered(VARIANT_FALSE);
    return Answered(AskModel([&](VARIANT_BOOL* left) {
        return model.ExitMenuObject(AccessOf(container.access), found->menu.Get(), found->index, left);
    }));
}

CSDKDDProcessing::SOutcome CSDKDDProcessing::RunExitMenu(IDDProcessingModel& model, const SResolved& container)
{
    if (!m_sessions.contains(container.id))
        return Answered(VARIANT_FALSE);
    const VARIANT_BOOL result = AskModel([&](VARIANT_BOOL* left) {
        return model.ExitMenu(AccessOf(container.access), container.definition.Get(), left);
    });
    // Session use is closed after the exit, whatever the model answered.
    CloseSessionUse(container.id);
    return Answered(result);
}

// ---- audit trail ----

plat::CComPtr<IDtmSDKAuditTrailEvents> CSDKDDProcessing::AuditTrail() const
{
    // The trail is null when auditing is off or the DTM lacks the audit interface. Callers then
    // skip the audit.
    plat::CComPtr<IDtmSDKAuditTrailEvents> trail;
    if (m_auditTrail && m_manager && m_manager->Dtm())
        m_manager->Dtm()->QueryInterface(IDtmSDKAuditTrailEvents::kIid, trail.OutVoid());
    return trail;
}

namespace {

bool StartTransaction(IDtmSDKAuditTrailEvents& trail)
{
    VARIANT_BOOL open = VARIANT_FALSE;
    // The transaction counts as open only when the call succeeds and reports it open.
    return SUCCEEDED(dtm::Guarded([&] { return trail.OnStartTransaction(&open); })) && open != VARIANT_FALSE;
}

void EndTransaction(IDtmSDKAuditTrailEvents& trail)
{
    VARIANT_BOOL ended = VARIANT_FALSE;
    // The end's answer is ignored.
    dtm::Guarded([&] { return trail.OnEndTransaction(&ended); });
}

void MethodEvent(IDtmSDKAuditTrailEvents& trail, const plat::CBstr& name, std::u16string_view description,
                 std::u16string_view suffix)
{
    // For example, the description Setup\Reset with the suffix " finished" gives "Method:
    // Setup\Reset finished".
    const plat::CBstr message(u"Method: " + std::u16string(description) + std::u16string(suffix));
    dtm::Guarded([&] { return trail.OnAuditTrailMthEvent(name.Get(), message.Get()); });
}

} // namespace

void CSDKDDProcessing::AuditVariableWrite(std::u16string_view name, const VARIANT& oldValue, const VARIANT& newValue,
                                          bool written)
{
    const plat::CComPtr<IDtmSDKAuditTrailEvents> trail = AuditTrail();
    // Without a trail or an open transaction, nothing is logged and no transaction is ended.
    if (!trail || !StartTransaction(*trail))
        return;
    if (written) {
        const plat::CBstr text(name);
        dtm::Guarded([&] { return trail->OnAuditTrailVarEvent(text.Get(), oldValue, newValue); });
    }
    EndTransaction(*trail);
}

VARIANT_BOOL CSDKDDProcessing::AuditMethodRun(ICDDDefinition& definition, std::u16string_view description,
                                              const std::function<VARIANT_BOOL()>& run)
{
    const plat::CComPtr<IDtmSDKAuditTrailEvents> trail = AuditTrail();
    // Without an audit the method still runs, and its answer is returned unchanged.
    if (!trail || !StartTransaction(*trail))
        return run();
    const plat::CBstr name(NameOf(definition));
    MethodEvent(*trail, name, description, u" started");
    const VARIANT_BOOL ok = run();
    // Any non-zero answer counts as a success and logs "finished".
    if (ok)
        MethodEvent(*trail, name, description, u" finished");
    // A failed run closes its transaction all the same.
    EndTransaction(*trail);
    return ok;
}
