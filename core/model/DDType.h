#pragma once
// CDDType: the type of a device-description variable: what kind of value it
// holds, its size in the device, its legal ranges, its scaling and formats,
// its default and initial values, and the named values, enumerators, string
// options, item array or object reference that belong to its kind.
//
// putKind rebuilds the type for a kind: the formats and the scaling factor
// start over and each kind gets fresh parts of its own (see putKind). The
// parts a kind does not use are absent, except the range tables, which only
// the arithmetic kinds (Float, Double, Int, Unsigned) replace, and whatever
// an assignment from a kind without parts of its own leaves in place.
//
// Binary form after the frame head: int32 kind, uint8 exact-kind flag; for
// Int and Unsigned int32 size and the dedicated values; for the arithmetic
// kinds int32 highest range index, per range the minimum and the maximum
// (each a typed value frame or 4145), float64 scaling factor, the display
// and edit formats and the dedicated values (for Int and Unsigned a second
// time); for Enumerator, BitEnumerator, Index and ASCII..Visible int32 size;
// for the two enumerated kinds int32 max enum index and their set; for Index
// the item array; for ASCII..Visible the dedicated values; for ObjectRef the
// reference; then for every kind the string option set and the default and
// initial values in their own frames. Each optional part is its frame or its
// null marker.
#include "core/model/DDBitEnumeratorSet.h"
#include "core/model/DDDedicatedValueSet.h"
#include "core/model/DDEnumeratorSet.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDReference.h"
#include "core/model/DDStringOptionSet.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

enum enumDDVariableType : std::int32_t {
    ddvTUndefined = -1,
    ddvTFloat = 0,
    ddvTDouble = 1,
    ddvTInt = 2,
    ddvTUnsigned = 3,
    ddvTEnumerator = 4,
    ddvTBitEnumerator = 5,
    ddvTIndex = 6,
    ddvTASCII = 7,
    ddvTPackedASCII = 8,
    ddvTPassword = 9,
    ddvTBitString = 10,
    ddvTEUC = 11,
    ddvTOCtet = 12,
    ddvTVisible = 13,
    ddvTDate = 14,
    ddvTTime = 15,
    ddvTDateAndTime = 16,
    ddvTDuration = 17,
    ddvTTimeValue = 18,
    ddvTObjectRef = 19,
    ddvTMax = 19,
};

// Float, Double, Int and Unsigned: the kinds with ranges, scaling, formats
// and dedicated values.
constexpr bool IsArithmeticKind(enumDDVariableType kind)
{
    return kind >= ddvTFloat && kind <= ddvTUnsigned;
}

// ASCII .. Visible: the text kinds, whose binary form carries a size and
// dedicated values.
constexpr bool IsTextKind(enumDDVariableType kind)
{
    return kind >= ddvTASCII && kind <= ddvTVisible;
}

enum i_enumDDVariableType : std::int32_t {
    i_ddvTUndefined = ddvTUndefined,
    i_ddvTFloat = ddvTFloat,
    i_ddvTDouble = ddvTDouble,
    i_ddvTInt = ddvTInt,
    i_ddvTUnsigned = ddvTUnsigned,
    i_ddvTEnumerator = ddvTEnumerator,
    i_ddvTBitEnumerator = ddvTBitEnumerator,
    i_ddvTIndex = ddvTIndex,
    i_ddvTASCII = ddvTASCII,
    i_ddvTPackedASCII = ddvTPackedASCII,
    i_ddvTPassword = ddvTPassword,
    i_ddvTBitString = ddvTBitString,
    i_ddvTEUC = ddvTEUC,
    i_ddvTOCtet = ddvTOCtet,
    i_ddvTVisible = ddvTVisible,
    i_ddvTDate = ddvTDate,
    i_ddvTTime = ddvTTime,
    i_ddvTDateAndTime = ddvTDateAndTime,
    i_ddvTDuration = ddvTDuration,
    i_ddvTTimeValue = ddvTTimeValue,
    i_ddvTObjectRef = ddvTObjectRef,
    i_ddvTMax = ddvTMax,
};

