#pragma once
// CDDEditDisplayItem: one entry of an edit display: a variable, a
// write-as-one group or a block, named by its definition; the item may own
// an object of that kind besides. Setting a definition gives the item a new
// empty object of the definition's kind; attaching an object gives it a copy
// of the object's definition.
//
// The item owns only variables, write-as-one groups and blocks, each with a
// definition of its class's kind, so that every object it writes can be read
// back.
//
// Binary form after the frame head: the definition (frame or 4103), the
// object's complete frame (or 4096), the help, the description.
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/model/DDObjectKind.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDEditDisplayItem : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDEditDisplayItemSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // No definition and no object; empty texts.
    CDDEditDisplayItem();
    // A definition from the three values (note the order), no object; the
    // kind is not checked.
    CDDEditDisplayItem(std::int32_t id, const CStrPP& name, enumDDObjectKind kind);
    // A copy of the definition, no object; the kind is not checked.
    explicit CDDEditDisplayItem(const CDDDefinition& definition);
    // setObject with the object.
    explicit CDDEditDisplayItem(std::unique_ptr<CDDObject> object);
    CDDEditDisplayItem(const CDDEditDisplayItem& other);
    // New copies of the definition and the object (none where `other` has
    // none) and the texts; nothing changes when copying the object throws.
    CDDEditDisplayItem& operator=(const CDDEditDisplayItem& other);
    ~CDDEditDisplayItem() override;

    // The definitions must be both absent or equal. Then items of which
    // neither holds an object are equal; otherwise the helps and the
    // descriptions decide. The objects themselves are not compared.
    bool operator==(const CDDEditDisplayItem& other) const;
    // Orders nothing: true for any two items, an item and itself included.
    // Never sort or key by it.
    bool operator<(const CDDEditDisplayItem&) const { return true; }

    CDDDefinition* getDefinition() { return m_definition.get(); }
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    // Stores the definition, then replaces the object by a new empty
    // CDDVariable, CDDWriteAsOne or CDDBlock (with its class's own default
    // definition) for kind 0, 7 or 12. For any other kind it throws
    // ECommonException E_UNEXPECTED "CDDEditDisplayItem::putDefinition()"
    // with the new definition stored and the old object kept. Null leaves the
    // item with neither definition nor object.
    void setDefinition(std::unique_ptr<CDDDefinition> definition);
    // Assigns into the held definition, or stores a copy; then as
    // setDefinition.
    void putDefinition(const CDDDefinition& definition);

    CDDObject* getObject() { return m_object.get(); }
    const CDDObject* getcObject() const { return m_object.get(); }
    // The held object's owner (null without one), shared with whoever must
    // keep the object after the item drops or replaces it: a wrapper handed
    // out for it.
    std::shared_ptr<const void> getObjectOwner() const { return m_object; }
    // Null drops the held object and keeps the definition. An object whose
    // definition is not equal to the item's (unless the item has none, or one
    // of kind -1) throws ECommonException E_INVALIDARG "No compatible
    // Definition!"; an object that is not a variable, write-as-one group or
    // block of its definition's kind throws E_UNEXPECTED. Either leaves the
    // item unchanged. Otherwise the item takes the object and a copy of its
    // definition.
    void setObject(std::unique_ptr<CDDObject> object);
    // setObject with a copy of the object.
    void putObject(const CDDObject& object);

    CStrPP getHelp() const { return m_help; }
    CStrPP getcHelp() const { return m_help; }
    CStrPP getDescription() const { return m_description; }
    CStrPP getcDescription() const { return m_description; }

    // Below level 1 empty; else "EDITDISPLAYITEM{", "Definition:" with the
    // definition at the level when there is one, from level 2 on ", Object:"
    // with the held object at the same level, then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // By the definition's kind: 0 <VARIABLE_MENU_ITEM idref = "<name>"/>,
    // 7 <WRITE_AS_ONE_REF><name></WRITE_AS_ONE_REF>, 12
    // <BLOCK_REF><name></BLOCK_REF>; nothing for another kind or without a
    // definition. The name is escaped as attribute values are.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads the definition, an object frame of signature 19, 23 or 66 (or
    // 4096), and the texts before it takes any of them over. Another object
    // signature throws ECommonException E_UNEXPECTED "CDDObjectPtr::Read()".
    void Read(std::istream& stream) override;

private:
    void TakeObject(std::unique_ptr<CDDObject> object);
    void RenewObject();

    std::shared_ptr<CDDObject> m_object;
    std::unique_ptr<CDDDefinition> m_definition;
    CStrPP m_help;
    CStrPP m_description;
};
