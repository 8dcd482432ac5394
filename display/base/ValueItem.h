#pragma once
// CValueItem: the main display item of a value display: the model item
// completed by the enumerators of its variable, all and the currently
// valid ones (CEnumList).
//
// The text a value shows (FormatValue, FormatDisplayValue), by data type:
//   numbers        NaN and infinities as Lensroot spells them ("INF");
//                  floating types (1, 2, 34-41) and integers whose format
//                  ends in E, F or G through the float formatting; other
//                  integers printed with the format ("x" and "X" after
//                  "0x"); an unsigned type's VT_I4 counts as VT_UI4
//   12-15          the label of the valid enumerator with the value
//   16-19          the trimmed labels of the valid enumerators sharing a
//                  bit with the value, joined by " | "
//   20-23, 43      the date or time in the user's pictures, or the plain
//                  text + " (unhandled VT n)" for a value of another type
//   42             one "*" per character
//   others         the plain text without trailing white space
#include "display/base/EnumList.h"
#include "display/base/ModelItem.h"

#include <string>
#include <string_view>

namespace display {

class CValueItem : public CModelItem {
public:
    // Up to this many labels are measured one by one; a longer list is
    // sized from its longest label.
    static constexpr LONG kMeasuredLabels = 16;

    CValueItem() = default;

    // Enumerations 12, 13 and 15: red when not 0, green when 0, no lamp when
    // the value is no integer; other types as CModelItem.
    HRESULT GetLedImage(LONG& image, const VARIANT& value) const override;
    // Measured again only after the list changed: each valid label, or
    // beyond kMeasuredLabels the longest one with a fifth more room
    // (x 23 / 20). Without a measure the width stays. Result 0.
    LONG GetEnumTextWidth(const CMeasureText& measure, LONG& width) override;
    // The text the value display shows; E_FAIL when something throws, else
    // the result of the last conversion (the text then stays empty or plain).
    virtual HRESULT FormatDisplayValue(std::u16string& text, const VARIANT& value) const;

    // The model's kind (the data type) and access of the variable. For an
    // enumeration (12-19) also its type and item data, always asked for as
    // parameter type 2, and the enumerators loaded from it; for other types
    // the details. Result of the last model call; 1 without IGuiModel; a
    // failing model call throws plat::EAutomationError.
    HRESULT QueryItemInfo(std::u16string_view variableName, LONG parType, IUnknown* model);
    // The enumerators of the item data, each label after its prefix text.
    void LoadEnumerations();
    // The valid enumerators as the SDK manager reports them; `kind` is the
    // item attribute (see CEnumList::SetValid).
    HRESULT SetValidEnumerations(const VARIANT& valid, LONG kind);
    // The label of the valid enumerator with the value: 0, else 1.
    LONG GetEnumText(LONG value, std::u16string& text) const;

    LONG GetAccess() const { return m_access; }
    const CEnumList& GetEnumList() const { return m_enumList; }

private:
    std::u16string JoinBitLabels(LONG bits) const;

    CEnumList m_enumList;
    LONG m_access = 0;
    LONG m_enumTextWidth = 0;
};

} // namespace display
