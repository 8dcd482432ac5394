/*
 * Turns a core user message into an FDT user-message document, has the frame's container show it
 * through IDtmDialog, and reads the button and any input value back from the frame's XML answer.
 * ShowUserMessage is the entry point: ShowMessage fills the template, and it goes either to
 * ReportCritical for critical messages or to the dialog and then ReadAnswer. Everything the frame
 * provides is fetched through m_modelProvider at the moment it is needed, so Initialize must have
 * been called and Disconnect cuts every later path to the frame. Failures become EHostError
 * through Fail and Check.
 */
#include "host/dtm/FdtDialogProvider.h"

#include "host/documents/FDT12Utils.h"
#include "host/documents/HostError.h"
#include "host/documents/StdResources.h"
#include "host/documents/Xml.h"
#include "host/documents/XmlConverter.h"
#include "host/dtm/UserMessageDocument.h"
#include "platform/com/Bstr.h"
#include "platform/fdt/DtmDialog.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNodeList.h"

namespace {

constexpr char16_t kSource[] = u"clsFdtDialogProvider";

// Every error of this class is raised through this function, with kSource as its source.
[[noreturn]] void Fail(HRESULT code, std::u16string description)
{
    throw EHostError(code, kSource, std::move(description));
}

void Check(HRESULT code, std::u16string_view what)
{
    // A failed code is raised with that same code, so the caller of the COM member sees the
    // frame's own failure.
    if (FAILED(code))
        Fail(code, std::u16string(what));
}

// The first FDTUserMessage element; null when there is none or the search fails.
plat::CXmlElement FindUserMessage(const clsXml& xml)
{
    try {
        const plat::CXmlNodeList found = xml.FindElements(u"FDTUserMessage");
        // Only the first match is used; any further user-message elements are ignored.
        return found.Length() > 0 ? found.Item(0).AsElement() : plat::CXmlElement();
    } catch (const plat::CXmlException&) {
        return {};
    }
}

} // namespace

// IDDGUI is the default face that dispatch calls reach.
const plat::CDispatchTable& clsFdtDialogProvider::DispatchTable()
{
    return joinery::DispatchTableOf<clsFdtDialogProvider, IDDGUI>();
}

void* clsFdtDialogProvider::FindInterface(REFIID iid)
{
    // IFdtDialogProvider is answered here in addition to the faces of the base.
    if (iid == IFdtDialogProvider::kIid)
        return static_cast<IFdtDialogProvider*>(this);
    return CObject::FindInterface(iid);
}

// Only stores the face; nothing is read from it until a message is shown.
HRESULT clsFdtDialogProvider::Initialize(IFdtModelProvider* modelProvider)
{
    m_modelProvider = modelProvider;
    return S_OK;
}

HRESULT clsFdtDialogProvider::get_ModelProvider(IFdtModelProvider** result)
{
    if (!result)
        return E_POINTER;
    *result = plat::CComPtr<IFdtModelProvider>(m_modelProvider).Detach();
    return S_OK;
}

HRESULT clsFdtDialogProvider::get_PrivateDialogsEnabled(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    // Without a model face the answer is True; a face's own failure is passed on unchanged.
    if (!m_modelProvider) {
        *result = VARIANT_TRUE;
        return S_OK;
    }
    return m_modelProvider->get_PrivateDialogsEnabled(result);
}

HRESULT clsFdtDialogProvider::ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt,
                                              ICDDVariable* inputVariable, BSTR, LONG,
                                              i_enumDDBuiltinResponses* result)
{
    if (!result)
        return E_POINTER;
    return HostEntryPoint([&] {
        *result = ShowMessage(icon, plat::BstrView(title), plat::BstrView(prompt), inputVariable);
        return S_OK;
    });
}

i_enumDDBuiltinResponses clsFdtDialogProvider::ShowMessage(i_enumDDMessageIcons icon, std::u16string_view title,
                                                           std::u16string_view prompt, ICDDVariable* inputVariable)
{
    // Title and prompt are translated first; a critical message uses only the translated prompt.
    const std::u16string titleText = modStdResources_TranslateText(title);
    const std::u16string promptText = modStdResources_TranslateText(prompt);
    std::u16string templateFolder;
    std::u16string templateText = FDT12Utils_ReadTextFile(CUserMessageDocument::kTemplateFile, templateFolder);
    // A critical message never reaches the dialog: it goes to the error output and always counts
    // as a success once it is delivered.
    if (icon == i_ddmICritical) {
        ReportCritical(promptText);
        return i_BI_SUCCESS;
    }
    const std::u16string variableElement =
        inputVariable ? clsXmlConverter().xmlConvertDtmVariable(inputVariable) : std::u16string();
    const std::u16string document = CUserMessageDocument::Fill(
        std::move(templateText), icon, titleText, CUserMessageDocument::Body(promptText, variableElement));

    const plat::CComPtr<IDtmDialog> dialog = ContainerFace<IDtmDialog>();
    const plat::CComPtr<IDtmEvents> events = ContainerFace<IDtmEvents>();
    // The dialog face can only be non-null when m_modelProvider is set, so the calls below and in
    // ReportNoDialog always have a model face.
    if (!dialog)
        return ReportNoDialog(events.Get());
    plat::CBstr systemTag;
    plat::CBstr answer;
    // If the system tag cannot be read, the dialog is not called and the message goes to the error
    // output instead.
    if (FAILED(m_modelProvider->get_systemTag(systemTag.Out()))
        || FAILED(dialog->UserDialog(systemTag.Get(), plat::CBstr(document).Get(), answer.Out())))
        return ReportNoDialog(events.Get());
    return ReadAnswer(answer.View(), inputVariable);
}

