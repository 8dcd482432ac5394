#pragma once
// ctrlStdTrend ("Plotwidgets.ctrlStdTrend"): the trend page that the panel
// host shows for its trend function. It plots up to six variables of one
// description menu, its start menu, over time on the chart control
// "CURVORALib.Trend" (the child "Trend", driven late-bound only), one curve
// and one Y scale per curve slot: slot n is curve n against scale n + 1.
//
// The page reads nothing from the device itself. The panel host passes the
// core's GUI calls on (IDDGUI), asks it for the variables it wants read
// (IGUICtrl::CollectRefreshData: those whose cached value has expired),
// reads them and hands each value back through ShowObject, which appends a
// point stamped with the local wall-clock second to every curve that shows
// the variable. The curves are filled from the start menu once in the
// page's life, by the first RefreshView after SetStartMenu named it.
//
// Its other children: the hidden picture box "PrintPic", eleven buttons in
// a column left of the chart and a row under it, and the check box
// "chkLoop" (Controls() gives each by name; PageControls() lists them with
// their tooltip strings of the library's string table).
//
// For its trend function the page documents the chart as a picture file
// (IDDPrint::GetDocumentation, StdTrendPrinting.cpp): an enhanced metafile
// ("EMF") or a bitmap ("BMP") of the requested size, a new file in the
// temporary folder each time, which the caller keeps.
//
// The parent must be the panel host: SetStartMenu, the Title, the first
// fill and the curve assignment take it as IGuiContainer and fail with a
// type mismatch (run-time error 13) when it is not one.
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "core/com/QuietGuiSink.h"
#include "pages/trend/TrendChartDriver.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/UserControl.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct IGuiContainer;

// A documentation request's print type "<kind>,<width>,<height>", the kind in upper case.
struct STrendPrintType {
    std::u16string kind;
    LONG width = 0;
    LONG height = 0;
};

// A child of the page other than the chart, with the string of its tooltip
// and the icon resource of its picture.
struct SStdTrendControl {
    const char16_t* name;
    bool checkBox;
    std::uint32_t toolTip;
    WORD picture;
};

