#include "panels/host/CyclicRefresh.h"

#include "core/com/StatusReadStates.h"
#include "host/documents/EventDispatcher.h"
#include "host/documents/WrapperRead.h"
#include "panels/host/RefreshSetBookkeeping.h"
#include "platform/com/AutomationError.h"
#include "platform/com/VariantBool.h"

#include <vector>

namespace {

std::vector<plat::CComPtr<ICDDDefinition>> Snapshot(ICDDDefinitionSet& set)
{
    std::vector<plat::CComPtr<ICDDDefinition>> definitions;
    ForEachWrapperElement<ICDDDefinition>(&set, [&](ICDDDefinition* definition) {
        if (definition)
            definitions.emplace_back(definition);
    });
    return definitions;
}

template <typename Face>
SReadState ReadStateOfFace(Face& face)
{
    return {.available = plat::IsTrue(WrapperRead(&face, &Face::get_Available)),
            .lastSetTime = WrapperRead(&face, &Face::get_LastSetTime)};
}

// The read states through copies of the objects, for a store without the
// in-place face: what that face answers, object by object.
std::vector<SDefinitionReadState> ReadStatesByCopies(IDDStatus& status, ICDDDefinitionSet& set)
{
    std::vector<SDefinitionReadState> states;
    for (const plat::CComPtr<ICDDDefinition>& definition : Snapshot(set)) {
        plat::CComPtr<ICDDObject> object;
        if (FAILED(status.ReadObject(definition.Get(), object.Out())) || !object)
            continue;
        if (const std::optional<SReadState> state = ReadStateOf(*object))
            states.push_back({.id = WrapperRead(definition.Get(), &ICDDDefinition::get_ID),
                              .available = state->available,
                              .lastSetTime = state->lastSetTime});
    }
    return states;
}

// The read state of every waiting definition, in set order. A store of
// this process reads them in place: a tick among thousands of waiting
// definitions then copies and wraps none of their objects.
std::vector<SDefinitionReadState> ReadStatesOf(IDDStatus& status, ICDDDefinitionSet& set)
{
    plat::CComPtr<IDDStatusReadStates> inPlace;
    std::vector<SDefinitionReadState> states;
    if (SUCCEEDED(status.QueryInterface(IDDStatusReadStates::kIid, inPlace.OutVoid())) && inPlace
        && SUCCEEDED(inPlace->ReadStatesOf(&set, &states)))
        return states;
    return ReadStatesByCopies(status, set);
}

} // namespace

bool IsContextOnline(IDDContext& context)
{
    const plat::CComPtr<IDDCommunication> communication = WrapperRead(&context, &IDDContext::get_Communication);
    return plat::IsTrue(WrapperRead(communication.Get(), &IDDCommunication::IsOnline));
}

// An array has no variable face: it answers through its own.
std::optional<SReadState> ReadStateOf(ICDDObject& object)
{
    if (const plat::CComPtr<ICDDVariable> variable = WrapperRead(&object, &ICDDObject::get_CastToVariable))
        return ReadStateOfFace(*variable);
    if (const plat::CComPtr<ICDDArray> array = WrapperRead(&object, &ICDDObject::get_CastToArray))
        return ReadStateOfFace(*array);
    return std::nullopt;
}

void CCyclicRefresh::Start(IDDContext& context)
{
    const plat::CComPtr<IKVXPBTypesFactory> factory = WrapperRead(&context, &IDDContext::get_TypesFactory);
    m_oRefreshSet = WrapperRead(factory.Get(), &IKVXPBTypesFactory::NewCDDDefinitionSet);
    m_oPendingRead.Reset();
    m_lReadWatchdog = 0;
    m_bReadIdle = false;
}

void CCyclicRefresh::Stop()
{
    m_oRefreshSet.Reset();
    m_oPendingRead.Reset();
    m_lReadWatchdog = 0;
    m_bReadIdle = false;
}

bool CCyclicRefresh::HasWaitingDefinitions() const
{
    return m_oRefreshSet && WrapperRead(m_oRefreshSet.Get(), &ICDDDefinitionSet::get_Count) >= 1;
}

// --- The refresh trigger.

void CCyclicRefresh::OnTriggerTick()
{
    if (!m_host.IsContextReady())
        return;
    if (!HasWaitingDefinitions()) {
        CollectCycle();
    } else if (m_lReadWatchdog > 0) {
        --m_lReadWatchdog;
    } else {
        // The outstanding read never reported its end: the finished signal
        // it owes frees the asynchronizer.
        m_lReadWatchdog = 0;
        m_oPendingRead.Reset();
        m_host.SignalReadFinished();
    }
}

// A failed collection leaves a smaller cycle, not a failed tick.
void CCyclicRefresh::CollectCycle()
{
    m_oRefreshSet = NewDefinitionSet();
    plat::TryStep([&] {
        if (IsOnline() && !m_host.IsGUILocked())
            m_host.CollectRefreshData(*m_oRefreshSet);
    });
    m_lReadWatchdog = 0;
    m_oPendingRead.Reset();
}

// --- The asynchronizer.

