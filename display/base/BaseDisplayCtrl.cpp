/*
 * Base of the display controls. It answers the container's queries about types, sizes and row
 * layout from its own fields and the shared layout metrics of CQVDtmBase. It turns handling bits
 * and access mode into an editable state and keeps value limits per data type. It builds row
 * labels, tooltips and block info, taking texts and settings from the IGuiModel it is given and
 * returning empty text while it holds none. One font is shared by every control through a global
 * reference count, and the async value, text, data, result and status are stored for later reads,
 * with SetAsyncStatus judging the outcome from the stored result.
 */
#include "display/base/BaseDisplayCtrl.h"

#include "display/base/DisplayItem.h"
#include "display/base/LanguageText.h"
#include "display/base/LinkLabel.h"
#include "display/base/ModelItem.h"
#include "display/base/VariantVector.h"
#include "display/base/WideText.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/outside/lensroot/QVDtmBase.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace display {

namespace {

// The deliverable's shared font and the number of objects holding it.
HFONT g_sharedFont = nullptr;
// How many controls hold g_sharedFont; each control counts at most once (m_holdsSharedFont), and
// the last one to let go deletes the font.
int g_sharedFontCount = 0;

// Bits of the handling value read by SetHandling: 1 for read and 2 for write, so 3 is read-write.
constexpr LONG kReadBit = 1;
constexpr LONG kWriteBit = 2;

// Decimal text of a number; the digits and sign are ASCII, so converting from code page 1252 gives
// exactly those characters.
std::u16string DecimalText(std::int64_t value)
{
    return plat::Cp1252ToUtf16(std::to_string(value));
}

// A run of decimal digits (none reads 0) that fits 32 bits.
std::optional<LONG> ReadIndex(std::u16string_view digits)
{
    std::int64_t value = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so the int64 value never grows past 10 × INT32_MAX + 9 before
        // it is refused; "2147483647" is taken and "2147483648" is refused.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<LONG>(value);
}

// A date-time value built from a packed 64-bit number, passed as a variant tagged with
// kTimeValueType.
CDateTimeValue TimeValueOf(LONGLONG packed)
{
    CDateTimeValue value;
    value.FromVariant(kTimeValueType, plat::CVariant(packed));
    return value;
}

} // namespace

// The date-time limits are the values of the smallest and largest packed numbers; InitTypeLimits
// never changes them.
CBaseDisplayCtrl::CBaseDisplayCtrl()
{
    m_typeLimits.dateTimeMin = TimeValueOf(std::numeric_limits<LONGLONG>::min());
    m_typeLimits.dateTimeMax = TimeValueOf(std::numeric_limits<LONGLONG>::max());
}

// Drops this control's hold on the shared font; the font is deleted only if this was the last
// holder.
CBaseDisplayCtrl::~CBaseDisplayCtrl()
{
    ReleaseSharedFont();
}

// The description joins "X27DTM", the prog id from its first dot on, and " Class": "Lib.Gauge"
// gives "X27DTM.Gauge Class" and the versioned id "Lib.Gauge.1". A prog id without a dot makes
// find return npos, and substr then throws std::out_of_range.
plat::SClassEntry CBaseDisplayCtrl::LibraryClassEntry(REFCLSID clsid, std::u16string_view progId, REFGUID typeLib,
                                                      plat::CreateInstanceFn create)
{
    const std::u16string name(progId);
    std::u16string description = u"X27DTM" + name.substr(name.find(u'.')) + u" Class";
    return {.clsid = clsid,
            .progId = name,
            .versionedProgId = name + u".1",
            .description = std::move(description),
            .typeLib = typeLib,
            .create = create};
}

// A library entry marked as a control, with toolbox bitmap resource 101, the misc status text and
// version 1.0 added on top.
plat::SClassEntry CBaseDisplayCtrl::DisplayClassEntry(REFCLSID clsid, std::u16string_view progId, REFGUID typeLib,
                                                      plat::CreateInstanceFn create)
{
    plat::SClassEntry entry = LibraryClassEntry(clsid, progId, typeLib, create);
    entry.control = true;
    entry.toolboxBitmap = 101;
    entry.miscStatusContent = u"131473";
    entry.version = u"1.0";
    return entry;
}

// Each out pointer may be null and is then skipped; the call always answers S_OK.
HRESULT CBaseDisplayCtrl::AnswerTypes(LONG* parameterType, LONG* variableType, LONG* controlType) const
{
    if (parameterType)
        *parameterType = m_parType;
    if (variableType)
        *variableType = m_varType;
    if (controlType)
        *controlType = m_controlType;
    return S_OK;
}