class ctrlStdTrend final : public plat::CUserControl<ctrlStdTrend>,
                           public dtm::CQuietGuiSink<ctrlStdTrend>,
                           public joinery::CSecondDispatch<ctrlStdTrend, IGUICtrl>,
                           public joinery::CSecondDispatch<ctrlStdTrend, IDDPrint> {
    using CControl = plat::CUserControl<ctrlStdTrend>;

public:
    static constexpr char16_t kProgId[] = u"Plotwidgets.ctrlStdTrend";
    // The source of the page's own failures (a start menu that is no menu of its name).
    static constexpr char16_t kErrorSource[] = u"Plotwidgets.OCX";
    static constexpr char16_t kChartName[] = u"Trend";
    static constexpr char16_t kPrintPictureName[] = u"PrintPic";
    static constexpr int kSlotCount = 6;
    // The panel host's trend function, the one the page documents.
    static constexpr LONG kTrendFunctionId = 10007;
    // The print kinds, and the file extensions of their files.
    static constexpr char16_t kMetafileKind[] = u"EMF";
    static constexpr char16_t kBitmapKind[] = u"BMP";
    // Every button's size, 300 twips square (20 pixels).
    static constexpr double kButtonSize = 300;
    // The Y scale ranges of a new caption: the allowed and the shown one.
    static constexpr double kRangeLimit = 1000000;
    static constexpr double kShownMax = 50;
    static constexpr LONG kInvalidPoint = -1;
    // The private-dialog setting of the description, when it has one.
    static constexpr char16_t kPrivateDialogVariable[] = u"__KVX__PRIVATEDIALOGENABLED";

    ctrlStdTrend();
    ~ctrlStdTrend() override;

    // _ctrlStdTrend, the page's own interface: IsNaN.
    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();
    // The buttons and the check box in layout order: cmdConfig, cmdAssignment,
    // cmdYScOpti, cmdVOptimize, cmdVHOptimize, cmdHOptimize, chkLoop,
    // cmdZoomP5, cmdZoomP2, cmdZoomM2, cmdZoomM5.
    static std::span<const SStdTrendControl> PageControls();
    // Null unless the text has exactly three parts separated by ","; a
    // width or height that is no number throws a type mismatch (error 13),
    // one beyond a Long an overflow (error 6).
    static std::optional<STrendPrintType> ParsePrintType(std::u16string_view printType);

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // IDDGUI (menus, edit displays, records, signals and data-set locks
    // are accepted with nothing to do)
    HRESULT Initialize(IDDContext* context) override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    HRESULT ShowObject(i_enumDDAccessType access, ICDDObject* object) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    // Not served: E_NOTIMPL with the answer 0.
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    HRESULT NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT put_LockUpdate(VARIANT_BOOL value) override;
    HRESULT get_LockUpdate(VARIANT_BOOL* result) override;
    // The first fill: True, or False once the page has been filled.
    HRESULT RefreshView(VARIANT_BOOL* result) override;

    // IGUICtrl
    HRESULT SetStartMenu(i_enumDDAccessType access, BSTR menuName) override;
    HRESULT get_Title(BSTR* result) override;
    HRESULT put_Title(BSTR value) override;
    HRESULT CollectRefreshData(ICDDDefinitionSet* definitions) override;
    HRESULT get_ActionType(enumGuiActions* result) override;
    HRESULT put_ActionType(enumGuiActions value) override;
    HRESULT get_IsOnline(VARIANT_BOOL* result) override;

    // IDDPrint: for the trend function and the kind "EMF" or "BMP", a new
    // picture file of the chart and True, its path in printData; False
    // (printData untouched, no file left) for anything else and whenever
    // drawing or writing fails.
    HRESULT GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result) override;

    // --- What the page's scaling and curve assignment share.
    plotwidgets::CTrendChartDriver& Chart() { return m_chart; }
    IDDContext* Context() const { return m_context.Get(); }
    bool Online() const { return m_online; }
    bool Filled() const { return m_filled; }
    void SetFilled() { m_filled = true; }
    const std::u16string& StartMenuName() const { return m_startMenuName; }
    ICDDVariable* Slot(int n) const { return m_slots.at(n).Get(); }
    void SetSlot(int n, plat::CComPtr<ICDDVariable> variable) { m_slots.at(n) = std::move(variable); }
    ICDDVariable* AppliedSlot(int n) const { return m_appliedSlots.at(n).Get(); }
    void SetAppliedSlot(int n, plat::CComPtr<ICDDVariable> variable) { m_appliedSlots.at(n) = std::move(variable); }
    // The parent as the panel host; a type mismatch when it is none.
    plat::CComPtr<IGuiContainer> GuiContainer() const;
    // Appends the variable's current value to curve n when it is available:
    // an invalid point of value 0 for a value that is not a number.
    void AppendPoint(LONG curve, ICDDVariable& variable);
    // The chart's time of the local wall-clock second.
    double PointTime();
    // Whether the description allows the page's own dialogs (True without the setting or a context).
    bool PrivateDialogEnabled();
    // The algorithm of ShowObject, for callers inside the library; throws its errors.
    void ShowVariable(i_enumDDAccessType access, ICDDObject* object);

    // --- The buttons and the check box (their Click); each throws its errors.
    void ClickControl(std::u16string_view name);
    // The curve assignment dialog on the start menu's variables; applied when confirmed.
    void OpenCurveAssignment();
    // The slots as the dialog left them put on the chart, with the tooltips,
    // the chart's language and the time axis caption.
    void ApplyCurveAssignment();
    // Each curve slot's scale from its variable (CTrendScaling::OptimizeCurveScale).
    void OptimizeAllScales();

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    void OnShow() override;
    void OnTerminate() override;

private:
    void* FindInterface(REFIID iid) override;

    void AddChildren();
    void PutToolTips();
    void FillSlotsFromMenu(i_enumDDAccessType& access);
    void ApplySlot(LONG curve, i_enumDDAccessType access);
    void Layout();
    void SetPageLanguage(std::u16string code);
    bool FirstFill();
    void FillFromMenu(ICDDMenu& menu);
    void ResetScale(LONG curve, const std::u16string& caption);
    void CollectExpired(ICDDDefinitionSet& definitions);
    void MarkShownCurvesInvalid();
    void EmptySlots();

    // Printing: the file's path, or null when the kind is none the page
    // prints or a step failed (then no file is left behind).
    std::optional<std::u16string> PrintChart(const STrendPrintType& request);
    void PrepareChartForPrint();
    void RestoreChartAfterPrint(std::optional<SHORT> token);
    std::u16string PrintToMetafile(LONG width, LONG height);
    std::u16string PrintToBitmap(LONG width, LONG height);

    plotwidgets::CTrendChartDriver m_chart;
    plat::CComPtr<IDDContext> m_context;
    bool m_online = false;
    bool m_filled = false;
    std::u16string m_startMenuName;
    enumGuiActions m_actionType = static_cast<enumGuiActions>(0);
    bool m_lockUpdate = false;
    bool m_privateDialogs = true;
    std::array<plat::CComPtr<ICDDVariable>, kSlotCount> m_slots;
    std::array<plat::CComPtr<ICDDVariable>, kSlotCount> m_appliedSlots;
};
