#pragma once
// The device header in a host window that records the WM_SIZE the header
// posts to it, over a recording GUI model and the scripted SDK manager. The
// fields' classes are recording controls, registered in process under
// "X27Gui.StaticDisplayCtrl" and "X27Gui.ModuleCtrl", so that a test
// scripts their sizes and reads their calls; logo files are written into a
// folder of the test's own.
#include "display/containers/HeaderControl.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "testsupport/RecordingGuiModel.h"
#include "testsupport/RecordingModuleCtrl.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

// The header's arguments to Initialize that a test changes.
struct SHeaderSetup {
    LONG status = 1;
    LONG leftLogoOnTop = 0;
    LONG rightLogoOnTop = 1;
    LONG colour = 0x1000000;
};

class CHeaderTest : public CComTest {
protected:
    static constexpr LONG kWidth = 665;
    static constexpr LONG kHeight = 86;
    static constexpr LONG kFunctionId = 7;
    static constexpr LONG kParameterType = 3;
    static constexpr LONG kVariableKind = 9;

    void SetUp() override;
    void TearDown() override;

    // The classes a header field can create; the recording doubles unless
    // a test registers others before calling Initialize.
    virtual std::vector<plat::SClassEntry> FieldClasses() const;

    HRESULT Initialize(const SHeaderSetup& setup = {});
    // A field answered for `key` of `group` with a variable of its own name.
    void Answer(LONG group, const std::u16string& key, const std::u16string& variable, LONG fieldType = 0,
                const std::u16string& statusReference = u"");
    // The left logo's key answered in `group` with a variable whose value text is `path`.
    void AnswerLeft(LONG group, const std::u16string& variable, const std::u16string& path);
    // The module-field query's answer for `key`: `text1`, `text2`, "third", `number1`, `number2`.
    void AnswerModule(LONG group, const std::u16string& key, const std::u16string& text1, const std::u16string& text2,
                      LONG number1, LONG number2);
    // The double hosted at that position; null without one.
    CRecordingModuleCtrl* Recording(int row, int column) const;
    // The keys the header-field query was asked, as "group:key".
    std::vector<std::string> AskedKeys() const;
    // How many WM_SIZE (0, 0) the host window received since the last call.
    int TakePostedSizes();
    // A BMP of that size in the test's folder; its path.
    std::u16string WriteBmp(const std::string& name, int width, int height, COLORREF colour = RGB(0, 0, 200));
    std::u16string WriteBytes(const std::string& name, const std::string& bytes);

    std::unique_ptr<plat::CInProcessRegistration> m_classes;
    plat::CComPtr<CRecordingGuiModel> m_model;
    plat::CComPtr<joinery::CScriptedSDKManager> m_manager;
    plat::CComPtr<CHeaderControl> m_header;
    HWND m_host = nullptr;
    HWND m_window = nullptr;
    CTempFolder m_folder{"bannerlens-test"};
};
