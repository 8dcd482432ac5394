#pragma once
// CDDItem: the display item of the value itself (observer kind 1) with what
// writing it needs: the SDK manager's description processing, the menu
// object of each row that the host names, and the item's display texts
// from the GUI model. A writing control enters the item as the menu's
// current object, executes the write (the outcome arrives later on its
// status sink) and exits it again; one mark covers both rows, so a menu
// object is entered for one row at a time.
#include "display/base/DisplayItem.h"
#include "platform/com/Variant.h"

#include <map>
#include <string>
#include <string_view>

namespace display {

// What a label reference names: the label and its tool tip.
struct SLabelRef {
    std::u16string label;
    std::u16string tooltip;
};
using CLabelRefList = std::map<std::u16string, SLabelRef>;

// A text, or where its value is a number below 65536 the string of the
// deliverable's string table that the number names; empty for null.
std::u16string TextOrResource(LPCWSTR text);

class CDDItem : public CDisplayItem {
public:
    CDDItem();
    ~CDDItem() override;

    // Exits an entered menu object and releases the menu objects, then
    // disconnects the rows and releases the description processing.
    LONG DisconnectObservers() override;
    // Queues the write of `value` (or the run of a method, with an empty
    // value) through the entered menu object; `statusSink` (may be null) is
    // asked for its ISDKAsyncStatus. 1 when no menu object is entered or an
    // identity is missing.
    virtual LONG ExecuteMenuObject(const VARIANT& value, LONG index, IUnknown* statusSink);

    // The model's item texts for the three names and the parameter type:
    // texts 1 to 5 and the label-reference flag (any non-zero answer is 1);
    // then the names become the item's. 1 without a model; a failing model
    // call throws plat::EAutomationError and stores nothing; else the call's result.
    HRESULT QueryItemTexts(std::u16string_view variableName, std::u16string_view name2, std::u16string_view name3,
                           LONG parType, IUnknown* model);
    const std::u16string& GetItemText1() const { return m_texts[0]; }
    const std::u16string& GetItemText2() const { return m_texts[1]; }
    const std::u16string& GetItemText3() const { return m_texts[2]; }
    const std::u16string& GetItemText4() const { return m_texts[3]; }
    const std::u16string& GetItemText5() const { return m_texts[4]; }
    bool HasLabelReference() const { return m_labelReference; }
    // While the label is a reference: the model's item list of the variable
    // (key, label, tool tip per row) replaces `list` when the model answers
    // S_OK. Rows without a key are skipped; a key listed again replaces
    // only the parts it gives. An answer of another shape leaves the list
    // empty; another success code leaves it alone. 1 without a label
    // reference or IGuiModel; a failing call throws plat::EAutomationError.
    HRESULT QueryLabelRefList(std::u16string_view variableName, IUnknown* model, CLabelRefList& list) const;

    // Keeps the object's ISDKDDProcessing (none for a null object or one
    // without it). 0 when one is held afterwards, else 1.
    LONG SetDDProcessing(IUnknown* object);
    // For row 0 or 1 only (else 1): the text (a number below 65536 names a
    // string of the deliverable's string table) becomes the object text,
    // the object's ISDKDDObjectID the row's menu object. 0 when the row
    // holds a menu object afterwards, else 1.
    LONG SetObjectText(IUnknown* object, LPCWSTR text, LONG index);
    const std::u16string& GetObjectText() const { return m_objectText; }

    LONG EnterMenuObject(LONG index);
    LONG ExitMenuObject(LONG index);

private:
    // The processing, the row's menu object and identity, while all are there.
    bool CanProcess(LONG index) const;

    std::u16string m_texts[5];
    std::u16string m_objectText;
    plat::CComPtr<ISDKDDProcessing> m_processing;
    plat::CComPtr<ISDKDDObjectID> m_menuObjects[2];
    bool m_labelReference = false;
    bool m_menuObjectEntered = false;
};

} // namespace display
