// The display dialog building a display of 100 static-display rows over the
// scripted SDK manager: Initialize and DisplayActivation(1), then one
// UpdateLayout, with the real static displays and callback classes and the
// type converter stand-in registered in process. A display a user opens
// must not make them wait: at most 50 ms for the build.
#include "display/containers/DisplayDlgControl.h"
#include "display/controls/StaticDisplayCtrl.h"
#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticUnitCallback.h"
#include "display/controls/StaticValidityCallback.h"
#include "platform/com/Bstr.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/outside/typeconverter/QVTypeConverter.h"
#include "platform/ui/Windowing.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 100;
constexpr char16_t kModule[] = u"Bench";
constexpr char16_t kDisplay[] = u"Display";

plat::CComPtr<guimodel::CTableGuiModel> DisplayModel(joinery::CScriptedSDKManager& manager)
{
    auto model = plat::CreateComObject<guimodel::CTableGuiModel>();
    guimodel::CVariantRows items;
    for (int i = 0; i < kRows; ++i) {
        // Builds each name from two letters, the upper one from i / 26 and the lower one from i %
        // 26, so all 100 names differ: i = 27 gives "VAR_Bb" and i = 99 gives "VAR_Dv".
        const std::u16string name = u"VAR_" + std::u16string(1, static_cast<char16_t>(u'A' + i / 26))
                                    + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        // The scripted manager gets each variable under the same name that the model's texts,
        // type, details and row use.
        manager.AddVariable(name, i + 1);
        guimodel::SItemTexts texts;
        texts.text2 = u"Value " + name;
        model->SetItemTexts(name, texts);
        model->SetItemInformation(name, {.kind = 1, .access = 1});
        model->SetItemType(name, {.dataType = 1, .itemSize = 80, .itemAttribute = 0, .text1 = u"", .text2 = u""});
        guimodel::SItemDetails details;
        details.format = u"%.3f";
        details.formatFlag = 1;
        model->SetItemDetails(name, details);
        std::vector<plat::CVariant> row{plat::CVariant(name),  plat::CVariant(), plat::CVariant(),
                                        plat::CVariant(INT{0}), plat::CVariant(), plat::CVariant(),
                                        plat::CVariant(INT{2}), plat::CVariant(INT{1})};
        // Pads the eight given columns with default variants up to 15 columns.
        row.resize(15);
        items.push_back(std::move(row));
    }
    model->SetDisplay(kModule, kDisplay, {.text = u"", .items = std::move(items), .flag = 0});
    return model;
}

void BM_DisplayDialogBuild(benchmark::State& state)
{
    // The registration lasts until the function returns, so the classes stay registered for every
    // iteration and not past the run.
    const plat::CInProcessRegistration classes(
        {CQVTypeConverter::ClassEntry(), valuelens::CStaticDisplayCtrl::ClassEntry(),
         valuelens::CStaticStatusCallback::ClassEntry(), valuelens::CStaticUnitCallback::ClassEntry(),
         valuelens::CStaticValidityCallback::ClassEntry()});
    // The manager, the model and the parent window are built once and shared by every iteration,
    // so the timing leaves out their cost.
    const auto manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    const auto model = DisplayModel(*manager);
    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    // Only dialog creation, Initialize, DisplayActivation and UpdateLayout are timed.
    for (auto _ : state) {
        const auto dialog = plat::CreateComObject<CDisplayDlgControl>();
        HWND window = nullptr;
        dialog->CreateControlWindow(parent, RECT{0, 0, 800, 600}, TRUE, &window);
        // The same manager goes into two parameters of Initialize.
        const auto unknownManager = manager.As<IUnknown>();
        dialog->Initialize(plat::CBstr(kModule).Get(), plat::CBstr(u"Menu").Get(), plat::CBstr(kDisplay).Get(),
                           model.As<IUnknown>().Get(), unknownManager.Get(), unknownManager.Get(), nullptr, 0, 0, 1,
                           popuplens::DISPLAY_CUSTOM);
        dialog->DisplayActivation(1);
        dialog->UpdateLayout();
        // The check and teardown run with timing paused, so the result holds only the build.
        state.PauseTiming();
        // Each of the 100 rows should yield one control, so any other count marks the run as
        // failed while the loop keeps going.
        if (dialog->Controls().size() != kRows)
            state.SkipWithError("not every row made its control");
        // Each dialog is torn down inside its own iteration, so dialogs do not pile up under the
        // shared parent.
        dialog->Disconnect();
        dialog->Close();
        state.ResumeTiming();
    }
    // The parent is destroyed only after the loop, since every iteration's dialog is a child of
    // it.
    DestroyWindow(parent);
}
BENCHMARK(BM_DisplayDialogBuild)->Unit(benchmark::kMillisecond);

} // namespace
