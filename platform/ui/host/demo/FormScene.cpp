/*
 * Builds the "form" demo scene as a CForm subclass. Its OnLoad adds the intrinsic controls by kind
 * and name, placing each from a pixel rectangle converted into the form's scale. The picture box
 * is added last and becomes the container for a line and a filled shape, which are added with its
 * dispatch interface as container. The form object is held in a file-level shared pointer so it
 * outlives BuildFormScene, and building the scene again replaces it.
 */
#include "platform/ui/host/demo/FormScene.h"

#include "platform/ui/ScreenUnits.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/CheckListBox.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/LineControl.h"
#include "platform/ui/host/Shape.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/VScrollBar.h"

#include <memory>

namespace plat::demo {

namespace {

class CDemoForm final : public CForm {
public:
    // The form's size is given in twips: 320 x 220 pixels times kTwipsPerPixel.
    CDemoForm() : CForm(u"Form", kFormSceneWidth * kTwipsPerPixel, kFormSceneHeight * kTwipsPerPixel) { }

protected:
    void OnLoad() override
    {
        Add<CLabel>(u"lblName", RECT{10, 12, 70, 28}).SetCaption(u"&Name:");
        Add<CTextBox>(u"txtName", RECT{80, 8, 200, 30}).SetText(u"Pump 1");
        // A bottom of 0 lies above the top of 38, so Place keeps the combo box's own height.
        auto& unit = Add<CComboBox>(u"cboUnit", RECT{80, 38, 200, 0});
        for (const char16_t* entry : {u"mm", u"cm", u"m"})
            unit.AddItem(entry);
        // List index 1 selects "cm". Further down, value 1 checks the check box and SetSelected(1,
        // true) selects "Bit 1".
        unit.SetListIndex(1);
        auto& check = Add<CCheckBox>(u"chkAuto", RECT{10, 68, 130, 88});
        check.SetCaption(u"Automatic");
        check.SetValue(1);
        auto& bits = Add<CCheckListBox>(u"lstBits", RECT{10, 96, 130, 196});
        for (const char16_t* entry : {u"Bit 0", u"Bit 1", u"Bit 2"})
            bits.AddItem(entry);
        bits.SetSelected(1, true);
        auto& ok = Add<CCommandButton>(u"cmdOK", RECT{220, 8, 300, 32});
        ok.SetCaption(u"OK");
        ok.SetDefault(true);
        auto& cancel = Add<CCommandButton>(u"cmdCancel", RECT{220, 40, 300, 64});
        cancel.SetCaption(u"&Cancel");
        cancel.SetCancel(true);
        auto& level = Add<CVScrollBar>(u"vsbLevel", kFormSceneScrollBar);
        level.SetMax(100);
        level.SetValue(30);
        AddPicture();
    }

private:
    void Place(CExtender* child, const RECT& place)
    {
        const CScaleFace& scale = Face().Scale();
        // A rectangle whose bottom is not below its top takes the child's current height,
        // converted from scale units to pixels. For RECT{80, 38, 200, 0} that is the combo box's
        // natural height.
        const int height = place.bottom > place.top ? place.bottom - place.top
                                                    : scale.HeightToPixels(child->Height());
        child->Move(scale.XFromPixels(place.left), scale.YFromPixels(place.top),
                    scale.WidthFromPixels(place.right - place.left), scale.HeightFromPixels(height));
        child->SetVisible(true);
    }

    // Adds a control placed at `place` (pixels; a bottom of 0 keeps its natural height).
    template <typename T>
    T& Add(const char16_t* name, const RECT& place, IUnknown* container = nullptr)
    {
        CExtender* child = nullptr;
        // The kind constant of T picks the control class; the reference returned is the control
        // behind the extender, cast to T.
        Controls().Add(T::kKind, name, container, &child);
        Place(child, place);
        return *dynamic_cast<T*>(child->Control());
    }

    void AddPicture()
    {
        auto& picture = Add<CPictureBox>(u"picView", kFormScenePicture);
        picture.SetBackColor(kFormScenePictureColor);
        // Passing the picture box's dispatch interface as container puts the line and shape inside
        // it rather than on the form.
        IUnknown* inPicture = picture.AsDispatch();
        const CScaleFace& scale = picture.Scale();
        // The line is first placed at a 1 x 1 rectangle. Its real ends are then set in the picture
        // box's own scale, from (10, 10) to (130, 10) in its client pixels.
        auto& line = Add<CLineControl>(u"linAxis", RECT{0, 0, 1, 1}, inPicture);
        line.SetBorderColor(kFormSceneLineColor);
        line.SetEnds(scale.XFromPixels(kFormSceneLineFrom.x), scale.YFromPixels(kFormSceneLineFrom.y),
                     scale.XFromPixels(kFormSceneLineTo.x), scale.YFromPixels(kFormSceneLineTo.y));
        auto& shape = Add<CShape>(u"shpLevel", kFormSceneShape, inPicture);
        shape.SetFillStyle(CShape::vbFSSolid);
        shape.SetFillColor(kFormSceneShapeFill);
    }
};

// The scene's form lives until its window is destroyed and the next scene replaces it.
std::shared_ptr<CDemoForm> g_form;

const CDemoSceneRegistration g_scene({"form",
                                      "a form with label, text box, drop-down list, check box, check-list box, "
                                      "buttons, scroll bar and a picture box holding a line and a filled shape",
                                      &BuildFormScene});

} // namespace

HWND BuildFormScene()
{
    // Assigning the new form releases the previous scene's form, if there is one.
    g_form = CForm::New<CDemoForm>();
    g_form->Show();
    return g_form->hWnd();
}

} // namespace plat::demo
