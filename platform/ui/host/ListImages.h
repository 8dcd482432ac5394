#pragma once
// The images of an image list as a script sees them (ListImages of
// "MSComctlLib.ImageList"): Add([Index], [Key], Picture) appends an image and
// answers it, Count, Item(index from 1 or key), Remove(index or key). An
// image has Index, Key, Picture and ExtractIcon. An image object holds its
// own image: it stays right while other images are removed and answers 9
// once its image is gone.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ImageListFace.h"

namespace plat {

class CListImage final : public CDispatchObject<CListImage, CPlainRefCount, IDispatch> {
public:
    // The image now at the 0-based `at`.
    CListImage(CComPtr<CImageListFace> images, int at)
        : m_images(std::move(images)), m_id(m_images->Keys().Id(at))
    {
    }
    static const CDispatchTable& DispatchTable();

    CImageListFace& Images() const { return *m_images; }
    // The image's present 0-based position; 9 when the image is gone.
    HRESULT Position(int* at) const;

private:
    CComPtr<CImageListFace> m_images;
    int m_id;
};

class CListImages final : public CDispatchObject<CListImages, CPlainRefCount, IDispatch> {
public:
    explicit CListImages(CComPtr<CImageListFace> images) : m_images(std::move(images)) { }
    static const CDispatchTable& DispatchTable();

    CImageListFace& Images() const { return *m_images; }

private:
    CComPtr<CImageListFace> m_images;
};

} // namespace plat
