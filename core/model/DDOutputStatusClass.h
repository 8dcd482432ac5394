#pragma once
// CDDOutputStatusClass: one output that the condition of a status bit
// affects: which kind of output (DV, TV, AO or all), its index (range),
// whether it is then good or bad (mode flags), and its reliability.
//
// Binary form after the frame head: int32 kind (stored as read, unchecked),
// int32 range, then the mode flags in their own frame or the null marker
// 4098. The reliability is not written; reading leaves it as it was.
#include "core/model/DDBitArray.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDOutputStatusClass : std::int32_t {
    ddosCDV = 0,
    ddosCTV = 1,
    ddosCAO = 2,
    ddosCALL = 3,
};

enum i_enumDDOutputStatusClass : std::int32_t {
    i_ddosCDV = ddosCDV,
    i_ddosCTV = ddosCTV,
    i_ddosCAO = ddosCAO,
    i_ddosCALL = ddosCALL,
    i_ddosCMax = ddosCALL,
};

enum enumDDOutputStatusClassMode : std::int32_t {
    ddosGood = 0,
    ddosBad = 1,
};

enum i_enumDDOutputStatusClassMode : std::int32_t {
    i_ddosGood = ddosGood,
    i_ddosBad = ddosBad,
    i_ddosMMax = ddosBad,
};

enum enumDDOutputStatusReliability : std::int32_t {
    ddosrAuto = 0,
    ddosrManual = 1,
};

enum i_enumDDOutputStatusReliability : std::int32_t {
    i_ddosrAuto = ddosrAuto,
    i_ddosrManual = ddosrManual,
    // The type library's value: 3, although no reliability above 1 exists.
    i_ddosrCMax = 3,
};

class CDDOutputStatusClass : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDOutputStatusClassSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);
    static constexpr std::int32_t kModeCount = 2;

    // Range 0, kind DV, reliability automatic, both mode flags clear.
    CDDOutputStatusClass();
    CDDOutputStatusClass(const CDDOutputStatusClass& other);
    CDDOutputStatusClass& operator=(const CDDOutputStatusClass& other);
    ~CDDOutputStatusClass() override;

    // Mode flags (both absent, or equal), kinds and ranges; the reliability
    // takes no part.
    bool operator==(const CDDOutputStatusClass& other) const;
    // Orders nothing: true for any two. Never sort or key by it.
    bool operator<(const CDDOutputStatusClass&) const { return true; }

    enumDDOutputStatusClass getKind() const { return m_kind; }
    // A kind outside 0 to 3 throws ECommonException E_INVALIDARG
    // "COutputStatusClass.Kind" and changes nothing.
    void putKind(enumDDOutputStatusClass kind);
    std::int32_t getRange() const { return m_range; }
    void putRange(std::int32_t range) { m_range = range; }
    enumDDOutputStatusReliability getReliability() const { return m_reliability; }
    void putReliability(enumDDOutputStatusReliability reliability) { m_reliability = reliability; }

    // False without mode flags.
    bool getMode(enumDDOutputStatusClassMode mode) const;
    // Sets or clears one flag, the other keeps its value (an output can be
    // good and bad at once); without mode flags a new clear pair is made first.
    void putMode(enumDDOutputStatusClassMode mode, bool on);

    CDDBitArray* getModeObject() { return m_mode.get(); }
    const CDDBitArray* getcModeObject() const { return m_mode.get(); }
    void setModeObject(std::unique_ptr<CDDBitArray> mode);
    void putModeObject(const CDDBitArray& mode);

    // Below level 1 empty; else "OutputStatusClass{", "Mode:<mask>" when the
    // mode flags are present, from level 2 on ", Kind:<k>, Range:<r>", "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <OUPUT_CODE INITNUMBER = "<range>" STATUS_MODE = "BAD"|"GOOD"
    // RELIABILITY = "MANUAL"|"AUTO"/>; without mode flags the output is GOOD.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void Read(std::istream& stream) override;

private:
    std::int32_t m_range = 0;
    enumDDOutputStatusClass m_kind = ddosCDV;
    enumDDOutputStatusReliability m_reliability = ddosrAuto;
    std::unique_ptr<CDDBitArray> m_mode;
};

// Key functor of the output status class set: "I", the kind and the range
// in decimal (kind 0, range 1000: "I01000").
struct CDDOutputStatusClass_makeKey {
    CStrPP operator()(const CDDOutputStatusClass& output) const { return make_key(output); }
    static CStrPP make_key(const CDDOutputStatusClass& output);
};
