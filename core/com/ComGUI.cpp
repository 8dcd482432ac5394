/*
 * Fans the core's GUI events out to every advised panel sink and turns panel calls back into those
 * events. Two sink maps draw ids from one advise counter: marshal sinks get event objects as typed
 * buffers, direct sinks get wrappers made on the registry. Direct sinks that expose
 * IDDGUIWithoutObjects are recorded in m_withoutObjects and left out of most object events. The
 * COM entry points unwrap or read their arguments and call the matching core-side member, which
 * builds each payload once and runs EachSink over a snapshot of advise ids. GUI locks are counted
 * through CLockToken objects, and only the first take and the last release reach the sinks.
 */
#include "core/com/ComGUI.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"
#include "core/com/ComGUILock.h"
#include "core/com/ObjectBuffer.h"
#include "core/com/ObjectHolder.h"
#include "core/com/TypedBuffer.h"
#include "platform/com/Bstr.h"

#include <new>
#include <optional>
#include <vector>

using dtm::Guarded;

namespace {

// A BSTR of the text for one sink call, freed after it.
plat::CBstr CallText(const CStrPP& text)
{
    // Adopt takes over the new BSTR, so it is freed when the CBstr temporary ends after the full
    // call expression that uses it.
    return plat::CBstr::Adopt(TextToBSTR(text));
}

// Reads the object of a typed buffer and raises it; an unreadable buffer
// answers E_FAIL.
template <typename T, typename Raise>
HRESULT RaiseFromBuffer(LONG nbytes, BYTE* bytes, Raise raise)
{
    return Guarded([&] {
        dtm::TypedObjectHolder<T> holder;
        // An unreadable buffer throws here, before raise runs, so no sink hears of it.
        holder.ReadFrom(nbytes, bytes);
        raise(&holder.Get());
        return S_OK;
    });
}

// Unwraps a wrapper of interface I and raises its object; a null or foreign
// object answers E_FAIL.
template <typename I, typename Raise>
HRESULT RaiseUnwrapped(I* wrapper, Raise raise)
{
    return Guarded([&] {
        // A null or foreign wrapper gives null here, so nothing is raised.
        auto* object = Unwrap(wrapper);
        if (!object)
            return E_FAIL;
        raise(object);
        return S_OK;
    });
}

// The payload of an event that carries no object.
auto NoPayload()
{
    // The int it yields is a payload that the sinks' lambdas take and ignore.
    return [] { return 0; };
}

} // namespace

class ComGUI::CLockToken final : public GuiLockToken {
public:
    // Registers itself at once, so a ComGUI that goes first can detach every live token.
    explicit CLockToken(ComGUI& gui) : m_gui(&gui) { gui.m_tokens.insert(this); }
    ~CLockToken() override
    {
        // A detached token neither reaches the ComGUI nor lowers any count.
        if (!m_gui)
            return;
        try {
            m_gui->ReleaseGUILock(*this);
        } catch (...) {
            // A sink that throws while told of the release cannot stop it.
        }
    }
    CLockToken(const CLockToken&) = delete;
    CLockToken& operator=(const CLockToken&) = delete;

    // The dispatcher is going: the token releases nothing any more.
    void Detach() { m_gui = nullptr; }

private:
    ComGUI* m_gui;
};

ComGUI::ComGUI() = default;

ComGUI::~ComGUI()
{
    // Tokens that outlive the ComGUI are detached so their destructors do not reach it; no unlock
    // is sent for them.
    for (CLockToken* token : m_tokens)
        token->Detach();
}

const plat::CDispatchTable& ComGUI::DispatchTable()
{
    return joinery::DispatchTableOf<ComGUI, IDDGUI>();
}

void* ComGUI::FindInterface(REFIID iid)
{
    // Adds IDDPrint on top of what the base answers.
    if (iid == IDDPrint::kIid)
        return static_cast<IDDPrint*>(this);
    return CObject::FindInterface(iid);
}

// ---- fan-out ---------------------------------------------------------------

template <typename Sink, typename Call>
bool ComGUI::EachSink(SinkMap<Sink>& sinks, Call call)
{
    // The ids are copied first, so a sink may advise or unadvise during its call without breaking
    // the loop: removed ids are skipped by the find, and ids added meanwhile wait for the next
    // event.
    std::vector<LONG> ids;
    ids.reserve(sinks.size());
    for (const auto& entry : sinks)
        ids.push_back(entry.first);
    for (const LONG id : ids) {
        const auto found = sinks.find(id);
        if (found == sinks.end())
            continue;
        // A counted reference is held for the call, so a sink that unadvises itself stays alive
        // until its call returns.
        const plat::CComPtr<Sink> sink = found->second;
        // Stops at the first false; e.g. with sinks 1, 2 and 3 and sink 2 answering false, sink 3
        // is never called and the result is false.
        if (!call(*sink))
            return false;
    }
    return true;
}

