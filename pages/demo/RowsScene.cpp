#include "pages/demo/RowsScene.h"

#include "core/model/DDVariable.h"
#include "devices/demo/DemoObjectIds.h"
#include "pages/demo/SampleVariable.h"
#include "pages/stdparam/FillParamRow.h"
#include "pages/stdparam/HelpToolTip.h"
#include "pages/stdparam/PageBuilders.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXCollection.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXParam.h"
#include "widgets/edit/KVXEdit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace plotwidgets::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr const char16_t* kRowsSceneClass = u"DemoStdRows";
// The panel is added under this id and looked up by it again in RowsScenePanel, so both uses must
// agree.
constexpr int kPanelHostId = 100;

struct SSceneRow {
    ::demo::EDemoObjectId id;
    float value;
    // This state is set on the row before the fill runs; only the range-error row uses a nonzero
    // value.
    std::int32_t previousState;
    // SampleVariable applies this last, after it marks the variable available, so it can undo
    // those defaults, as putAvailable(false) does for the read-only row.
    std::function<void(CDDVariable&)> adjust;
};

const std::array<SSceneRow, kStdRowsSceneRows>& SceneRows()
{
    // The entries must follow EStdRowsSceneRow in order, because RowsSceneRow reaches a row by its
    // enum value.
    static const std::array<SSceneRow, kStdRowsSceneRows> rows = {{
        {::demo::kCalPointLo, 0.0f, 0, [](CDDVariable&) {}},
        {::demo::kCalPointHi, 950.0f, 0, [](CDDVariable& v) { v.putToBeWritten(true); }},
        {::demo::kCalMinSpan, 10.0f, 0, [](CDDVariable& v) { v.putAvailable(false); }},
        {::demo::kSensorHiLim, 1000.0f, 0, [](CDDVariable&) {}},
        {::demo::kPrimaryValue, 12.5f, 0, [](CDDVariable&) {}},
        // The row widget found the typed 40 outside 0..32; the fill keeps that.
        {::demo::kAiPvFtime, 40.0f, kvxStateRangeError, [](CDDVariable&) {}},
    }};
    return rows;
}

// The page stack in which the help tooltip finds the page: the one panel as page 1.
class COnePageStack final : public plat::CComObject<plat::CPlainRefCount, IDispatch> {
public:
    explicit COnePageStack(IDispatch* page) : m_page(page) { }

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Only the single name "Pages" is known, and it maps to kPagesId; any other name, or a request
    // for several names, fails.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (count != 1 || std::u16string_view(names[0]) != u"Pages")
            return DISP_E_UNKNOWNNAME;
        ids[0] = kPagesId;
        return S_OK;
    }
    // Whatever flags and arguments arrive, Pages yields the held page, so any page index the
    // tooltip asks for gets the one panel.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id != kPagesId || !result)
            return DISP_E_MEMBERNOTFOUND;
        plat::CVariant(m_page.Get()).Detach(result);
        return S_OK;
    }

private:
    static constexpr DISPID kPagesId = 1;
    plat::CComPtr<IDispatch> m_page;
};

void ShowRangeErrorHelp(CKVXDisplay& panel)
{
    plat::CComPtr<IDispatch> page;
    panel.QueryInterface(IID_IDispatch, page.OutVoid());
    // The stack's only page is the panel's own IDispatch.
    const plat::CComPtr<COnePageStack> stack = plat::CreateComObject<COnePageStack>(page.Get());
    // Positions in the item collection count from 1.
    plat::TryStep([&] { ToolsModule_ShowHelpToolTip(*stack, 1, kRangeErrorRow + 1); });
}

void FillPanel(CKVXDisplay& panel)
{
    for (const SSceneRow& sceneRow : SceneRows()) {
        plat::CComPtr<IDispatch> added;
        // Each AddParameter appends one row. The dynamic_cast to a reference throws std::bad_cast
        // if the added item is not a clsKVXParam.
        panel.ItemCollection().AddParameter(nullptr, kvxTypeDouble, nullptr, added.Out());
        auto& item = dynamic_cast<clsKVXParam&>(*added.Get());
        item.Row()->SetVisible(true);
        // The state is set before FillParamRow so the fill sees it; for the range-error row this
        // is kvxStateRangeError, which the fill keeps.
        item.SetParamState(sceneRow.previousState);
        FillParamRow(item, *SampleVariable(sceneRow.id, CDDCommonVariant(sceneRow.value), sceneRow.adjust), nullptr,
                     nullptr, true);
    }
    panel.put_Title(plat::CBstr(u"Sensor calibration").Get());
    plat::CComPtr<IDispatch> page;
    panel.QueryInterface(IID_IDispatch, page.OutVoid());
    // The columns of every page of the standard page.
    plat::TryStep([&] { stdparam::SetColumnLayout(*page); });
    // This runs last, after all rows exist, because the tooltip addresses item kRangeErrorRow + 1
    // in the collection.
    ShowRangeErrorHelp(panel);
}

const plat::demo::CDemoSceneRegistration
    g_rows({"stdrows",
            "standard page rows filled from the sample device: normal, "
            "changed, needed, read-only, dynamic, range error with its help tooltip",
            &BuildRowsScene});

} // namespace

HWND BuildRowsScene()
{
    HWND scene = CSceneWindow::Create(kRowsSceneClass, u"Rows", kRowsSceneWidth, kRowsSceneHeight);
    // Registered only while the panel is made, so that the scene leaves no class behind.
    const CFieldwidgetsRegistration registration;
    CSceneControlHost::Add(scene, CKVXDisplay::kProgId, RECT{0, 0, kRowsSceneWidth, kRowsSceneHeight}, kPanelHostId);
    // If the panel could not be created, the scene is returned empty instead of failing.
    if (CKVXDisplay* panel = RowsScenePanel(scene))
        FillPanel(*panel);
    return scene;
}

CKVXDisplay* RowsScenePanel(HWND scene)
{
    return CSceneControlHost::Control<CKVXDisplay>(scene, kPanelHostId);
}

// Items count from 1, so enum row r is item r + 1; for example, kRangeErrorRow (5) is item 6. A
// row at or beyond Count() gives null, and so does an item that is not a parameter or whose
// control is not a CKVXEdit.
CKVXEdit* RowsSceneRow(HWND scene, EStdRowsSceneRow row)
{
    CKVXDisplay* panel = RowsScenePanel(scene);
    if (!panel || row >= panel->ItemCollection().Count())
        return nullptr;
    auto* item = dynamic_cast<clsKVXParam*>(panel->ItemCollection().At(row + 1));
    return item ? dynamic_cast<CKVXEdit*>(item->Row()->Control()) : nullptr;
}

} // namespace plotwidgets::demo