HRESULT CBaseDisplayCtrl::TakeTypes(LONG parameterType, LONG variableType, LONG controlType)
{
    m_parType = parameterType;
    m_varType = variableType;
    m_controlType = controlType;
    return S_OK;
}

// Same pattern as AnswerTypes: null out pointers are skipped, and the result is always S_OK.
HRESULT CBaseDisplayCtrl::AnswerSize(SIZE size, LONG* dx, LONG* dy)
{
    if (dx)
        *dx = size.cx;
    if (dy)
        *dy = size.cy;
    return S_OK;
}

// Positions come from CalcLayout, so a too-wide control is capped there before the unit's position
// is worked out.
HRESULT CBaseDisplayCtrl::AnswerLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG* controlX,
                                       LONG* unitX, LONG* totalWidth)
{
    SRowLayout layout;
    CalcLayout(labelWidth, controlWidth, unitWidth, layout);
    if (controlX)
        *controlX = layout.controlX;
    if (unitX)
        *unitX = layout.unitX;
    if (totalWidth)
        *totalWidth = layout.totalWidth;
    return S_OK;
}

HRESULT CBaseDisplayCtrl::AnswerWidths(const SRowSizes& sizes, LONG* labelWidth, LONG* controlWidth,
                                       LONG* unitWidth, LONG* height)
{
    if (labelWidth)
        *labelWidth = sizes.label;
    if (controlWidth)
        *controlWidth = sizes.value;
    if (unitWidth)
        *unitWidth = sizes.unit;
    if (height)
        *height = sizes.height;
    return S_OK;
}

// True when the container must lay the row out again. The label needs its own width, and the
// height must equal the last needed height, not the given one. The unit needs its width, but value
// and unit share their room: given value 100 and unit 20 hold needed value 110 and unit 10, since
// 120 ≥ 120, yet not a needed unit of 30. The needed sizes are stored in either case.
bool CBaseDisplayCtrl::TakeNeededSizes(const SRowSizes& needed)
{
    const SRowSizes& given = m_givenWidths;
    const bool fits = given.label >= needed.label && needed.height == m_neededSizes.height
                      && given.unit >= needed.unit && given.unit + given.value >= needed.unit + needed.value;
    m_neededSizes = needed;
    return !fits;
}

// Only the range that matches the data type code is set; codes outside these branches leave every
// limit as it was. Signed widths are 8 × (code − 2), so codes 3 to 6 give 8, 16, 24 and 32 bits
// and code 6 gives −2147483648 to 2147483647. Unsigned widths are 8 × (code − 6) for codes 7 to 9,
// and code 10 or 11 gives 0 to 4294967295, which still fits ULONG.
void CBaseDisplayCtrl::InitTypeLimits(LONG dataType)
{
    const auto floating = [this](double limit) {
        m_typeLimits.floatMin = -limit;
        m_typeLimits.floatMax = limit;
    };
    const auto integer = [this](LONG bits) {
        m_typeLimits.signedMin = static_cast<LONG>(-(std::int64_t{1} << (bits - 1)));
        m_typeLimits.signedMax = static_cast<LONG>((std::int64_t{1} << (bits - 1)) - 1);
    };
    const auto natural = [this](LONG bits) {
        m_typeLimits.unsignedMin = 0;
        m_typeLimits.unsignedMax = static_cast<ULONG>((std::uint64_t{1} << bits) - 1);
    };
    if (dataType == 1)
        floating(3.4028234663853e38);
    else if (dataType == 2 || (dataType >= 34 && dataType <= 41))
        floating(1.7976931348623157e308);
    else if (dataType >= 3 && dataType <= 6)
        integer(8 * (dataType - 2));
    else if (dataType >= 7 && dataType <= 9)
        natural(8 * (dataType - 6));
    else if (dataType == 24)
        natural(16);
    else if (dataType == 10 || dataType == 11)
        natural(32);
}

// The value width is capped at ciMaxControlLength. The unit starts after the label gap, the capped
// value, the gap to the icon, the icon width set by AttachStatusIcon and the gap to the unit, and
// the total adds the unit's width. The result is always 0.
LONG CBaseDisplayCtrl::CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, SRowLayout& layout)
{
    const LONG valueWidth = std::min<LONG>(controlWidth, CQVDtmBase::ciMaxControlLength);
    layout.controlX = labelWidth + CQVDtmBase::GetDefDistanceLabelControl();
    layout.unitX = layout.controlX + valueWidth + CQVDtmBase::GetDefDistanceControlIcon() + CQVDtmBase::GetDefIcondx()
                   + CQVDtmBase::GetDefDistanceIconUnit();
    layout.totalWidth = layout.unitX + unitWidth;
    return 0;
}