template <typename Prepare, typename Call>
void ComGUI::ToMarshalSinks(Prepare prepare, Call call)
{
    // With no marshal sink, prepare never runs, so nothing is serialised.
    if (m_marshalSinks.empty())
        return;
    auto payload = prepare();
    EachSink(m_marshalSinks, [&](IDDGUIMarshal& sink) {
        call(sink, payload);
        return true;
    });
}

template <typename Prepare, typename Call>
void ComGUI::ToDirectSinks(ERegistry registry, Prepare prepare, Call call)
{
    // ERegistry::Needed drops the event entirely while no registry is bound, and an empty map
    // skips prepare; otherwise the payload is built once and shared by every sink.
    if (m_directSinks.empty() || (registry == ERegistry::Needed && !m_registry))
        return;
    auto payload = prepare();
    EachSink(m_directSinks, [&](IDDGUI& sink) {
        call(sink, payload);
        return true;
    });
}

template <typename Prepare, typename Call>
void ComGUI::ToObjectSinks(Prepare prepare, Call call)
{
    // When every direct sink is marked as without objects (equal counts, e.g. 2 and 2), or no
    // registry is bound, no wrapper is made at all; otherwise marked sinks are passed over one by
    // one.
    if (m_directSinks.size() == m_withoutObjects.size() || !m_registry)
        return;
    auto payload = prepare();
    EachSink(m_directSinks, [&](IDDGUI& sink) {
        if (!m_withoutObjects.contains(&sink))
            call(sink, payload);
        return true;
    });
}

template <typename I, typename T>
plat::CComPtr<I> ComGUI::Wrap(T* object) const
{
    // Adopt takes the reference WrapAs returns, so the wrapper lives as long as the CComPtr.
    return plat::CComPtr<I>::Adopt(WrapAs<I>(object, SWrapBinding{.registry = m_registry}));
}

template <typename I, typename T, typename ToMarshal, typename ToDirect>
void ComGUI::RaiseObjectEvent(T* object, ToMarshal toMarshal, ToDirect toDirect, EEvent event)
{
    // One buffer is serialised from the core object, and every marshal sink reads the same bytes.
    ToMarshalSinks([object] { return dtm::NewTypedBuffer(object); },
                   [&](IDDGUIMarshal& sink, const auto& buffer) { toMarshal(sink, buffer->nbytes, buffer->bytes); });
    const auto wrap = [&] { return Wrap<I>(object); };
    const auto call = [&](IDDGUI& sink, const plat::CComPtr<I>& wrapper) { toDirect(sink, wrapper.Get()); };
    // A communication signal reaches every direct sink, those marked as without objects included;
    // the other object events reach only sinks that take objects.
    if (event == EEvent::Communication)
        ToDirectSinks(ERegistry::Needed, wrap, call);
    else
        ToObjectSinks(wrap, call);
}

// ---- ICoreGUI --------------------------------------------------------------

void ComGUI::Initialize(ILibraryContext*) {}

void ComGUI::Reserved(std::int32_t, std::int32_t) {}

bool ComGUI::QueryGUIDisconnect()
{
    // Starts at false, so a first sink that neither answers nor throws counts as a refusal, and
    // each later sink starts from the previous sink's answer.
    VARIANT_BOOL answer = VARIANT_FALSE;
    // A sink that throws is passed over; one that fails without answering
    // leaves the answer as it was.
    auto answered = [&answer](auto ask) {
        try {
            ask(&answer);
        } catch (...) {
            return true;
        }
        return answer != VARIANT_FALSE;
    };
    // The && chain stops at the first refusal: direct sinks are asked first, then marshal sinks,
    // then the message control if one is set. E.g. a direct sink that answers false means no
    // marshal sink is asked.
    return EachSink(m_directSinks, [&](IDDGUI& sink) { return answered([&](VARIANT_BOOL* a) { sink.QueryDisconnect(a); }); }) &&
           EachSink(m_marshalSinks,
                    [&](IDDGUIMarshal& sink) { return answered([&](VARIANT_BOOL* a) { sink.QueryGUIDisconnect(a); }); }) &&
           (!m_messageControl || answered([control = m_messageControl](VARIANT_BOOL* a) { control->QueryDisconnect(a); }));
}

