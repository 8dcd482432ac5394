/*
 * Builds the "rows" scene: one CKVXEdit is hosted per ERowsSceneRow value, stacked top to bottom
 * with fixed gaps, and FillRow gives each its own label, unit, value type and value. The window's
 * height is summed from the row heights first. The library's classes are then registered
 * in-process for the rest of BuildRowsScene through a CFieldwidgetsRegistration. Hosts get
 * consecutive control ids from kFirstHostId, which RowsSceneRow uses to find a row again, and the
 * Boolean row receives the keyboard focus.
 */
#include "widgets/demo/RowsScene.h"

#include "platform/com/ComPtr.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/demo/SceneControlHost.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/edit/KVXEdit.h"

#include <cstdint>
#include <memory>

namespace fieldwidgets::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

constexpr const char16_t* kRowsSceneClass = u"DemoRows";
constexpr int kMargin = 10;
constexpr int kRowHeight = 21;
constexpr int kBitsHeight = 64;
constexpr int kRowGap = 6;
// Host ids run from 100 to 105 for the six rows; RowsSceneRow adds the enum value to this base.
constexpr int kFirstHostId = 100;
// An icon slot without a picture keeps the image's design width of 20 pixels; a button icon takes its
// picture and a pixel either side for its edge. An 18-pixel picture lines the button row up with the rest.
constexpr int kIconSize = 18;

// A round state icon with a transparent background.
plat::CComPtr<IPictureDisp> DrawnIcon()
{
    // Pixels within 6.5 of the centre (8.5, 8.5) are painted green, a disc about 13 pixels across:
    // pixel (8, 8) lies 0.71 away and is painted, while corner (0, 0) lies 12.0 away and stays
    // unpainted.
    auto pixels = std::make_shared<plat::CPicture>(kIconSize, kIconSize);
    const double centre = (kIconSize - 1) / 2.0;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            if ((x - centre) * (x - centre) + (y - centre) * (y - centre) <= 6.5 * 6.5)
                pixels->SetColor(x, y, RGB(30, 130, 60));
    PICTDESC description;
    description.picType = PICTYPE_ICON;
    description.icon.hicon = plat::CreateIconFromPicture(pixels);
    plat::CComPtr<IPictureDisp> picture;
    // With fOwn TRUE the OLE picture takes over the icon handle and destroys it together with the
    // picture.
    OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid());
    return picture;
}

// Fixed widths of 90, 140 and 40 pixels line up the label, value and unit columns of every row.
void Caption(CKVXEdit& row, const char16_t* label, const char16_t* unit)
{
    row.put_LabelText(plat::CBstr(label).Get());
    row.put_UnitText(plat::CBstr(unit).Get());
    row.put_LabelWidth(90);
    row.put_ValueWidth(140);
    row.put_UnitWidth(40);
}

void FillRow(CKVXEdit& row, ERowsSceneRow which)
{
    switch (which) {
    case kTextRow:
        Caption(row, u"Pressure:", u"bar");
        row.put_ValueType(kvxTypeDouble);
        row.put_Value(plat::CVariant(12.5));
        break;
    case kLockedRow:
        Caption(row, u"Serial:", u"");
        row.put_Value(plat::CVariant(u"4711-0815"));
        row.put_Locked(VARIANT_TRUE);
        break;
    case kBooleanRow:
        Caption(row, u"Damping on", u"");
        row.put_ValueType(kvxTypeBoolean);
        row.put_Value(plat::CVariant(true));
        break;
    case kListRow:
        Caption(row, u"Mode:", u"");
        row.put_ValueType(kvxTypeList);
        row.put_ValueNames(0, plat::CVariant(u"Automatic"));
        row.put_ValueNames(1, plat::CVariant(u"Manual"));
        // Value 1 matches the name set at index 1.
        row.put_Value(plat::CVariant(INT{1}));
        break;
    case kBitsRow:
        Caption(row, u"Alarms:", u"");
        row.put_ValueType(kvxTypeBitfield);
        row.put_ValueNames(0, plat::CVariant(u"Low"));
        row.put_ValueNames(1, plat::CVariant(u"High"));
        row.put_ValueNames(2, plat::CVariant(u"Sensor"));
        // The bit field takes its value as the string "101", over the three names set at indices 0
        // to 2.
        row.put_Value(plat::CVariant(u"101"));
        break;
    case kEmbossedRow:
        Caption(row, u"Level:", u"m");
        row.put_Value(plat::CVariant(u"3.25"));
        row.putref_Icon1Picture(DrawnIcon().Get());
        row.put_Icon1ButtonMode(kvxButtonEmbossed);
        break;
    // kRowsSceneRows is the count, not a row; its case only keeps the switch complete.
    case kRowsSceneRows:
        break;
    }
}

const plat::demo::CDemoSceneRegistration g_rows({"rows",
                                                 "parameter rows: a text, a locked, a Boolean row with the focus, "
                                                 "a drop-down list, a bit list and an embossed icon; every row keeps "
                                                 "the first icon's slot before its label (20 pixels without a "
                                                 "picture, a button's picture and edge with one)",
                                                 &BuildRowsScene});

} // namespace

HWND BuildRowsScene()
{
    // Each row adds its height plus a gap: 10 + 5 × (21 + 6) + (64 + 6) = 215. The window then
    // takes 215 + 10 − 6 = 219, so the last gap is replaced by the bottom margin.
    int height = kMargin;
    for (int which = 0; which < kRowsSceneRows; ++which)
        height += (which == kBitsRow ? kBitsHeight : kRowHeight) + kRowGap;
    HWND scene = CSceneWindow::Create(kRowsSceneClass, u"Rows", kRowsSceneWidth, height + kMargin - kRowGap);
    // Registered only while the rows are made, so that the scene leaves no class behind.
    const CFieldwidgetsRegistration registration;
    int top = kMargin;
    for (int which = 0; which < kRowsSceneRows; ++which) {
        const int rowHeight = which == kBitsRow ? kBitsHeight : kRowHeight;
        // Each host gets its row's rectangle in scene pixels, 340 wide from the left margin, and
        // control id kFirstHostId + which.
        HWND host = CSceneControlHost::Add(scene, CKVXEdit::kProgId,
                                           RECT{kMargin, top, kMargin + kRowsSceneRowWidth, top + rowHeight},
                                           kFirstHostId + which);
        if (auto* row = CSceneControlHost::ControlIn<CKVXEdit>(host)) {
            // One layout for the whole batch of settings.
            row->put_Redraw(VARIANT_FALSE);
            FillRow(*row, static_cast<ERowsSceneRow>(which));
            row->put_Redraw(VARIANT_TRUE);
        }
        top += rowHeight + kRowGap;
    }
    // Focus is set only after every row exists; RowsSceneRow yields null when that host holds no
    // CKVXEdit, and then no focus is set.
    if (CKVXEdit* focused = RowsSceneRow(scene, kBooleanRow))
        SetFocus(focused->hWnd());
    return scene;
}

CKVXEdit* RowsSceneRow(HWND scene, ERowsSceneRow row)
{
    return CSceneControlHost::Control<CKVXEdit>(scene, kFirstHostId + row);
}

} // namespace fieldwidgets::demo
