#pragma once
// CRecordingModuleCtrl: a display control that offers IBaseDisplayCtrl only,
// for the containers' tests and scenes. It stands in for the outside module
// control "X27Gui.ModuleCtrl" (ClassEntry), or under another class name for
// any control a container creates by name. It has no window of its own.
//
// Every member is recorded in a CCallRecorder under its name, with its
// inputs as texts (numbers in decimal, texts in UTF-8, objects as
// ObjectArg, VARIANTs as VariantArg). A member answers the recorder's
// scripted number for its name (S_OK unless scripted); GetLayoutWidths
// fills in the sizes set with SetLayoutSizes, GetType the types SetType
// was given last.
#include "platform/com/ClassEntry.h"
#include "platform/com/ComObject.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"
#include "testsupport/CallRecorder.h"

#include <array>
#include <string>
#include <string_view>

struct SRecordedLayoutSizes {
    LONG label = 0;
    LONG control = 0;
    LONG unit = 0;
    LONG height = 0;
};

class CRecordingModuleCtrl final
    : public plat::CDispatchObject<CRecordingModuleCtrl, plat::CPlainRefCount, IBaseDisplayCtrl> {
public:
    static constexpr std::u16string_view kModuleCtrlProgId = u"X27Gui.ModuleCtrl";

    static const plat::CDispatchTable& DispatchTable();
    // The class under `progId`, a new class id made from the name, so that
    // two names can be registered side by side.
    static plat::SClassEntry ClassEntry(std::u16string_view progId = kModuleCtrlProgId);

    CCallRecorder& Recorder() { return m_recorder; }
    const CCallRecorder& Recorder() const { return m_recorder; }
    void SetLayoutSizes(const SRecordedLayoutSizes& sizes) { m_sizes = sizes; }

    HRESULT Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5, IUnknown* model,
                       IUnknown* manager, IUnknown* processing, LONG status) override;
    HRESULT GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height) override;
    HRESULT SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth) override;
    HRESULT CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG* controlX, LONG* unitX,
                       LONG* totalWidth) override;
    HRESULT SetLabel(BSTR label) override;
    HRESULT SetValue(BSTR value) override;
    HRESULT SetStatus(VARIANT status) override;
    HRESULT GetType(LONG* parameterType, LONG* variableType, LONG* controlType) override;
    HRESULT GetSize(LONG* dx, LONG* dy) override;
    HRESULT SetSize(LONG dx, LONG dy) override;
    HRESULT SetType(LONG parameterType, LONG variableType, LONG controlType) override;
    HRESULT Disconnect() override;
    HRESULT SetUnit(BSTR unit) override;
    HRESULT EnableObservers(LONG status) override;
    HRESULT SetObjectText(IUnknown* object, BSTR text, LONG index) override;
    HRESULT SetStateIconMode(LONG mode) override;
    HRESULT Show() override;
    HRESULT SetCmdHandlerWnd(HWND window) override;
    HRESULT OnLanguageIDChange(IUnknown* presentation) override;
    HRESULT SetHandling(VARIANT handling) override;
    HRESULT GetStateIconMode(LONG* mode) override;
    HRESULT SetDisplayDlg(IUnknown* dialog) override;
    HRESULT SetFormat(BSTR format) override;
    HRESULT SetLabelRef(BSTR labelRef) override;
    HRESULT KeepHandling() override;
    HRESULT SetConfirmation(VARIANT_BOOL confirm) override;
    HRESULT GetExtraState(LONG* state) override;
    HRESULT SetDisplayStyle(LONG style) override;
    HRESULT SetExtraValues(VARIANT faceName, VARIANT textColour, VARIANT backColour, VARIANT pointSize,
                           VARIANT weight, VARIANT italic, VARIANT underline) override;
    HRESULT OnConnectionStatusChange(BSTR busId, LONG status) override;
    HRESULT SetFunctionID(LONG functionId) override;
    HRESULT SetValidity(LONG validity) override;
    HRESULT TransparentUpdate(LONG index, VARIANT value) override;
    HRESULT SetPresentationName(BSTR name) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT EnableSizeNotification(LONG enable) override;

private:
    HRESULT Answer(const char* name, std::vector<std::string> arguments, std::vector<void*> objects = {});

    CCallRecorder m_recorder;
    SRecordedLayoutSizes m_sizes;
    std::array<LONG, 3> m_types{};
};

// "empty", "null", "i4:7", "ui4:7", "bstr:text", else "vt:<type>".
std::string VariantArg(const VARIANT& value);
