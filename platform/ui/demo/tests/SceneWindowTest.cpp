// The scenes' top window: the parts it holds end when it is destroyed,
// while its children still live, and are found again only by their own
// type; work the scene's controls posted runs when the scene asks for it.
#include "platform/ui/demo/SceneWindow.h"

#include "platform/loop/EventLoop.h"
#include "platform/ui/Windowing.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using plat::demo::CSceneWindow;

constexpr char16_t kSceneClass[] = u"SceneWindowTest";

// Notes at its end whether the scene's child was still there.
struct SParts {
    HWND child = nullptr;
    bool* ended = nullptr;
    bool* childLived = nullptr;

    ~SParts()
    {
        *ended = true;
        *childLived = IsWindow(child) != FALSE;
    }
};

struct SOtherParts { };

HWND AddChild(HWND scene)
{
    return CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, scene, nullptr, nullptr, nullptr);
}

} // namespace

TEST(SceneWindow, ItIsAVisiblePopUpAtTheTopLeftOfItsSize)
{
    HWND first = CSceneWindow::Create(kSceneClass, u"First", 120, 80);
    HWND second = CSceneWindow::Create(kSceneClass, u"Second", 60, 40);
    ASSERT_TRUE(first && second) << "the class serves every scene of its name";
    RECT place{};
    GetWindowRect(first, &place);
    EXPECT_EQ(place.left, 0) << "left";
    EXPECT_EQ(place.top, 0) << "top";
    EXPECT_EQ(place.right, 120) << "width";
    EXPECT_EQ(place.bottom, 80) << "height";
    EXPECT_TRUE(IsWindowVisible(first)) << "visible";
    EXPECT_EQ(GetWindowLongPtrW(first, GWL_STYLE) & WS_POPUP, WS_POPUP) << "a pop-up";
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST(SceneWindow, ThePartsEndWithTheSceneWhileItsChildrenStillLive)
{
    bool ended = false;
    bool childLived = false;
    HWND scene = CSceneWindow::Create(kSceneClass, u"Scene", 100, 100);
    auto parts = std::make_unique<SParts>();
    parts->child = AddChild(scene);
    parts->ended = &ended;
    parts->childLived = &childLived;
    SParts* held = parts.get();
    EXPECT_EQ(&CSceneWindow::Hold(scene, std::move(parts)), held) << "Hold answers the parts";
    EXPECT_EQ(CSceneWindow::Parts<SParts>(scene), held) << "found by their type";
    EXPECT_EQ(CSceneWindow::Parts<SOtherParts>(scene), nullptr) << "not by another";
    EXPECT_FALSE(ended) << "held while the scene lives";

    DestroyWindow(scene);
    EXPECT_TRUE(ended) << "ended with the scene";
    EXPECT_TRUE(childLived) << "before its children went";
}

TEST(SceneWindow, AWindowWithoutPartsHasNone)
{
    HWND scene = CSceneWindow::Create(kSceneClass, u"Scene", 100, 100);
    EXPECT_EQ(CSceneWindow::Parts<SParts>(scene), nullptr) << "a scene that holds nothing";
    EXPECT_EQ(CSceneWindow::Parts<SParts>(AddChild(scene)), nullptr) << "a window that is no scene";
    DestroyWindow(scene);
}

TEST(SceneWindow, RunPostedWorkRunsWhatTheControlsPosted)
{
    int ran = 0;
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    // Work that posts more work, as a control's deferred call does.
    ASSERT_TRUE(loop.Post([&] {
        ++ran;
        loop.Post([&] { ++ran; });
    }));
    CSceneWindow::RunPostedWork();
    EXPECT_EQ(ran, 2) << "the work and the work it posted";
}
