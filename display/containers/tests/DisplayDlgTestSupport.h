#pragma once
// The display dialog in a host window over the recording GUI model, the
// scripted SDK manager and the scripted type converter. Its controls are
// recording controls registered in process under "X27Gui.TestCtrl" (the
// converter's default answer), so that a test scripts their sizes and reads
// their calls; Valuelens's callback classes are registered too, so that
// validity, handling and menu items arrive as they do in a device window.
#include "display/containers/DisplayDlgControl.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "testsupport/RecordingCommandWindow.h"
#include "testsupport/RecordingGuiModel.h"
#include "testsupport/RecordingModuleCtrl.h"
#include "testsupport/platform/ComTest.h"

#include <memory>
#include <string>
#include <vector>

// One row of a display's item array; the elements a test does not name are
// texts "t1" to "t4", the number 0 and empty extra values.
struct SDisplayRow {
    std::u16string name;
    LONG parameterType = 2;
    LONG subKind = 1;
};

class CDisplayDlgTest : public CComTest {
protected:
    static constexpr LONG kWidth = 600;
    static constexpr LONG kHeight = 389;
    static constexpr const char16_t* kModule = u"Module";
    static constexpr const char16_t* kMenu = u"Menu";
    static constexpr const char16_t* kDisplay = u"Display";
    static constexpr const char16_t* kControlClass = u"X27Gui.TestCtrl";
    // The menu object is known to the scripted manager as a variable of this name.
    static constexpr const char16_t* kMenuObjectName = u"MenuObject";
    static constexpr LONG kMenuObjectId = 900;

    void SetUp() override;
    void TearDown() override;

    static guimodel::CVariantRows Rows(const std::vector<SDisplayRow>& rows);
    // The display's rows; every variable of them gets type code `code` and access `access`.
    void SetDisplay(const std::vector<SDisplayRow>& rows, LONG code = 1, LONG access = 1, LONG flag = 0);
    void SetDisplayRows(guimodel::CVariantRows rows, LONG flag = 0);
    HRESULT Initialize(LONG status = 1, LONG displayType = popuplens::DISPLAY_CUSTOM);

    // The control shown for `name` (the first record of that name), or null.
    CDisplayDlgControl::CRecord Shown(const std::u16string& name) const;
    static CRecordingModuleCtrl* Recording(const CDisplayDlgControl::CRecord& record);
    // The records of `controls`, null slots as "-", else by name.
    std::vector<std::string> SlotNames() const;
    // How many rows the scripted manager attached for `variable` and `kind`.
    std::size_t Attached(const std::u16string& variable, LONG kind) const;

    std::unique_ptr<plat::CInProcessRegistration> m_classes;
    plat::CComPtr<CRecordingGuiModel> m_model;
    plat::CComPtr<joinery::CScriptedSDKManager> m_manager;
    plat::CComPtr<ISDKDDObjectID> m_menuObject;
    plat::CComPtr<CDisplayDlgControl> m_dialog;
    HWND m_host = nullptr;
    HWND m_window = nullptr;
    std::unique_ptr<CRecordingCommandWindow> m_cmdWindow;
    LONG m_lastVariableId = 0;
};
