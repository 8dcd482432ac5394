/*
 * Implements a COM font object that holds a font spec and a separate charset under one mutex and
 * exposes them through IFont methods and an IFontDisp dispatch table. Each setter edits a copy of
 * the state. Only a real change is stored, and that change drops the cached GDI handle and
 * notifies the advised IPropertyNotifySink objects after the lock is released. get_hFont builds
 * the handle on first request. The dispatch table's thunks unpack VARIANT arguments and call the
 * same methods. CreateFontObject and OleCreateFontIndirect create instances, and the latter fills
 * the spec from a FONTDESC.
 */
#include "platform/ui/ole/OleFont.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispatchTable.h"
#include "platform/ui/Painting.h"

#include <cmath>
#include <map>
#include <mutex>

namespace plat {

namespace {

// Sizes travel as CY, a 64-bit integer holding the value times 10000, so 12 points is 120000.
constexpr LONGLONG kCurrencyScale = 10000;
constexpr SHORT kBoldWeight = 700;
constexpr SHORT kNormalWeight = 400;

// The charset lives beside m_spec rather than in it, so it has its own getter and setter instead
// of going through Change.
class COleFont final : public CDispatchObject<COleFont, CAtomicRefCount, IFontDisp, IFont> {
public:
    COleFont(CFontSpec spec, SHORT charset) : m_spec(std::move(spec)), m_charset(charset) {}

    static const CDispatchTable& DispatchTable();

