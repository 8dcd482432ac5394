#pragma once
// CRangeDisplayCtrl: the base part of a value display that marks a value
// outside what the device description allows. The allowed ranges arrive as
// the variable's ranges attribute (SetRanges); the value checked is the
// text the control shows (IsInRange). The main item's data type selects the
// class of the check, and with it the one list of ranges a SetRanges call
// replaces; the lists of other classes keep what they had.
#include "display/base/BaseDisplayCtrl.h"
#include "display/base/LocaleSettings.h"
#include "display/base/RangeList.h"
#include "display/base/ValueItem.h"

#include <string_view>

namespace display {

enum class ERangeClass {
    Floating,
    Signed,
    Unsigned,
    DateTime,
    // The bounds limit the text's length, kept in the unsigned list.
    Text,
    Unchecked,
};

ERangeClass RangeClassOf(LONG dataType);

class CRangeDisplayCtrl : public CBaseDisplayCtrl {
public:
    static constexpr LONG kDefaultMaxTextLength = 8192;
    // Longer integer texts are never valid values.
    static constexpr std::size_t kMaxSignedTextLength = 175;
    static constexpr std::size_t kMaxUnsignedTextLength = 11;

    // A VT_ARRAY | VT_VARIANT of lower and upper bounds, read in pairs from
    // index 0: an element that cannot be read is left out (the next pair
    // starts after it), a pair of two VT_EMPTY elements adds nothing, and
    // a pair with an element that is not a bound of the class is dropped.
    // An empty bound takes the class's default: the type limit, or for a
    // text the maximum text length. Any other VARIANT changes no list. Every
    // call marks the ranges received. Answers whether a text checked before
    // may now be judged otherwise: the first ranges, or a list of the
    // check's class that changed.
    bool SetRanges(const VARIANT& ranges);

    // Whether the shown text is a valid value of the main item's data type
    // inside its type limits and ranges. Floating values may also be one of
    // Lensroot's infinity spellings; once ranges were received, the ranges
    // alone bound them. A text longer than `maxLength` is no valid text
    // value. Never throws: a text that cannot be read is not valid.
    bool IsInRange(std::u16string_view text, LONG maxLength,
                   const CLocaleSettings& settings = ModuleLocaleSettings()) const;

    CValueItem& GetMainItem() { return m_mainItem; }
    const CValueItem& GetMainItem() const { return m_mainItem; }
    const CRangeList<double>& GetFloatRanges() const { return m_floatRanges; }
    const CRangeList<LONG>& GetSignedRanges() const { return m_signedRanges; }
    const CRangeList<ULONG>& GetUnsignedRanges() const { return m_unsignedRanges; }
    const CRangeList<CDateTimeValue>& GetDateTimeRanges() const { return m_dateTimeRanges; }
    LONG GetMaxTextLength() const { return m_maxTextLength; }
    void SetMaxTextLength(LONG length) { m_maxTextLength = length; }
    BYTE GetStateImageFlag() const { return m_stateImageFlag; }
    void SetStateImageFlag(BYTE flag) { m_stateImageFlag = flag; }
    bool AreRangesReceived() const { return m_rangesReceived; }

private:
    bool IsFloatInRange(std::u16string_view text, const CLocaleSettings& settings) const;
    bool IsSignedInRange(std::u16string_view text) const;
    bool IsUnsignedInRange(std::u16string_view text) const;
    bool IsDateTimeInRange(std::u16string_view text, const CLocaleSettings& settings) const;
    bool IsTextInRange(std::u16string_view text, LONG maxLength) const;

    CRangeList<double> m_floatRanges;
    CRangeList<LONG> m_signedRanges;
    CRangeList<ULONG> m_unsignedRanges;
    CRangeList<CDateTimeValue> m_dateTimeRanges;
    CValueItem m_mainItem;
    LONG m_maxTextLength = kDefaultMaxTextLength;
    BYTE m_stateImageFlag = 0;
    bool m_rangesReceived = false;
};

} // namespace display