// Fills the minimum row sizes from the CQVDtmBase constants and always returns 1.
LONG CBaseDisplayCtrl::GetMinimumSizes(SRowSizes& minimum)
{
    minimum = {.label = CQVDtmBase::ciMinLabelLength,
               .value = CQVDtmBase::ciMinControlLength,
               .unit = CQVDtmBase::ciMinUnitLength,
               .height = CQVDtmBase::ciMinControlHeight};
    return 1;
}

// A value that cannot be converted to a 32-bit integer counts as not writable. Without the write
// bit the read bit does not matter: 3 gives read-write, 2 gives write-only, and 1 or 0 gives not
// writable.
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

// A read-only access mode overrides the handling mode; any other access mode leaves the handling
// mode as it is.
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

// The machine registry value is read once per control and then cached, so later changes reach only
// controls created afterwards. A missing value or a value of 0 means off.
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

// With no model the answer is empty. The answer BSTR is adopted before ThrowIfCallFailed, so it is
// freed even when the call throws. A success other than S_OK, such as S_FALSE, yields empty text.
std::u16string CBaseDisplayCtrl::GetModelSetting(std::u16string_view section, std::u16string_view key) const
{
    if (!m_model)
        return {};
    const plat::CBstr sectionText(section);
    const plat::CBstr keyText(key);
    BSTR answer = nullptr;
    const HRESULT hr = m_model->GetSetting(sectionText.Get(), keyText.Get(), &answer);
    std::u16string text = plat::CBstr::Adopt(answer).Text();
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    return hr == S_OK ? text : std::u16string();
}

// Only the exact, case-sensitive text "TRUE" switches the device help off.
bool CBaseDisplayCtrl::IsDeviceHelpSwitchedOff(std::u16string_view section) const
{
    return GetModelSetting(section, kSwitchOffDeviceHelpKey) == u"TRUE";
}

// Each '&' is doubled so the window shows it rather than taking it as a mnemonic prefix: "A&B"
// becomes "A&&B". A null window is ignored.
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

// The window's screen rectangle converted corner by corner into the dialog's client coordinates; a
// null window gives an all-zero rectangle.
RECT CBaseDisplayCtrl::ClientRectIn(HWND dialog, HWND window)
{
    RECT place{};
    if (!window)
        return place;
    GetWindowRect(window, &place);
    POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The icon's width becomes the shared default icon width that CalcLayout adds. Layout done before
// this call uses whatever width was set earlier.
HWND CBaseDisplayCtrl::AttachStatusIcon(HWND dialog, int iconId)
{
    HWND icon = GetDlgItem(dialog, iconId);
    m_stateIcon.SubclassWindow(icon);
    const RECT place = ClientRectIn(dialog, icon);
    CQVDtmBase::SetDefIcondx(place.right - place.left);
    return icon;
}

void CBaseDisplayCtrl::CreateTips(HWND dialog, int labelId, HWND icon)
{
    m_labelTip.Create(GetDlgItem(dialog, labelId), dialog);
    m_statusTip.Create(icon, dialog);
}

// An empty label becomes a single blank or nothing, depending on the mode. A label followed by a
// value gets ": " appended, so "Pressure" becomes "Pressure: ".
std::u16string CBaseDisplayCtrl::RowLabel(std::u16string_view label, EEmptyLabel empty, bool valueFollows)
{
    if (label.empty())
        return empty == EEmptyLabel::kBlank ? u" " : u"";
    std::u16string text(label);
    if (valueFollows)
        text += u": ";
    return text;
}

void CBaseDisplayCtrl::ShowItemLabel(CLinkLabel& link, const CDDItem& item)
{
    link.SetText(RowLabel(item.GetItemText2(), EEmptyLabel::kBlank));
}

// The tip is built in order: the given text, then the block info when asked for, then the variable
// name when the registry option is on.
void CBaseDisplayCtrl::SetItemLabelTip(const CDisplayItem& item, bool withBlock, std::u16string tip)
{
    if (withBlock)
        AppendBlockInfo(item.GetVariableName(), tip);
    if (IsShowVariableName())
        item.AppendVariableInfo(tip);
    m_labelTip.SetToolText(tip);
}

// The container is told first, and only for a non-null window; the command window then gets
// kFocusNotification with the window handle as its lParam, even when that handle is null.
void CBaseDisplayCtrl::NotifyFocus(HWND window)
{
    if (m_container && window)
        m_container->SetFocusWindow(window);
    if (m_commandWindow)
        SendMessageW(m_commandWindow, kFocusNotification, 0, reinterpret_cast<LPARAM>(window));
}

void CBaseDisplayCtrl::ShowHintWindow(bool show, HWND window, LONG x, LONG y, std::u16string_view text)
{
    if (show)
        m_hint.Show(window, x, y, text);
    else
        m_hint.Destroy();
}

// The count goes up before the font exists. The font is created only if no control holds one yet.
// If creation fails the count is taken back, so a later call tries again and ReleaseSharedFont
// finds nothing to release.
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

// The count is guarded against going below zero, and the font is deleted only when the count
// reaches zero and a font exists.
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

// Both text lookups go through this one member-function pointer. The BSTR is adopted before a
// failed call throws, so it is freed either way; with no model the result is empty.
std::u16string CBaseDisplayCtrl::LookUpText(HRESULT (IGuiModel::*lookup)(BSTR, BSTR*), std::u16string_view key) const
{
    if (!m_model)
        return {};
    BSTR text = nullptr;
    const HRESULT hr = (m_model.Get()->*lookup)(plat::CBstr(key).Get(), &text);
    std::u16string result = plat::CBstr::Adopt(text).Text();
    plat::ThrowIfCallFailed(hr, IGuiModel::kIid);
    return result;
}

// Timer messages go to the tip whose id matches their timer id; other messages go to the tip under
// the cursor. When no tip applies, handled stays FALSE and the result is 0.
LRESULT CBaseDisplayCtrl::RelayEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    CTrackToolTip* tip = nullptr;
    if (message == WM_TIMER)
        tip = wParam == kLabelTipId ? &m_labelTip : wParam == kStatusTipId ? &m_statusTip : nullptr;
    else
        tip = TipUnderCursor();
    return tip ? tip->RelayEvent(message, wParam, lParam, handled) : 0;
}

