/*
 * Creates each row by its prog id and sites it in the recording container, with m_rows keeping it
 * alive until TearDown. NewRow initialises a row as new; LoadedRow loads one from the container's
 * bag. TearDown closes every row and clears its site before emptying the list and the bag, and
 * only then tears down the base fixture.
 */
#include "widgets/edit/tests/RowTest.h"

#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"

#include <string>

void CRowTest::TearDown()
{
    for (const auto& row : m_rows) {
        // Close comes before the site is cleared, so the row can still reach its container while
        // closing.
        row->Close();
        row->SetSite(nullptr);
    }
    m_rows.clear();
    m_container.ClearBag();
    CWidgetTest::TearDown();
}

CKVXEdit* CRowTest::Sited(plat::CComPtr<IHostedControl> control)
{
    control->SetSite(&m_container);
    // The site is set before InitNew or Load runs, so initialisation already happens inside the
    // container.
    m_rows.push_back(control);
    return dynamic_cast<CKVXEdit*>(control.Get());
}

CKVXEdit& CRowTest::NewRow()
{
    plat::CComPtr<IHostedControl> control;
    EXPECT_EQ(plat::CreateInstanceByName(CKVXEdit::kProgId, IHostedControl::kIid, control.OutVoid()), S_OK);
    CKVXEdit* row = Sited(control);
    EXPECT_EQ(control->InitNew(), S_OK) << "a new row";
    return *row;
}

CKVXEdit* CRowTest::LoadedRow(HRESULT* hr)
{
    plat::CComPtr<IHostedControl> control;
    EXPECT_EQ(plat::CreateInstanceByName(CKVXEdit::kProgId, IHostedControl::kIid, control.OutVoid()), S_OK);
    CKVXEdit* row = Sited(control);
    // The container's bag holds whatever a test put there. A failed load still leaves the row in
    // m_rows, so TearDown closes it.
    const HRESULT loaded = control->Load(m_container.Bag());
    if (hr)
        *hr = loaded;
    return SUCCEEDED(loaded) ? row : nullptr;
}

HWND CRowTest::Place(CKVXEdit& row, RECT place)
{
    // The top-level window sits at screen 100,100 and is 20 larger than the row's place both ways.
    // The row window is created visible (TRUE), which lays it out.
    HWND window = CreateTopLevel(RECT{100, 100, 100 + place.right + 20, 100 + place.bottom + 20});
    HWND rowWindow = nullptr;
    EXPECT_EQ(row.CreateControlWindow(window, place, TRUE, &rowWindow), S_OK) << "placed";
    return window;
}

std::vector<DISPID> CRowTest::IdsOf(CKVXEdit& row, std::initializer_list<std::u16string_view> names)
{
    std::vector<DISPID> ids;
    for (std::u16string_view name : names)
        ids.push_back(Script(row).IdOf(name));
    return ids;
}

std::u16string CRowTest::TakeError(HRESULT hr)
{
    plat::SErrorDetails details;
    plat::TakeErrorDetails(details);
    // Example: for error 94 with source KVXEdit, the result is "94 KVXEdit: Invalid use of Null".
    // The hr parameter supplies only the number; the details come from the pending error, which
    // this call clears.
    return plat::Utf8ToUtf16(std::to_string(plat::RuntimeErrorNumber(hr))) + u" " + details.source + u": "
           + details.description;
}
