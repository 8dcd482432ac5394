#pragma once
// The images of an image list as a script sees them (ListImages of
// "MSComctlLib.ImageList"): Add([Index], [Key], Picture) appends an image and
// answers it, Count, Item(index from 1 or key). An image has Index, Key and
// Picture. An image object names its image by position.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ImageListFace.h"

namespace plat {

class CListImage final : public CDispatchObject<CListImage, CPlainRefCount, IDispatch> {
public:
    CListImage(CComPtr<CImageListFace> images, int at) : m_images(std::move(images)), m_at(at) { }
    static const CDispatchTable& DispatchTable();

    CImageListFace& Images() const { return *m_images; }
    int Position() const { return m_at; }

private:
    CComPtr<CImageListFace> m_images;
    int m_at;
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
