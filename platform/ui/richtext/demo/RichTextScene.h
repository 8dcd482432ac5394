#pragma once
// The scene "richtext": a rich-text box holding a centred bold title and a
// bulleted paragraph with one red run, beside a web view showing its
// placeholder for a page, each in an "AtlAxWin" host window.
#include "platform/ui/WindowTypes.h"

namespace plat::demo {

HWND BuildRichTextScene();

constexpr int kRichTextSceneWidth = 400;
constexpr int kRichTextSceneHeight = 160;
constexpr int kRichTextSceneBox = 1;
constexpr int kRichTextSceneWebView = 2;
constexpr RECT kRichTextScenePlaceOfBox{10, 10, 200, 150};
constexpr RECT kRichTextScenePlaceOfWebView{210, 10, 390, 150};
constexpr const char16_t* kRichTextSceneRedRun = u"alarm";
constexpr const char16_t* kRichTextScenePage = u"OnlineStatus.html";

} // namespace plat::demo
