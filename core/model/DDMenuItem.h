#pragma once
// CDDMenuItem: one entry of a menu page. It names its target by a definition
// of an item kind (variable, menu, edit display, method, array or record),
// may own a copy of the target object besides, and carries four
// qualification flags and two texts.
//
// The item owns only objects of the class that their definition's kind
// names (a CDDVariable of kind 0, a CDDMenu of kind 2, ...), so that every
// object it writes can be read back.
//
// Binary form after the frame head: the help, the description, the
// definition (frame or 4103), the qualification bit array (frame or 4098),
// then the object's complete frame (or 4096).
#include "core/model/DDBitArray.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

// The qualification flags of a menu item, each the number of its bit.
enum enumDDMenuItemQualificationType : std::int32_t {
    ddmiqTDisplayValue = 0,
    ddmiqTReadOnly = 1,
    ddmiqTReview = 2,
    ddmiqTHidden = 3,
    ddmiqTMax = 3,
};

enum i_enumDDMenuItemQualificationType : std::int32_t {
    i_ddmiqTDisplayValue = ddmiqTDisplayValue,
    i_ddmiqTReadOnly = ddmiqTReadOnly,
    i_ddmiqTReview = ddmiqTReview,
    i_ddmiqTHidden = ddmiqTHidden,
    i_ddmiqTMax = ddmiqTMax,
};

class CDDMenuItem : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDMenuItemSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Whether a menu item may name an object of that kind.
    static bool IsItemKind(enumDDObjectKind kind);

    // A default definition (kind -1, name "unknown"), no object, four clear
    // qualification flags and empty texts.
    CDDMenuItem();
    // The same with a copy of the definition; a kind that is not an item kind
    // throws ECommonException E_UNEXPECTED "CDDMenuItem::CDDMenuItem()".
    explicit CDDMenuItem(const CDDDefinition& definition);
    CDDMenuItem(const CDDMenuItem& other);
    // The texts, the definition and the qualification (assigned into the
    // held ones, new copies, or absent as in `other`); then the held object
    // is dropped and, when `other` holds one and has a definition, replaced
    // by a copy of it. An object of `other` that does not fit throws
    // ECommonException E_UNEXPECTED "CDDObjectPtr::Read()" with the rest
    // assigned and no object held.
    CDDMenuItem& operator=(const CDDMenuItem& other);
    ~CDDMenuItem() override;

    // Definitions (both absent, or equal), objects (both absent, or of the
    // same kind and equal by their class's ==), texts and qualification masks
    // all equal. An object that does not fit throws ECommonException
    // E_UNEXPECTED "CDDObjectPtr::Read()".
    bool operator==(const CDDMenuItem& other) const;
    // By signed definition ID; false when either item has no definition.
    bool operator<(const CDDMenuItem& other) const;

    CDDDefinition* getDefinition() { return m_definition.get(); }
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    // Both store the definition first; a kind that is not an item kind then
    // throws ECommonException E_UNEXPECTED "CDDObjectPtr::Read()", the new
    // definition staying in place. Null leaves the item without a definition.
    void setDefinition(std::unique_ptr<CDDDefinition> definition);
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
    // Definition!"; an object that does not fit throws E_UNEXPECTED. Either
    // leaves the item unchanged. Otherwise the item takes the object and a
    // copy of its definition.
    void setObject(std::unique_ptr<CDDObject> object);
    // setObject with a copy of the object.
    void putObject(const CDDObject& object);

    // The owned qualification bit array, or null when it is absent.
    CDDBitArray* getQualificationObject() { return m_qualification.get(); }
    const CDDBitArray* getcQualificationObject() const { return m_qualification.get(); }
    // False while the bit array is absent.
    bool getQualification(enumDDMenuItemQualificationType qualification) const;
    // An absent bit array is first replaced by four clear flags.
    void putQualification(enumDDMenuItemQualificationType qualification, bool on);

    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }
    CStrPP getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }

    // Below level 1 "MENUITEM{}"; else "MENUITEM{", "Definition:" with the
    // definition at the level when there is one, from level 2 on
    // ", Qualification:" with the mask ("0001") and ", Object:" with the held
    // object at level - 1, then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <MENU_ITEM>, then <MENU_MENU_ITEM idref = "<name>"/> for a menu or
    // <VARIABLE_MENU_ITEM idref = "<name>"/> for the other item kinds,
    // </MENU_ITEM>. The name is escaped as attribute values are.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field, the object from a frame of signature 1, 23, 24, 37,
    // 53 or 64 (or 4096), before it takes any over. Another object signature
    // throws ECommonException E_UNEXPECTED "CDDObjectPtr::Read()".
    void Read(std::istream& stream) override;

private:
    void CheckKind() const;

    std::unique_ptr<CDDDefinition> m_definition;
    std::shared_ptr<CDDObject> m_object;
    std::unique_ptr<CDDBitArray> m_qualification;
    CStrPP m_help;
    CStrPP m_description;
};
