/*
 * Gives the picture box its scriptable surface and its behaviour as a user control. The dispatch
 * table is assembled once from helpers that pair a getter and a putter under one name and dispid:
 * colours forward to the control core, while scale properties and text measures forward to the
 * scale face. Reading and writing the property bag covers only the two colours, each measured
 * against its ambient value. Resize and left-button-up become the Resize and Click events, and
 * RegisterKind makes the kind creatable under its class id.
 */
#include "platform/ui/host/PictureBox.h"

#include "platform/com/Bstr.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/IntrinsicKinds.h"

#include <mutex>

namespace plat {

namespace {

// The class id the kind is registered under; the interface id on the next line names its dispatch
// table.
constexpr CLSID kPictureBoxClsid = MakeGuid("6E0F3A60-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr IID kPictureBoxIid = MakeGuid("6E0F3A61-2C4B-4D8E-9A17-3B5C7D9E0F21");
// -501 and -513 are the standard OLE dispids for BackColor and ForeColor, so containers that know
// those ids find the colours.
constexpr DISPID kBackColor = -501;
constexpr DISPID kForeColor = -513;
constexpr DISPID kScaleMode = 1;
constexpr DISPID kScaleLeft = 2;
constexpr DISPID kScaleTop = 3;
constexpr DISPID kScaleWidth = 4;
constexpr DISPID kScaleHeight = 5;
constexpr DISPID kCls = 6;
constexpr DISPID kTextWidth = 7;
constexpr DISPID kTextHeight = 8;

using ColorGet = OLE_COLOR (CUserControlCore::*)() const;
using ColorPut = void (CUserControlCore::*)(OLE_COLOR);
using ScaleGet = double (CScaleFace::*)() const;
using ScalePut = HRESULT (CScaleFace::*)(double);

std::vector<SDispMember> ColorMembers(const char16_t* name, DISPID id, ColorGet get, ColorPut put)
{
    return {{.name = name,
             .dispid = id,
             .kind = EDispKind::PropertyGet,
             .resultType = VT_I4,
             .invoke = Thunk<CPictureBox>([get](CPictureBox& self, CDispArgs&, VARIANT* result) {
                 // OLE_COLOR is unsigned; it goes out as a signed VT_I4 with the same bits, and
                 // the put reads lVal back into an OLE_COLOR.
                 CVariant(static_cast<INT>((self.*get)())).Detach(result);
                 return S_OK;
             })},
            {.name = name,
             .dispid = id,
             .kind = EDispKind::PropertyPut,
             .params = {{u"value", VT_I4}},
             .invoke = Thunk<CPictureBox>([put, name](CPictureBox& self, CDispArgs& args, VARIANT*) {
                 (self.*put)(static_cast<OLE_COLOR>(args[0].lVal));
                 // After the colour is set, the change is announced under the property's name;
                 // this put always answers S_OK.
                 self.PropertyChanged(name);
                 return S_OK;
             })}};
}

// TextWidth and TextHeight: the text measured in the box's scale with its font.
SDispMember TextMeasure(const char16_t* name, DISPID id, double (CScaleFace::*measure)(std::u16string_view) const)
{
    return {.name = name,
            .dispid = id,
            .params = {{u"Str", VT_BSTR}},
            .resultType = VT_R8,
            .invoke = Thunk<CPictureBox>([measure](CPictureBox& self, CDispArgs& args, VARIANT* result) {
                CVariant((self.Scale().*measure)(BstrView(args[0].bstrVal))).Detach(result);
                return S_OK;
            })};
}

std::vector<SDispMember> ScaleMembers(const char16_t* name, DISPID id, ScaleGet get, ScalePut put)
{
    return {{.name = name,
             .dispid = id,
             .kind = EDispKind::PropertyGet,
             .resultType = VT_R8,
             .invoke = Thunk<CPictureBox>([get](CPictureBox& self, CDispArgs&, VARIANT* result) {
                 // Unlike the colour put, the scale put answers the face's own HRESULT, so a value
                 // the face refuses reaches the script as its error.
                 CVariant((self.Scale().*get)()).Detach(result);
                 return S_OK;
             })},
            {.name = name,
             .dispid = id,
             .kind = EDispKind::PropertyPut,
             .params = {{u"value", VT_R8}},
             .invoke = Thunk<CPictureBox>(
                 [put](CPictureBox& self, CDispArgs& args, VARIANT*) { return (self.Scale().*put)(args[0].dblVal); })}};
}

} // namespace

const CDispatchTable& CPictureBox::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        // Each helper returns a get and put pair, and the pairs are appended in group order,
        // BackColor before ForeColor.
        for (auto&& group :
             {ColorMembers(u"BackColor", kBackColor, &CUserControlCore::BackColor, &CUserControlCore::SetBackColor),
              ColorMembers(u"ForeColor", kForeColor, &CUserControlCore::ForeColor, &CUserControlCore::SetForeColor)})
            members.insert(members.end(), group.begin(), group.end());
        members.push_back({.name = u"ScaleMode",
                           .dispid = kScaleMode,
                           .kind = EDispKind::PropertyGet,
                           .resultType = VT_I2,
                           .invoke = Thunk<CPictureBox>([](CPictureBox& self, CDispArgs&, VARIANT* result) {
                               // The face's mode is narrowed to SHORT to match VT_I2; the put
                               // passes iVal back and answers with SetScaleMode's result.
                               CVariant(static_cast<SHORT>(self.Scale().ScaleMode())).Detach(result);
                               return S_OK;
                           })});
        members.push_back({.name = u"ScaleMode",
                           .dispid = kScaleMode,
                           .kind = EDispKind::PropertyPut,
                           .params = {{u"value", VT_I2}},
                           .invoke = Thunk<CPictureBox>([](CPictureBox& self, CDispArgs& args, VARIANT*) {
                               return self.Scale().SetScaleMode(args[0].iVal);
                           })});
        for (auto&& group :
             {ScaleMembers(u"ScaleLeft", kScaleLeft, &CScaleFace::ScaleLeft, &CScaleFace::SetScaleLeft),
              ScaleMembers(u"ScaleTop", kScaleTop, &CScaleFace::ScaleTop, &CScaleFace::SetScaleTop),
              ScaleMembers(u"ScaleWidth", kScaleWidth, &CScaleFace::ScaleWidth, &CScaleFace::SetScaleWidth),
              ScaleMembers(u"ScaleHeight", kScaleHeight, &CScaleFace::ScaleHeight, &CScaleFace::SetScaleHeight)})
            members.insert(members.end(), group.begin(), group.end());
        // Cls takes no arguments and fills in no result; it only calls the scale face.
        members.push_back(
            {.name = u"Cls", .dispid = kCls, .invoke = Thunk<CPictureBox>([](CPictureBox& self, CDispArgs&, VARIANT*) {
                                                 self.Scale().Cls();
                                                 return S_OK;
                                             })});
        members.push_back(TextMeasure(u"TextWidth", kTextWidth, &CScaleFace::TextWidth));
        members.push_back(TextMeasure(u"TextHeight", kTextHeight, &CScaleFace::TextHeight));
        // The table is built on the first call and shared by every picture box afterwards.
        return CDispatchTable(kPictureBoxIid, u"PictureBox", std::move(members));
    }();
    return table;
}

