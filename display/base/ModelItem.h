#pragma once
// CModelItem: the main display item of a control, which also carries what
// the GUI model says of the variable: data type, size and attribute, the
// format text and flag, further texts and numbers the library only hands
// on, the item data (an enumeration's entries), the help data, the digits
// of the float formatting and the model's language. The control queries
// type and texts when it is initialised (the details and the item data
// where it needs them) and again when the language changes.
//
// Each query takes the model as any object: without IGuiModel it answers 1
// and keeps what the item had; a failing model call throws the automation
// error (plat::EAutomationError) and stores nothing; otherwise it answers
// the model call's result.
//
// The item also turns an observed value into the text and the lamp the
// control shows, by its data type, and writes a value the user entered
// through the SDK manager's description processing (an entered menu
// object, see CDDItem).
#include "display/base/DDItem.h"

#include <functional>
#include <string>
#include <string_view>

namespace display {

// The state images a value shows as a lamp.
enum ELampImage : LONG {
    kGreenLamp = 12,
    kYellowLamp = 13,
    kRedLamp = 14,
};

// The width in pixels a text needs in the control's label font.
using CMeasureText = std::function<LONG(std::u16string_view text)>;

struct SDetailText {
    std::u16string format;
    LONG formatFlag = 0;
};

struct SHelpData {
    std::u16string program;
    std::u16string command;
    LONG kind = 1;
};

class CModelItem : public CDDItem {
public:
    static constexpr LONG kDefaultSignificantDigits = 7;
    static constexpr LONG kDefaultSmallestExponent = 3;
    static constexpr std::u16string_view kDefaultHelpProgram = u"IEXPLORE.exe";
    static constexpr std::u16string_view kHelpTopicSeparator = u"#";
    static constexpr std::u16string_view kHelpFilePlaceholder = u"[HELPFILEPATHNAME]";
    static constexpr std::u16string_view kHelpTopicPlaceholder = u"[HELPTOPIC]";
    static constexpr std::u16string_view kHelpMenuIdPlaceholder = u"[HELPMENUID]";

    CModelItem() = default;

    // Store the value (WriteText: as VT_BSTR; for data types 1 and 2 as the
    // number the text reads as, in the user's format or else as atof reads
    // it) and queue its write through the entered menu object (see
    // CDDItem::ExecuteMenuObject, whose result they answer).
    virtual LONG WriteDouble(double value, LONG index, IUnknown* statusSink);
    virtual LONG WriteUnsigned(ULONG value, LONG index, IUnknown* statusSink);
    virtual LONG WriteInteger(LONG value, LONG index, IUnknown* statusSink);
    virtual LONG WriteText(std::u16string_view text, LONG index, IUnknown* statusSink);
    // The lamp of a value: numbers of floating types yellow; integers red
    // when not 0, green when 0 (no lamp when the value is no integer);
    // enumerations alike, yellow when the value is no integer; anything
    // else red. The result of the integer conversion.
    virtual HRESULT GetLedImage(LONG& image, const VARIANT& value) const;
    // The value's text by the data type (see ValueItem.h for the forms).
    // Never fails as a whole: a conversion that fails leaves the value's
    // plain text and is answered as the result.
    virtual HRESULT FormatValue(std::u16string& text, const VARIANT& value) const;
    // The widest enumeration label; this item has none: width 0. Result 0.
    virtual LONG GetEnumTextWidth(const CMeasureText& measure, LONG& width);

    HRESULT QueryItemType(std::u16string_view variableName, LONG parType, IUnknown* model);
    HRESULT QueryItemDetails(std::u16string_view variableName, LONG parType, IUnknown* model);
    // Kept only as the two-dimensional VARIANT array the model answers for
    // an enumeration; any other answer is kept as VT_EMPTY.
    HRESULT QueryItemData(std::u16string_view variableName, LONG parType, IUnknown* model);

    LONG GetDataType() const { return m_dataType; }
    LONG GetItemSize() const { return m_itemSize; }
    LONG GetItemAttribute() const { return m_itemAttribute; }
    SDetailText GetDetailText() const { return {.format = m_formatText, .formatFlag = m_formatFlag}; }
    // A format the control received since (its FormatString attribute).
    void SetFormatText(std::u16string format) { m_formatText = std::move(format); }
    const std::u16string& GetTypeText1() const { return m_typeText1; }
    const std::u16string& GetTypeText2() const { return m_typeText2; }
    const std::u16string& GetDetailText2() const { return m_detailText2; }
    const std::u16string& GetDetailText3() const { return m_detailText3; }
    LONG GetDetailValue1() const { return m_detailValue1; }
    // The help program and command from the model's help settings and
    // locations: the program named there, else kDefaultHelpProgram (which
    // the link window leaves to the desktop's opener); the command by the
    // help kind: 0 the help file, 1 and 2 the file and a topic (1 the
    // variable name without its index suffix, 2 item text 4),
    // through the model's command template where it gives one (its
    // placeholders replaced in one pass: kHelpFilePlaceholder always,
    // topic and menu id, the object text, for kinds 1 and 2). 0 when a
    // command was built; 1 without IGuiModel, for another kind (the
    // command stays) or an empty topic without a template (the command is
    // emptied). A failing model call throws plat::EAutomationError.
    LONG QueryHelp(IUnknown* model);
    const SHelpData& GetHelpData() const { return m_help; }
    void SetHelpData(SHelpData help) { m_help = std::move(help); }
    // A copy; a copy that fails throws plat::EAutomationError.
    plat::CVariant GetItemData() const;

    // The model's language code, "en" first (and without IGuiModel); an
    // empty code is kept (it selects English). Results as the queries.
    HRESULT ReadLanguage(IUnknown* model);
    const std::u16string& GetLanguage() const { return m_language; }
    // The part of a multi-language text in the model's language.
    std::u16string LocalizeText(std::u16string_view text) const;

    // The value in the item's format (format text, flag, significant digits,
    // smallest exponent) and the user's decimal character.
    void FormatFloat(const VARIANT& value, std::u16string& text) const;

    // The text without a final underscore and digits: "TEMP_12" gives
    // "TEMP"; "TEMP_", "_12", "TEMP12" and "12" stay.
    static std::u16string StripIndexSuffix(std::u16string_view text);

protected:
    void SetDataType(LONG dataType) { m_dataType = dataType; }
    const VARIANT& ItemData() const { return m_itemData; }

private:
    std::u16string HelpTopic(LONG kind) const;
    HRESULT FormatNumber(std::u16string& text, const VARIANT& value, std::u16string_view plain) const;
    std::u16string FormatDateTime(const VARIANT& value, std::u16string_view plain) const;

    std::u16string m_formatText;
    LONG m_dataType = 0;
    std::u16string m_detailText2;
    std::u16string m_typeText1;
    std::u16string m_language;
    std::u16string m_typeText2;
    LONG m_detailValue1 = 0;
    std::u16string m_detailText3;
    LONG m_formatFlag = 0;
    SHelpData m_help;
    LONG m_itemSize = 0;
    LONG m_itemAttribute = 0;
    plat::CVariant m_itemData;
    LONG m_significantDigits = kDefaultSignificantDigits;
    LONG m_smallestExponent = kDefaultSmallestExponent;
};

} // namespace display
