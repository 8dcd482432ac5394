#pragma once
// What the compare scenes' tests read off a drawn scene (RenderScene):
// whether a parameter row's label shows blue text at its place read back
// from the row. Parts of a label outside the picture (rows scrolled away)
// are not drawn and count for nothing.
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/edit/KVXEdit.h"

#include <algorithm>

inline bool HasBlueLabel(const plat::CPicture& picture, HWND scene, plat::CExtender& field)
{
    auto* edit = plat::ControlOf<CKVXEdit>(&field);
    const plat::CExtender* label = edit ? edit->Controls().Item(u"lblLabel") : nullptr;
    if (!label)
        return false;
    const plat::CScaleFace& scale = edit->Scale();
    RECT box{scale.XToPixels(label->Left()), scale.YToPixels(label->Top()),
             scale.XToPixels(label->Left() + label->Width()), scale.YToPixels(label->Top() + label->Height())};
    MapWindowPoints(field.hWnd(), scene, reinterpret_cast<POINT*>(&box), 2);
    const int bottom = std::min(picture.Height(), static_cast<int>(box.bottom));
    const int right = std::min(picture.Width(), static_cast<int>(box.right));
    for (int y = std::max(0, static_cast<int>(box.top)); y < bottom; ++y)
        for (int x = std::max(0, static_cast<int>(box.left)); x < right; ++x)
            if (picture.Pixel(x, y) == plat::CPicture::Opaque(RGB(0, 0, 255)))
                return true;
    return false;
}
