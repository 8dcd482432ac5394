/*
 * Builds a demo window with a rich-text box and a web view side by side, registered as the
 * "richtext" scene. FillBox writes the box's content through selection calls, the way the tooltip
 * fills its box: attributes set first, then text inserted at the end. The calls run in order, so
 * each piece of text goes in after the one before it.
 */
#include "platform/ui/richtext/demo/RichTextScene.h"

#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "platform/ui/richtext/RichTextBox.h"
#include "platform/ui/webview/WebView.h"

namespace plat::demo {

namespace {

constexpr const char16_t* kRichTextSceneClass = u"DemoRichText";

// As the tooltip fills its box: attributes for the insertion point, then the text at the end.
void AddInFormat(CRichTextBox& box, std::initializer_list<std::pair<ERichAttribute, CVariant>> attributes,
                 const char16_t* text)
{
    for (const auto& [which, value] : attributes)
        box.SetSelAttribute(which, value);
    // Moving the caret to the document's length makes each call append after the earlier text.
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
    // The "\r\n" ends the title paragraph, so the attributes set next apply to a new one.
    AddInFormat(box, {{ERichAttribute::Bold, CVariant(false)}}, u"\r\n");
    // The hanging indent of 240 twips lines the wrapped lines up after the bullet.
    AddInFormat(box,
                {{ERichAttribute::Alignment, CVariant(kRichAlignLeft)},
                 {ERichAttribute::FontSize, CVariant(10)},
                 {ERichAttribute::Bullet, CVariant(true)},
                 {ERichAttribute::HangingIndent, CVariant(240)}},
                u"The pressure sensor reports an ");
    // The colour goes into the variant as an INT holding the COLORREF.
    AddInFormat(box, {{ERichAttribute::Color, CVariant(static_cast<INT>(RGB(255, 0, 0)))}}, kRichTextSceneRedRun);
    AddInFormat(box, {{ERichAttribute::Color, CVariant(static_cast<INT>(RGB(0, 0, 0)))}}, u" on its upper limit.");
}

// A namespace-scope object whose construction hands the scene's name, description and builder to
// CDemoSceneRegistration.
const CDemoSceneRegistration g_richText({"richtext",
                                         "a rich-text box with a centred bold title, a bulleted paragraph and a red "
                                         "run, beside a web view showing its placeholder",
                                         &BuildRichTextScene});

} // namespace

HWND BuildRichTextScene()
{
    // Both kinds are registered before CSceneControlHost::Add is asked for them by kind.
    CRichTextBox::RegisterKind();
    CWebView::RegisterKind();
    HWND scene = CSceneWindow::Create(kRichTextSceneClass, u"Rich text", kRichTextSceneWidth, kRichTextSceneHeight);
    // The box is filled only when a CRichTextBox comes back; otherwise the scene is returned
    // without content in that place.
    if (auto* box = CSceneControlHost::ControlIn<CRichTextBox>(
            CSceneControlHost::Add(scene, CRichTextBox::kKind, kRichTextScenePlaceOfBox, kRichTextSceneBox)))
        FillBox(*box);
    if (auto* view = CSceneControlHost::ControlIn<CWebView>(
            CSceneControlHost::Add(scene, CWebView::kKind, kRichTextScenePlaceOfWebView, kRichTextSceneWebView)))
        view->Navigate(kRichTextScenePage);
    return scene;
}

} // namespace plat::demo
