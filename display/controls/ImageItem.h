#pragma once
// CImageItem: the image control's display item, the value item with one
// more text: the value text of the variable, the name of the picture file
// the control shows.
#include "display/base/DDItem.h"

#include <string>
#include <string_view>

namespace picturelens {

class CImageItem : public display::CDDItem {
public:
    // The model's value text of the variable becomes the image text (empty
    // for a null answer). 1 without IGuiModel (the text unchanged); a
    // failing query throws plat::EAutomationError; else the query's result.
    HRESULT QueryImageTexts(std::u16string_view variableName, LONG parType, IUnknown* model);
    const std::u16string& GetImageText() const { return m_imageText; }

private:
    std::u16string m_imageText;
};

} // namespace picturelens
