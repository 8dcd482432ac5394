#pragma once
// CDDDomain: the top object DOMAIN: whether the domain may be read and
// whether it may be written (a two-flag handling bit array indexed by
// enumDDVariableHandlingType), and its response codes.
//
// Binary form after the CDDObject head: the handling (frame or 4098), then
// the response codes (frame or 4180).
#include "core/model/DDBitArray.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDVariableHandlingType.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDDomain : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDDomainSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 14. Every constructor
    // but the copy gives empty response codes and a handling that allows
    // reading and writing.
    CDDDomain();
    explicit CDDDomain(const CDDDefinition& definition);
    CDDDomain(const CDDDomain& other);
    // The definition, the handling and the response codes; the change levels
    // and the attributes flag stay.
    CDDDomain& operator=(const CDDDomain& other);
    ~CDDDomain() override;

    // Equal handlings, definitions and response codes (each both absent, or
    // both present and equal).
    bool operator==(const CDDDomain& other) const;

    CDDDomain* CastToDomain() override { return HasKind(ddoKDomainDef) ? this : nullptr; }

    // The handling flag of that kind; false without a handling.
    bool getHandling(enumDDVariableHandlingType handling) const;
    // Sets or clears the flag; a domain without a handling first gets one
    // with both flags clear.
    void putHandling(enumDDVariableHandlingType handling, bool on);
    void putHandlingObj(const CDDBitArray& handling);
    // Null leaves the domain without a handling.
    void setHandlingObj(std::unique_ptr<CDDBitArray> handling);

    CDDResponseCodeSpecifier* getResponseCodes() { return m_responseCodes.get(); }
    const CDDResponseCodeSpecifier* getcResponseCodes() const { return m_responseCodes.get(); }
    void putResponseCodes(const CDDResponseCodeSpecifier& responseCodes);
    void setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKDomainDef; }
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "DOMAIN{" and the definition at the same
    // level, from level 2 on ", Handling:" with the handling's mask and
    // ", ResponseCodes:" with the response codes at level - 1 (each left out
    // when absent), then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <DOMAIN READ ="1" WRITE ="1">, the response codes' XML, </DOMAIN>; each
    // attribute only while its flag is set.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    std::unique_ptr<CDDResponseCodeSpecifier> m_responseCodes;
    std::unique_ptr<CDDBitArray> m_handling;
};