CTrackToolTip* CBaseDisplayCtrl::TipUnderCursor()
{
    POINT cursor;
    GetCursorPos(&cursor);
    if (m_labelTip.IsOverTool(cursor))
        return &m_labelTip;
    return m_statusTip.IsOverTool(cursor) ? &m_statusTip : nullptr;
}

// A plain 32-bit status is itself the state code, and the tooltip is left untouched. Otherwise the
// status must be an array of at least three elements: code, error and text. A shorter or
// unconvertible array gives 1. A nonzero error fills the tip with the localized error text and the
// error number, for example {2, 17, text} returns 2 with a tip ending in "17". An error of 0
// clears the tip.
LONG CBaseDisplayCtrl::SetStateInfo(const CModelItem* item, const VARIANT& status)
{
    if (status.vt == VT_I4)
        return status.lVal;
    const CVariantVector elements(status);
    if (elements.Count() < 3)
        return 1;
    const LONG first = elements.LowerBound();
    plat::CVariant code, error, text;
    if (!elements.Element(first, code) || !elements.Element(first + 1, error) || !elements.Element(first + 2, text)
        || FAILED(code.ChangeType(VT_I4)) || FAILED(error.ChangeType(VT_I4)))
        return 1;
    std::u16string tip;
    if (error.lVal != 0) {
        const std::u16string_view errorText =
            SUCCEEDED(text.ChangeType(VT_BSTR)) ? plat::BstrView(text.bstrVal) : std::u16string_view();
        tip = GetModelText(kStateErrorTextKey)
              + (item ? item->LocalizeText(errorText) : SelectLanguageText(errorText, u"en")) + u"\r\n"
              + GetModelText(kStateErrorCodeKey) + DecimalText(error.lVal);
    }
    m_statusTip.SetToolText(tip);
    return code.lVal;
}

// "Name.12.rest" gives block "Name", index 12 and rest "rest". An empty block name or a missing
// second dot is refused. Empty digits between the dots read as 0, so "A..x" gives index 0.
bool CBaseDisplayCtrl::ParseBlockReference(std::u16string_view reference, std::u16string& block, LONG& index,
                                           std::u16string& rest)
{
    const std::size_t firstDot = reference.find(u'.');
    if (firstDot == std::u16string_view::npos || firstDot == 0)
        return false;
    const std::size_t secondDot = reference.find(u'.', firstDot + 1);
    if (secondDot == std::u16string_view::npos)
        return false;
    const std::optional<LONG> number = ReadIndex(reference.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!number)
        return false;
    block = reference.substr(0, firstDot);
    index = *number;
    rest = reference.substr(secondDot + 1);
    return true;
}