void clsFdtDialogProvider::ReportCritical(std::u16string_view prompt)
{
    // This fails with E_NOINTERFACE when there is no model face, no container or no error output.
    // After Disconnect every critical message fails this way.
    const plat::CComPtr<IDtmEvents> events = ContainerFace<IDtmEvents>();
    if (!events)
        Fail(E_NOINTERFACE, u"The frame has no error output for a critical message.");
    Check(events->OnErrorMessage(plat::CBstr(SystemTag()).Get(), plat::CBstr(prompt).Get()),
          u"The frame did not take the critical message.");
}

i_enumDDBuiltinResponses clsFdtDialogProvider::ReportNoDialog(IDtmEvents* events)
{
    if (events) {
        // Also reached when the system tag cannot be read: the message then goes without it.
        plat::CBstr systemTag;
        // Neither result code is checked; this path always ends in i_BI_ABORT.
        m_modelProvider->get_systemTag(systemTag.Out());
        events->OnErrorMessage(systemTag.Get(), plat::CBstr(kNoDialogMessage).Get());
    }
    return i_BI_ABORT;
}

i_enumDDBuiltinResponses clsFdtDialogProvider::ReadAnswer(std::u16string_view answer, ICDDVariable* inputVariable)
{
    clsXml xml;
    // The schema path is set before the stream, so the answer is loaded with that path already in
    // place.
    xml.putSchemaPath(SchemaPath());
    xml.putXmlStream(answer);
    // The input value is written before the button is read, so it is also taken when the user's
    // answer is not OK.
    if (inputVariable) {
        const plat::CXmlNodeList variants = xml.FindElements(u"fdt:Variant");
        if (variants.Length() == 0)
            Fail(E_FAIL, u"The frame's answer carries no value for the input variable.");
        // Only the first fdt:Variant is read, and a value the variable refuses raises the
        // variable's own failure code.
        Check(inputVariable->put_ValueAsVariant(CUserMessageDocument::ReadValue(variants.Item(0).AsElement())),
              u"The input variable does not take the value of the frame's answer.");
    }
    const plat::CXmlElement message = FindUserMessage(xml);
    // An answer without any user-message element aborts quietly, while a message element without a
    // button raises.
    if (!message)
        return i_BI_ABORT;
    const std::optional<std::u16string> button = message.GetAttribute(u"resultMessage");
    if (!button)
        Fail(E_FAIL, u"The frame's answer does not name the button pressed.");
    // The comparison is exact: "buttonOk" gives i_BI_SUCCESS, and any other button name, such as
    // "buttonCancel", gives i_BI_ABORT.
    return *button == u"buttonOk" ? i_BI_SUCCESS : i_BI_ABORT;
}

template <typename I>
plat::CComPtr<I> clsFdtDialogProvider::ContainerFace() const
{
    if (!m_modelProvider)
        return {};
    plat::CComPtr<IFdtContainer> container;
    // A failed call and a null container both give a null face, so callers need only test the
    // result.
    if (FAILED(m_modelProvider->get_ParentContainer(container.Out())) || !container)
        return {};
    return container.As<I>();
}

std::u16string clsFdtDialogProvider::SystemTag() const
{
    // Unlike ReportNoDialog, this raises when the tag cannot be read.
    if (!m_modelProvider)
        Fail(E_FAIL, u"The dialog provider has no model provider.");
    plat::CBstr tag;
    Check(m_modelProvider->get_systemTag(tag.Out()), u"The system tag cannot be read.");
    return std::u16string(tag.View());
}

std::u16string clsFdtDialogProvider::SchemaPath() const
{
    plat::CBstr folder;
    // The model face is not tested here; this is reached only from ReadAnswer, after the dialog
    // was found through it.
    Check(m_modelProvider->get_SchemaPath(folder.Out()), u"The schema path cannot be read.");
    return std::u16string(folder.View());
}

HRESULT clsFdtDialogProvider::QueryDisconnect(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT clsFdtDialogProvider::Disconnect(VARIANT_BOOL* result)
{
    // After this, ContainerFace is always null: messages end in i_BI_ABORT and critical ones
    // raise.
    m_modelProvider.Reset();
    if (result)
        *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT clsFdtDialogProvider::RefreshView(VARIANT_BOOL* result)
{
    // There is no view of its own to refresh.
    return AnswerFalse(result);
}
