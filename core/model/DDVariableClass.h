#pragma once
// CDDVariableClass: the device-description classes of a variable or array
// (dynamic, local, service, ...), a bit array of 19 flags, flag n standing
// for class n of enumDDVariableClassType.
//
// Binary form after the frame head: the bit array in its own frame.
#include "core/model/DDBitArray.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>

enum enumDDVariableClassType : std::int32_t {
    ddvCCorrection = 0,
    ddvCComputation = 1,
    ddvCInput = 2,
    ddvCLocalDisplay = 3,
    ddvCAnalogOutput = 4,
    ddvCFrequency = 5,
    ddvCDiscrete = 6,
    ddvCHart = 7,
    ddvCDevice = 8,
    ddvCDynamic = 9,
    ddvCDiagnostic = 10,
    ddvCService = 11,
    ddvCLocal = 12,
    ddvCAlarm = 13,
    ddvCContained = 14,
    ddvCOutput = 15,
    ddvCOperate = 16,
    ddvCSensorCorrection = 17,
    ddvCTune = 18,
};

enum i_enumDDVariableClassType : std::int32_t {
    i_ddvCCorrection = ddvCCorrection,
    i_ddvCComputation = ddvCComputation,
    i_ddvCInput = ddvCInput,
    i_ddvCLocalDisplay = ddvCLocalDisplay,
    i_ddvCAnalogOutput = ddvCAnalogOutput,
    i_ddvCFrequency = ddvCFrequency,
    i_ddvCDiscrete = ddvCDiscrete,
    i_ddvCHart = ddvCHart,
    i_ddvCDevice = ddvCDevice,
    i_ddvCDynamic = ddvCDynamic,
    i_ddvCDiagnostic = ddvCDiagnostic,
    i_ddvCService = ddvCService,
    i_ddvCLocal = ddvCLocal,
    i_ddvCAlarm = ddvCAlarm,
    i_ddvCContained = ddvCContained,
    i_ddvCOutput = ddvCOutput,
    i_ddvCOperate = ddvCOperate,
    i_ddvCSensorCorrection = ddvCSensorCorrection,
    i_ddvCTune = ddvCTune,
    i_ddvCMax = ddvCTune,
};

// Writes <CLASS_TYPES CLASS_TYPE = "<word>"/> for each of the 19 classes set
// in `bits`, in class order. Variables and methods number their classes
// alike and share the words (CORRECTION ... TUNE).
void ClassTypesToXML(std::ostream& stream, const CDDBitArray& bits);

class CDDVariableClass : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDVariableClassSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);
    static constexpr std::int32_t kClassCount = 19;

    // No class set.
    CDDVariableClass();

    bool operator==(const CDDVariableClass& other) const { return m_bits == other.m_bits; }

    bool getClassInfo(enumDDVariableClassType type) const { return m_bits.GetAt(type); }
    void putClassInfo(enumDDVariableClassType type, bool on) { m_bits.SetAt(type, on); }

    // Below level 1 empty; else "VariableClass{Type:<mask text>}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <VARIABLE_CLASS>, then <CLASS_TYPES CLASS_TYPE = "<name>"/> for each
    // class set, in class order, then </VARIABLE_CLASS>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // The bit array must come in its own frame, else ESerializeException
    // 0x80005000 "CDDVariableClass::Deserialize" "CDDVariableClass::mBitArray";
    // a failed read keeps the classes as they were.
    void Read(std::istream& stream) override;

private:
    CDDBitArray m_bits;
};