// The label key for "Name.12.rest" is "_._LABEL_.Name.12.". A found label is shown with the index
// plus one, as "Label [13]"; a missing label shows the key itself. The result is 1 when block info
// was appended and 0 otherwise.
LONG CBaseDisplayCtrl::AppendBlockInfo(std::u16string_view reference, std::u16string& text) const
{
    std::u16string block, rest;
    LONG index = 0;
    if (!ParseBlockReference(reference, block, index, rest))
        return 0;
    const std::u16string key = u"_._LABEL_." + block + u"." + DecimalText(index) + u".";
    const std::u16string label = GetModelLabel(key);
    StartParagraph(text);
    text += u"Block: ";
    text += label.empty() ? key : label + u" [" + DecimalText(std::int64_t{index} + 1) + u"]";
    return 1;
}

void CBaseDisplayCtrl::SetGuiModel(IUnknown* model)
{
    m_model = plat::QueryOptional<IGuiModel>(model);
}

void CBaseDisplayCtrl::SetContainer(IUnknown* container)
{
    m_container = plat::QueryOptional<IBaseDisplayDlg>(container);
}

namespace {

// A null out pointer gives E_POINTER. The out variant is initialised first because VariantCopy
// clears its destination before copying, and the caller's variant may hold garbage.
HRESULT CopyVariantOut(const VARIANT& stored, VARIANT* out)
{
    if (out == nullptr)
        return E_POINTER;
    VariantInit(out);
    return VariantCopy(out, &stored);
}

} // namespace

// VariantCopy clears the previously stored value before copying the new one in.
HRESULT CBaseDisplayCtrl::PutAsyncValue(const VARIANT& value)
{
    return VariantCopy(&m_asyncValue, &value);
}

HRESULT CBaseDisplayCtrl::GetAsyncValue(VARIANT* value) const
{
    return CopyVariantOut(m_asyncValue, value);
}

HRESULT CBaseDisplayCtrl::GetAsyncStatus(LONG* status) const
{
    if (status == nullptr)
        return E_POINTER;
    *status = m_asyncStatus;
    return S_OK;
}

// A null BSTR is stored as an empty CBstr, so GetAsyncText then hands out a copy of that.
HRESULT CBaseDisplayCtrl::PutAsyncText(BSTR text)
{
    m_asyncText = text != nullptr ? plat::CBstr(plat::BstrView(text)) : plat::CBstr();
    return S_OK;
}

HRESULT CBaseDisplayCtrl::GetAsyncText(BSTR* text) const
{
    if (text == nullptr)
        return E_POINTER;
    *text = m_asyncText.Copy();
    return S_OK;
}

HRESULT CBaseDisplayCtrl::PutAsyncData(const VARIANT& data)
{
    return VariantCopy(&m_asyncData, &data);
}

HRESULT CBaseDisplayCtrl::GetAsyncData(VARIANT* data) const
{
    return CopyVariantOut(m_asyncData, data);
}

// A value that converts to VT_BOOL is stored as converted. Otherwise the variant's 16-bit iVal
// field is taken as the flag as it stands.
HRESULT CBaseDisplayCtrl::PutAsyncResult(const VARIANT& result)
{
    plat::CVariant converted;
    if (SUCCEEDED(converted.ChangeType(VT_BOOL, &result)))
        m_asyncResult = converted.boolVal;
    else
        m_asyncResult = static_cast<VARIANT_BOOL>(result.iVal);
    return S_OK;
}

// Always answers a VT_BOOL holding the stored flag.
HRESULT CBaseDisplayCtrl::GetAsyncResult(VARIANT* result) const
{
    if (result == nullptr)
        return E_POINTER;
    VariantInit(result);
    result->vt = VT_BOOL;
    result->boolVal = m_asyncResult;
    return S_OK;
}

// Status 1 clears the stored result and counts as running. Statuses 3, 4 and −1 fail. Statuses 5
// and 6 succeed only if a true result was stored after the last status 1, so PutAsyncResult has to
// come before them. Any other status counts as running.
EAsyncOutcome CBaseDisplayCtrl::SetAsyncStatus(LONG status)
{
    m_asyncStatus = status;
    switch (status) {
    case 1:
        m_asyncResult = VARIANT_FALSE;
        return kAsyncRunning;
    case 3:
    case 4:
    case -1:
        return kAsyncFailed;
    case 5:
    case 6:
        return m_asyncResult != VARIANT_FALSE ? kAsyncSucceeded : kAsyncFailed;
    default:
        return kAsyncRunning;
    }
}

} // namespace display
