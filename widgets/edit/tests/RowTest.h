#pragma once
// The fixture of the parameter row's tests: the widget classes registered
// in-process, rows sited in a recording container (new, or loaded from its
// bag) that go at the end of the test, and a visible top-level window to
// place a row in, which shows it.
#include "platform/com/ComPtr.h"
#include "platform/ui/host/testing/RecordingContainer.h"
#include "testsupport/platform/ScriptClient.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/tests/WidgetTest.h"

#include <vector>

class CRowTest : public CWidgetTest {
public:
    // The row as a script sees it.
    static CScriptObject Script(CKVXEdit& row) { return CScriptObject(plat::CComPtr<IDispatch>(row.AsDispatch())); }

protected:
    void TearDown() override;

    // A new row (InitNew) in the recording container.
    CKVXEdit& NewRow();
    // A row loaded from the container's bag; null with `hr` set when the load failed.
    CKVXEdit* LoadedRow(HRESULT* hr = nullptr);
    // Places the row at `place` in a visible top-level window: it is shown and so laid out.
    HWND Place(CKVXEdit& row, RECT place = RECT{0, 0, 300, 21});
    // The dispatch ids of the names, as the container hears them in notices.
    std::vector<DISPID> IdsOf(CKVXEdit& row, std::initializer_list<std::u16string_view> names);
    // Errors that the row raised, read and cleared: "number source: description".
    static std::u16string TakeError(HRESULT hr);

    CFieldwidgetsRegistration m_registration;
    plat::testing::CRecordingContainer m_container;

private:
    CKVXEdit* Sited(plat::CComPtr<IHostedControl> control);

    std::vector<plat::CComPtr<IHostedControl>> m_rows;
};
