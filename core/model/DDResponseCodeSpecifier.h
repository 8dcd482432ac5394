#pragma once
// CDDResponseCodeSpecifier: the response codes of a command, transaction,
// variable or other object: either an embedded set of its own (kind 0) or
// the definition of a RESPONSE_CODES top object (kind 1). It holds at most
// the member its kind names; every setter releases the other one.
//
// Binary form after the frame head: int32 kind, then for kind 0 the set and
// for kind 1 the definition, each in its own frame (or its null marker, 4611
// or 4103, when the member of the kind is absent); nothing for other kinds.
#include "core/model/DDDefinition.h"
#include "core/model/DDResponseCodeSet.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDResponseCodeSpecifierType : std::int32_t {
    ddrcsTUndefined = -1,
    ddrcsTEmbedded = 0,
    ddrcsTReference = 1,
};

enum i_enumDDResponseCodeSpecifierType : std::int32_t {
    i_ddrcsTUndefined = ddrcsTUndefined,
    i_ddrcsTEmbedded = ddrcsTEmbedded,
    i_ddrcsTReference = ddrcsTReference,
    i_ddrcsTMax = ddrcsTReference,
};

class CDDResponseCodeSpecifier : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDResponseCodeSpecifierSign;

    // The object self-test of this class writes nothing and returns true.
    static bool TestObject(std::ostream& stream);

    // Kind -1, no member.
    CDDResponseCodeSpecifier();
    CDDResponseCodeSpecifier(const CDDResponseCodeSpecifier& other);
    CDDResponseCodeSpecifier& operator=(const CDDResponseCodeSpecifier& other);
    ~CDDResponseCodeSpecifier() override;

    // Equal kinds, and both members equal pairwise (both absent, or both
    // present and equal).
    bool operator==(const CDDResponseCodeSpecifier& other) const;

    enumDDResponseCodeSpecifierType getKind() const { return m_kind; }
    // Releases both members and stores the kind, unchecked; kind 0 gets a new
    // empty set, kind 1 a new definition (ID -1, name "unknown", kind -1).
    void putKind(enumDDResponseCodeSpecifierType kind);

    CDDDefinition* getDefinition() { return m_definition.get(); }
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    // Kind 1: the definition assigned into the held one (or copied); the set
    // is released.
    void putDefinition(const CDDDefinition& definition);
    // Kind 1 with the given definition (null allowed); the set is released.
    void setDefinition(std::unique_ptr<CDDDefinition> definition);

    CDDResponseCodeSet* getResponseCodeSet() { return m_responseCodes.get(); }
    const CDDResponseCodeSet* getcResponseCodeSet() const { return m_responseCodes.get(); }
    // Kind 0: the set assigned into the held one (or copied); the definition
    // is released.
    void putResponseCodeSet(const CDDResponseCodeSet& responseCodes);
    // Kind 0 with the given set (null allowed); the definition is released.
    void setResponseCodeSet(std::unique_ptr<CDDResponseCodeSet> responseCodes);

    // Below level 1 empty; else "RESPONSE_CODE_SPECIFIER{Kind:<k>", from
    // level 2 on ", Definition:" and ", ResponseCodes:" with the present
    // members at level - 1, then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <RESPONSE_CODE_SPECIFIER Kind = "<k>"><RESPONSE_CODE_TYPE>, the XML of
    // the member of the kind (nothing for another kind or an absent member),
    // </RESPONSE_CODE_TYPE></RESPONSE_CODE_SPECIFIER>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads the kind and its member before taking them over; afterwards only
    // the member of the kind read is held.
    void Read(std::istream& stream) override;

private:
    enumDDResponseCodeSpecifierType m_kind = ddrcsTUndefined;
    std::unique_ptr<CDDDefinition> m_definition;
    std::unique_ptr<CDDResponseCodeSet> m_responseCodes;
};
