#pragma once
// One picture shown in an existing static window: loaded from a file or a
// bitmap resource, rendered over a background colour and painted with a
// colour key (see CColorKeyBitmap). A window that is not exactly as large
// as the picture is first resized to fit; without a picture the window
// shows a cross. Used on the GUI thread of its window only.
#include "display/containers/ColorKeyBitmap.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat {
class CImageBitmap;
}

namespace display {

class CTransparentImage {
public:
    CTransparentImage();
    virtual ~CTransparentImage();
    CTransparentImage(const CTransparentImage&) = delete;
    CTransparentImage& operator=(const CTransparentImage&) = delete;

    // Routes the window's messages through the image; a window is attached
    // once. False when the procedure cannot be replaced.
    virtual bool AttachWindow(HWND window);
    // 0 when the picture was loaded, 1 when it could not be decoded; the
    // earlier picture then stays.
    virtual int LoadFromFile(const std::u16string& path);
    // Bitmap resource `id` (its low 16 bits) of `module`; answers as LoadFromFile.
    virtual int LoadFromModule(HINSTANCE module, UINT id);
    // A bitmap resource of the module that holds this code.
    virtual int LoadResource(UINT id);
    // 1 without a picture (the outputs untouched); otherwise its size and 0.
    virtual int GetSize(std::uint32_t* width, std::uint32_t* height) const;

    // The image object of the attempt; the picture replaces the current one
    // when it was decoded.
    virtual std::unique_ptr<plat::CImageBitmap> CreateBitmapFromFile(const std::u16string& path);
    virtual std::unique_ptr<plat::CImageBitmap> CreateBitmapFromResource(HINSTANCE module, UINT id);

    virtual void Draw(HDC context, const RECT& rect);
    // 1 when drawn; an empty update rectangle goes to the previous procedure.
    virtual LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam);

    // 0xAARRGGBB; the colour under transparent and key-coloured pixels.
    std::uint32_t GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(std::uint32_t argb) { m_background = argb; }
    HWND GetWindow() const { return m_window; }
    HBITMAP GetBitmap() const { return m_bitmap; }
    const CColorKeyBitmap& GetColorKeyBitmap() const { return m_keyBitmap; }

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::unique_ptr<plat::CImageBitmap> TakePicture(std::unique_ptr<plat::CImageBitmap> image);
    static int LoadResult(const std::unique_ptr<plat::CImageBitmap>& image);
    void PrepareKeyBitmap();
    void FitWindowToPicture();
    void DrawCross(HDC context, const RECT& rect);
    void DeleteBitmap();
    void Detach();

    HWND m_window = nullptr;
    WNDPROC m_previous;
    HBITMAP m_bitmap = nullptr;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_background;
    CColorKeyBitmap m_keyBitmap;
};

} // namespace display
