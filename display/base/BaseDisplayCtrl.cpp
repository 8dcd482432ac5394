#include "display/base/BaseDisplayCtrl.h"

#include "display/base/DisplayError.h"
#include "platform/outside/lensroot/QVDtmBase.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>

namespace display {

namespace {

// The deliverable's shared font and the number of objects holding it.
HFONT g_sharedFont = nullptr;
int g_sharedFontCount = 0;

constexpr LONG kReadBit = 1;
constexpr LONG kWriteBit = 2;

} // namespace

CBaseDisplayCtrl::~CBaseDisplayCtrl()
{
    ReleaseSharedFont();
}

LONG CBaseDisplayCtrl::CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, SRowLayout& layout)
{
    const LONG valueWidth = std::min<LONG>(controlWidth, CQVDtmBase::ciMaxControlLength);
    layout.controlX = labelWidth + CQVDtmBase::GetDefDistanceLabelControl();
    layout.unitX = layout.controlX + valueWidth + CQVDtmBase::GetDefDistanceControlIcon() + CQVDtmBase::GetDefIcondx()
                   + CQVDtmBase::GetDefDistanceIconUnit();
    layout.totalWidth = layout.unitX + unitWidth;
    return 0;
}

LONG CBaseDisplayCtrl::GetMinimumSizes(SRowSizes& minimum)
{
    minimum = {.label = CQVDtmBase::ciMinLabelLength,
               .value = CQVDtmBase::ciMinControlLength,
               .unit = CQVDtmBase::ciMinUnitLength,
               .height = CQVDtmBase::ciMinControlHeight};
    return 1;
}

void CBaseDisplayCtrl::SetHandling(const VARIANT& handling)
{
    plat::CVariant bits;
    if (FAILED(bits.ChangeType(VT_I4, &handling))) {
        m_handlingMode = kHandlingNotWritable;
        return;
    }
    if ((bits.lVal & kWriteBit) == 0)
        m_handlingMode = kHandlingNotWritable;
    else
        m_handlingMode = (bits.lVal & kReadBit) != 0 ? kHandlingReadWrite : kHandlingWriteOnly;
}

LONG CBaseDisplayCtrl::IsEditable() const
{
    return m_accessMode == kAccessReadOnly ? kHandlingNotWritable : m_handlingMode;
}

void CBaseDisplayCtrl::SetAccessMode(LONG mode, std::u16string text1, std::u16string text2)
{
    m_accessMode = mode;
    m_accessText1 = std::move(text1);
    m_accessText2 = std::move(text2);
}

bool CBaseDisplayCtrl::IsShowVariableName()
{
    if (!m_optionRead) {
        const std::optional<std::uint32_t> value =
            plat::CRegistry::ReadMachineDWord(kOptionKey, kShowVariableNameValue);
        m_optionValue = value.has_value() && *value != 0;
        m_optionRead = true;
    }
    return m_optionValue;
}

bool CBaseDisplayCtrl::IsDeviceHelpSwitchedOff(std::u16string_view section) const
{
    if (!m_model)
        return false;
    const plat::CBstr sectionText(section);
    const plat::CBstr key(kSwitchOffDeviceHelpKey);
    BSTR answer = nullptr;
    const HRESULT hr = m_model->GetSetting(sectionText.Get(), key.Get(), &answer);
    const std::u16string text = plat::CBstr::Adopt(answer).Text();
    ThrowIfFailed(hr, IGuiModel::kIid);
    return hr == S_OK && text == u"TRUE";
}

void CBaseDisplayCtrl::SetWindowTextLiteral(HWND window, std::u16string_view text)
{
    if (!window)
        return;
    std::u16string literal;
    literal.reserve(text.size() * 2);
    for (const char16_t c : text) {
        if (c == u'&')
            literal.push_back(u'&');
        literal.push_back(c);
    }
    SetWindowTextW(window, literal.c_str());
}

HFONT CBaseDisplayCtrl::GetSharedFont(HWND window)
{
    if (!m_holdsSharedFont) {
        ++g_sharedFontCount;
        m_holdsSharedFont = true;
    }
    if (g_sharedFont)
        return g_sharedFont;
    LOGFONTW description{};
    if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof description, &description, 0)) {
        const HDC context = GetDC(window);
        g_sharedFont = CreateFontIndirectW(&description);
        ReleaseDC(window, context);
    }
    if (!g_sharedFont) {
        --g_sharedFontCount;
        m_holdsSharedFont = false;
    }
    return g_sharedFont;
}

void CBaseDisplayCtrl::ReleaseSharedFont()
{
    if (!m_holdsSharedFont)
        return;
    m_holdsSharedFont = false;
    if (g_sharedFontCount > 0 && --g_sharedFontCount == 0 && g_sharedFont) {
        DeleteObject(g_sharedFont);
        g_sharedFont = nullptr;
    }
}

std::u16string CBaseDisplayCtrl::GetModelText(std::u16string_view key) const
{
    return LookUpText(&IGuiModel::GetTextByKey, key);
}

std::u16string CBaseDisplayCtrl::GetModelLabel(std::u16string_view key) const
{
    return LookUpText(&IGuiModel::GetLabelByKey, key);
}

std::u16string CBaseDisplayCtrl::LookUpText(HRESULT (IGuiModel::*lookup)(BSTR, BSTR*), std::u16string_view key) const
{
    if (!m_model)
        return {};
    BSTR text = nullptr;
    const HRESULT hr = (m_model.Get()->*lookup)(plat::CBstr(key).Get(), &text);
    std::u16string result = plat::CBstr::Adopt(text).Text();
    ThrowIfFailed(hr, IGuiModel::kIid);
    return result;
}

void CBaseDisplayCtrl::SetGuiModel(IUnknown* model)
{
    m_model = QueryOptional<IGuiModel>(model);
}

void CBaseDisplayCtrl::SetContainer(IUnknown* container)
{
    m_container = QueryOptional<IBaseDisplayDlg>(container);
}

} // namespace display
