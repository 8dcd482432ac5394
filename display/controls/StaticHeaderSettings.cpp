/*
 * Turns the GUI model's settings into the header presentation: Read asks the supplied reader for
 * each key and stores the menu text, the two switches, a background colour with a solid brush and
 * a label font with a scaled weight. SetColour and SetWeightPercent each delete the GDI object
 * they hold before making a new one, so a second Read replaces the brush and the font. The
 * destructor calls both setters with their empty values to release them.
 */
#include "display/controls/StaticHeaderSettings.h"

#include "platform/base/CodePage.h"
#include "platform/base/RuntimeText.h"
#include "platform/ui/Painting.h"

#include <cstdio>

namespace valuelens {

namespace {

constexpr std::u16string_view kMenuNameKey = u"PseudoHeaderMenuName";
constexpr std::u16string_view kAddFunctionIdKey = u"AddFunctionIdToPseudoHeaderMenu";
constexpr std::u16string_view kShowCommunicationStatusKey = u"ShowCommunicationStatus";
constexpr std::u16string_view kUnitLayoutKey = u"HeaderUnitLayout";
constexpr std::u16string_view kBackgroundColourKey = u"HeaderBackgroundColor";
constexpr std::u16string_view kLabelWeightKey = u"HeaderLabelFontWeightPercent";
constexpr std::u16string_view kEnabled = u"Enabled";
constexpr std::size_t kMaxWeightTextLength = 11;

} // namespace

CStaticHeaderSettings::~CStaticHeaderSettings()
{
    // Both setters release what they hold first; kNoColour makes no new brush because, as a signed
    // number, it is above 0xFFFFFF, and no percent makes no font.
    SetColour(kNoColour);
    SetWeightPercent(std::nullopt);
}

void CStaticHeaderSettings::Read(const CReadSetting& read, LONG functionId)
{
    m_menuText = ReadMenuText(read, functionId);
    // Only the exact text "Enabled", and for the unit layout only "Left", switches on; any other
    // answer, including an empty one or other letter case, leaves the switch off.
    m_showCommunicationStatus = read(kShowCommunicationStatusKey) == kEnabled;
    m_unitBesideValue = read(kUnitLayoutKey) == u"Left";
    SetColour(ParseColour(read(kBackgroundColourKey)));
    SetWeightPercent(ParseWeightPercent(read(kLabelWeightKey)));
}

std::u16string CStaticHeaderSettings::ReadMenuText(const CReadSetting& read, LONG functionId)
{
    std::u16string text = read(kMenuNameKey);
    if (text.empty())
        text = kDefaultMenuText;
    // The number follows the text directly, so "Menu" with function id 12 becomes "Menu12".
    if (read(kAddFunctionIdKey) == kEnabled)
        text += plat::DecimalText(functionId);
    return text;
}

COLORREF CStaticHeaderSettings::ParseColour(std::u16string_view text)
{
    if (text.empty() || text == u"SYSTEM")
        return kNoColour;
    const std::string ansi = plat::Utf16ToCp1252(text);
    unsigned int hex = 0;
    // A text that starts with hex digits is read as hex here, so "255" gives 0x255 (597), not 255.
    if (std::sscanf(ansi.c_str(), "%x", &hex) == 1)
        return static_cast<COLORREF>(hex);
    int decimal = 0;
    if (std::sscanf(ansi.c_str(), "%d", &decimal) == 1)
        return static_cast<COLORREF>(decimal);
    return kNoColour;
}

std::optional<LONG> CStaticHeaderSettings::ParseWeightPercent(std::u16string_view text)
{
    if (text.empty() || text.size() > kMaxWeightTextLength)
        return std::nullopt;
    int number = 0;
    if (std::sscanf(plat::Utf16ToCp1252(text).c_str(), "%d", &number) != 1)
        return std::nullopt;
    return number;
}

void CStaticHeaderSettings::SetColour(COLORREF colour)
{
    if (m_brush)
        DeleteObject(m_brush);
    m_brush = nullptr;
    // The colour is kept as given even when no brush is made, so BackgroundColour returns
    // kNoColour (0x1000000) when there is no colour.
    m_colour = colour;
    // Compared as signed: a colour with the high bit set is no colour either.
    if (static_cast<LONG>(colour) <= 0xFFFFFF)
        m_brush = CreateSolidBrush(colour);
}

void CStaticHeaderSettings::SetWeightPercent(std::optional<LONG> percent)
{
    if (m_labelFont)
        DeleteObject(m_labelFont);
    m_labelFont = nullptr;
    m_labelFontWeight = 0;
    // With no percent, or exactly 100, there is no font and the weight stays 0.
    if (!percent || *percent == 100)
        return;
    LOGFONTW description{};
    // If the system gives no icon-title font, there is no label font either.
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof description, &description, 0))
        return;
    // The scaling uses integer arithmetic: a weight of 400 at 150 percent gives 600, and at 75
    // percent gives 300.
    description.lfWeight = description.lfWeight * *percent / 100;
    m_labelFontWeight = description.lfWeight;
    m_labelFont = CreateFontIndirectW(&description);
}

} // namespace valuelens
