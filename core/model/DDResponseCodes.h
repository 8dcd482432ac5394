#pragma once
// CDDResponseCodes: the device-description top object RESPONSE_CODES, a
// named set of response codes that commands, variables and other objects
// refer to by its definition.
//
// Binary form after the object head: the response-code set in its own frame,
// or its null marker 4611 when it is absent.
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSet.h"
#include "core/model/DDSharedMember.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDResponseCodes : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDResponseCodesSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // No definition until one is given or read; an empty set.
    CDDResponseCodes();
    explicit CDDResponseCodes(const CDDDefinition& definition);
    CDDResponseCodes(const CDDResponseCodes& other);
    // The definition and the set; the change levels and the flag stay.
    CDDResponseCodes& operator=(const CDDResponseCodes& other);
    ~CDDResponseCodes() override;

    // The sets alone: both absent, or both present and equal.
    bool operator==(const CDDResponseCodes& other) const;
    using CDDObject::operator<;
    // Orders nothing: true for any two. Never sort or key by it.
    bool operator<(const CDDResponseCodes&) const { return true; }

    CDDResponseCodes* CastToResponseCodes() override { return HasKind(ddoKResponseCodesDef) ? this : nullptr; }

    // The owned set, or null when it is absent. Copies share the set until
    // one of them changes it; once the set was handed out to be changed,
    // copies get their own and an assignment writes into it, as the holder
    // of the pointer expects.
    CDDResponseCodeSet* getResponseCodeSet();
    const CDDResponseCodeSet* getcResponseCodeSet() const { return m_responseCodes.get(); }
    void putResponseCodeSet(const CDDResponseCodeSet& responseCodes);
    void setResponseCodeSet(std::unique_ptr<CDDResponseCodeSet> responseCodes);

    // The code stored under that value, or null.
    CDDResponseCode* getResponseCode(std::int32_t value);
    const CDDResponseCode* getcResponseCode(std::int32_t value) const;
    // Adds a copy under its value (into a new set when there is none); a
    // value already present throws the duplicate-key exception.
    void AddResponseCode(const CDDResponseCode& code);
    // 0 without a set.
    std::int32_t getCount() const;

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKResponseCodesDef; }
    // True when `other` is a CDDResponseCodes of kind 18 with an equal set.
    bool CompareTo(const CDDObject& other) const override;

    // The set's text at the same level; empty without a set.
    CStrPP ToString(int level) const override;
    // Reads nothing.
    void FromString(const CStrPP& text) override;
    // The set's XML; nothing without a set.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    CDDSharedMember<CDDResponseCodeSet> SetForCopy() const;

    CDDSharedMember<CDDResponseCodeSet> m_responseCodes;
    bool m_setHandedOut = false;
};
