/*
 * Implements the resource provider's COM members by handing each request to the core's text
 * functions. The three text loaders share AnswerResourceText, which checks the out slot, builds
 * the text and converts it to a BSTR. PrintF writes its own result. The object has no fields, so
 * every answer depends only on the arguments.
 */
#include "core/com/ResourceProvider.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrapper.h"
#include "core/text/MessageText.h"
#include "core/text/PrintF.h"
#include "platform/com/ClassFactory.h"

namespace {

// Stores a text the caller owns from then on; E_POINTER for a null slot.
template <typename Make>
HRESULT AnswerResourceText(BSTR* result, Make&& make)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        *result = TextToBSTR(make());
        return S_OK;
    });
}

} // namespace

const plat::CDispatchTable& ResourceProvider::DispatchTable()
{
    return joinery::DispatchTableOf<ResourceProvider, IResourceProvider>();
}

ResourceProvider::ResourceProvider() = default;

ResourceProvider::~ResourceProvider() = default;

HRESULT ResourceProvider::LoadStdString(enumStringConstants id, BSTR* result)
{
    // The enumerator is cast to std::uint32_t for the core's LoadStdString.
    return AnswerResourceText(result, [id] { return ::LoadStdString(static_cast<std::uint32_t>(id)); });
}

HRESULT ResourceProvider::LoadObjectErrorCode(LONG id, BSTR* result)
{
    return AnswerResourceText(result, [id] { return ::LoadObjectErrorCode(id); });
}

HRESULT ResourceProvider::FilterLanguageText(BSTR source, BSTR languageId, BSTR* result)
{
    // Capturing by reference holds because AnswerResourceText runs the lambda before it returns.
    return AnswerResourceText(result, [&] {
        const CStrPP language = BSTRToText(languageId);
        return ::FilterLanguageText(BSTRToText(source), language.Len() == 0 ? CStrPP("en") : language);
    });
}

HRESULT ResourceProvider::PrintF(BSTR format, VARIANT value, BSTR* result)
{
    // Checked here rather than in AnswerResourceText because ::PrintF fills result itself, and its
    // own HRESULT is passed on.
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] { return ::PrintF(format, value, result); });
}

HRESULT ResourceProvider::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IResourceProvider::kIid ? S_OK : S_FALSE;
}

const plat::SClassEntry& ResourceProviderClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("BF195AD4-A023-4568-B958-DE837C28E1DA"),
        .progId = u"Devlore.ResourceProvider",
        .versionedProgId = u"Devlore.ResourceProvider.1",
        .description = u"Devlore.ResourceProvider-Klasse",
        .threadingModel = u"both",
        .programmable = false,
        .currentVersion = false,
        .create = &plat::CreateInstanceOf<ResourceProvider>,
    };
    return entry;
}
