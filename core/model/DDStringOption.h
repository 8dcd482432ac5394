#pragma once
// CDDStringOption: one of the predefined texts that a variable of a text type
// offers: an identifying value (the ident) with a description shown to the
// user and a help text. A string option set keys it by the ident's text, so
// an Integer ident 5 and a String ident "5" take the same key.
//
// Binary form after the frame head: the ident in its own frame (signature 49),
// the description, the help.
#include "core/values/DDCommonVariant.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <iosfwd>

class CDDStringOption : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDStringOptionSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // The Integer ident 0, empty texts.
    CDDStringOption();
    explicit CDDStringOption(CDDCommonVariant ident);

    // Idents by the typed value's == (which may throw EVariantException),
    // then descriptions and helps by the string comparison.
    bool operator==(const CDDStringOption& other) const;
    // Orders nothing: true for any two. Never sort or key by it.
    bool operator<(const CDDStringOption&) const { return true; }

    // The ident, to read and to change; a change does not move the option to
    // another key in a set that holds it.
    CDDCommonVariant* getIdent() { return &m_ident; }
    const CDDCommonVariant* getIdent() const { return &m_ident; }
    CStrPP getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // Below level 1 empty; level 1 "StringOption{Ident:<ident>}"; from level
    // 2 on "StringOption{Ident:<ident>, Description:<d>, Help:<h>}", the
    // ident at level - 1.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <StringOptionS_ELEMENT DESCRIPTION = "<d>" HELP = "<h>">, the ident's
    // value XML, </StringOptionS_ELEMENT>; each attribute only for a text.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // The ident must come in its own frame, else ESerializeException
    // 0x80005000 "CDDStringOption::Deserialize" "CDDStringOption::mIdent".
    // Reads every field before taking any over.
    void Read(std::istream& stream) override;

private:
    CStrPP m_help;
    CStrPP m_description;
    CDDCommonVariant m_ident;
};

// Key functor of the string option set: the ident's text (getString).
struct CDDStringOption_makeKey {
    CStrPP operator()(const CDDStringOption& option) const { return make_key(option); }
    static CStrPP make_key(const CDDStringOption& option) { return option.getIdent()->getString(); }
};
