#pragma once
// CDDProgram: the top object PROGRAM: its arguments, in order, and its
// response codes.
//
// Binary form after the CDDObject head: the argument list (frame or 4361),
// then the response codes (frame or 4180).
#include "core/model/DDArgumentList.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDProgram : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDProgramSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 16. Every constructor
    // but the copy gives empty response codes and no argument list.
    CDDProgram();
    explicit CDDProgram(const CDDDefinition& definition);
    CDDProgram(const CDDProgram& other);
    // The definition, the response codes and the arguments (a member the
    // other does not hold is dropped); the change levels and the attributes
    // flag stay.
    CDDProgram& operator=(const CDDProgram& other);
    ~CDDProgram() override;

    // Equal argument lists, response codes (each both absent, or both present
    // and equal) and definitions.
    bool operator==(const CDDProgram& other) const;
    using CDDObject::operator<;
    // True when the other's definition ID is below this one's (signed): the
    // reverse of the ID order. False when either has no definition.
    bool operator<(const CDDProgram& other) const;

    CDDProgram* CastToProgram() override { return HasKind(ddoKProgramDef) ? this : nullptr; }

    // The owned list, or null while the program has none.
    CDDArgumentList* getArguments() { return m_arguments.get(); }
    const CDDArgumentList* getcArguments() const { return m_arguments.get(); }
    void putArguments(const CDDArgumentList& arguments);
    void setArguments(std::unique_ptr<CDDArgumentList> arguments);

    CDDResponseCodeSpecifier* getResponseCodes() { return m_responseCodes.get(); }
    const CDDResponseCodeSpecifier* getcResponseCodes() const { return m_responseCodes.get(); }
    void putResponseCodes(const CDDResponseCodeSpecifier& responseCodes);
    void setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKProgramDef; }
    bool CompareTo(const CDDObject& other) const override;

    // At every level "PROGRAM{Definition:" and the definition at the same
    // level; from level 1 on ", Arguments:" and ", ResponseCodes:" with the
    // members at level - 1 (each left out when absent); then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <PROGRAM>, the arguments' XML when there are any,
    // <RESPONSE_CODES>, the response codes' XML, </RESPONSE_CODES></PROGRAM>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    std::unique_ptr<CDDArgumentList> m_arguments;
    std::unique_ptr<CDDResponseCodeSpecifier> m_responseCodes;
};