void ComGUI::GUIDisconnect()
{
    // Every sink is told, whatever it answers or throws; a disconnect cannot be refused.
    auto tell = [](auto call) {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        try {
            call(&ignored);
        } catch (...) {
        }
    };
    // Works on copies of the maps, so sinks that unadvise while disconnecting do not disturb the
    // loop.
    const SinkMap<IDDGUI> direct = m_directSinks;
    for (const auto& entry : direct)
        tell([&](VARIANT_BOOL* answer) { entry.second->Disconnect(answer); });
    const SinkMap<IDDGUIMarshal> marshal = m_marshalSinks;
    for (const auto& entry : marshal)
        tell([&](VARIANT_BOOL* answer) { entry.second->GUIDisconnect(answer); });
    if (const plat::CComPtr<IDDGUI> control = m_messageControl) {
        tell([&](VARIANT_BOOL* answer) { control->Disconnect(answer); });
        // The control is dropped after being told, so later messages go to the sinks again.
        m_messageControl.Reset();
    }
    // Releases the Context given to Initialize.
    m_context.Reset();
}

void ComGUI::ShowObject(i_enumDDAccessType access, CDDObject* object)
{
    // Marshal sinks get a plain object stream here rather than a typed buffer: its byte count and
    // its bytes.
    ToMarshalSinks([object] { return dtm::ObjectToStream(object); },
                   [access](IDDGUIMarshal& sink, const std::unique_ptr<CDDOMemoryStream>& stream) {
                       sink.ShowObject(access, stream->pcount(), reinterpret_cast<BYTE*>(stream->str()));
                   });
    // Like the object events, a shown object reaches only direct sinks that take objects.
    ToObjectSinks([&] { return Wrap<ICDDObject>(object); },
                  [access](IDDGUI& sink, const plat::CComPtr<ICDDObject>& wrapper) { sink.ShowObject(access, wrapper.Get()); });
}

void ComGUI::StartMenu(i_enumDDAccessType access, CDDMenu* menu)
{
    RaiseObjectEvent<ICDDMenu>(
        menu, [access](IDDGUIMarshal& sink, LONG n, BYTE* bytes) { sink.StartMenu(access, n, bytes); },
        [access](IDDGUI& sink, ICDDMenu* wrapper) { sink.StartMenu(access, wrapper); });
}

void ComGUI::StartEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay)
{
    RaiseObjectEvent<ICDDEditDisplay>(
        editDisplay, [access](IDDGUIMarshal& sink, LONG n, BYTE* bytes) { sink.StartEditDisplay(access, n, bytes); },
        [access](IDDGUI& sink, ICDDEditDisplay* wrapper) { sink.StartEditDisplay(access, wrapper); });
}

void ComGUI::StartRecord(i_enumDDAccessType access, CDDRecord* record)
{
    RaiseObjectEvent<ICDDRecord>(
        record, [access](IDDGUIMarshal& sink, LONG n, BYTE* bytes) { sink.StartRecord(access, n, bytes); },
        [access](IDDGUI& sink, ICDDRecord* wrapper) { sink.StartRecord(access, wrapper); });
}

void ComGUI::StartWriteAsOne(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne)
{
    RaiseObjectEvent<ICDDWriteAsOne>(
        writeAsOne, [access](IDDGUIMarshal& sink, LONG n, BYTE* bytes) { sink.StartWriteAsOne(access, n, bytes); },
        [access](IDDGUI& sink, ICDDWriteAsOne* wrapper) { sink.StartWriteAsOne(access, wrapper); });
}

void ComGUI::UpdateMenu(i_enumDDAccessType access, CDDMenu* menu)
{
    RaiseObjectEvent<ICDDMenu>(
        menu, [access](IDDGUIMarshal& sink, LONG n, BYTE* bytes) { sink.UpdateMenu(access, n, bytes); },
        [access](IDDGUI& sink, ICDDMenu* wrapper) { sink.UpdateMenu(access, wrapper); });
}

void ComGUI::UpdateEditDisplay(i_enumDDAccessType access, CDDEditDisplay* editDisplay)
{
    RaiseObjectEvent<ICDDEditDisplay>(
        editDisplay, [access](IDDGUIMarshal& sink, LONG n, BYTE* bytes) { sink.UpdateEditDisplay(access, n, bytes); },
        [access](IDDGUI& sink, ICDDEditDisplay* wrapper) { sink.UpdateEditDisplay(access, wrapper); });
}

