#pragma once
// ctrlGrid ("Hostpanels.ctrlGrid"): the compare grid, a caption strip with
// three column headers over rows of ctrlRow, one per compared parameter,
// made at run time ("row" + index) and scrolled by a vertical scroll bar
// when they do not all fit. The grid passes its rows' copy-button clicks
// on as firstToSecond(row) and SecondToFirst(row), a click on a row as
// Click(row); DisplayHelp is declared and never raised. Lookups by row
// index take the first row, in creation order, with that index.
//
// Rows are 400 twips apart below the caption strip. Positions are 32-bit:
// while the scroll range fits in 16 bits the scroll bar counts twips, past
// it the bar counts rows and scrolls by 400 twips a step.
//
// Errors of the rows and the variables are not caught: the member fails
// with them.
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/UserControl.h"

#include <string>
#include <vector>

class ctrlRow;

class ctrlGrid final : public plat::CUserControl<ctrlGrid> {
public:
    static constexpr char16_t kProgId[] = u"Hostpanels.ctrlGrid";
    static constexpr double kDesignWidth = 5025;
    static constexpr double kDesignHeight = 4620;
    static constexpr double kRowPitch = 400;
    static constexpr double kRowLeft = 50;
    static constexpr double kMargin = 50;
    // Wider grids widen the second and third header.
    static constexpr double kHeaderFitWidth = 5415;

    static constexpr char16_t kCaptionPane[] = u"picCaption";
    static constexpr char16_t kScrollBar[] = u"scrVertical";
    static constexpr char16_t kRowPrefix[] = u"row";

    // The events of __ctrlGrid.
    static constexpr DISPID kFirstToSecondEvent = 1;
    static constexpr DISPID kSecondToFirstEvent = 2;
    static constexpr DISPID kDisplayHelpEvent = 3;
    static constexpr DISPID kClickEvent = 4;

    ctrlGrid();
    ~ctrlGrid() override;

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    // The grid behind an object for code (the grid or its extender); null for another object.
    static ctrlGrid* FromObject(IDispatch* object);

    // "picHeader(n)" (n 1 to 3) and "lblCaption(n)" (n 0 to 2): the control arrays by element.
    static std::u16string HeaderName(int index);
    static std::u16string CaptionName(int index);

    // --- _ctrlGrid.
    // The fields StrToArray stores into arr(1), arr(2), … (here from [0] on):
    // the texts before each separator, searched case-sensitively from
    // position 1 while the position is before the text's last character;
    // text after the last separator is not stored. An empty separator
    // stores nothing.
    static std::vector<std::u16string> StrToArray(std::u16string_view str, std::u16string_view separator);
    void First2Second(SHORT row);
    void Second2First(SHORT row);
    void DisplayHelp(SHORT row, SHORT col);
    // Sets the three column captions from a tab-separated text; 9 for a fourth field.
    void SetFormatString(std::u16string_view text);
    void AddItem(ICDDVariable* var1, ICDDVariable* var2);
    void SetItem(ICDDVariable* var1, ICDDVariable* var2, SHORT row);
    bool Equal(SHORT rowNumber) const;
    void Syncronize(SHORT rowNumber, bool firstToSecond);
    void Clear();
    SHORT Count() const { return m_count; }
    void RemoveChangedFlag();
    void RowClick(SHORT row);

    // The rows in creation order.
    const std::vector<ctrlRow*>& Rows() const { return m_rows; }
    ctrlRow* FindRow(SHORT index) const;
    // The caption strip's height: where the rows start.
    double CaptionHeight() const;
    // Twips the rows are scrolled up by.
    double ScrollOffset() const;

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void AddChildren();
    void Layout();
    void ShowScrollBar(double width, double height, double captionHeight);
    void WidenHeaders(double width);
    void ScrollRows();
    void RaiseRowEvent(const char16_t* name, DISPID id, SHORT row);

    SHORT m_count = 0;
    // The rows' extenders and the rows, in creation order (the two collections).
    std::vector<plat::CComPtr<plat::CExtender>> m_rowSites;
    std::vector<ctrlRow*> m_rows;
    // Twips per scroll-bar step: 1, or a row's pitch once the range passes 16 bits.
    double m_scrollUnit = 1;
};
