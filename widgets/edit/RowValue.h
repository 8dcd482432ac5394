#pragma once
// The value of a parameter row (KVXEdit) over its value control: the
// conversion from the control's content to a value or a text with the
// validation error code (GetControlValue), the showing of a given value
// (SetControlValue), the baseline against which ValueChanged compares
// (m_OrigValue), the last value given (m_LastValue) and the holder of the
// array values (m_Array, made on demand and kept for the row's life).
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXArray.h"
#include "widgets/edit/RowValueControl.h"

#include <string>

class CRowValue {
public:
    explicit CRowValue(CRowValueControl& control) : m_control(control) { }
    CRowValue(const CRowValue&) = delete;
    CRowValue& operator=(const CRowValue&) = delete;

    // GetControlValue: the content as a text (asText) or as a value of the
    // row's type, and why it is no valid value.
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
    // The value as the text the row shows for it (formatted when a format is set).
    std::u16string ShownText(const VARIANT& value) const;

    CRowValueControl& m_control;
    plat::CVariant m_OrigValue;
    plat::CVariant m_LastValue;
    plat::CComPtr<clsKVXArray> m_Array;
    std::u16string m_rule;
    std::u16string m_charSet;
    std::u16string m_format;
};