void ComGUI::CommunicationSignal(i_enumCommunicationSignal signal, CDDTransactionDef* transaction)
{
    RaiseObjectEvent<ICDDTransactionDef>(
        transaction, [signal](IDDGUIMarshal& sink, LONG n, BYTE* bytes) { sink.CommunicationSignal(signal, n, bytes); },
        [signal](IDDGUI& sink, ICDDTransactionDef* wrapper) { sink.CommunicationSignal(signal, wrapper); },
        EEvent::Communication);
}

void ComGUI::StopEditItem(CDDDefinition* container, std::int32_t item, CDDDefinition* itemDefinition)
{
    struct SWrappers {
        plat::CComPtr<ICDDDefinition> container, item;
    };
    // Here direct sinks are told before marshal sinks, the reverse of the object events.
    ToDirectSinks(
        ERegistry::Needed,
        [&] { return SWrappers{Wrap<ICDDDefinition>(container), Wrap<ICDDDefinition>(itemDefinition)}; },
        [item](IDDGUI& sink, const SWrappers& wrappers) {
            sink.StopEditItem(wrappers.container.Get(), item, wrappers.item.Get());
        });
    struct SBuffers {
        std::unique_ptr<dtm::TypedBuffer<CDDDefinition>> container, item;
    };
    // Each definition is serialised separately, giving the marshal sink two byte blocks around the
    // item index.
    ToMarshalSinks([&] { return SBuffers{dtm::NewTypedBuffer(container), dtm::NewTypedBuffer(itemDefinition)}; },
                   [item](IDDGUIMarshal& sink, const SBuffers& buffers) {
                       sink.StopEditItem(buffers.container->nbytes, buffers.container->bytes, item,
                                         buffers.item->nbytes, buffers.item->bytes);
                   });
}

std::int32_t ComGUI::ShowUserMessage(i_enumDDMessageIcons icon, CStrPP title, CStrPP prompt, CDDVariable* input,
                                     CStrPP help, std::int32_t delay)
{
    // A message that nobody answers is taken as cancelled: a method must
    // never go on with input that no user confirmed.
    i_enumDDBuiltinResponses answer = i_BI_ABORT;
    // While a message control is set, marshal sinks are not asked at all.
    if (!m_messageControl) {
        ToMarshalSinks([input] { return dtm::NewTypedBuffer(input); },
                       [&](IDDGUIMarshal& sink, const std::unique_ptr<dtm::TypedBuffer<CDDVariable>>& buffer) {
                           // Every sink writes into the same answer, so the last sink that writes
                           // it wins; three BSTRs are made and freed for each sink.
                           sink.ShowUserMessage(icon, CallText(title).Get(), CallText(prompt).Get(), buffer->nbytes,
                                                buffer->bytes, CallText(help).Get(), delay, &answer);
                       });
    }
    auto ask = [&](IDDGUI& sink, ICDDVariable* variable) {
        sink.ShowUserMessage(icon, CallText(title).Get(), CallText(prompt).Get(), variable, CallText(help).Get(), delay,
                             &answer);
    };
    if (const plat::CComPtr<IDDGUI> control = m_messageControl) {
        // The control is asked only while at least one direct sink is advised and a registry is
        // bound; otherwise the answer stays i_BI_ABORT.
        if (!m_directSinks.empty() && m_registry)
            ask(*control, Wrap<ICDDVariable>(input).Get());
    } else {
        ToDirectSinks(ERegistry::Needed, [&] { return Wrap<ICDDVariable>(input); },
                      [&](IDDGUI& sink, const plat::CComPtr<ICDDVariable>& wrapper) { ask(sink, wrapper.Get()); });
    }
    // Returned as the enum's integer value; the COM callers cast it back.
    return answer;
}

void ComGUI::NotifyConnectionStatusChange(bool deviceOnline)
{
    const VARIANT_BOOL online = dtm::ToVariantBool(deviceOnline);
    // The payload is a plain flag, so direct sinks hear it even before a registry is bound.
    ToMarshalSinks(NoPayload(), [online](IDDGUIMarshal& sink, int) { sink.NotifyConnectionStatusChange(online); });
    ToDirectSinks(ERegistry::Unneeded, NoPayload(),
                  [online](IDDGUI& sink, int) { sink.NotifyConnectionStatusChange(online); });
}

