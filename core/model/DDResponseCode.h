#pragma once
// CDDResponseCode: one answer that a device may give to a command: the code
// as the device sends it, its kind (success, warning or one of four kinds of
// error), a description and a help text. A response-code set keys it by its
// value.
//
// Binary form after the frame head: int32 value, int32 kind (stored as read,
// unchecked), the description, the help.
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>

enum enumDDResponseCodeType : std::int32_t {
    ddrcTUndefined = -1,
    ddrcTSUCCESS = 0,
    ddrcTDATA_ENTRY_WARNING = 1,
    ddrcTMISC_WARNING = 2,
    ddrcTDATA_ENTRY_ERROR = 3,
    ddrcTMODE_ERROR = 4,
    ddrcTPROCESS_ERROR = 5,
    ddrcTMISC_ERROR = 6,
};

enum i_enumDDResponseCodeType : std::int32_t {
    i_ddrcTUndefined = ddrcTUndefined,
    i_ddrcTSUCCESS = ddrcTSUCCESS,
    i_ddrcTDATA_ENTRY_WARNING = ddrcTDATA_ENTRY_WARNING,
    i_ddrcTMISC_WARNING = ddrcTMISC_WARNING,
    i_ddrcTDATA_ENTRY_ERROR = ddrcTDATA_ENTRY_ERROR,
    i_ddrcTMODE_ERROR = ddrcTMODE_ERROR,
    i_ddrcTPROCESS_ERROR = ddrcTPROCESS_ERROR,
    i_ddrcTMISC_ERROR = ddrcTMISC_ERROR,
    i_ddrcTMax = ddrcTMISC_ERROR,
};

class CDDResponseCode : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDResponseCodeSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Value 0, kind -1, empty texts.
    CDDResponseCode();
    explicit CDDResponseCode(std::int32_t value);

    // Kinds, values, then descriptions and helps by the string comparison.
    bool operator==(const CDDResponseCode& other) const;
    // The same to the byte, whatever comparison the texts' operators use.
    bool SameBytes(const CDDResponseCode& other) const;

    // The value comes only from the constructor or from reading.
    std::int32_t getValue() const { return m_value; }
    enumDDResponseCodeType getKind() const { return m_kind; }
    // Any value is stored, unchecked.
    void putKind(enumDDResponseCodeType kind) { m_kind = kind; }
    const CStrPP& getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }
    const CStrPP& getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // Below level 1 empty; level 1 "RESPONSE_CODE{}"; from level 2 on
    // "RESPONSE_CODE{Value:<v>, Description:<d>, Help:<h>, Kind:<k>}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <RESPONSE_CODE INTNUMBER = "<v>" RESPONSE_CODE_TYPE = "<word>"
    // DESCRIPTION = "<d>" HELP = "<h>"/>. The word is empty for a kind
    // outside 0 to 6; HELP, trimmed of white space, only when that leaves
    // some text.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void Read(std::istream& stream) override;

private:
    std::int32_t m_value = 0;
    CStrPP m_description;
    CStrPP m_help;
    enumDDResponseCodeType m_kind = ddrcTUndefined;
};

// Key functor of the response-code set: the code's value.
struct CDDResponseCode_makeKey {
    std::int32_t operator()(const CDDResponseCode& code) const { return make_key(code); }
    static std::int32_t make_key(const CDDResponseCode& code) { return code.getValue(); }
};
