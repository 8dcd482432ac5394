#pragma once
// CDDBlock: the top object BLOCK: one function block of a field device. A
// PROFIBUS block (ddbKPB) is a number and a type; a FOUNDATION Fieldbus block
// (ddbKFF) adds a label, a help text and four lists (characteristics,
// parameters, item list, parameter lists). Copying, comparing and both serial
// forms follow the block kind; a block of kind ddbKUndefined can be neither
// copied, assigned from, compared, written nor shown, and each of these
// throws the wrong-kind exception (ECommonException 0x80070008).
//
// Binary form after the CDDObject head: int32 block kind, then for PB and FF
// int32 number and int32 type, then for FF the label, the help and the
// characteristics (frame or 4353), parameters (frame or 4354), item list and
// parameter lists (frame or 4353 each); nothing after the kind for another
// kind.
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDObject.h"
#include "core/model/DDParameterList.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDBlockKind : std::int32_t {
    ddbKUndefined = -1,
    ddbKPB = 0,
    ddbKFF = 1,
    ddbKMax = 1,
};

enum i_enumDDBlockKind : std::int32_t {
    i_ddbKUndefined = ddbKUndefined,
    i_ddbKPB = ddbKPB,
    i_ddbKFF = ddbKFF,
    i_ddbKMax = ddbKMax,
};

enum enumDDBlockType : std::int32_t {
    ddbTUndefined = -1,
    ddbTPhysical = 0,
    ddbTTransducer = 1,
    ddbTFunction = 2,
    ddbTMax = 2,
};

enum i_enumDDBlockType : std::int32_t {
    i_ddbTUndefined = ddbTUndefined,
    i_ddbTPhysical = ddbTPhysical,
    i_ddbTTransducer = ddbTTransducer,
    i_ddbTFunction = ddbTFunction,
    i_ddbTMax = ddbTMax,
};

class CDDBlock : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDBlockSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 12; block kind
    // ddbKUndefined, number 0, type ddbTUndefined, no lists.
    CDDBlock();
    // Number -1, type ddbTUndefined and no lists, whatever the kind.
    CDDBlock(const CDDDefinition& definition, enumDDBlockKind kind);
    // PB: the number and the type (the texts stay empty); FF: everything;
    // another kind: the number and the type. Throws for ddbKUndefined.
    CDDBlock(const CDDBlock& other);
    // Throws for an other of ddbKUndefined before anything changes. Else the
    // definition and the kind, the lists dropped; then PB: the number and the
    // type (the texts stay); FF: copies of the other's lists, the number, the
    // type and the texts; another kind: nothing more. The change levels and
    // the attributes flag stay.
    CDDBlock& operator=(const CDDBlock& other);
    ~CDDBlock() override;

    // False unless the definitions (both absent, or equal) and the kinds
    // are; then throws for ddbKUndefined; PB: numbers and types; FF: the four
    // lists (each both absent, or both present and equal), numbers, helps,
    // labels and types; another kind: false, even for the block itself.
    bool operator==(const CDDBlock& other) const;
    using CDDObject::operator<;
    // By the block numbers (signed).
    bool operator<(const CDDBlock& other) const { return m_number < other.m_number; }

    CDDBlock* CastToBlock() override { return HasKind(ddoKBlockDef) ? this : nullptr; }

    enumDDBlockKind getBlockKind() const { return m_blockKind; }
    // Stores the kind, then shapes the block: ddbKUndefined throws (the lists
    // stay), PB drops the lists, FF gets four new empty ones, another kind
    // changes nothing more.
    void putBlockKind(enumDDBlockKind kind);
    enumDDBlockType getType() const { return m_type; }
    // Any value is stored as it is.
    void putType(enumDDBlockType type) { m_type = type; }
    std::int32_t getNumber() const { return m_number; }
    void putNumber(std::int32_t number) { m_number = number; }
    CStrPP getLabel() const { return m_label; }
    void putLabel(const CStrPP& label) { m_label = label; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // The FF lists; each getter gives null while the list is absent, and null
    // given to a set setter leaves it absent.
    CDDDefinitionList* getCharacteristics() { return m_characteristics.get(); }
    const CDDDefinitionList* getcCharacteristics() const { return m_characteristics.get(); }
    void putCharacteristics(const CDDDefinitionList& characteristics);
    void setCharacteristics(std::unique_ptr<CDDDefinitionList> characteristics);
    CDDParameterList* getParameters() { return m_parameters.get(); }
    const CDDParameterList* getcParameters() const { return m_parameters.get(); }
    void putParameters(const CDDParameterList& parameters);
    void setParameters(std::unique_ptr<CDDParameterList> parameters);
    CDDDefinitionList* getParameterLists() { return m_parameterLists.get(); }
    const CDDDefinitionList* getcParameterLists() const { return m_parameterLists.get(); }
    void putParameterLists(const CDDDefinitionList& parameterLists);
    void setParameterLists(std::unique_ptr<CDDDefinitionList> parameterLists);
    CDDDefinitionList* getItemList() { return m_itemList.get(); }
    const CDDDefinitionList* getcItemList() const { return m_itemList.get(); }
    void putItemList(const CDDDefinitionList& itemList);
    void setItemList(std::unique_ptr<CDDDefinitionList> itemList);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKBlockDef; }
    bool CompareTo(const CDDObject& other) const override;

    // PB: "BLOCK_PB{Number:<n>, Type:<t>}" at every level. FF:
    // "BLOCK_FF{Label:<l>, Number:<n>, Type:<t>, Help:<h>", from level 1 on
    // ", Characteristics:", ", Parameters:", ", ItemList:" and
    // ", ParameterLists:" with the present lists at level - 1, then "}".
    // Another kind throws ECommonException 0x80070008 with an empty
    // description.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <BLOCK>, then for PB <PB_BLOCK BLOCKTYPE = "<word>" BLOCK_NUMBER =
    // "<n>"/>, for FF <FF_BLOCK ...> with LABEL and (when the trimmed help is
    // not empty) HELP attributes, the characteristics and parameters elements
    // and the item list and parameter list elements when they hold entries,
    // </FF_BLOCK>; then </BLOCK>. ddbKUndefined throws after "<BLOCK>", a
    // type outside the three words after the opening of the PB or FF element.
    // Trims the help held, in place, of white space at both ends.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    // Throws for ddbKUndefined after writing the kind.
    void WriteObject(std::ostream& stream) const override;
    // Throws for ddbKUndefined. PB takes the number and the type and keeps
    // the texts and the lists; another kind than PB and FF takes the kind
    // alone.
    void ReadObject(std::istream& stream) override;

private:
    void DropLists();
    void CopyFfPart(const CDDBlock& other);
    bool SameFfPart(const CDDBlock& other) const;
    void WriteFfPart(std::ostream& stream) const;
    void WriteFfXml(std::ostream& stream) const;

    std::unique_ptr<CDDDefinitionList> m_characteristics;
    std::unique_ptr<CDDParameterList> m_parameters;
    enumDDBlockType m_type = ddbTUndefined;
    std::unique_ptr<CDDDefinitionList> m_parameterLists;
    std::unique_ptr<CDDDefinitionList> m_itemList;
    std::int32_t m_number = 0;
    // The XML writer trims it in place.
    mutable CStrPP m_help;
    CStrPP m_label;
    enumDDBlockKind m_blockKind = ddbKUndefined;
};