void ComGUI::LanguageIdentifier(const CStrPP& language)
{
    ToMarshalSinks(NoPayload(),
                   [&](IDDGUIMarshal& sink, int) { sink.put_GUILanguageIdentifier(CallText(language).Get()); });
    ToDirectSinks(ERegistry::Unneeded, NoPayload(),
                  [&](IDDGUI& sink, int) { sink.put_LanguageIdentifier(CallText(language).Get()); });
}

void ComGUI::PutLockUpdate(bool lockUpdate)
{
    // Stored before the sinks are told, so GetLockUpdate answers the new value even if a sink
    // throws midway.
    m_lockUpdate = lockUpdate;
    const VARIANT_BOOL flag = dtm::ToVariantBool(lockUpdate);
    ToDirectSinks(ERegistry::Unneeded, NoPayload(), [flag](IDDGUI& sink, int) { sink.put_LockUpdate(flag); });
    ToMarshalSinks(NoPayload(), [flag](IDDGUIMarshal& sink, int) { sink.put_LockUpdate(flag); });
}

bool ComGUI::GetLockUpdate()
{
    return m_lockUpdate;
}

void ComGUI::RefreshView()
{
    // Only direct sinks are told, and each sink's answer is ignored.
    ToDirectSinks(ERegistry::Unneeded, NoPayload(), [](IDDGUI& sink, int) {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        sink.RefreshView(&ignored);
    });
}

void ComGUI::OnLockDataSet(const CStrPP& user)
{
    ToMarshalSinks(NoPayload(), [&](IDDGUIMarshal& sink, int) { sink.OnLockDataSet(CallText(user).Get()); });
    // Marshal sinks hear it whatever the registry; direct sinks hear it only while a registry is
    // bound.
    ToDirectSinks(ERegistry::Needed, NoPayload(), [&](IDDGUI& sink, int) { sink.OnLockDataSet(CallText(user).Get()); });
}

void ComGUI::OnUnlockDataSet(const CStrPP& user)
{
    ToMarshalSinks(NoPayload(), [&](IDDGUIMarshal& sink, int) { sink.OnUnlockDataSet(CallText(user).Get()); });
    ToDirectSinks(ERegistry::Needed, NoPayload(),
                  [&](IDDGUI& sink, int) { sink.OnUnlockDataSet(CallText(user).Get()); });
}

// ---- locks -----------------------------------------------------------------

bool ComGUI::IsLocked()
{
    return m_lockCount > 0;
}

std::unique_ptr<GuiLockToken> ComGUI::TakeGUILock()
{
    auto token = std::make_unique<CLockToken>(*this);
    // Only the step from 0 to 1 reaches the sinks; e.g. taking two tokens sends one LockGUI.
    if (++m_lockCount == 1)
        TellLockChange(true);
    return token;
}

void ComGUI::ReleaseGUILock(CLockToken& token)
{
    // The token leaves the set first, so a later ComGUI destructor does not detach a token that is
    // already gone.
    m_tokens.erase(&token);
    // Only the step to 0 reaches the sinks: with two tokens, the first release sends nothing and
    // the second sends UnlockGUI.
    if (--m_lockCount == 0)
        TellLockChange(false);
}

void ComGUI::TellLockChange(bool locked)
{
    ToMarshalSinks(NoPayload(), [locked](IDDGUIMarshal& sink, int) { locked ? sink.LockGUI() : sink.UnlockGUI(); });
    ToDirectSinks(ERegistry::Unneeded, NoPayload(),
                  [locked](IDDGUI& sink, int) { locked ? sink.LockGUI() : sink.UnlockGUI(); });
}

// ---- IDDGUIManage ----------------------------------------------------------

template <typename Sink>
HRESULT ComGUI::Advise(SinkMap<Sink>& sinks, Sink* sink, LONG* adviseId)
{
    if (!sink || !adviseId)
        return E_POINTER;
    return Guarded([&] {
        // The entry goes in under the next id before the counter moves, so if adding throws, the
        // counter and *adviseId stay as they were. Both maps take their ids from this one counter.
        sinks.emplace(m_adviseCounter + 1, plat::CComPtr<Sink>(sink));
        *adviseId = ++m_adviseCounter;
        return S_OK;
    });
}