    HRESULT get_Name(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = AllocBstr(Current().face);
        return S_OK;
    }
    HRESULT put_Name(BSTR name) override
    {
        if (BstrView(name).empty())
            return E_INVALIDARG;
        return Change(DISPID_FONT_NAME, [&](CFontSpec& spec) { spec.face = std::u16string(BstrView(name)); });
    }
    HRESULT get_Size(CY* size) override
    {
        if (!size)
            return E_POINTER;
        // llround rounds to the nearest unit, so a point size of 10.5 becomes 105000.
        size->int64 = std::llround(static_cast<double>(Current().pointSize) * kCurrencyScale);
        return S_OK;
    }
    HRESULT put_Size(CY size) override
    {
        // Zero and negative sizes are rejected before any state is touched.
        if (size.int64 <= 0)
            return E_INVALIDARG;
        return Change(DISPID_FONT_SIZE, [&](CFontSpec& spec) {
            // A size of 95000 is stored as 9.5 points.
            spec.pointSize = static_cast<float>(static_cast<double>(size.int64) / kCurrencyScale);
        });
    }
    HRESULT get_Bold(BOOL* bold) override { return Get(bold, Current().Bold()); }
    HRESULT put_Bold(BOOL bold) override
    {
        // Any nonzero BOOL sets weight 700, and FALSE sets 400, so a custom weight such as 600 is
        // replaced either way.
        return Change(DISPID_FONT_BOLD, [&](CFontSpec& spec) { spec.weight = bold ? kBoldWeight : kNormalWeight; });
    }
    HRESULT get_Italic(BOOL* italic) override { return Get(italic, Current().italic); }
    HRESULT put_Italic(BOOL italic) override
    {
        return Change(DISPID_FONT_ITALIC, [&](CFontSpec& spec) { spec.italic = italic != FALSE; });
    }
    HRESULT get_Underline(BOOL* underline) override { return Get(underline, Current().underline); }
    HRESULT put_Underline(BOOL underline) override
    {
        return Change(DISPID_FONT_UNDER, [&](CFontSpec& spec) { spec.underline = underline != FALSE; });
    }
    HRESULT get_Strikethrough(BOOL* strikethrough) override { return Get(strikethrough, Current().strikeout); }
    HRESULT put_Strikethrough(BOOL strikethrough) override
    {
        return Change(DISPID_FONT_STRIKE, [&](CFontSpec& spec) { spec.strikeout = strikethrough != FALSE; });
    }
    HRESULT get_Weight(SHORT* weight) override
    {
        if (!weight)
            return E_POINTER;
        *weight = static_cast<SHORT>(Current().weight);
        return S_OK;
    }
    HRESULT put_Weight(SHORT weight) override
    {
        // Weights from 0 to 1000 inclusive are accepted.
        if (weight < 0 || weight > 1000)
            return E_INVALIDARG;
        return Change(DISPID_FONT_WEIGHT, [&](CFontSpec& spec) { spec.weight = weight; });
    }
    HRESULT get_Charset(SHORT* charset) override
    {
        if (!charset)
            return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        *charset = m_charset;
        return S_OK;
    }
    HRESULT put_Charset(SHORT charset) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Setting the current charset again returns S_OK without notifying sinks.
            if (m_charset == charset)
                return S_OK;
            m_charset = charset;
        }
        // Sinks are notified only after the inner scope has released the mutex.
        Notify(DISPID_FONT_CHARSET);
        return S_OK;
    }
    HRESULT get_hFont(HFONT* font) override
    {
        if (!font)
            return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The handle is built under the lock on first use and stays owned by this object, which
        // deletes it in Change or the destructor.
        if (!m_handle)
            m_handle = CreateFontFromSpec(m_spec);
        *font = m_handle;
        return S_OK;
    }
    HRESULT Clone(IFont** copy) override
    {
        if (!copy)
            return E_POINTER;
        // The charset and the spec are read under separate lock acquisitions, so a setter on
        // another thread can run between the two reads. The copy starts with no sinks and no
        // handle.
        SHORT charset = 0;
        get_Charset(&charset);
        CComPtr<COleFont> font = CreateComObject<COleFont>(Current(), charset);
        return font ? font->QueryInterface(IFont::kIid, reinterpret_cast<void**>(copy)) : E_OUTOFMEMORY;
    }
    HRESULT IsEqual(IFont* other) override
    {
        if (!other)
            return E_POINTER;
        SHORT mine = 0;
        SHORT theirs = 0;
        get_Charset(&mine);
        other->get_Charset(&theirs);
        // The other font's spec comes from its Spec method. Any difference in spec or charset
        // yields S_FALSE.
        return other->Spec() == Current() && mine == theirs ? S_OK : S_FALSE;
    }
    HRESULT AdviseChanges(IPropertyNotifySink* sink, DWORD* cookie) override
    {
        if (!sink || !cookie)
            return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        *cookie = ++m_lastCookie;
        // The map holds a reference to the sink until UnadviseChanges removes it.
        m_sinks.emplace(*cookie, CComPtr<IPropertyNotifySink>(sink));
        return S_OK;
    }
    HRESULT UnadviseChanges(DWORD cookie) override
    {
        CComPtr<IPropertyNotifySink> sink;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_sinks.find(cookie);
            if (it == m_sinks.end())
                return E_INVALIDARG;
            // Moving the sink out means its reference is released when `sink` goes out of scope at
            // return, after the mutex is unlocked.
            sink = std::move(it->second);
            m_sinks.erase(it);
        }
        return S_OK;
    }
    CFontSpec Spec() override { return Current(); }

