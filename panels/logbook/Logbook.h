#pragma once
// ctrlLogbook ("Journalpanel.ctrlLogbook"): the page that shows the event
// logbook a field device keeps, lets the user start, stop, resume and reset
// the device's logging, and gives the logbook to the DTM's documentation.
// It knows no device: everything goes through reserved names of the device
// description, looked up in the online store of the context that
// IDDGUI::Initialize hands it:
//   "Page_logbook"                    the object every method run is given;
//   "start_logbook", "stop_logbook", "resume_logbook", "reset_logbook"
//                                     the methods of the four buttons;
//   "reset_actual_pr_number"          run before every read of the logbook;
//   "method_logbook_single"           run before each entry is taken;
//   "func1_LB_number_of_entries", "func1_LB_turn_number",
//   "func1_LB_post_read_entry_time_1" to "_4",
//   "func1_LB_post_read_entry_active", "func1_LB_post_read_entry_value"
//                                     what the methods leave in the store;
//   "trans_alarm_bm_<n>_text"         the text of message number n, read
//                                     through the processing model.
// Values are taken from the online store as the last method run left them;
// the page starts no communication of its own. A read or method run stops
// at its first failure (a missing name, a value outside 16 bits, …) and
// ends silently with the buttons enabled again; what it filled in stays.
//
// The panel host drives it through IDDGUI (Initialize, RefreshView: the
// whole logbook is read 100 ms later, once for all refreshes within that
// time) and IGUICtrl, and asks it for the documentation of the audit trail
// through IDDPrint (print id 10008): a fragment of DocumentVariable
// elements, or no answer when the logbook cannot be read.
#include "core/com/ContextInterfaces.h"
#include "core/com/QuietGuiSink.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/UserControl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ctrlLogbook final : public plat::CUserControl<ctrlLogbook>,
                          public joinery::CSecondDispatch<ctrlLogbook, IGUICtrl>,
                          public dtm::CQuietGuiSink<ctrlLogbook>,
                          public joinery::CSecondDispatch<ctrlLogbook, IDDPrint> {
    using CControl = plat::CUserControl<ctrlLogbook>;

public:
    static constexpr char16_t kProgId[] = u"Journalpanel.ctrlLogbook";
    // The print id of the logbook's documentation.
    static constexpr LONG kLogbookPrintId = 10008;
    // The design width of picLogbook, in twips: the page is never narrower.
    static constexpr int kMinimumWidth = 4815;

    // The controls by name.
    static constexpr char16_t kTimer[] = u"timObj";
    static constexpr char16_t kLogbookPane[] = u"picLogbook";
    static constexpr char16_t kButtonPane[] = u"picButtons";
    static constexpr char16_t kStartButton[] = u"btStart";
    static constexpr char16_t kStopButton[] = u"btStop";
    static constexpr char16_t kResumeButton[] = u"btResume";
    static constexpr char16_t kResetButton[] = u"btReset";
    static constexpr char16_t kRefreshButton[] = u"btRefresh";
    static constexpr char16_t kHeaderPane[] = u"picHeader";
    static constexpr char16_t kLogbookLabel[] = u"lblLogbook";
    static constexpr char16_t kTurnNumberLabel[] = u"lblTurnNumber";
    static constexpr char16_t kTurnNumberValue[] = u"lblTurnNumberVal";
    static constexpr char16_t kEntriesLabel[] = u"lblEntriesNumber";
    static constexpr char16_t kEventList[] = u"lstEvents";

    static const plat::CDispatchTable& DispatchTable();
    // The class as the module Journalpanel serves it.
    static const plat::SClassEntry& ClassEntry();

    // "h:mm" of an entry's time parts (t1, t2 the high and low byte of the
    // milliseconds, t3 the minutes, t4 the hours): the time count T = (t4 ×
    // 60 + t3) × 60000 + t1 × 256 + t2 in checked 32-bit arithmetic, its
    // hours T \ 3600000 and minutes (T mod 3600000) \ 60000. None when T
    // overflows.
    static std::optional<std::u16string> FormatEntryTime(SHORT t1, SHORT t2, SHORT t3, SHORT t4);
    // <DocumentVariable fdt:name="…" fdt:display="…"[ fdt:descriptor="…"]/>,
    // the descriptor only when it is not empty; &, < and " of each text as
    // their entities.
    static std::u16string MakeDocumentVariable(std::u16string_view name, std::u16string_view display,
                                               std::u16string_view descriptor);

    int MinimumWidth() const { return kMinimumWidth; }

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // IGUICtrl
    HRESULT SetStartMenu(i_enumDDAccessType, BSTR) override { return S_OK; }
    HRESULT get_Title(BSTR* result) override;
    // Stores "Logbook", whatever the text.
    HRESULT put_Title(BSTR value) override;
    HRESULT CollectRefreshData(ICDDDefinitionSet*) override { return S_OK; }
    HRESULT get_ActionType(enumGuiActions* result) override;
    HRESULT put_ActionType(enumGuiActions) override { return S_OK; }
    HRESULT get_IsOnline(VARIANT_BOOL* result) override;

    // IDDGUI (the page reacts to none of the other notifications)
    // Keeps the context and shows the device's name in the header.
    HRESULT Initialize(IDDContext* context) override;
    HRESULT ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                            i_enumDDBuiltinResponses* result) override;
    // Starts the timer whose first tick reads the logbook; answers False.
    HRESULT RefreshView(VARIANT_BOOL* result) override;

    // IDDPrint: the logbook's fragment for 10008 (True); False for any
    // other id and when the logbook cannot be read, `printData` left alone.
    HRESULT GetDocumentation(LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result) override;

protected:
    void OnWindowCreated() override;
    void OnResize() override;

private:
    void* FindInterface(REFIID iid) override;

    void AddControls();
    void AddButtons(IUnknown* pane);
    void AddHeader(IUnknown* pane);
    void AddEventList(IUnknown* pane);
    void SetTabOrder();
    // Runs `action` on every Click of the named button.
    void OnClick(const char16_t* name, std::function<void()> action);

    void RunDeviceMethod(const char* method);
    void EnableButtons(bool enabled);
    void ReadLogbook();
    std::optional<std::u16string> BuildLogbookDocumentation();
    void TimerTick();

    void EnsureMinimumWidth();
    void LayOut();

    void SetCaption(const char16_t* label, std::u16string caption);
    void SetEnabled(const char16_t* control, bool enabled);

    plat::CComPtr<IDDContext> m_context;
    std::u16string m_title;
    // A read, method run or documentation is under way.
    bool m_busy = false;
};
