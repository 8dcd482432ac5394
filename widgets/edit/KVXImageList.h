#pragma once
// KVXImageList ("Fieldwidgets.KVXImageList"): the store of the widgets'
// type, state and message pictures, each under a 16-bit image id
// (kvxImageId). The 19 built-in pictures (ids 0 to 18, 16-colour icons)
// are there from construction; callers may replace them and add pictures
// under further ids, and remove what they added. The store hands out the
// stored object itself, so a control that took a picture keeps it when the
// entry is replaced later. No bag, no events; painted, it shows a
// placeholder of three stacked cards.
//
// The built-in pictures are icon resources of the module that runs the
// code (FIELDWIDGETS_RESOURCES in this folder's CMakeLists.txt, ids from
// kFirstImageResource): every program that links fieldwidgets_classes
// carries them, as the server module does.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/UserControl.h"

#include <cstdint>
#include <map>

struct IPictureDisp;

class CKVXImageList final : public plat::CUserControl<CKVXImageList> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXImageList";
    static constexpr std::int32_t kBuiltInImages = 19;
    static constexpr WORD kFirstImageResource = 12100;

    CKVXImageList();
    ~CKVXImageList() override;

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // Every id is narrowed to 16 bits first: one outside -32768 to 32767
    // fails with overflow (6) before the store is touched.

    // The picture stored under the id (counted); an id without one fails
    // with "Object not in collection.".
    plat::CComPtr<IPictureDisp> Image(std::int32_t imageId);
    // Stores or replaces the picture; null removes an added one. Removing a
    // built-in picture, or storing one under a negative id, fails with 5
    // and changes nothing; removing what is not there does nothing.
    void SetImage(std::int32_t imageId, IPictureDisp* picture);
    // The highest id in use plus one; overflow (6) when that is 32767.
    std::int32_t GetNextFreeImageIndex();

protected:
    void OnPaint() override;

private:
    std::map<SHORT, plat::CComPtr<IPictureDisp>> m_images;
};
