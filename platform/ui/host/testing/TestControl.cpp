/*
 * Implements the Test.X user control: static journals and a live-instance counter that outlive any
 * one instance, a dispatch table that maps Caption, Value, BackColor and Bump onto member
 * functions, and the life-cycle overrides. The setters raise PropertyChanged by name, and Bump
 * raises Changed and then reads back the parameter a handler may have changed. Reading properties
 * applies nothing unless all three reads succeed, and key preview lets the control see keys before
 * its edit box.
 */
#include "platform/ui/host/testing/TestControl.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"

#include <string>

namespace plat::testing {

namespace {

constexpr CLSID kTestXClsid = MakeGuid("6E0F3A70-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr IID kTestXIid = MakeGuid("6E0F3A71-2C4B-4D8E-9A17-3B5C7D9E0F21");

// Raised in the constructor and lowered in the destructor, so a test can check that every instance
// is gone.
int g_liveInstances = 0;

} // namespace

CTestX::CTestX()
{
    ++g_liveInstances;
}

CTestX::~CTestX()
{
    --g_liveInstances;
}

std::vector<std::u16string>& CTestX::Journal()
{
    // A function-local static shared by every instance, so entries survive the control that wrote
    // them and tests clear it themselves.
    static std::vector<std::u16string> journal;
    return journal;
}

std::vector<std::u16string>& CTestX::KeyJournal()
{
    static std::vector<std::u16string> journal;
    return journal;
}

int CTestX::LiveInstances()
{
    return g_liveInstances;
}

const CDispatchTable& CTestX::DispatchTable()
{
    static const CDispatchTable table(
        kTestXIid, u"ITestX",
        {{.name = u"Caption",
          .dispid = kCaption,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_BSTR,
          .invoke = Thunk<CTestX>([](CTestX& self, CDispArgs&, VARIANT* result) {
              CVariant(std::u16string_view(self.Caption())).Detach(result);
              return S_OK;
          })},
         {.name = u"Caption",
          .dispid = kCaption,
          .kind = EDispKind::PropertyPut,
          .params = {{u"value", VT_BSTR}},
          .invoke = Thunk<CTestX>([](CTestX& self, CDispArgs& args, VARIANT*) {
              // A null BSTR is taken as the empty caption.
              self.SetCaption(args[0].bstrVal ? args[0].bstrVal : u"");
              return S_OK;
          })},
         {.name = u"Value",
          .dispid = kValue,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_I4,
          .invoke = Thunk<CTestX>([](CTestX& self, CDispArgs&, VARIANT* result) {
              CVariant(static_cast<INT>(self.Value())).Detach(result);
              return S_OK;
          })},
         {.name = u"Value",
          .dispid = kValue,
          .kind = EDispKind::PropertyPut,
          .params = {{u"value", VT_I4}},
          .invoke = Thunk<CTestX>([](CTestX& self, CDispArgs& args, VARIANT*) {
              self.SetValue(args[0].lVal);
              return S_OK;
          })},
         {.name = u"BackColor",
          .dispid = kBackColor,
          .kind = EDispKind::PropertyGet,
          .resultType = VT_I4,
          .invoke = Thunk<CTestX>([](CTestX& self, CDispArgs&, VARIANT* result) {
              CVariant(static_cast<INT>(self.BackColor())).Detach(result);
              return S_OK;
          })},
         {.name = u"Bump", .dispid = kBump, .invoke = Thunk<CTestX>([](CTestX& self, CDispArgs&, VARIANT*) {
                                                self.Bump();
                                                return S_OK;
                                            })}});
    return table;
}

DWORD CTestX::Register()
{
    SClassEntry entry;
    entry.clsid = kTestXClsid;
    entry.progId = kProgId;
    entry.versionedProgId = u"Test.X.1";
    entry.description = u"Test control";
    entry.create = &CreateInstanceOf<CTestX>;
    return CClassTable::RegisterInProcess(entry);
}

void CTestX::SetCaption(std::u16string caption)
{
    m_caption = std::move(caption);
    PropertyChanged(u"Caption");
}

void CTestX::SetValue(LONG value)
{
    m_value = value;
    PropertyChanged(u"Value");
}

void CTestX::Bump()
{
    // With Value 4 the event carries 5; a handler that sets it to "7" leads to SetValue(7). A
    // parameter that cannot become VT_I4 leaves Value unchanged.
    CEventInfo changed(u"Changed", kChangedEvent);
    changed.Add(u"Value", CVariant(static_cast<INT>(m_value + 1)));
    RaiseEvent(changed);
    CVariant value = changed.Parameter(0);
    if (SUCCEEDED(value.ChangeType(VT_I4)))
        SetValue(value.lVal);
}

HRESULT CTestX::OnReadProperties(const CPropertyBagFace& bag)
{
    Journal().push_back(u"ReadProperties");
    CVariant caption, value;
    OLE_COLOR back = AmbientBackColor();
    // Each read runs only if the one before it succeeded, with "", 0 and the ambient back colour
    // as defaults. On failure the control keeps its old state, because nothing is assigned until
    // all three reads succeed.
    HRESULT hr = bag.Read(u"Caption", CVariant(u""), &caption);
    if (SUCCEEDED(hr))
        hr = bag.Read(u"Value", CVariant(0), &value);
    if (SUCCEEDED(hr))
        hr = bag.ReadColor(u"BackColor", AmbientBackColor(), &back);
    if (FAILED(hr))
        return hr;
    m_caption = caption.bstrVal ? caption.bstrVal : u"";
    m_value = value.lVal;
    SetBackColor(back);
    return S_OK;
}

HRESULT CTestX::OnWriteProperties(const CPropertyBagFace& bag)
{
    // Each value is written with its default. The first failure skips the remaining writes, and
    // its HRESULT is returned.
    HRESULT hr = bag.Write(u"Caption", CVariant(std::u16string_view(m_caption)), CVariant(u""));
    if (SUCCEEDED(hr))
        hr = bag.Write(u"Value", CVariant(static_cast<INT>(m_value)), CVariant(0));
    if (SUCCEEDED(hr))
        hr = bag.WriteColor(u"BackColor", BackColor(), AmbientBackColor());
    return hr;
}

void CTestX::OnWindowCreated()
{
    // The edit box sits at (2, 2), 80 x 20 pixels, inside the control's window. Key preview makes
    // the control's key handlers run before the edit box gets the key.
    m_edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, 80, 20, hWnd(), nullptr,
                             nullptr, nullptr);
    SetKeyPreview(true);
}

void CTestX::OnPaint()
{
    Journal().push_back(u"Paint");
    Scale().Cls();
}

void CTestX::OnKeyDown(SHORT& keyCode, SHORT)
{
    // With Caption "A" and the Delete key (46) the entry is "A KeyDown 46". Setting keyCode to 0
    // afterwards keeps the key from the edit box.
    std::u16string entry = m_caption + u" KeyDown ";
    for (char ch : std::to_string(keyCode))
        entry += static_cast<char16_t>(ch);
    KeyJournal().push_back(std::move(entry));
    if (keyCode == VK_DELETE)
        keyCode = 0;
}

void CTestX::OnKeyPress(SHORT& keyAscii)
{
    if (keyAscii == u'x')
        keyAscii = 0;
}

} // namespace plat::testing