template <typename Sink>
HRESULT ComGUI::UnAdvise(SinkMap<Sink>& sinks, LONG adviseId)
{
    // An unknown id answers E_FAIL, and so does an id from the other map.
    const auto found = sinks.find(adviseId);
    if (found == sinks.end())
        return E_FAIL;
    // The sink may call back while it is let go: it leaves the map first.
    const plat::CComPtr<Sink> removed = std::move(found->second);
    // The sink's reference is released only when removed ends, after the map no longer holds it.
    sinks.erase(found);
    return S_OK;
}

HRESULT ComGUI::AdviseMarshal(IDDGUIMarshal* sink, LONG* adviseId)
{
    return Advise(m_marshalSinks, sink, adviseId);
}

HRESULT ComGUI::AdviseDirect(IDDGUI* sink, LONG* adviseId)
{
    if (!sink || !adviseId)
        return E_POINTER;
    return Guarded([&] {
        plat::CComPtr<IDDGUIWithoutObjects> withoutObjects;
        std::optional<std::multiset<const IDDGUI*>::iterator> marked;
        // The sink is marked before it is advised; if Advise fails, the mark is taken back so that
        // the counts compared in ToObjectSinks stay in step.
        if (SUCCEEDED(sink->QueryInterface(IDDGUIWithoutObjects::kIid, withoutObjects.OutVoid())) && withoutObjects)
            marked = m_withoutObjects.insert(sink);
        const HRESULT result = Advise(m_directSinks, sink, adviseId);
        if (FAILED(result) && marked)
            m_withoutObjects.erase(*marked);
        return result;
    });
}

HRESULT ComGUI::UnAdviseMarshal(LONG adviseId)
{
    return UnAdvise(m_marshalSinks, adviseId);
}

HRESULT ComGUI::UnAdviseDirect(LONG adviseId)
{
    // Removes one mark per unadvise, found through the pointer the map holds; m_withoutObjects is
    // a multiset, so a sink advised twice keeps its second mark.
    if (const auto found = m_directSinks.find(adviseId); found != m_directSinks.end())
        if (const auto marked = m_withoutObjects.find(found->second.Get()); marked != m_withoutObjects.end())
            m_withoutObjects.erase(marked);
    return UnAdvise(m_directSinks, adviseId);
}

HRESULT ComGUI::put_MessageControl(IDDGUI* value)
{
    // Setting null hands messages back to the sinks; the previous control's reference is released.
    m_messageControl = value;
    return S_OK;
}

HRESULT ComGUI::GetLockObject(IUnknown** lock)
{
    if (!lock)
        return E_POINTER;
    return Guarded([&] {
        // CreateComObject may give null, which answers E_FAIL before any lock is taken.
        plat::CComPtr<ComGUILock> lockObject = plat::CreateComObject<ComGUILock>();
        if (!lockObject)
            return E_FAIL;
        // The token is handed to the lock object, and the GUI stays locked until that token is
        // destroyed.
        lockObject->Hold(TakeGUILock());
        *lock = static_cast<IKVXLockObj*>(lockObject.Detach());
        return S_OK;
    });
}

HRESULT ComGUI::IsLocked(VARIANT_BOOL* locked)
{
    if (!locked)
        return E_POINTER;
    *locked = dtm::ToVariantBool(IsLocked());
    return S_OK;
}

// ---- IDDGUI ----------------------------------------------------------------

HRESULT ComGUI::Initialize(IDDContext* context)
{
    // The Context is held until GUIDisconnect resets it.
    m_context = context;
    return S_OK;
}

HRESULT ComGUI::QueryDisconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return Guarded([&] {
        *result = dtm::ToVariantBool(QueryGUIDisconnect());
        return S_OK;
    });
}

HRESULT ComGUI::Disconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return Guarded([&] {
        // GUIDisconnect lets no sink refuse, so the answer is always VARIANT_TRUE.
        GUIDisconnect();
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT ComGUI::ShowObject(i_enumDDAccessType access, ICDDObject* object)
{
    return RaiseUnwrapped(object, [&](CDDObject* unwrapped) { ShowObject(access, unwrapped); });
}

HRESULT ComGUI::StartMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    return RaiseUnwrapped(menu, [&](CDDMenu* unwrapped) { StartMenu(access, unwrapped); });
}

HRESULT ComGUI::StartEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit)
{
    return RaiseUnwrapped(edit, [&](CDDEditDisplay* unwrapped) { StartEditDisplay(access, unwrapped); });
}

HRESULT ComGUI::StartRecord(i_enumDDAccessType access, ICDDRecord* record)
{
    return RaiseUnwrapped(record, [&](CDDRecord* unwrapped) { StartRecord(access, unwrapped); });
}

