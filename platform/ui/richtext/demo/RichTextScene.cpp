#include "platform/ui/richtext/demo/RichTextScene.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/AxHostWindow.h"
#include "platform/ui/richtext/RichTextBox.h"
#include "platform/ui/webview/WebView.h"

namespace plat::demo {

namespace {

constexpr const char16_t* kRichTextSceneClass = u"DemoRichText";

template <typename T>
T* HostedIn(HWND host)
{
    CComPtr<IUnknown> control;
    if (FAILED(AtlAxGetControl(host, control.Out())))
        return nullptr;
    return dynamic_cast<T*>(control.Get());
}

HWND CreateHost(HWND scene, const char16_t* kind, const RECT& place, int id)
{
    return CreateWindowExW(0, CAxHostWindow::kClassName, kind, WS_CHILD | WS_VISIBLE, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, scene,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
}

// As the tooltip fills its box: attributes for the insertion point, then the text at the end.
void AddInFormat(CRichTextBox& box, std::initializer_list<std::pair<ERichAttribute, CVariant>> attributes,
                 const char16_t* text)
{
    for (const auto& [which, value] : attributes)
        box.SetSelAttribute(which, value);
    box.SetSelStart(box.Document().Length());
    box.SetSelText(text);
}

void FillBox(CRichTextBox& box)
{
    AddInFormat(box,
                {{ERichAttribute::Alignment, CVariant(kRichAlignCenter)},
                 {ERichAttribute::FontName, CVariant(u"Arial")},
                 {ERichAttribute::FontSize, CVariant(12)},
                 {ERichAttribute::Bold, CVariant(true)}},
                u"Device state");
    AddInFormat(box, {{ERichAttribute::Bold, CVariant(false)}}, u"\r\n");
    AddInFormat(box,
                {{ERichAttribute::Alignment, CVariant(kRichAlignLeft)},
                 {ERichAttribute::FontSize, CVariant(10)},
                 {ERichAttribute::Bullet, CVariant(true)},
                 {ERichAttribute::HangingIndent, CVariant(240)}},
                u"The pressure sensor reports an ");
    AddInFormat(box, {{ERichAttribute::Color, CVariant(static_cast<INT>(RGB(255, 0, 0)))}}, kRichTextSceneRedRun);
    AddInFormat(box, {{ERichAttribute::Color, CVariant(static_cast<INT>(RGB(0, 0, 0)))}}, u" on its upper limit.");
}

const CDemoSceneRegistration g_richText({"richtext",
                                         "a rich-text box with a centred bold title, a bulleted paragraph and a red "
                                         "run, beside a web view showing its placeholder",
                                         &BuildRichTextScene});

} // namespace

HWND BuildRichTextScene()
{
    CRichTextBox::RegisterKind();
    CWebView::RegisterKind();
    AtlAxWinInit();
    WNDCLASSEXW sceneClass;
    sceneClass.lpfnWndProc = &DefWindowProcW;
    sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    sceneClass.lpszClassName = kRichTextSceneClass;
    RegisterClassExW(&sceneClass);
    HWND scene = CreateWindowExW(0, kRichTextSceneClass, u"Rich text", WS_POPUP | WS_VISIBLE, 0, 0, kRichTextSceneWidth,
                                 kRichTextSceneHeight, nullptr, nullptr, nullptr, nullptr);
    if (auto* box =
            HostedIn<CRichTextBox>(CreateHost(scene, CRichTextBox::kKind, kRichTextScenePlaceOfBox, kRichTextSceneBox)))
        FillBox(*box);
    if (auto* view =
            HostedIn<CWebView>(CreateHost(scene, CWebView::kKind, kRichTextScenePlaceOfWebView, kRichTextSceneWebView)))
        view->Navigate(kRichTextScenePage);
    return scene;
}

} // namespace plat::demo