private:
    // The private destructor means instances can only be destroyed through reference counting, not
    // deleted directly or created on the stack.
    ~COleFont() override { DeleteObject(m_handle); }

    CFontSpec Current()
    {
        // A copy is returned so callers can inspect the spec without holding the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_spec;
    }

    static HRESULT Get(BOOL* out, bool value)
    {
        if (!out)
            return E_POINTER;
        *out = value ? TRUE : FALSE;
        return S_OK;
    }

    // Applies `edit`; when it changed anything the handle is made anew and the sinks hear of it.
    template <typename Edit>
    HRESULT Change(DISPID id, Edit&& edit)
    {
        HFONT stale = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The edit runs on a copy so that equality with the stored spec decides whether
            // anything happened. A no-op edit returns S_OK with no notification.
            CFontSpec changed = m_spec;
            edit(changed);
            if (changed == m_spec)
                return S_OK;
            m_spec = std::move(changed);
            stale = std::exchange(m_handle, nullptr);
        }
        // The old handle is deleted outside the lock, after no member refers to it any longer.
        DeleteObject(stale);
        Notify(id);
        return S_OK;
    }

    // Sinks are called without the lock held, so that they may read the font (or unadvise).
    void Notify(DISPID id)
    {
        // The snapshot holds a reference to each sink, so a sink removed during the loop stays
        // alive until its call ends. Sinks added during the loop miss this change. Calls go in
        // ascending cookie order because m_sinks is a std::map.
        std::vector<CComPtr<IPropertyNotifySink>> sinks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& entry : m_sinks)
                sinks.push_back(entry.second);
        }
        for (const auto& sink : sinks)
            sink->OnChanged(id);
    }

    // The mutex guards every field declared below it.
    std::mutex m_mutex;
    CFontSpec m_spec;
    SHORT m_charset;
    HFONT m_handle = nullptr;
    std::map<DWORD, CComPtr<IPropertyNotifySink>> m_sinks;
    DWORD m_lastCookie = 0;
};

// Builds a property-get entry that converts the getter's BOOL into VARIANT_BOOL, with TRUE
// becoming VARIANT_TRUE (-1).
SDispMember BoolGet(std::u16string name, DISPID id, HRESULT (COleFont::*get)(BOOL*))
{
    return {.name = std::move(name), .dispid = id, .kind = EDispKind::PropertyGet, .resultType = VT_BOOL,
            .invoke = Thunk<COleFont>([get](COleFont& self, CDispArgs&, VARIANT* result) {
                BOOL value = FALSE;
                const HRESULT hr = (self.*get)(&value);
                // The result is written even when the getter fails, in which case value stays
                // FALSE.
                result->vt = VT_BOOL;
                result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
                return hr;
            })};
}

SDispMember BoolPut(std::u16string name, DISPID id, HRESULT (COleFont::*put)(BOOL))
{
    return {.name = std::move(name), .dispid = id, .kind = EDispKind::PropertyPut, .params = {{u"value", VT_BOOL}},
            .invoke = Thunk<COleFont>([put](COleFont& self, CDispArgs& args, VARIANT*) {
                // Any VARIANT_BOOL other than VARIANT_FALSE counts as true.
                return (self.*put)(args[0].boolVal != VARIANT_FALSE ? TRUE : FALSE);
            })};
}

SDispMember ShortGet(std::u16string name, DISPID id, HRESULT (COleFont::*get)(SHORT*))
{
    return {.name = std::move(name), .dispid = id, .kind = EDispKind::PropertyGet, .resultType = VT_I2,
            .invoke = Thunk<COleFont>([get](COleFont& self, CDispArgs&, VARIANT* result) {
                // The type tag is set first and the getter writes straight into iVal.
                result->vt = VT_I2;
                return (self.*get)(&result->iVal);
            })};
}

SDispMember ShortPut(std::u16string name, DISPID id, HRESULT (COleFont::*put)(SHORT))
{
    return {.name = std::move(name), .dispid = id, .kind = EDispKind::PropertyPut, .params = {{u"value", VT_I2}},
            .invoke = Thunk<COleFont>(
                [put](COleFont& self, CDispArgs& args, VARIANT*) { return (self.*put)(args[0].iVal); })};
}

