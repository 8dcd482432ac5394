#pragma once
// The value of a parameter row (KVXEdit) over its value control: the
// conversion from the control's content to a value or a text with the
// validation error code (GetControlValue), the showing of a given value
// (SetControlValue), the validation of typed text (ValidateText) and of
// numbers (ValidateRange), the baseline against which ValueChanged compares
// (m_OrigValue), the last value given (m_LastValue) and the holder of the
// array values (m_Array, made on demand and kept for the row's life).
//
// Conversions between text and values follow the current
// plat::CComLocale, as the platform's variant conversions do.
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXArray.h"
#include "widgets/edit/RowValueControl.h"

#include <string>

class CRowValue {
public:
    // The texts that stand for the double values without a number form.
    static constexpr char16_t kNotANumber[] = u"IEEE#: NOT A NUMBER";
    static constexpr char16_t kMinusInfinite[] = u"IEEE#: -INFINITE";
    static constexpr char16_t kPlusInfinite[] = u"IEEE#: +INFINITE";

    explicit CRowValue(CRowValueControl& control) : m_control(control) { }

    // The value converted to `type` with the current locale; a failure
    // raises the run time's error from the row (13 type mismatch, 6
    // overflow, 94 for Null).
    static plat::CVariant Converted(const VARIANT& value, VARTYPE type);
    CRowValue(const CRowValue&) = delete;
    CRowValue& operator=(const CRowValue&) = delete;

    // GetControlValue: the content as a text (asText) or as a value of the
    // row's type, and why it is no valid value. Text that does not convert
    // reads as Null (a text as ""), with the reason in `error`.
    plat::CVariant Read(bool asText, kvxErrorCode& error) const;
    // ValueError: the conversion's code, else kvxErrorUnknown for a Null value.
    kvxErrorCode Error() const;
    // SetControlValue: shows the value; the baseline becomes what the control
    // took. A value the control cannot take throws plat::EAutomationError
    // after m_LastValue has been set.
    void Show(const VARIANT& value);

    // ValueChanged: whether the content differs from the baseline (true for
    // a row without a value control).
    bool Changed() const;
    // ValueChanged set to False: the content becomes the baseline; true when
    // that changed it.
    bool TakeContentAsBaseline();
    // A new row's baseline: the content of its new value control.
    void SetBaselineToContent();
    const plat::CVariant& Baseline() const { return m_OrigValue; }

    const std::u16string& Rule() const { return m_rule; }
    void SetRule(std::u16string rule) { m_rule = std::move(rule); }
    const std::u16string& CharSet() const { return m_charSet; }
    void SetCharSet(std::u16string charSet) { m_charSet = std::move(charSet); }
    const std::u16string& Format() const { return m_format; }
    void SetFormat(std::u16string format) { m_format = std::move(format); }

    // The array holder; null until the first ArraySize or CurrentArrayValueIndex.
    clsKVXArray* Array() const { return m_Array.Get(); }
    clsKVXArray& EnsureArray();
    // The holder's current element; Empty without a holder.
    plat::CVariant CurrentArrayValue() const;
    void SetCurrentArrayValue(const VARIANT& value);

private:
    // The content in the form of the baseline for the row's type.
    plat::CVariant Content() const;
    // The checked entries of the bit list as a bit string.
    std::u16string CheckedBits() const;
    // Whether an entry's check differs from its bit; the bit string with every differing bit set to its entry's check.
    bool ChecksDifferFrom(std::u16string_view bits) const;
    std::u16string ChecksOver(std::u16string bits) const;
    // The value as the text the row shows for it: formatted when a format is set.
    std::u16string ShownText(const VARIANT& value) const;
    // A double row's special text: the value it stands for.
    plat::CVariant SpecialValue(std::u16string_view text) const;
    // Whether `text` is one of the three special texts.
    static bool IsSpecialText(std::u16string_view text);
    // ValidateText: length, characters, rule; false with the reason in `error`.
    bool ValidateText(const VARIANT& value, kvxErrorCode& error) const;
    // ValidateRange: numeric, and within one of the rule's ranges.
    bool ValidateRange(const VARIANT& value, kvxErrorCode& error) const;
    void ShowList(const VARIANT& value);
    void ShowBits(const VARIANT& value);
    void ShowHexadecimal(const VARIANT& value);

    CRowValueControl& m_control;
    plat::CVariant m_OrigValue;
    plat::CVariant m_LastValue;
    plat::CComPtr<clsKVXArray> m_Array;
    std::u16string m_rule;
    std::u16string m_charSet;
    std::u16string m_format;
};
