#pragma once
// CDDElement: one element of an item array: the object it names (by its
// definition) under an index, with a description and a help text. The
// definition is present from construction; it is absent only after a null
// marker was read or a null definition was set, and every form then leaves
// it out.
//
// Binary form after the frame head: int32 value (the index), the definition
// (frame or 4103), the description, the help.
#include "core/model/DDDefinition.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDElement : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDElementSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Value 0, a default definition, empty texts.
    CDDElement();
    CDDElement(std::int32_t index, const CDDDefinition& definition);
    CDDElement(const CDDElement& other);
    CDDElement& operator=(const CDDElement& other);
    ~CDDElement() override;

    // Definitions (both absent, or both present and equal), values, then
    // descriptions and helps by the string comparison.
    bool operator==(const CDDElement& other) const;
    // By value, signed.
    bool operator<(const CDDElement& other) const { return m_value < other.m_value; }

    std::int32_t getValue() const { return m_value; }
    void putValue(std::int32_t value) { m_value = value; }
    CStrPP getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    CDDDefinition* getDefinition() { return m_definition.get(); }
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    void setDefinition(std::unique_ptr<CDDDefinition> definition);
    void putDefinition(const CDDDefinition& definition);

    // Below level 1 empty; else "ELEMENT{", "Definition:" and the definition
    // at level - 1 when present, from level 2 on ", Value:<v>,
    // Description:<d>, Help:<h>", then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <ITEM_ARRAY_ELEMENT id = "<definition name>" index = "<v>"
    // DESCRIPTION = "<d>" HELP = "<h>"/>, escaped; id only with a definition,
    // DESCRIPTION and HELP only for texts.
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
    std::unique_ptr<CDDDefinition> m_definition;
};

// Key functor of the element set: the element's value.
struct CDDElement_makeKey {
    std::int32_t operator()(const CDDElement& element) const { return make_key(element); }
    static std::int32_t make_key(const CDDElement& element) { return element.getValue(); }
};
