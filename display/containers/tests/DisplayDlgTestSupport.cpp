/*
 * Implements the display dialog fixture. SetUp registers the converter, recording control and
 * callback classes in process, then creates the recording model, the scripted manager with its
 * menu object, and the dialog with its window inside a popup host. TearDown releases these, with
 * the dialog disconnected and closed before the manager and model are let go. A test fills the
 * model and manager through SetDisplay or SetDisplayRows before calling Initialize, which hands
 * all of them to the dialog. It then reads what the dialog built through Shown, Recording,
 * SlotNames and Attached.
 */
#include "display/containers/tests/DisplayDlgTestSupport.h"

#include "display/controls/StaticStatusCallback.h"
#include "display/controls/StaticValidityCallback.h"
#include "platform/base/CodePage.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/ui/Windowing.h"
#include "testsupport/ScriptedTypeConverter.h"
#include "testsupport/platform/RunLoop.h"

#include <cstdint>

namespace {

// The command window handle as the LONG number the dialog's Initialize takes; the pointer value is
// narrowed to LONG.
LONG NumberOf(HWND window)
{
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(window));
}

} // namespace

void CDisplayDlgTest::SetUp()
{
    CComTest::SetUp();
    // Reset before registration, so the converter's counts, such as Created, start fresh for every
    // test.
    CScriptedTypeConverter::Reset(kControlClass);
    // The registrations live until TearDown, which drops them only after the dialog is gone and
    // the run loop has run.
    m_classes = std::make_unique<plat::CInProcessRegistration>(std::vector<plat::SClassEntry>{
        CScriptedTypeConverter::ClassEntry(), CRecordingModuleCtrl::ClassEntry(kControlClass),
        valuelens::CStaticStatusCallback::ClassEntry(), valuelens::CStaticValidityCallback::ClassEntry()});
    m_model = plat::CreateComObject<CRecordingGuiModel>();
    m_manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    // The menu object's id is made for online access. AddMenuObject makes the same id known under
    // kMenuObjectName, the name DeliverMenuItems sends to.
    m_menuObject = joinery::CScriptedSDKManager::MakeObjectID(joinery::kOnlineAccess, kMenuObjectId);
    m_manager->AddMenuObject(kMenuObjectName, kMenuObjectId);
    m_dialog = plat::CreateComObject<CDisplayDlgControl>();
    // A visible STATIC popup of kWidth by kHeight hosts the dialog, whose window is created over
    // the same full rectangle.
    m_host = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                             nullptr, nullptr);
    m_cmdWindow = std::make_unique<CRecordingCommandWindow>();
    ASSERT_EQ(m_dialog->CreateControlWindow(m_host, RECT{0, 0, kWidth, kHeight}, TRUE, &m_window), S_OK)
        << "the dialog's window";
}

void CDisplayDlgTest::TearDown()
{
    // The dialog is disconnected and closed before the manager and model it references are
    // released.
    m_dialog->Disconnect();
    m_dialog->Close();
    m_dialog.Reset();
    m_menuObject.Reset();
    m_manager.Reset();
    m_model.Reset();
    DestroyWindow(m_host);
    m_cmdWindow.reset();
    // Pending messages are processed after the windows are destroyed and before the class
    // registrations are dropped.
    RunLoop();
    m_classes.reset();
    CComTest::TearDown();
}

// Each row has 15 elements: the name, texts t1 and t2, a 0, texts t3 and t4, the parameter type at
// index 6, the sub-kind at index 7, and empty variants at indexes 8 to 14.
guimodel::CVariantRows CDisplayDlgTest::Rows(const std::vector<SDisplayRow>& rows)
{
    guimodel::CVariantRows table;
    for (const SDisplayRow& row : rows) {
        std::vector<plat::CVariant> elements{plat::CVariant(row.name.c_str()),
                                             plat::CVariant(u"t1"),
                                             plat::CVariant(u"t2"),
                                             plat::CVariant(INT{0}),
                                             plat::CVariant(u"t3"),
                                             plat::CVariant(u"t4"),
                                             plat::CVariant(INT{row.parameterType}),
                                             plat::CVariant(INT{row.subKind})};
        elements.resize(15);
        table.push_back(std::move(elements));
    }
    return table;
}

// Each row's variable gets item information and the next id from m_lastVariableId, which counts
// from 1 within a test. flag becomes the display's flag, which MenuFlagsFromModel reports after
// Initialize.
void CDisplayDlgTest::SetDisplay(const std::vector<SDisplayRow>& rows, LONG code, LONG access, LONG flag)
{
    for (const SDisplayRow& row : rows) {
        m_model->SetItemInformation(row.name, {.kind = code, .access = access});
        m_manager->AddVariable(row.name, ++m_lastVariableId);
    }
    SetDisplayRows(Rows(rows), flag);
}

void CDisplayDlgTest::SetDisplayRows(guimodel::CVariantRows rows, LONG flag)
{
    m_model->SetDisplay(kModule, kDisplay, {.text = u"", .items = std::move(rows), .flag = flag});
}

// Passes the module, menu and display names, the model, the manager twice, the menu object, the
// command window's number and a 0, and returns the dialog's result unchanged.
HRESULT CDisplayDlgTest::Initialize(LONG status, LONG displayType)
{
    const auto model = m_model.As<IUnknown>();
    const auto manager = m_manager.As<IUnknown>();
    return m_dialog->Initialize(plat::CBstr(kModule).Get(), plat::CBstr(kMenu).Get(), plat::CBstr(kDisplay).Get(),
                                model.Get(), manager.Get(), manager.Get(), m_menuObject.Get(), NumberOf(m_cmdWindow->Window()),
                                0, status, displayType);
}

// Walks the dialog's control slots in order, skipping null ones.
CDisplayDlgControl::CRecord CDisplayDlgTest::Shown(const std::u16string& name) const
{
    for (const CDisplayDlgControl::CRecord& record : m_dialog->Controls())
        if (record && record->Name() == name)
            return record;
    return nullptr;
}

CRecordingModuleCtrl* CDisplayDlgTest::Recording(const CDisplayDlgControl::CRecord& record)
{
    // The cast holds because SetUp registers CRecordingModuleCtrl under kControlClass, the class
    // the converter answers.
    return record ? static_cast<CRecordingModuleCtrl*>(record->Control()) : nullptr;
}

std::vector<std::string> CDisplayDlgTest::SlotNames() const
{
    std::vector<std::string> names;
    for (const CDisplayDlgControl::CRecord& record : m_dialog->Controls())
        names.push_back(record ? plat::Utf16ToUtf8(record->Name()) : "-");
    return names;
}

std::size_t CDisplayDlgTest::Attached(const std::u16string& variable, LONG kind) const
{
    // Sums the manager's attachment counts for the second argument 1 and for 0.
    return m_manager->AttachedSinks(variable, 1, kind) + m_manager->AttachedSinks(variable, 0, kind);
}