void CCyclicRefresh::OnAsynchronizerTick()
{
    if (m_host.IsReleasePending()) {
        m_host.PrepareToReleaseAgain();
        return;
    }
    if (m_host.IsGUILocked()) {
        plat::TryStep([&] { m_host.ShowOnlineState(); });
        return;
    }
    if (!m_host.IsContextReady())
        return;
    // No read starts from inside another handler's message pumping.
    if (m_bReadIdle && HasWaitingDefinitions() && IsOnline() && modEventDispatcher_DispatchCount() < 1)
        StartNextRead();
    else if (!m_bReadIdle && m_host.RefreshBarStyle() == i_bbsSmall)
        m_host.LifeSignal(1, true);
}

// A failure before the read starts leaves the asynchronizer busy: the
// watchdog frees it.
void CCyclicRefresh::StartNextRead()
{
    m_bReadIdle = false;
    const i_enumBottomBarStyle style = m_host.RefreshBarStyle();
    if (style == i_bbsBig || style == i_bbsSmall)
        m_host.LifeSignal(2, false);
    m_lReadWatchdog = kReadWatchdogTicks;
    m_host.ShowOnlineState();
    const plat::CComPtr<ICDDDefinition> next = ChooseNextRead();
    if (!next) {
        EndCycle();
        return;
    }
    plat::ThrowIfFailed(OnlineStatus()->SetVariableAvailable(next.Get(), VARIANT_FALSE));
    if (StartRead(*next)) {
        m_oPendingRead = next;
        return;
    }
    plat::TryStep([&] { return m_oRefreshSet->Remove(next.Get()); });
    m_oPendingRead.Reset();
    m_bReadIdle = true;
}

void CCyclicRefresh::EndCycle()
{
    m_oRefreshSet = NewDefinitionSet();
    m_lReadWatchdog = 0;
    m_oPendingRead.Reset();
    m_bReadIdle = true;
}

plat::CComPtr<ICDDDefinition> CCyclicRefresh::ChooseNextRead()
{
    const SDefinitionReadState* oldest = nullptr;
    const std::vector<SDefinitionReadState> states = ReadStatesOf(*OnlineStatus(), *m_oRefreshSet);
    for (const SDefinitionReadState& state : states) {
        if (state.available)
            plat::ThrowIfFailed(m_oRefreshSet->Remove(SetMember(state.id).Get()));
        else if (!oldest || state.lastSetTime < oldest->lastSetTime)
            oldest = &state;
    }
    return oldest ? SetMember(oldest->id) : nullptr;
}

plat::CComPtr<ICDDDefinition> CCyclicRefresh::SetMember(std::int32_t id) const
{
    return WrapperRead(m_oRefreshSet.Get(), &ICDDDefinitionSet::get_Item, id);
}

// An array has a read of its own: the variable read refuses it.
bool CCyclicRefresh::StartRead(ICDDDefinition& definition)
{
    i_enumDDBuiltinResponses answer = i_BI_ERROR;
    const HRESULT started = plat::TryStep([&] {
        const plat::CComPtr<IDDProcessingModel> model = WrapperRead(&Context(), &IDDContext::get_ProcessingModel);
        if (WrapperRead(&definition, &ICDDDefinition::get_Kind) == i_ddoKArrayDef)
            return model->AsyncReadARRAY(i_ddmaTOnline, &definition, &answer);
        return model->AsyncReadVariable(i_ddmaTOnline, &definition, &answer);
    });
    return SUCCEEDED(started) && answer == i_BI_SUCCESS;
}

// --- The end of a read, from the GUI sink.

void CCyclicRefresh::OnObjectShown(ICDDObject& object)
{
    if (m_oRefreshSet)
        hostpanels::DropReadDefinition(*m_oRefreshSet, object);
}

// An outstanding read of something that has no value to wait for ends at
// once; a variable or array ends once its value has come.
void CCyclicRefresh::OnReadFinished()
{
    if (!HasWaitingDefinitions() || !IsOnline()) {
        m_lReadWatchdog = 0;
        return;
    }
    if (m_oPendingRead) {
        const plat::CComPtr<ICDDObject> object =
            WrapperRead(OnlineStatus().Get(), &IDDStatus::ReadObject, m_oPendingRead.Get());
        const std::optional<SReadState> state = object ? ReadStateOf(*object) : std::nullopt;
        if (!state || state->available)
            m_oPendingRead.Reset();
    }
    if (!m_oPendingRead) {
        m_lReadWatchdog = 0;
        m_bReadIdle = true;
    }
}

// --- The context's services.

IDDContext& CCyclicRefresh::Context() const
{
    IDDContext* context = m_host.RefreshContext();
    if (!context)
        plat::ThrowIfFailed(E_POINTER);
    return *context;
}

bool CCyclicRefresh::IsOnline() const
{
    return IsContextOnline(Context());
}

plat::CComPtr<IDDStatus> CCyclicRefresh::OnlineStatus() const
{
    return WrapperRead(&Context(), &IDDContext::get_Status, i_ddmaTOnline);
}

plat::CComPtr<ICDDDefinitionSet> CCyclicRefresh::NewDefinitionSet() const
{
    const plat::CComPtr<IKVXPBTypesFactory> factory = WrapperRead(&Context(), &IDDContext::get_TypesFactory);
    return WrapperRead(factory.Get(), &IKVXPBTypesFactory::NewCDDDefinitionSet);
}
