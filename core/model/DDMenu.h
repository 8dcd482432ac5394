#pragma once
// CDDMenu: the top object MENU, from which the parameter pages are built: a
// labelled page, window or dialog listing in order what is shown on it
// (variables, other menus, edit displays, methods, arrays, records), with
// the methods run before and after the page's values are read, written or
// edited. The item list and the six action lists may be absent only after a
// set operation was given none or a read met their null markers.
//
// Binary form after the CDDObject head: the label, the help, int32 access,
// int32 style, uint8 review, uint8 validity, the item list (frame or 4356),
// then the pre-read, post-read, pre-write, post-write, pre-edit and
// post-edit actions (frame or 4353 each).
#include "core/model/DDAccessType.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDObject.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/StrPP.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <utility>

// How a menu is presented.
enum enumDDMenuStyleType : std::int32_t {
    ddmsTDialog = 0,
    ddmsTWindow = 1,
    ddmsTUserDefine = 2,
    ddmsTMax = 2,
};

enum i_enumDDMenuStyleType : std::int32_t {
    i_ddmsTDialog = ddmsTDialog,
    i_ddmsTWindow = ddmsTWindow,
    i_ddmsTUserDefine = ddmsTUserDefine,
    i_ddmsTMax = ddmsTMax,
};

class CDDMenu : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDMenuSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 2. Every constructor
    // but the copy gives online access, window style, empty texts, review
    // false, validity true, an empty item list and six empty action lists.
    CDDMenu();
    explicit CDDMenu(const CDDDefinition& definition);
    CDDMenu(const CDDMenu& other);
    // The definition and the lists (each assigned into the held one, a new
    // copy, or absent as in `other`), then the texts and values. The change
    // levels and the attributes flag stay.
    CDDMenu& operator=(const CDDMenu& other);
    ~CDDMenu() override;

    // Equal texts, review flags, access, validity, styles, definitions, item
    // lists and action lists (definition and lists each both absent, or both
    // present and equal).
    bool operator==(const CDDMenu& other) const;
    using CDDObject::operator<;
    // By signed definition ID; false when either menu has no definition.
    bool operator<(const CDDMenu& other) const;

    CDDMenu* CastToMenu() override { return HasKind(ddoKMenuDef) ? this : nullptr; }

    CStrPP getLabel() const { return m_label; }
    void putLabel(const CStrPP& label) { m_label = label; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }
    bool getReview() const { return m_review; }
    void putReview(bool review) { m_review = review; }
    bool getValidity() const { return m_validity; }
    void putValidity(bool validity) { m_validity = validity; }
    enumDDAccessType getAccess() const { return m_access; }
    // Any value is stored as it is.
    void putAccess(enumDDAccessType access) { m_access = access; }
    enumDDMenuStyleType getStyle() const { return m_style; }
    // Any value is stored as it is.
    void putStyle(enumDDMenuStyleType style) { m_style = style; }

    // The owned lists; each getter gives null while its list is absent, and
    // null given to a set setter leaves it absent.
    CDDMenuItemList* getMenuItems() { return m_menuItems.get(); }
    const CDDMenuItemList* getcMenuItems() const { return m_menuItems.get(); }
    void setMenuItems(std::unique_ptr<CDDMenuItemList> items);
    void putMenuItems(const CDDMenuItemList& items);
    CDDDefinitionList* getPreReadActions() { return m_actions[kPreRead].get(); }
    const CDDDefinitionList* getcPreReadActions() const { return m_actions[kPreRead].get(); }
    void setPreReadActions(std::unique_ptr<CDDDefinitionList> actions) { m_actions[kPreRead] = std::move(actions); }
    void putPreReadActions(const CDDDefinitionList& actions) { ddmember::Put(m_actions[kPreRead], actions); }
    CDDDefinitionList* getPostReadActions() { return m_actions[kPostRead].get(); }
    const CDDDefinitionList* getcPostReadActions() const { return m_actions[kPostRead].get(); }
    void setPostReadActions(std::unique_ptr<CDDDefinitionList> actions) { m_actions[kPostRead] = std::move(actions); }
    void putPostReadActions(const CDDDefinitionList& actions) { ddmember::Put(m_actions[kPostRead], actions); }
    CDDDefinitionList* getPreWriteActions() { return m_actions[kPreWrite].get(); }
    const CDDDefinitionList* getcPreWriteActions() const { return m_actions[kPreWrite].get(); }
    void setPreWriteActions(std::unique_ptr<CDDDefinitionList> actions) { m_actions[kPreWrite] = std::move(actions); }
    void putPreWriteActions(const CDDDefinitionList& actions) { ddmember::Put(m_actions[kPreWrite], actions); }
    CDDDefinitionList* getPostWriteActions() { return m_actions[kPostWrite].get(); }
    const CDDDefinitionList* getcPostWriteActions() const { return m_actions[kPostWrite].get(); }
    void setPostWriteActions(std::unique_ptr<CDDDefinitionList> actions) { m_actions[kPostWrite] = std::move(actions); }
    void putPostWriteActions(const CDDDefinitionList& actions) { ddmember::Put(m_actions[kPostWrite], actions); }
    CDDDefinitionList* getPreEditActions() { return m_actions[kPreEdit].get(); }
    const CDDDefinitionList* getcPreEditActions() const { return m_actions[kPreEdit].get(); }
    void setPreEditActions(std::unique_ptr<CDDDefinitionList> actions) { m_actions[kPreEdit] = std::move(actions); }
    void putPreEditActions(const CDDDefinitionList& actions) { ddmember::Put(m_actions[kPreEdit], actions); }
    CDDDefinitionList* getPostEditActions() { return m_actions[kPostEdit].get(); }
    const CDDDefinitionList* getcPostEditActions() const { return m_actions[kPostEdit].get(); }
    void setPostEditActions(std::unique_ptr<CDDDefinitionList> actions) { m_actions[kPostEdit] = std::move(actions); }
    void putPostEditActions(const CDDDefinitionList& actions) { ddmember::Put(m_actions[kPostEdit], actions); }

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKMenuDef; }
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; level 1 "MENU{Definition:<definition>}"; from
    // level 2 on the label, help, review (1 or 0), access, validity (1 or 0)
    // and style follow the definition, then ", Items:" with the present item
    // list and the action lists that hold definitions (", PreReadActions:",
    // ", PostReadActions:", ", PreWriteActions:", ", PostWriteActions:",
    // ", pPreEditActions:", ", pPostEditActions:") at level - 1; then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <MENU  LABEL = "<label>" HELP = "<help>" REVIEW = "0" STYLE = "WINDOW"
    // ACCESS = "ONLINE" VALIDITY = "1">, the item list's XML, then the
    // PRE_EDIT, POST_EDIT, PRE_READ, POST_READ, PRE_WRITE and POST_WRITE
    // _ACTIONS elements (each with its list's XML when it holds definitions),
    // </MENU>. STYLE and ACCESS are left out for values without a word.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    // The action lists in the order of the binary form and of comparison.
    enum EActions { kPreRead, kPostRead, kPreWrite, kPostWrite, kPreEdit, kPostEdit, kActionCount };
    using CActions = std::array<std::unique_ptr<CDDDefinitionList>, kActionCount>;

    static CActions EmptyActions();
    static CActions CopyActions(const CActions& actions);

    enumDDAccessType m_access = ddmaTOnline;
    std::unique_ptr<CDDMenuItemList> m_menuItems;
    CActions m_actions;
    enumDDMenuStyleType m_style = ddmsTWindow;
    CStrPP m_label;
    CStrPP m_help;
    bool m_review = false;
    bool m_validity = true;
};
