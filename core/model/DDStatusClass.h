#pragma once
// CDDStatusClass: what the bit of a bit-enumerated status variable means:
// the conditions it signals (the "other" flags, one per status type 0 to 14)
// and the outputs the condition affects.
//
// Status type 15 (ignore in handheld) falls on the spare bit of the flags'
// second byte: it is set, read, copied and written like the others, but the
// mask text and the comparison do not see it.
//
// Binary form after the frame head: the other flags in their own frame (or
// the null marker 4098), then the output set in its own frame (or 4615).
#include "core/model/DDBitArray.h"
#include "core/model/DDOutputStatusClassSet.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDStatusOtherType : std::int32_t {
    ddsoTHardware = 0,
    ddsoTSoftware = 1,
    ddsoTProcess = 2,
    ddsoTMode = 3,
    ddsoTData = 4,
    ddsoTMisc = 5,
    ddsoTEvent = 6,
    ddsoTState = 7,
    ddsoTSelfCorrecting = 8,
    ddsoTCorrectable = 9,
    ddsoTUncorrectable = 10,
    ddsoTSummary = 11,
    ddsoTDetail = 12,
    ddsoTMore = 13,
    ddsoTCommError = 14,
    ddsoTIgnoreInHandheld = 15,
};

enum i_enumDDStatusOtherType : std::int32_t {
    i_ddsoTHardware = ddsoTHardware,
    i_ddsoTSoftware = ddsoTSoftware,
    i_ddsoTProcess = ddsoTProcess,
    i_ddsoTMode = ddsoTMode,
    i_ddsoTData = ddsoTData,
    i_ddsoTMisc = ddsoTMisc,
    i_ddsoTEvent = ddsoTEvent,
    i_ddsoTState = ddsoTState,
    i_ddsoTSelfCorrecting = ddsoTSelfCorrecting,
    i_ddsoTCorrectable = ddsoTCorrectable,
    i_ddsoTUncorrectable = ddsoTUncorrectable,
    i_ddsoTSummary = ddsoTSummary,
    i_ddsoTDetail = ddsoTDetail,
    i_ddsoTMore = ddsoTMore,
    i_ddsoTCommError = ddsoTCommError,
    i_ddsoTIgnoreInHandheld = ddsoTIgnoreInHandheld,
    i_ddsoTMax = ddsoTIgnoreInHandheld,
};

class CDDStatusClass : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDStatusClassSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);
    static constexpr std::int32_t kOtherCount = 15;

    // An empty output set and fifteen clear other flags.
    CDDStatusClass();
    CDDStatusClass(const CDDStatusClass& other);
    CDDStatusClass& operator=(const CDDStatusClass& other);
    ~CDDStatusClass() override;

    // The other flags, then the output sets; each both absent, or both
    // present and equal.
    bool operator==(const CDDStatusClass& other) const;
    // Orders nothing: false for any two.
    bool operator<(const CDDStatusClass&) const { return false; }

    CDDOutputStatusClassSet* getOutput() { return m_output.get(); }
    const CDDOutputStatusClassSet* getcOutput() const { return m_output.get(); }
    void setOutput(std::unique_ptr<CDDOutputStatusClassSet> output);
    void putOutput(const CDDOutputStatusClassSet& output);

    CDDBitArray* getOtherObject() { return m_other.get(); }
    const CDDBitArray* getcOtherObject() const { return m_other.get(); }
    void setOtherObject(std::unique_ptr<CDDBitArray> other);
    void putOtherObject(const CDDBitArray& other);

    // False without other flags.
    bool getOther(enumDDStatusOtherType type) const;
    // Without other flags a new clear array is made first.
    void putOther(enumDDStatusOtherType type, bool on);

    // Below level 1 empty; level 1 "STATUSCLASS{}"; from level 2 on
    // "STATUSCLASS{Other:<mask>, Output:<set at level - 1>}", each part only
    // when present.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <BIT_STATUSES>, for each status type number 0 to 17 that keys an
    // output: <BIT_STATUS STATUS_CLASS = "<type name>">, the output's XML,
    // </BIT_STATUS>; then <BIT_STATUS STATUS_CLASS = "<type name>"/> for each
    // set other flag 0 to 15; </BIT_STATUSES>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads both members before taking either over.
    void Read(std::istream& stream) override;

private:
    std::unique_ptr<CDDOutputStatusClassSet> m_output;
    std::unique_ptr<CDDBitArray> m_other;
};
