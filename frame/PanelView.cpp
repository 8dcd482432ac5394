#include "frame/PanelView.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/fdt/DtmActiveXInformation.h"
#include "platform/loop/EventLoop.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/render/WindowRenderer.h"

#include <stdexcept>

namespace {

// The passes of the thread's main loop, until one runs nothing; bounded,
// as work may keep posting work.
constexpr int kMaxPasses = 1000;

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

void RunPostedWork()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    for (int pass = 0; pass < kMaxPasses && loop.RunPending() > 0; ++pass) {
    }
}

} // namespace

CPanelView::CPanelView() = default;

CPanelView::~CPanelView()
{
    Close();
}

bool CPanelView::Open(IDtm& dtm, std::u16string_view functionCall, std::u16string_view invokeId)
{
    plat::CComPtr<IDtmActiveXInformation> information;
    plat::CBstr progId;
    const plat::CBstr call(functionCall);
    if (FAILED(dtm.QueryInterface(IDtmActiveXInformation::kIid, information.OutVoid()))
        || FAILED(information->GetActiveXProgId(call.Get(), progId.Out())) || progId.View().empty())
        throw std::runtime_error("the DTM names no user interface for the function");
    m_progId = progId.View();
    const int width = static_cast<int>(plat::PixelsToTwips(kWidthPixels));
    const int height = static_cast<int>(plat::PixelsToTwips(kHeightPixels));
    if (FAILED(m_site.Create(m_progId, width, height)) || !m_site.Control()
        || FAILED(m_site.Control()->QueryInterface(IDtmActiveXControl::kIid, m_control.OutVoid())))
        throw std::runtime_error("cannot create the panel \"" + Utf8(m_progId) + "\"");
    VARIANT_BOOL started = VARIANT_FALSE;
    const HRESULT result = m_control->Init(plat::CBstr(invokeId).Get(), call.Get(), &dtm, &started);
    m_site.Show();
    RunPostedWork();
    if (FAILED(result))
        throw std::runtime_error("the panel \"" + Utf8(m_progId) + "\" failed to start");
    return started != VARIANT_FALSE;
}

void CPanelView::Render(const std::filesystem::path& png) const
{
    std::string error;
    if (!plat::CWindowRenderer::RenderToPng(m_site.Window(), png.string(), error))
        throw std::runtime_error("cannot draw the panel into " + png.string() + ": " + error);
}

bool CPanelView::PrepareToRelease()
{
    VARIANT_BOOL agreed = VARIANT_FALSE;
    return m_control && SUCCEEDED(m_control->PrepareToRelease(&agreed)) && agreed != VARIANT_FALSE;
}

void CPanelView::Close()
{
    m_control.Reset();
    if (m_site.Control())
        m_site.Destroy();
    RunPostedWork();
}
