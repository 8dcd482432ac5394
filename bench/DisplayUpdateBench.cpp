// A static value display receiving a changing value through its observer
// sink, as the SDK manager's observer cycle delivers it: formatting, the
// range check against three ranges, the state image and the value window's
// text, with size notification on (the needed sizes measured again each
// time), and the repaint the update asks for. 300 displays must take their
// updates within a tenth of the manager's 100 ms cycle: at most about
// 30 µs per update.
//
// - BM_StaticDisplayUpdate: the update handed to the control's sink
//   directly, then the repaint.
// - BM_ObservedWriteToRepaint: one observer update from a value change to
//   the repainted control, on the real classes: a client writes a new value
//   of the sample device's "CAL_POINT_HI" offline (IDDProcessingModel::
//   WriteVariableValue), the core shows the variable to its GUI sinks, the
//   SDK manager's observer manager hands it to the object observer, whose
//   attribute observers call the display's sinks, and the thread's loop
//   repaints. Goal: at most 20 µs. Counter: notices_per_write, how often
//   the core showed the written variable to its GUI sinks (the observer
//   manager among them) per write.
#include "core/com/Context.h"
#include "core/com/ObjectShells.h"
#include "display/base/VariantVector.h"
#include "display/controls/StaticDisplayCtrl.h"
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "platform/com/ClassTable.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/loop/EventLoop.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/Windowing.h"
#include "sdk/SDKManager.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

using valuelens::CStaticDisplayCtrl;

constexpr char16_t kVariable[] = u"PRESSURE";

// The GUI model's texts of a pressure variable.
plat::CComPtr<guimodel::CTableGuiModel> PressureModel(const char16_t* variable)
{
    plat::CComPtr<guimodel::CTableGuiModel> model = plat::CreateComObject<guimodel::CTableGuiModel>();
    guimodel::SItemTexts texts;
    texts.text2 = u"Pressure";
    model->SetItemTexts(variable, texts);
    guimodel::SItemInformation information;
    information.kind = 1;
    model->SetItemInformation(variable, information);
    guimodel::SItemDetails details;
    details.format = u"%.5f";
    details.formatFlag = 1;
    model->SetItemDetails(variable, details);
    return model;
}

// The thread's loop run until it is idle: the repaints the updates asked
// for.
void Settle()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    while (loop.PumpOnce() != 0) {
    }
}

// One update, each a call of its own, so that callgrind can count one
// (--toggle-collect).
[[gnu::noinline]] void UpdateAndRepaint(CStaticDisplayCtrl& control, double value)
{
    control.Update(0, plat::CVariant(value));
    Settle();
}

void BM_StaticDisplayUpdate(benchmark::State& state)
{
    const plat::CInProcessRegistration classes(
        {valuelens::CStaticStatusCallback::ClassEntry(), valuelens::CStaticUnitCallback::ClassEntry()});
    const plat::CComPtr<guimodel::CTableGuiModel> model = PressureModel(kVariable);
    const plat::CComPtr<joinery::CScriptedSDKManager> manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    manager->AddVariable(kVariable, 1);
    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    const plat::CComPtr<CStaticDisplayCtrl> control = plat::CreateComObject<CStaticDisplayCtrl>();
    HWND window = nullptr;
    control->CreateControlWindow(parent, RECT{0, 0, 339, 57}, TRUE, &window);
    const plat::CBstr name(kVariable);
    control->Initialize(name.Get(), nullptr, nullptr, 0, nullptr, nullptr, model.As<IUnknown>().Get(),
                        manager.As<IUnknown>().Get(), nullptr, 0);
    control->SetUnit(plat::CBstr(u"bar").Get());
    control->SetRanges(display::CVariantVector::Make({plat::CVariant(0.0), plat::CVariant(10.0), plat::CVariant(20.0),
                                                      plat::CVariant(30.0), plat::CVariant(40.0),
                                                      plat::CVariant(50.0)}));
    control->EnableSizeNotification(1);
    control->SetLayout(100, 60, 30);
    control->EnableObservers(0);

    double value = 0.0;
    for (auto _ : state) {
        value += 0.25;
        if (value > 60.0)
            value = 0.0;
        UpdateAndRepaint(*control, value);
    }
    control->Disconnect();
    control->Close();
    DestroyWindow(parent);
}
BENCHMARK(BM_StaticDisplayUpdate)->Unit(benchmark::kMicrosecond);

constexpr char16_t kObservedVariable[] = u"CAL_POINT_HI";

// A direct GUI sink of the core that counts the shows of one object.
class CShowCounter final
    : public plat::CDispatchObject<CShowCounter, plat::CPlainRefCount, dtm::CInterfaceShell<IDDGUI>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CShowCounter, IDDGUI>(); }

    HRESULT ShowObject(i_enumDDAccessType, ICDDObject* object) override
    {
        plat::CComPtr<ICDDDefinition> definition;
        LONG id = 0;
        if (object && SUCCEEDED(object->get_Definition(definition.Out())) && definition)
            definition->get_ID(&id);
        shows += id == counted ? 1 : 0;
        return S_OK;
    }

    LONG counted = 0;
    long shows = 0;
};