class CDDType : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDTypeSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Kind Undefined, size -1, no ranges, scaling factor 1.0, empty formats,
    // Null values, max enum index 1, an empty string option set and no other
    // part.
    CDDType();
    // The same, then putKind with the kind.
    explicit CDDType(enumDDVariableType kind);
    // Copies the common fields (the max enum index included) and the parts
    // the source's kind uses.
    CDDType(const CDDType& other);
    // Leaves one empty range, takes the common fields (but not the exact-kind
    // flag and the max enum index) and, for a source kind with parts of its
    // own, those parts, dropping the others; a source kind without parts of
    // its own (Undefined, Date..TimeValue) leaves this type's parts in place.
    CDDType& operator=(const CDDType& other);
    ~CDDType() override;

    // Equal kinds (not below -1), default and initial values (the typed
    // value's ==, whose EVariantException passes on) and string option sets,
    // then what the kind uses; the exact-kind flag and the max enum index
    // never count.
    bool operator==(const CDDType& other) const;

    enumDDVariableType getKind() const { return m_kind; }
    // Stores the kind, empties both formats, sets the scaling factor to 1.0,
    // gives a new empty string option set and drops every other part except
    // the range tables; then by kind: Float, Double: no ranges, empty
    // dedicated values; Int, Unsigned: the same and size 1; Enumerator,
    // BitEnumerator: size 1 and their empty set; Index: size -1 and an empty
    // item array; ASCII, PackedASCII, Password, BitString: size -1 and empty
    // dedicated values; Date, Time, DateAndTime, Duration: size -1; ObjectRef:
    // an empty reference.
    void putKind(enumDDVariableType kind);

    std::int32_t getSize() const { return m_size; }
    void putSize(std::int32_t size) { m_size = size; }
    bool getCheckForExactKind() const { return m_checkForExactKind; }
    void setCheckForExactKind(bool check) { m_checkForExactKind = check; }

    std::int32_t getMaxRangeNo() const { return m_maxRangeNo; }
    // Drops every range and makes n + 1 empty ones; -1 (or less) leaves none.
    void putMaxRangeNo(std::int32_t maxRangeNo);

    // The range accessors take the range index first; an index outside
    // 0 .. getMaxRangeNo() reads null and changes nothing.
    CDDCommonVariant* getMinValues(std::int32_t index);
    const CDDCommonVariant* getcMinValues(std::int32_t index) const;
    CDDCommonVariant* getMaxValues(std::int32_t index);
    const CDDCommonVariant* getcMaxValues(std::int32_t index) const;
    void setMinValues(std::int32_t index, std::unique_ptr<CDDCommonVariant> value);
    void putMinValues(std::int32_t index, const CDDCommonVariant& value);
    void setMaxValues(std::int32_t index, std::unique_ptr<CDDCommonVariant> value);
    void putMaxValues(std::int32_t index, const CDDCommonVariant& value);
    void setMinMaxValue(std::int32_t index, std::unique_ptr<CDDCommonVariant> minimum,
                        std::unique_ptr<CDDCommonVariant> maximum);
    void putMinMaxValue(std::int32_t index, const CDDCommonVariant& minimum, const CDDCommonVariant& maximum);

    double getScalingFactor() const { return m_scalingFactor; }
    void putScalingFactor(double factor) { m_scalingFactor = factor; }
    CStrPP getDisplayFormat() const { return m_displayFormat; }
    void putDisplayFormat(const CStrPP& format) { m_displayFormat = format; }
    CStrPP getEditFormat() const { return m_editFormat; }
    void putEditFormat(const CStrPP& format) { m_editFormat = format; }

    // A String longer than a size of 0 or more is cut to the size; other
    // values are stored as they are.
    CDDCommonVariant* getDefaultValue() { return &m_defaultValue; }
    const CDDCommonVariant* getcDefaultValue() const { return &m_defaultValue; }
    void putDefaultValue(const CDDCommonVariant& value);
    CDDCommonVariant* getInitialValue() { return &m_initialValue; }
    const CDDCommonVariant* getcInitialValue() const { return &m_initialValue; }
    void putInitialValue(const CDDCommonVariant& value);

    // One field under two names.
    std::int32_t getMaxEnumIndex() const { return m_maxEnumIndex; }
    void putMaxEnumIndex(std::int32_t index) { m_maxEnumIndex = index; }
    std::int32_t getMaxBitEnumIndex() const { return m_maxEnumIndex; }
    void putMaxBitEnumIndex(std::int32_t index) { m_maxEnumIndex = index; }

    // The set and put accessors of the enumerator, bit enumerator and string
    // option sets also set the size to 1.
    CDDEnumeratorSet* getEnumeratorSet() { return m_enumeratorSet.get(); }
    const CDDEnumeratorSet* getcEnumeratorSet() const { return m_enumeratorSet.get(); }
    void setEnumeratorSet(std::unique_ptr<CDDEnumeratorSet> enumerators);
    void putEnumeratorSet(const CDDEnumeratorSet& enumerators);

    CDDBitEnumeratorSet* getBitEnumeratorSet() { return m_bitEnumeratorSet.get(); }
    const CDDBitEnumeratorSet* getcBitEnumeratorSet() const { return m_bitEnumeratorSet.get(); }
    void setBitEnumeratorSet(std::unique_ptr<CDDBitEnumeratorSet> enumerators);
    void putBitEnumeratorSet(const CDDBitEnumeratorSet& enumerators);

    CDDStringOptionSet* getStringOptionSet() { return m_stringOptionSet.get(); }
    const CDDStringOptionSet* getcStringOptionSet() const { return m_stringOptionSet.get(); }
    void setStringOptionSet(std::unique_ptr<CDDStringOptionSet> options);
    void putStringOptionSet(const CDDStringOptionSet& options);

    // Undefined, Enumerator and BitEnumerator types have no dedicated values:
    // the getters give null and the setters change nothing.
    CDDDedicatedValueSet* getDedicatedValues();
    const CDDDedicatedValueSet* getcDedicatedValues() const;
    void setDedicatedValues(std::unique_ptr<CDDDedicatedValueSet> values);
    void putDedicatedValues(const CDDDedicatedValueSet& values);

    CDDItemArray* getArrayObject() { return m_itemArray.get(); }
    const CDDItemArray* getcArrayObject() const { return m_itemArray.get(); }
    void setArrayObject(std::unique_ptr<CDDItemArray> itemArray);
    void putArrayObject(const CDDItemArray& itemArray);

    // Below level 1 empty; level 1 "TYPE{Kind:<k>}"; from level 2 on the
    // kind's details (absent parts left out), ", DefaultValue:",
    // ", InitialValue:" and "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <TYPE>, the default and initial values, the kind's element (absent
    // parts left out), <STRING_OPTIONS >, the string options' XML,
    // </STRING_OPTIONS></TYPE>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads the whole form first and then takes it over as putKind with the
    // kind read followed by the fields read would: a failed read leaves the
    // type as it was. The stored parts are taken as they are (no cutting, no
    // size forced). The default and initial values must come in their own
    // frames, else ESerializeException 0x80005000 "CDDType::Deserialize"
    // "CDDType::mDefaultValue" (or "CDDType::mInitialValue").
    void Read(std::istream& stream) override;

