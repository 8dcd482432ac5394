#pragma once
// CDDMethodClass: the classes a method belongs to (correction, computation,
// input, ... tune), a bit array of 19 flags, flag n standing for class n of
// enumDDMethodClass. The bit array may be absent only after
// setClassInfoObject was given none or a read met its null marker.
//
// Binary form after the frame head: the bit array in its own frame, or its
// null marker 4098.
#include "core/model/DDBitArray.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDMethodClass : std::int32_t {
    ddmCCorrection = 0,
    ddmCComputation = 1,
    ddmCInput = 2,
    ddmCLocalDisplay = 3,
    ddmCAnalogOutput = 4,
    ddmCFrequency = 5,
    ddmCDiscrete = 6,
    ddmCHart = 7,
    ddmCDevice = 8,
    ddmCDynamic = 9,
    ddmCDiagnostic = 10,
    ddmCService = 11,
    ddmCLocal = 12,
    ddmCAlarm = 13,
    ddmCContained = 14,
    ddmCOutput = 15,
    ddmCOperate = 16,
    ddmCSensorCorrection = 17,
    ddmCTune = 18,
    ddmCMax = 18,
};

enum i_enumDDMethodClass : std::int32_t {
    i_ddmCCorrection = ddmCCorrection,
    i_ddmCComputation = ddmCComputation,
    i_ddmCInput = ddmCInput,
    i_ddmCLocalDisplay = ddmCLocalDisplay,
    i_ddmCAnalogOutput = ddmCAnalogOutput,
    i_ddmCFrequency = ddmCFrequency,
    i_ddmCDiscrete = ddmCDiscrete,
    i_ddmCHart = ddmCHart,
    i_ddmCDevice = ddmCDevice,
    i_ddmCDynamic = ddmCDynamic,
    i_ddmCDiagnostic = ddmCDiagnostic,
    i_ddmCService = ddmCService,
    i_ddmCLocal = ddmCLocal,
    i_ddmCAlarm = ddmCAlarm,
    i_ddmCContained = ddmCContained,
    i_ddmCOutput = ddmCOutput,
    i_ddmCOperate = ddmCOperate,
    i_ddmCSensorCorrection = ddmCSensorCorrection,
    i_ddmCTune = ddmCTune,
    i_ddmCMax = ddmCMax,
};

class CDDMethodClass : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDMethodClassSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);
    static constexpr std::int32_t kClassCount = ddmCMax + 1;

    // No class set.
    CDDMethodClass();
    CDDMethodClass(const CDDMethodClass& other);
    CDDMethodClass& operator=(const CDDMethodClass& other);
    ~CDDMethodClass() override;

    // The same flags over the same size (the same mask text); an absent bit
    // array equals only an absent one.
    bool operator==(const CDDMethodClass& other) const;
    // Orders nothing: false for any two method classes.
    bool operator<(const CDDMethodClass&) const { return false; }

    // Outside the bit array, or without one, a class reads as not set and
    // setting it changes nothing.
    bool getClassInfo(enumDDMethodClass type) const;
    void putClassInfo(enumDDMethodClass type, bool on);
    // Null leaves the method class without a bit array.
    void setClassInfoObject(std::unique_ptr<CDDBitArray> bits);
    void putClassInfoObject(const CDDBitArray& bits);

    // Below level 1 empty; else "MethodClass{Type:<mask text>}", the mask
    // left out without a bit array.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <METHOD_CLASS>, then <CLASS_TYPES CLASS_TYPE = "<word>"/> for each
    // class set, in class order, then </METHOD_CLASS>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // A failed read keeps the classes as they were.
    void Read(std::istream& stream) override;

private:
    std::unique_ptr<CDDBitArray> m_bits;
};
