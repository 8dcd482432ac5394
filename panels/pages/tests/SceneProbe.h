#pragma once
// What the compare scenes' tests read off a drawn scene (RenderScene):
// whether a parameter row's label or value shows blue text at its place
// read back from the row. Parts outside the picture (rows scrolled away)
// are not drawn and count for nothing.
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/render/tests/RenderedScene.h"
#include "widgets/edit/KVXEdit.h"

#include <algorithm>

// Whether the field's part `name` (a child control of the row) shows a blue pixel.
inline bool HasBluePart(const plat::CPicture& picture, HWND scene, plat::CExtender& field, const char16_t* name)
{
    auto* edit = plat::ControlOf<CKVXEdit>(&field);
    const plat::CExtender* part = edit ? edit->Controls().Item(name) : nullptr;
    if (!part)
        return false;
    const plat::CScaleFace& scale = edit->Scale();
    RECT box{scale.XToPixels(part->Left()), scale.YToPixels(part->Top()),
             scale.XToPixels(part->Left() + part->Width()), scale.YToPixels(part->Top() + part->Height())};
    MapWindowPoints(field.hWnd(), scene, reinterpret_cast<POINT*>(&box), 2);
    const int bottom = std::min(picture.Height(), static_cast<int>(box.bottom));
    const int right = std::min(picture.Width(), static_cast<int>(box.right));
    for (int y = std::max(0, static_cast<int>(box.top)); y < bottom; ++y)
        for (int x = std::max(0, static_cast<int>(box.left)); x < right; ++x)
            if (picture.Pixel(x, y) == plat::CPicture::Opaque(RGB(0, 0, 255)))
                return true;
    return false;
}

inline bool HasBlueLabel(const plat::CPicture& picture, HWND scene, plat::CExtender& field)
{
    return HasBluePart(picture, scene, field, u"lblLabel");
}

// The value in its text box, or in its drop-down list.
inline bool HasBlueValue(const plat::CPicture& picture, HWND scene, plat::CExtender& field)
{
    return HasBluePart(picture, scene, field, u"txtValue") || HasBluePart(picture, scene, field, u"cboValue");
}
