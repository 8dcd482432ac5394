/*
 * Reads the variable's value text from the model and keeps it as the image text, which the image
 * control then loads as a file path.
 */
#include "display/controls/ImageItem.h"

#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/outside/guimodel/GuiModel.h"

namespace picturelens {

HRESULT CImageItem::QueryImageTexts(std::u16string_view variableName, LONG parType, IUnknown* model)
{
    const plat::CComPtr<IGuiModel> gui = plat::QueryOptional<IGuiModel>(model);
    if (!gui)
        return 1;
    BSTR answer = nullptr;
    const HRESULT hr = gui->GetValueText(plat::CBstr(variableName).Get(), parType, &answer);
    // The answer is adopted before the failure check, so the returned string is freed even when
    // the check throws.
    std::u16string text = plat::CBstr::Adopt(answer).Text();
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    m_imageText = std::move(text);
    return hr;
}

} // namespace picturelens