HRESULT ComGUI::StartWriteAsOne(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne)
{
    return RaiseUnwrapped(writeAsOne, [&](CDDWriteAsOne* unwrapped) { StartWriteAsOne(access, unwrapped); });
}

HRESULT ComGUI::UpdateMenu(i_enumDDAccessType access, ICDDMenu* menu)
{
    return RaiseUnwrapped(menu, [&](CDDMenu* unwrapped) { UpdateMenu(access, unwrapped); });
}

HRESULT ComGUI::UpdateEditDisplay(i_enumDDAccessType access, ICDDEditDisplay* edit)
{
    return RaiseUnwrapped(edit, [&](CDDEditDisplay* unwrapped) { UpdateEditDisplay(access, unwrapped); });
}

HRESULT ComGUI::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                                BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result)
{
    if (!result)
        return E_POINTER;
    return Guarded([&] {
        CDDVariable* input = nullptr;
        if (inputVariable) {
            input = Unwrap(inputVariable);
            if (!input)
                return E_FAIL;
        }
        *result = static_cast<i_enumDDBuiltinResponses>(
            ShowUserMessage(icon, BSTRToText(title), BSTRToText(prompt), input, BSTRToText(helpString), delayTime));
        return S_OK;
    });
}

HRESULT ComGUI::CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)
{
    return Guarded([&] {
        if (!transaction) {
            // A null transaction is raised as an empty default one, so sinks always get an object;
            // a foreign wrapper still fails.
            CDDTransactionDef empty;
            CommunicationSignal(signalType, &empty);
            return S_OK;
        }
        CDDTransactionDef* unwrapped = Unwrap(transaction);
        if (!unwrapped)
            return E_FAIL;
        CommunicationSignal(signalType, unwrapped);
        return S_OK;
    });
}

HRESULT ComGUI::StopEditItem(ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition)
{
    // Both definitions are required here, unlike CommunicationSignal, which accepts a null
    // transaction.
    if (!contextDefinition || !itemDefinition)
        return E_POINTER;
    return Guarded([&] {
        CDDDefinition* container = Unwrap(contextDefinition);
        CDDDefinition* definition = Unwrap(itemDefinition);
        if (!container || !definition)
            return E_FAIL;
        StopEditItem(container, item, definition);
        return S_OK;
    });
}

HRESULT ComGUI::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    return Guarded([&] {
        // Any value other than VARIANT_FALSE counts as online.
        NotifyConnectionStatusChange(deviceOnline != VARIANT_FALSE);
        return S_OK;
    });
}

HRESULT ComGUI::put_LanguageIdentifier(BSTR value)
{
    return Guarded([&] {
        LanguageIdentifier(BSTRToText(value));
        return S_OK;
    });
}

HRESULT ComGUI::put_LockUpdate(VARIANT_BOOL value)
{
    return Guarded([&] {
        PutLockUpdate(value != VARIANT_FALSE);
        return S_OK;
    });
}

HRESULT ComGUI::get_LockUpdate(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = dtm::ToVariantBool(GetLockUpdate());
    return S_OK;
}

