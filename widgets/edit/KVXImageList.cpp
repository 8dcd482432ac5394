/*
 * Implements KVXImageList's picture store as an ordered map from 16-bit id to counted picture,
 * filled with the built-in icons at construction. Three automation members reach it: the Image
 * get, the Image set by reference, and GetNextFreeImageIndex. Every member narrows its 32-bit id
 * first, so an out-of-range id raises overflow before the map is read or written. Errors name the
 * class as their source. Painting ignores the stored pictures and draws a fixed placeholder.
 */
#include "widgets/edit/KVXImageList.h"

#include "platform/com/ComErrors.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/ModuleIcon.h"
#include "widgets/edit/ObjectArguments.h"
#include "widgets/edit/WidgetClass.h"

#include <limits>

namespace {

constexpr CLSID kKVXImageListClsid = plat::MakeGuid("26C44DCE-92FD-4D41-AE46-C738F402BF58");
constexpr IID kKVXImageListIid = plat::MakeGuid("B3CD3151-951F-449F-A2EB-F723B1449812");
constexpr char16_t kClassName[] = u"KVXImageList";
constexpr DISPID kImage = 1;
constexpr DISPID kGetNextFreeImageIndex = 2;
// The cards of the placeholder are stepped by this many pixels.
constexpr int kCardStep = 3;

// When no description is given, nullopt is passed on, so KVXErrors_RaiseError falls back to the
// number's own text.
[[noreturn]] void RaiseImageError(std::int32_t number, const char16_t* description = nullptr)
{
    KVXErrors_RaiseError(number, plat::CVariant(kClassName),
                         description ? std::optional<plat::CVariant>(plat::CVariant(description)) : std::nullopt);
}

// Example: 40000 raises overflow (6), while -5 passes through as -5.
SHORT NarrowedId(std::int32_t imageId)
{
    if (imageId < std::numeric_limits<SHORT>::min() || imageId > std::numeric_limits<SHORT>::max())
        RaiseImageError(static_cast<std::int32_t>(kVbOverflow));
    return static_cast<SHORT>(imageId);
}

template <typename Body>
plat::DispThunk Member(Body body)
{
    return WidgetMember<CKVXImageList>(kClassName, std::move(body));
}

} // namespace

CKVXImageList::CKVXImageList()
{
    Scale().SetScaleMode(plat::vbPixels);
    // Ids 0 to 18 load the icon resources 12100 to 12118, one each.
    for (std::int32_t id = 0; id < kBuiltInImages; ++id)
        m_images.emplace(static_cast<SHORT>(id), ModuleIconPicture(static_cast<WORD>(kFirstImageResource + id)));
}

CKVXImageList::~CKVXImageList() = default;

const plat::CDispatchTable& CKVXImageList::DispatchTable()
{
    using plat::CDispArgs;
    static const plat::CDispatchTable table(
        kKVXImageListIid, kClassName,
        {{.name = u"Image",
          .dispid = kImage,
          .kind = plat::EDispKind::PropertyGet,
          .params = {{u"ImageId", VT_I4}},
          .resultType = VT_DISPATCH,
          .invoke = Member([](CKVXImageList& self, CDispArgs& args, VARIANT* result) {
              // Image hands back a counted pointer; the variant takes the dispatch pointer and
              // Detach moves it into result.
              plat::CVariant(static_cast<IDispatch*>(self.Image(args[0].lVal).Get())).Detach(result);
          })},
         {.name = u"Image",
          .dispid = kImage,
          .kind = plat::EDispKind::PropertyPutRef,
          .params = {{u"ImageId", VT_I4}, {u"value", VT_VARIANT}},
          .invoke = Member([](CKVXImageList& self, CDispArgs& args, VARIANT*) {
              // Image is written as a set by reference (PropertyPutRef), and PictureArgument turns
              // the passed value into a picture pointer or null, which removes.
              self.SetImage(args[0].lVal, PictureArgument(args[1], kClassName).Get());
          })},
         {.name = u"GetNextFreeImageIndex",
          .dispid = kGetNextFreeImageIndex,
          .resultType = VT_I4,
          .invoke = Member([](CKVXImageList& self, CDispArgs&, VARIANT* result) {
              plat::CVariant(static_cast<INT>(self.GetNextFreeImageIndex())).Detach(result);
          })}});
    return table;
}

plat::SClassEntry CKVXImageList::ClassEntry()
{
    return WidgetClassEntry<CKVXImageList>(kKVXImageListClsid, u"Fieldwidgets state image list");
}

plat::CComPtr<IPictureDisp> CKVXImageList::Image(std::int32_t imageId)
{
    const auto found = m_images.find(NarrowedId(imageId));
    if (found == m_images.end())
        RaiseImageError(kvxErrObjectNotInCollection);
    return found->second;
}

void CKVXImageList::SetImage(std::int32_t imageId, IPictureDisp* picture)
{
    const SHORT id = NarrowedId(imageId);
    const auto found = m_images.find(id);
    // The lookup above is made before the branch, but only the removal path uses it; operator[]
    // below either adds a new entry or replaces the old one.
    if (picture) {
        if (id < 0)
            RaiseImageError(static_cast<std::int32_t>(kVbInvalidProcedureCall), u"Image ids below 0 hold no picture.");
        m_images[id] = plat::CComPtr<IPictureDisp>(picture);
        return;
    }
    if (found == m_images.end())
        return;
    // Only ids that were found reach this check, so ids 0 to 18 can be replaced but never leave
    // the map.
    if (id < kBuiltInImages)
        RaiseImageError(static_cast<std::int32_t>(kVbInvalidProcedureCall), u"A built-in image cannot be removed.");
    m_images.erase(found);
}

std::int32_t CKVXImageList::GetNextFreeImageIndex()
{
    // The map is never empty because the built-in ids cannot be removed, so rbegin always names an
    // entry. With only the built-ins present the answer is 19.
    const SHORT highest = m_images.rbegin()->first;
    if (highest == std::numeric_limits<SHORT>::max())
        RaiseImageError(static_cast<std::int32_t>(kVbOverflow));
    return highest + 1;
}

void CKVXImageList::OnPaint()
{
    const RECT client = ClientArea();
    const int w = client.right - 1;
    const int h = client.bottom - 1;
    plat::CScaleFace& scale = Scale();
    // Each card is filled first and then outlined, so the outline stays on top of its own fill.
    const auto card = [&scale](int left, int top, int right, int bottom, COLORREF fill) {
        scale.Line(left, top, right, bottom, static_cast<LONG>(fill), plat::ELineShape::FilledBox);
        scale.Line(left, top, right, bottom, -1, plat::ELineShape::Box);
    };
    card(0, 0, w, h, plat::CSystemColors::FromOleColor(BackColor()));
    // With a step of 3: card 1 spans (3,3)-(w-9,h-9), card 2 (6,6)-(w-6,h-6) and card 3
    // (9,9)-(w-3,h-3). That gives three white cards of equal size, each one shifted 3 pixels down
    // and right over the background box.
    for (int k = 1; k <= 3; ++k)
        card(kCardStep * k, kCardStep * k, w - kCardStep * (4 - k), h - kCardStep * (4 - k), RGB(255, 255, 255));
}
