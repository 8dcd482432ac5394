#pragma once
// CDDMember: one member of a record, collection or variable list: the object
// it names (by its definition) under an identifier of its own within its
// owner (the ident), with a description and a help text. The definition is
// present from construction; it is absent only after a null marker was read
// or a null definition was set, and the text and XML forms then leave it out.
//
// Besides its description data a member can carry the run-time variable that
// the processing model attaches when it resolves the record. The variable is
// never written, read or compared; once attached it is replaced only by a
// variable of an equal definition (the variable rule of setVariable and
// putVariable).
//
// Binary form after the frame head: the ident, the definition (frame or
// 4103), the description, the help.
#include "core/model/DDDefinition.h"
#include "core/model/DDVariable.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDMember : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDMemberSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A default definition, empty texts, no variable.
    CDDMember();
    // The same with the ident.
    explicit CDDMember(CStrPP ident);
    // A deep copy, the variable included.
    CDDMember(const CDDMember& other);
    // The definition and the variable (each assigned into the held one, a new
    // copy, or absent as in `other`), then the texts.
    CDDMember& operator=(const CDDMember& other);
    ~CDDMember() override;

    // Definitions (both absent, or both present and equal), then ident,
    // description and help by the string comparison; never the variable.
    bool operator==(const CDDMember& other) const;
    // Orders nothing: true for any two members. Never sort or key by it.
    bool operator<(const CDDMember&) const { return true; }

    CStrPP getIdent() const { return m_ident; }
    CStrPP getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // The owned definition, or null when it is absent.
    CDDDefinition* getDefinition() { return m_definition.get(); }
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    // Null leaves the member without a definition.
    void setDefinition(std::unique_ptr<CDDDefinition> definition);
    // Replaces the held definition by a new copy (it is not assigned into).
    void putDefinition(const CDDDefinition& definition);

    // The attached variable, or null.
    CDDVariable* getVariable() { return m_variable.get(); }
    const CDDVariable* getcVariable() const { return m_variable.get(); }
    // Takes the variable when none is held, or when the held one has an equal
    // definition (both absent, or equal by their ==); the held one is then
    // deleted. A variable of another definition is refused and handed back
    // to the caller, the member unchanged; otherwise null is returned. Null
    // drops the held variable; the very object already held changes nothing.
    std::unique_ptr<CDDVariable> setVariable(std::unique_ptr<CDDVariable> variable);
    // Stores a copy when none is held, or assigns into the held one when its
    // definition is equal (the same test); else changes nothing.
    void putVariable(const CDDVariable& variable);

    // Below level 1 empty; else "MEMBER{Definition:" and the definition at
    // level - 1 (nothing without one), from level 2 on ", Ident:<i>,
    // Description:<d>, Help:<h>", then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <MEMBERS_ELEMENT NAME = "<definition name>" id = "<ident>"
    // DESCRIPTION = "<d>" HELP = "<h>"/>: NAME and id as they stand
    // (unescaped), NAME only with a definition; DESCRIPTION and HELP escaped
    // and only for texts.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over; the variable stays.
    void Read(std::istream& stream) override;

private:
    // Whether `variable` may replace the held variable: its definition is
    // equal to the held one's.
    bool AcceptsInPlaceOfHeld(const CDDVariable& variable) const;

    std::unique_ptr<CDDDefinition> m_definition;
    CStrPP m_help;
    CStrPP m_description;
    CStrPP m_ident;
    std::unique_ptr<CDDVariable> m_variable;
};

// Key functor of the member set: the member's ident.
struct CDDMember_makeKey {
    CStrPP operator()(const CDDMember& member) const { return make_key(member); }
    static CStrPP make_key(const CDDMember& member) { return member.getIdent(); }
};