// The sample device's Context with the SDK manager it makes (both classes
// registered in-process) activated, and the offline definition of the
// observed variable. A client's offline write goes through the Context's
// processing model, with the value object a read handed out.
class CObservedDevice {
public:
    CObservedDevice()
        : m_classes({ContextClassEntry(), SDKManagerClassEntry(), valuelens::CStaticStatusCallback::ClassEntry(),
                     valuelens::CStaticUnitCallback::ClassEntry()})
    {
        plat::CComPtr<ISDK2StdCode> stdCode;
        plat::CComPtr<IDDStatus> store;
        if (FAILED(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, m_context.OutVoid()))
            || FAILED(m_context->Init(plat::CBstr(u"demo").Get())) || FAILED(m_context->InitProcessingModel())
            || FAILED(m_context->get_SDKManager(stdCode.Out())) || !stdCode
            || FAILED(m_context->get_ProcessingModel(m_model.Out()))
            || FAILED(m_context->get_Status(i_ddmaTOffline, store.Out()))
            || FAILED(store->get_Definition(plat::CBstr(kObservedVariable).Get(), m_definition.Out()))
            || !m_definition
            || FAILED(m_model->ReadVariableValue(i_ddmaTOffline, m_definition.Get(), m_value.Out())))
            throw std::runtime_error("the sample device's Context cannot start");
        m_manager = static_cast<CSDKManager*>(stdCode.Get());
        if (!m_manager->DynActivate())
            throw std::runtime_error("the SDK manager cannot be activated");
        m_definition->get_ID(&m_counter->counted);
        plat::CComPtr<IDDGUI> gui;
        m_context->get_DDDTMGUI(gui.Out());
        if (!gui || FAILED(gui.QueryInterface(m_guiManager)) || !m_guiManager
            || FAILED(m_guiManager->AdviseDirect(m_counter.Get(), &m_adviseId)))
            throw std::runtime_error("the Context's GUI takes no sink");
    }
    ~CObservedDevice()
    {
        m_guiManager->UnAdviseDirect(m_adviseId);
        m_manager = nullptr;
        m_context->Disconnect();
    }
    CObservedDevice(const CObservedDevice&) = delete;
    CObservedDevice& operator=(const CObservedDevice&) = delete;

    IUnknown* Manager() { return static_cast<ISDKManager*>(m_manager); }
    long Shows() const { return m_counter->shows; }
    bool Write(float value)
    {
        i_enumDDBuiltinResponses response = i_BI_ERROR;
        return SUCCEEDED(m_value->put_ValueAsVariant(plat::CVariant(value)))
            && SUCCEEDED(m_model->WriteVariableValue(i_ddmaTOffline, m_definition.Get(), m_value.Get(), &response))
            && response == i_BI_SUCCESS;
    }

private:
    const plat::CInProcessRegistration m_classes;
    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDDProcessingModel> m_model;
    plat::CComPtr<ICDDDefinition> m_definition;
    plat::CComPtr<ICDDCommonVariant> m_value;
    CSDKManager* m_manager = nullptr;
    plat::CComPtr<IDDGUIManage> m_guiManager;
    const plat::CComPtr<CShowCounter> m_counter = plat::CreateComObject<CShowCounter>();
    LONG m_adviseId = 0;
};

// One write, a call of its own for callgrind, as UpdateAndRepaint.
[[gnu::noinline]] bool WriteAndRepaint(CObservedDevice& device, float value)
{
    const bool written = device.Write(value);
    Settle();
    return written;
}

std::u16string WindowText(HWND window)
{
    char16_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

void BM_ObservedWriteToRepaint(benchmark::State& state)
{
    CObservedDevice device;
    const plat::CComPtr<guimodel::CTableGuiModel> model = PressureModel(kObservedVariable);
    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    const plat::CComPtr<CStaticDisplayCtrl> control = plat::CreateComObject<CStaticDisplayCtrl>();
    HWND window = nullptr;
    control->CreateControlWindow(parent, RECT{0, 0, 339, 57}, TRUE, &window);
    control->Initialize(plat::CBstr(kObservedVariable).Get(), nullptr, nullptr, 0, nullptr, nullptr,
                        model.As<IUnknown>().Get(), device.Manager(), nullptr, 0);
    control->EnableSizeNotification(1);
    control->SetLayout(100, 60, 30);
    control->EnableObservers(0);
    Settle();
    HWND valueWindow = GetDlgItem(window, CStaticDisplayCtrl::kValueId);
    const std::u16string shownFirst = WindowText(valueWindow);

    const long showsBefore = device.Shows();
    bool written = true;
    float value = 0.0F;
    for (auto _ : state) {
        value = value >= 900.0F ? 0.0F : value + 0.5F;
        written = WriteAndRepaint(device, value) && written;
    }
    const std::u16string shownLast = WindowText(valueWindow);
    state.counters["notices_per_write"] =
        benchmark::Counter(static_cast<double>(device.Shows() - showsBefore) / static_cast<double>(state.iterations()));
    control->Disconnect();
    control->Close();
    DestroyWindow(parent);
    if (!written)
        state.SkipWithError("a write failed");
    else if (shownLast == shownFirst)
        state.SkipWithError("the display never showed a written value");
}
BENCHMARK(BM_ObservedWriteToRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
