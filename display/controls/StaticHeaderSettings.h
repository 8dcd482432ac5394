#pragma once
// CStaticHeaderSettings: how a static display presents itself in the
// device header, from the GUI model's settings of its presentation: the
// header's menu text, the communication status and unit layout switches,
// the background colour (with its brush) and the label's font weight
// (with its font). Owns the brush and the font.
#include "platform/ui/WindowTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace valuelens {

class CStaticHeaderSettings {
public:
    // No colour: neither a brush nor a background of its own.
    static constexpr COLORREF kNoColour = 0x1000000;
    static constexpr std::u16string_view kDefaultMenuText = u"PseudoHeaderMenu";
    // The model's answer for a setting key; empty for none.
    using CReadSetting = std::function<std::u16string(std::u16string_view key)>;

    CStaticHeaderSettings() = default;
    ~CStaticHeaderSettings();
    CStaticHeaderSettings(const CStaticHeaderSettings&) = delete;
    CStaticHeaderSettings& operator=(const CStaticHeaderSettings&) = delete;

    // Reads every setting; the menu text gets the function id where the
    // settings ask for it.
    void Read(const CReadSetting& read, LONG functionId);
    // The menu text alone, as a language change builds it again.
    static std::u16string ReadMenuText(const CReadSetting& read, LONG functionId);

    // "%x" first, then "%d", of the text in the ANSI code page; an empty
    // text, "SYSTEM" or one that reads neither way is kNoColour.
    static COLORREF ParseColour(std::u16string_view text);
    // The "%d" number of a text of 1 to 11 characters; none otherwise.
    static std::optional<LONG> ParseWeightPercent(std::u16string_view text);

    const std::u16string& MenuText() const { return m_menuText; }
    bool ShowCommunicationStatus() const { return m_showCommunicationStatus; }
    bool UnitBesideValue() const { return m_unitBesideValue; }
    COLORREF BackgroundColour() const { return m_colour; }
    // Null without a colour up to 0xFFFFFF.
    HBRUSH BackgroundBrush() const { return m_brush; }
    // The icon-title font with its weight scaled; null when no percent
    // other than 100 was read.
    HFONT LabelFont() const { return m_labelFont; }
    LONG LabelFontWeight() const { return m_labelFontWeight; }

private:
    void SetColour(COLORREF colour);
    void SetWeightPercent(std::optional<LONG> percent);

    std::u16string m_menuText{kDefaultMenuText};
    bool m_showCommunicationStatus = false;
    bool m_unitBesideValue = false;
    COLORREF m_colour = kNoColour;
    HBRUSH m_brush = nullptr;
    HFONT m_labelFont = nullptr;
    LONG m_labelFontWeight = 0;
};

} // namespace valuelens
