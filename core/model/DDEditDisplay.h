#pragma once
// CDDEditDisplay: the top object EDIT_DISPLAY: a dialog in which a user edits
// a few values together: its label, the items shown for information (display
// items), the items edited (edit items), and the methods run before and
// after editing. Any of the four lists may be absent only after a set
// operation was given none or a read met its null marker.
//
// Binary form after the CDDObject head: the label, the display items and the
// edit items (frame or 4360 each), the pre-edit and the post-edit actions
// (frame or 4353 each).
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDEditDisplayItemList.h"
#include "core/model/DDObject.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDEditDisplay : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDEditDisplaySign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 3. Every constructor
    // but the copy gives four empty lists and an empty label.
    CDDEditDisplay();
    explicit CDDEditDisplay(const CDDDefinition& definition);
    CDDEditDisplay(const CDDEditDisplay& other);
    // The definition, new copies of the four lists (none where `other` has
    // none) and the label; nothing changes when copying a list throws. The
    // change levels and the attributes flag stay.
    CDDEditDisplay& operator=(const CDDEditDisplay& other);
    ~CDDEditDisplay() override;

    // Equal definitions and lists (each both absent, or both present and
    // equal) and labels.
    bool operator==(const CDDEditDisplay& other) const;
    using CDDObject::operator<;
    // By signed definition ID; false when either display has no definition.
    bool operator<(const CDDEditDisplay& other) const;

    CDDEditDisplay* CastToEditDisplay() override { return HasKind(ddoKEditDisplayDef) ? this : nullptr; }

    CStrPP getLabel() const { return m_label; }
    void putLabel(const CStrPP& label) { m_label = label; }

    // The owned lists; each getter gives null while its list is absent, and
    // null given to a set setter leaves it absent.
    CDDEditDisplayItemList* getDisplayItems() { return m_displayItems.get(); }
    const CDDEditDisplayItemList* getcDisplayItems() const { return m_displayItems.get(); }
    void setDisplayItems(std::unique_ptr<CDDEditDisplayItemList> items);
    void putDisplayItems(const CDDEditDisplayItemList& items);
    CDDEditDisplayItemList* getEditItems() { return m_editItems.get(); }
    const CDDEditDisplayItemList* getcEditItems() const { return m_editItems.get(); }
    void setEditItems(std::unique_ptr<CDDEditDisplayItemList> items);
    void putEditItems(const CDDEditDisplayItemList& items);
    CDDDefinitionList* getPreEditActions() { return m_preEditActions.get(); }
    const CDDDefinitionList* getcPreEditActions() const { return m_preEditActions.get(); }
    void setPreEditActions(std::unique_ptr<CDDDefinitionList> actions);
    void putPreEditActions(const CDDDefinitionList& actions);
    CDDDefinitionList* getPostEditActions() { return m_postEditActions.get(); }
    const CDDDefinitionList* getcPostEditActions() const { return m_postEditActions.get(); }
    void setPostEditActions(std::unique_ptr<CDDDefinitionList> actions);
    void putPostEditActions(const CDDDefinitionList& actions);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKEditDisplayDef; }
    bool CompareTo(const CDDObject& other) const override;

    // At every level "EDITDISPLAY{Label:<label>, Definition:" with the
    // definition at the level; from level 1 on ", DisplayItems:" and
    // ", EditItems:" with the present lists at level - 1, ", PreEditActions:"
    // and ", PostEditActions:" with the lists that hold definitions at
    // level - 1; then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <EDIT_DISPLAY  LABEL = "<label>"><DISPLAY_ITEMS>each display item's
    // XML</DISPLAY_ITEMS><EDIT_ITEMS><EDIT_ITEM>an edit item's
    // XML</EDIT_ITEM>...</EDIT_ITEMS><PRE_EDIT_ACTIONS>the list's XML when it
    // holds definitions</PRE_EDIT_ACTIONS><POST_EDIT_ACTIONS>the same
    // </POST_EDIT_ACTIONS></EDIT_DISPLAY>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    std::unique_ptr<CDDEditDisplayItemList> m_displayItems;
    std::unique_ptr<CDDEditDisplayItemList> m_editItems;
    std::unique_ptr<CDDDefinitionList> m_preEditActions;
    std::unique_ptr<CDDDefinitionList> m_postEditActions;
    CStrPP m_label;
};
