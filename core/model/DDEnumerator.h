#pragma once
// CDDEnumerator: one entry of an enumerated type: a value with its label
// (the description shown to the user) and a help text. An enumerator set keys
// it by its value.
//
// Binary form after the frame head: int32 value, the description, the help.
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>

class CDDEnumerator : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDEnumeratorSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Value 0, empty texts.
    CDDEnumerator();
    explicit CDDEnumerator(std::int32_t value);

    // Descriptions and helps by the string comparison, then the values.
    bool operator==(const CDDEnumerator& other) const;
    // By value, signed.
    bool operator<(const CDDEnumerator& other) const { return m_value < other.m_value; }

    std::int32_t getValue() const { return m_value; }
    void putValue(std::int32_t value) { m_value = value; }
    CStrPP getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // Below level 1 empty; level 1 "ENUMERATOR{Description:<d>}"; from level
    // 2 on "ENUMERATOR{Description:<d>, Value:<v>, Help:<h>}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <ENUMERATED_ELEMENT INTNUMBER = "<v>" LABEL = "<d>" HELP = "<h>"/>, the
    // texts as they stand, HELP only for a help text.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void Read(std::istream& stream) override;

private:
    CStrPP m_help;
    CStrPP m_description;
    std::int32_t m_value = 0;
};

// Key functor of the enumerator set: the enumerator's value.
struct CDDEnumerator_makeKey {
    std::int32_t operator()(const CDDEnumerator& enumerator) const { return make_key(enumerator); }
    static std::int32_t make_key(const CDDEnumerator& enumerator) { return enumerator.getValue(); }
};
