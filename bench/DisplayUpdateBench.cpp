// A static value display receiving a changing value through its observer
// sink, as the SDK manager's observer cycle delivers it: formatting, the
// range check against three ranges, the state image and the value window's
// text, with size notification on (the needed sizes measured again each
// time). 300 displays must take their updates within a tenth of the
// manager's 100 ms cycle: at most about 30 µs per update.
#include "display/base/VariantVector.h"
#include "display/controls/StaticDisplayCtrl.h"
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/ui/Windowing.h"

#include <benchmark/benchmark.h>

namespace {

using valuelens::CStaticDisplayCtrl;

constexpr char16_t kVariable[] = u"PRESSURE";

plat::CComPtr<guimodel::CTableGuiModel> PressureModel()
{
    plat::CComPtr<guimodel::CTableGuiModel> model = plat::CreateComObject<guimodel::CTableGuiModel>();
    guimodel::SItemTexts texts;
    texts.text2 = u"Pressure";
    model->SetItemTexts(kVariable, texts);
    guimodel::SItemInformation information;
    information.kind = 1;
    model->SetItemInformation(kVariable, information);
    guimodel::SItemDetails details;
    details.format = u"%.5f";
    details.formatFlag = 1;
    model->SetItemDetails(kVariable, details);
    return model;
}

void BM_StaticDisplayUpdate(benchmark::State& state)
{
    const plat::CInProcessRegistration classes(
        {valuelens::CStaticStatusCallback::ClassEntry(), valuelens::CStaticUnitCallback::ClassEntry()});
    const plat::CComPtr<guimodel::CTableGuiModel> model = PressureModel();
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
        control->Update(0, plat::CVariant(value));
    }
    control->Disconnect();
    control->Close();
    DestroyWindow(parent);
}
BENCHMARK(BM_StaticDisplayUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
