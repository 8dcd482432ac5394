#pragma once
// ctrlRow ("Hostpanels.ctrlRow"): one row of the compare grid (ctrlGrid).
// It shows one parameter's two values side by side in two locked parameter
// rows (editFirst with the label, editSecond without), each with a state
// icon as an embossed button, and two copy buttons between them, enabled
// exactly while the values differ. The row talks back only to the grid it
// was bound to (Initialise), by its index: the copy buttons and a click on
// its background. A click on a state icon shows the parameter's
// description in the thread's tip form (frmTip) at the cursor, left of it
// for the second field; the row captures the mouse meanwhile, so that the
// next press, wherever it lands, hides the tip.
//
// The state icons come from a state image list ("Fieldwidgets.KVXImageList")
// named "imagelist" among the row's controls, added when the row has none;
// without one the row shows no state icons and works otherwise. The copy
// buttons' pictures are bitmap resources of the module (kRightArrowPicture,
// kLeftArrowPicture).
//
// Errors of the variables and the fields are not caught: the member fails
// with them.
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/UserControl.h"
#include "widgets/edit/KVXEditInterfaces.h"

#include <string>

class ctrlGrid;

class ctrlRow final : public plat::CUserControl<ctrlRow> {
public:
    static constexpr char16_t kProgId[] = u"Hostpanels.ctrlRow";
    static constexpr WORD kRightArrowPicture = 104;
    static constexpr WORD kLeftArrowPicture = 102;
    // The row's design size and its narrowest width, in twips.
    static constexpr double kDesignWidth = 5415;
    static constexpr double kDesignHeight = 375;
    static constexpr double kRowHeight = 400;
    static constexpr LONG kUnequalColor = 0xFF0000; // RGB(0, 0, 255)
    static constexpr LONG kEqualColor = 0;

    static constexpr char16_t kFirstField[] = u"editFirst";
    static constexpr char16_t kSecondField[] = u"editSecond";
    static constexpr char16_t kFirstToSecondButton[] = u"btFirstToSecond";
    static constexpr char16_t kSecondToFirstButton[] = u"btSecondToFirst";
    static constexpr char16_t kEditProgId[] = u"Fieldwidgets.KVXEdit";
    static constexpr char16_t kImageList[] = u"imagelist";
    static constexpr char16_t kImageListProgId[] = u"Fieldwidgets.KVXImageList";
    static constexpr char16_t kIconToolTip[] = u"Additional variable information";

    ctrlRow();
    ~ctrlRow() override;

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    // --- _ctrlRow.
    // Fills both fields from the variables (either may be null) and compares them.
    void SetValues(ICDDVariable* var1, ICDDVariable* var2);
    // Binds the row to its grid (not counted: the grid holds its rows) and index.
    void Initialise(ctrlGrid* grid, SHORT index);
    bool Equal() const { return m_equal; }
    // Copies the shown value into the other field.
    void Synchronize(bool firstToSecond);
    SHORT index() const { return m_index; }
    void RemoveChangedFlag();

    // What the tip shows besides the value.
    const std::u16string& HelpText() const { return m_helpText; }
    const std::u16string& ParameterName() const { return m_parameterName; }
    // The grid the row is bound to; null before Initialise.
    ctrlGrid* Grid() const { return m_grid; }
    // A field as its interface; null before the row has its window.
    _KVXEdit* Field(const char16_t* name) const;
    // Whether the row keeps a state image list.
    bool HasImageStore() const { return static_cast<bool>(m_imageStore); }
    // Shows the description tip of field 1 or 2 (as a click on its state icon does).
    void ShowTip(int side);

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void AddChildren();
    void AddField(const char16_t* name, double left, double width, bool withLabel);
    void AddCopyButton(const char16_t* name, double left, double top);
    void LoadButtonPicture(const char16_t* button, WORD picture);
    void FindOrAddImageStore();
    void SetStateIcon(const char16_t* field, std::int32_t imageId);
    // Fills one field from one variable (null: the field is locked, nothing else).
    void FillField(const char16_t* field, ICDDVariable* variable);
    void FillListEntries(_KVXEdit& field, ICDDType& type, i_enumDDVariableType kind);
    void KeepDescription(ICDDVariable& variable);
    void SetFieldColors(LONG color);
    void SetButtonsEnabled(bool enabled);
    // The row's own size: 400 twips high, never narrower than its design.
    void FitOwnSize();

    ctrlGrid* m_grid = nullptr;
    SHORT m_index = 0;
    bool m_equal = false;
    std::u16string m_helpText;
    std::u16string m_parameterName;
    plat::CComPtr<IDispatch> m_imageStore;
    bool m_resizing = false;
    // The left button went down on the row's background.
    bool m_pressed = false;
};
