#pragma once
// CSceneWindow: the top window a scene of ui_demo draws, a visible pop-up
// at the top left of the screen on the button face. A scene may give it
// what the scene's windows need while they live (its parts, of any type):
// the window holds them and ends them when it is destroyed, before its
// children go, so that the parts' destructors still find the controls.
#include "platform/ui/WindowTypes.h"

#include <memory>

namespace plat::demo {

class CSceneWindow {
public:
    // Of the window class `className`, registered with the scene procedure on first use.
    static HWND Create(const char16_t* className, const char16_t* title, int width, int height);

    // Hands the scene its parts; answers them.
    template <typename TParts>
    static TParts& Hold(HWND scene, std::unique_ptr<TParts> parts)
    {
        TParts& held = *parts;
        HoldParts(scene, std::make_unique<CHeldParts<TParts>>(std::move(parts)));
        return held;
    }

    // The parts the scene holds; null for a window that holds none of this type.
    template <typename TParts>
    static TParts* Parts(HWND scene)
    {
        auto* held = dynamic_cast<CHeldParts<TParts>*>(HeldParts(scene));
        return held ? held->parts.get() : nullptr;
    }

    // Runs what the scene's controls posted to the thread's loop, as the
    // loop would before the scene is looked at (a bounded number of passes).
    static void RunPostedWork();

private:
    class CHeld {
    public:
        virtual ~CHeld() = default;
    };

    template <typename TParts>
    class CHeldParts final : public CHeld {
    public:
        explicit CHeldParts(std::unique_ptr<TParts> held) : parts(std::move(held)) { }
        std::unique_ptr<TParts> parts;
    };

    static void HoldParts(HWND scene, std::unique_ptr<CHeld> parts);
    static CHeld* HeldParts(HWND scene);
    static LRESULT SceneProc(HWND scene, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace plat::demo