private:
    using CRangeTable = std::vector<std::unique_ptr<CDDCommonVariant>>;

    static CDDCommonVariant CutToSize(const CDDCommonVariant& value, std::int32_t size);
    bool IsRangeIndex(std::int32_t index) const;

    bool HasDedicatedValues() const;
    void CopyRangesFrom(const CDDType& other);
    void AssignPartsOf(const CDDType& other);
    bool RangesEqual(const CDDType& other) const;
    bool KindPartsEqual(const CDDType& other) const;
    void AppendKindText(CStrPP& text, int level) const;
    void AppendRangeText(CStrPP& text, int level) const;
    void AppendDedicatedValuesText(CStrPP& text, int level) const;
    void KindToXML(std::ostream& stream) const;
    void ArithmeticToXML(std::ostream& stream) const;
    void DedicatedValuesToXML(std::ostream& stream) const;
    void ReadRanges(std::istream& stream);
    void TakeOverRead(enumDDVariableType kind, bool checkForExactKind, CDDType& stored);

    bool m_checkForExactKind = false;
    enumDDVariableType m_kind = ddvTUndefined;
    std::int32_t m_size = -1;
    std::int32_t m_maxRangeNo = -1;
    // Both tables hold m_maxRangeNo + 1 entries; a null entry is no bound.
    CRangeTable m_minValues;
    CRangeTable m_maxValues;
    double m_scalingFactor = 1.0;
    CStrPP m_displayFormat;
    CStrPP m_editFormat;
    CDDCommonVariant m_defaultValue;
    CDDCommonVariant m_initialValue;
    std::unique_ptr<CDDReference> m_objectReference;
    std::int32_t m_maxEnumIndex = 1;
    std::unique_ptr<CDDItemArray> m_itemArray;
    std::unique_ptr<CDDEnumeratorSet> m_enumeratorSet;
    std::unique_ptr<CDDBitEnumeratorSet> m_bitEnumeratorSet;
    std::unique_ptr<CDDStringOptionSet> m_stringOptionSet;
    std::unique_ptr<CDDDedicatedValueSet> m_dedicatedValues;
};