void CPictureBox::RegisterKind()
{
    static std::once_flag once;
    // call_once registers the kind a single time, even when several callers or threads race to
    // register it.
    std::call_once(once, [] { CIntrinsicKinds::Register<CPictureBox>(kPictureBoxClsid, u"Picture box"); });
}

HRESULT CPictureBox::OnReadProperties(const CPropertyBagFace& bag)
{
    // Starts from the current colours and reads both into locals before setting either, so a
    // failed ForeColor read leaves both colours as they were.
    OLE_COLOR back = BackColor(), fore = ForeColor();
    // The ambient colour is passed to the read as its default.
    if (const HRESULT hr = bag.ReadColor(u"BackColor", AmbientBackColor(), &back); FAILED(hr))
        return hr;
    if (const HRESULT hr = bag.ReadColor(u"ForeColor", AmbientForeColor(), &fore); FAILED(hr))
        return hr;
    SetBackColor(back);
    SetForeColor(fore);
    return S_OK;
}

HRESULT CPictureBox::OnWriteProperties(const CPropertyBagFace& bag)
{
    // BackColor is written first, and a failure there stops before ForeColor is written.
    if (const HRESULT hr = bag.WriteColor(u"BackColor", BackColor(), AmbientBackColor()); FAILED(hr))
        return hr;
    return bag.WriteColor(u"ForeColor", ForeColor(), AmbientForeColor());
}

void CPictureBox::OnResize()
{
    // Raised through the shared event helper with kResizeEvent, the dispid 1 declared for Resize.
    CControlEvents::Raise(*this, u"Resize", kResizeEvent);
}

bool CPictureBox::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT&)
{
    if (message == WM_LBUTTONUP)
        CControlEvents::Raise(*this, u"Click", kClickEvent);
    return false;
}

} // namespace plat