const CDispatchTable& COleFont::DispatchTable()
{
    // A function-local static is built once, on the first call, and C++ makes that initialization
    // thread-safe. Each property has a get entry and a put entry that share one dispid.
    static const CDispatchTable table(
        IFontDisp::kIid, u"IFontDisp",
        {{.name = u"Name", .dispid = DISPID_FONT_NAME, .kind = EDispKind::PropertyGet, .resultType = VT_BSTR,
          .invoke = Thunk<COleFont>([](COleFont& self, CDispArgs&, VARIANT* result) {
              result->vt = VT_BSTR;
              return self.get_Name(&result->bstrVal);
          })},
         {.name = u"Name", .dispid = DISPID_FONT_NAME, .kind = EDispKind::PropertyPut, .params = {{u"value", VT_BSTR}},
          .invoke = Thunk<COleFont>(
              [](COleFont& self, CDispArgs& args, VARIANT*) { return self.put_Name(args[0].bstrVal); })},
         {.name = u"Size", .dispid = DISPID_FONT_SIZE, .kind = EDispKind::PropertyGet, .resultType = VT_CY,
          .invoke = Thunk<COleFont>([](COleFont& self, CDispArgs&, VARIANT* result) {
              result->vt = VT_CY;
              return self.get_Size(&result->cyVal);
          })},
         {.name = u"Size", .dispid = DISPID_FONT_SIZE, .kind = EDispKind::PropertyPut, .params = {{u"value", VT_CY}},
          .invoke = Thunk<COleFont>(
              [](COleFont& self, CDispArgs& args, VARIANT*) { return self.put_Size(args[0].cyVal); })},
         BoolGet(u"Bold", DISPID_FONT_BOLD, &COleFont::get_Bold),
         BoolPut(u"Bold", DISPID_FONT_BOLD, &COleFont::put_Bold),
         BoolGet(u"Italic", DISPID_FONT_ITALIC, &COleFont::get_Italic),
         BoolPut(u"Italic", DISPID_FONT_ITALIC, &COleFont::put_Italic),
         BoolGet(u"Underline", DISPID_FONT_UNDER, &COleFont::get_Underline),
         BoolPut(u"Underline", DISPID_FONT_UNDER, &COleFont::put_Underline),
         BoolGet(u"Strikethrough", DISPID_FONT_STRIKE, &COleFont::get_Strikethrough),
         BoolPut(u"Strikethrough", DISPID_FONT_STRIKE, &COleFont::put_Strikethrough),
         ShortGet(u"Weight", DISPID_FONT_WEIGHT, &COleFont::get_Weight),
         ShortPut(u"Weight", DISPID_FONT_WEIGHT, &COleFont::put_Weight),
         ShortGet(u"Charset", DISPID_FONT_CHARSET, &COleFont::get_Charset),
         ShortPut(u"Charset", DISPID_FONT_CHARSET, &COleFont::put_Charset)});
    return table;
}

} // namespace

// The new object starts with charset 0. If allocation or QueryInterface fails, the returned
// pointer is null.
CComPtr<IFontDisp> CreateFontObject(const CFontSpec& spec)
{
    CComPtr<IFontDisp> font;
    CComPtr<COleFont> object = CreateComObject<COleFont>(spec, SHORT{0});
    if (object)
        object->QueryInterface(IFontDisp::kIid, font.OutVoid());
    return font;
}

} // namespace plat

HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Fields without usable values keep CFontSpec's defaults.
    plat::CFontSpec spec;
    if (description) {
        // A name or size replaces the default only when it is non-empty or positive, but weight
        // and the three flags are always copied.
        if (description->lpstrName && *description->lpstrName)
            spec.face = description->lpstrName;
        if (description->cySize.int64 > 0)
            spec.pointSize = static_cast<float>(static_cast<double>(description->cySize.int64) / plat::kCurrencyScale);
        spec.weight = description->sWeight;
        spec.italic = description->fItalic != FALSE;
        spec.underline = description->fUnderline != FALSE;
        spec.strikeout = description->fStrikethrough != FALSE;
    }
    plat::CComPtr<plat::COleFont> font =
        plat::CreateComObject<plat::COleFont>(std::move(spec), description ? description->sCharset : SHORT{0});
    // Creation failure yields E_OUTOFMEMORY. Otherwise QueryInterface's own result is returned,
    // which covers an unsupported iid.
    return font ? font->QueryInterface(iid, object) : E_OUTOFMEMORY;
}