HRESULT ComGUI::RefreshView(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    return Guarded([&] {
        RefreshView();
        *result = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT ComGUI::OnLockDataSet(BSTR userName)
{
    return Guarded([&] {
        OnLockDataSet(BSTRToText(userName));
        return S_OK;
    });
}

HRESULT ComGUI::OnUnlockDataSet(BSTR userName)
{
    return Guarded([&] {
        OnUnlockDataSet(BSTRToText(userName));
        return S_OK;
    });
}

// ---- IDDGUIMarshal ---------------------------------------------------------

HRESULT ComGUI::QueryGUIDisconnect(VARIANT_BOOL* result)
{
    // The marshal face's disconnect members reuse the direct ones, so both take the same path.
    return QueryDisconnect(result);
}

HRESULT ComGUI::GUIDisconnect(VARIANT_BOOL* result)
{
    return Disconnect(result);
}

HRESULT ComGUI::ShowObject(i_enumDDAccessType access, LONG objectBytes, BYTE* object)
{
    return Guarded([&] {
        // Unlike the other marshal members, the object is read through ObjectPtrHolder, to match
        // the object stream that ShowObject sends.
        dtm::ObjectPtrHolder holder(objectBytes, object);
        ShowObject(access, holder.Object());
        return S_OK;
    });
}

HRESULT ComGUI::StartMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu)
{
    return RaiseFromBuffer<CDDMenu>(menuBytes, menu, [&](CDDMenu* read) { StartMenu(access, read); });
}

HRESULT ComGUI::StartEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit)
{
    return RaiseFromBuffer<CDDEditDisplay>(editBytes, edit,
                                           [&](CDDEditDisplay* read) { StartEditDisplay(access, read); });
}

HRESULT ComGUI::StartRecord(i_enumDDAccessType access, LONG recordBytes, BYTE* record)
{
    return RaiseFromBuffer<CDDRecord>(recordBytes, record, [&](CDDRecord* read) { StartRecord(access, read); });
}

HRESULT ComGUI::StartWriteAsOne(i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne)
{
    return RaiseFromBuffer<CDDWriteAsOne>(writeAsOneBytes, writeAsOne,
                                          [&](CDDWriteAsOne* read) { StartWriteAsOne(access, read); });
}

HRESULT ComGUI::UpdateMenu(i_enumDDAccessType access, LONG menuBytes, BYTE* menu)
{
    return RaiseFromBuffer<CDDMenu>(menuBytes, menu, [&](CDDMenu* read) { UpdateMenu(access, read); });
}

HRESULT ComGUI::UpdateEditDisplay(i_enumDDAccessType access, LONG editBytes, BYTE* edit)
{
    return RaiseFromBuffer<CDDEditDisplay>(editBytes, edit,
                                           [&](CDDEditDisplay* read) { UpdateEditDisplay(access, read); });
}

HRESULT ComGUI::CommunicationSignal(i_enumCommunicationSignal signalType, LONG transactionBytes, BYTE* transaction)
{
    return RaiseFromBuffer<CDDTransactionDef>(transactionBytes, transaction,
                                              [&](CDDTransactionDef* read) { CommunicationSignal(signalType, read); });
}

HRESULT ComGUI::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, LONG variableBytes,
                                BYTE* variable, BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result)
{
    if (!result)
        return E_POINTER;
    return Guarded([&] {
        dtm::TypedObjectHolder<CDDVariable> holder;
        // A message without input variable comes as an empty buffer.
        const bool hasVariable = variableBytes != 0;
        if (hasVariable)
            holder.ReadFrom(variableBytes, variable);
        *result = static_cast<i_enumDDBuiltinResponses>(ShowUserMessage(icon, BSTRToText(title), BSTRToText(prompt),
                                                                         hasVariable ? &holder.Get() : nullptr,
                                                                         BSTRToText(helpString), delayTime));
        return S_OK;
    });
}

HRESULT ComGUI::put_GUILanguageIdentifier(BSTR value)
{
    return put_LanguageIdentifier(value);
}

HRESULT ComGUI::StopEditItem(LONG contextBytes, BYTE* contextDefinition, LONG item, LONG itemBytes,
                             BYTE* itemDefinition)
{
    return Guarded([&] {
        dtm::TypedObjectHolder<CDDDefinition> container;
        dtm::TypedObjectHolder<CDDDefinition> definition;
        // Both blocks are read before StopEditItem runs, so an unreadable second block stops the
        // event with nothing sent.
        container.ReadFrom(contextBytes, contextDefinition);
        definition.ReadFrom(itemBytes, itemDefinition);
        StopEditItem(&container.Get(), item, &definition.Get());
        return S_OK;
    });
}

// ---- IDDPrint --------------------------------------------------------------

HRESULT ComGUI::GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result)
{
    if (!printData || !result)
        return E_POINTER;
    return Guarded([&] {
        // Every direct sink that exposes IDDPrint is asked, each writing the same answer and
        // printData, so the last one asked decides. Direct sinks without IDDPrint are skipped, and
        // marshal sinks are not asked.
        VARIANT_BOOL answer = VARIANT_FALSE;
        EachSink(m_directSinks, [&](IDDGUI& sink) {
            plat::CComPtr<IDDPrint> print;
            if (sink.QueryInterface(IDDPrint::kIid, print.OutVoid()) == S_OK && print)
                print->GetDocumentation(functionId, printType, printData, &answer);
            return true;
        });
        *result = dtm::ToVariantBool(answer != VARIANT_FALSE);
        return S_OK;
    });
}

ICoreGUI* GetComGUI()
{
    // nothrow new returns null instead of throwing when memory runs out, so callers must test the
    // result.
    return new (std::nothrow) ComGUI();
}
