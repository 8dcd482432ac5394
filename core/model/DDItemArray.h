#pragma once
// CDDItemArray: the top object ITEM_ARRAY: elements, each naming an object,
// gathered under one name and keyed by an integer index. A variable type of
// kind Index holds the item array whose elements it selects.
//
// Binary form after the object head: the label, the help, then the element
// set in its own frame or its null marker 4630.
#include "core/model/DDDefinition.h"
#include "core/model/DDElement.h"
#include "core/model/DDElementSet.h"
#include "core/model/DDObject.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDItemArray : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDItemArraySign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 10; empty texts and an
    // empty element set.
    CDDItemArray();
    explicit CDDItemArray(const CDDDefinition& definition);
    CDDItemArray(const CDDItemArray& other);
    // The definition, the element set and the texts; the change levels and
    // the flag stay.
    CDDItemArray& operator=(const CDDItemArray& other);
    ~CDDItemArray() override;

    // Definitions and element sets (each both absent, or both present and
    // equal), then helps and labels by the string comparison.
    bool operator==(const CDDItemArray& other) const;

    CDDItemArray* CastToItemArray() override { return HasKind(ddoKItemArrayDef) ? this : nullptr; }

    CStrPP getLabel() const { return m_label; }
    void putLabel(const CStrPP& label) { m_label = label; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // The owned set, or null when it is absent.
    CDDElementSet* getElementSet() { return m_elements.get(); }
    const CDDElementSet* getcElementSet() const { return m_elements.get(); }
    void setElementSet(std::unique_ptr<CDDElementSet> elements);
    void putElementSet(const CDDElementSet& elements);

    // 0 without an element set.
    std::int32_t getCount() const;
    // The element stored under that key, or null.
    CDDElement* getItem(std::int32_t index);
    const CDDElement* getcItem(std::int32_t index) const;
    // Adds a copy under `index` (the key, whatever the element's value), into
    // a new set when there is none; a key already present throws the
    // duplicate-key exception and changes nothing.
    void putItem(std::int32_t index, const CDDElement& element);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKItemArrayDef; }
    // True when `other` is an item array of kind 10 equal to this one.
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "ITEM_ARRAY{Definition:" and the definition
    // at the same level, from level 2 on ", Label:<l>, Help:<h>, Elements:"
    // and the element set at level - 1 (left out without a set), then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <ITEM_ARRAY  LABEL = "<l>" HELP = "<h>">, the elements' XML,
    // </ITEM_ARRAY>; HELP only for a help text.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void ReadObject(std::istream& stream) override;

private:
    CStrPP m_label;
    CStrPP m_help;
    std::unique_ptr<CDDElementSet> m_elements;
};
