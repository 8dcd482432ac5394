#pragma once
// clsFdtDialogProvider: shows the core's user messages through the frame
// when the frame has forbidden private dialogs. The modal message object
// hands it every message that is not critical as IDDGUI::ShowUserMessage;
// the provider turns it into an FDT user-message document
// ("FdtDialogMessage.xml", read from the template folder on every call),
// lets the frame show it through the container's IDtmDialog and reads the
// frame's answer back into the input variable and the result: "buttonOk"
// gives i_BI_SUCCESS, anything else i_BI_ABORT. A critical message goes to
// the frame's error output (IDtmEvents::OnErrorMessage) as it is.
//
// Everything it needs of the frame it reads through the business object's
// model face (IFdtModelProvider) when it needs it: the system tag, the
// container and the schema folder. Of IDDGUI only ShowUserMessage and
// Disconnect (which drops the model face) do anything.
#include "core/com/ContextInterfaces.h"
#include "core/com/QuietGuiSink.h"
#include "hostkit/HostkitLib.h"
#include "platform/joinery/SecondDispatch.h"

#include <string>

class clsFdtDialogProvider final
    : public dtm::CQuietGuiSink<clsFdtDialogProvider,
                                plat::CDispatchObject<clsFdtDialogProvider, plat::CPlainRefCount, IDDGUI>>,
      public joinery::CSecondDispatch<clsFdtDialogProvider, IFdtDialogProvider> {
    using CObject = plat::CDispatchObject<clsFdtDialogProvider, plat::CPlainRefCount, IDDGUI>;
    using CQuiet = dtm::CQuietGuiSink<clsFdtDialogProvider, CObject>;

public:
    static constexpr char16_t kNoDialogMessage[] = u"Parent Container doesn't support IDtmDialog interface";

    static const plat::CDispatchTable& DispatchTable();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // IFdtDialogProvider
    HRESULT Initialize(IFdtModelProvider* modelProvider) override;
    HRESULT get_ModelProvider(IFdtModelProvider** result) override;
    // The model face's flag; True while there is none.
    HRESULT get_PrivateDialogsEnabled(VARIANT_BOOL* result) override;

    // IDDGUI: the quiet answers (CQuietGuiSink) but for these. A disconnect
    // request is answered True; Disconnect answers True where it has a
    // place to answer.
    using CQuiet::Initialize;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect(VARIANT_BOOL* result) override;
    // The help text and the delay time are not used. Fails for a critical
    // message without the frame's IDtmEvents, for an answer without the
    // button, and for an answer without a value when an input variable was
    // given.
    HRESULT ShowUserMessage(i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable,
                            BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result) override;
    // False: there is no view to refresh.
    HRESULT RefreshView(VARIANT_BOOL* result) override;

private:
    void* FindInterface(REFIID iid) override;

    i_enumDDBuiltinResponses ShowMessage(i_enumDDMessageIcons icon, std::u16string_view title,
                                         std::u16string_view prompt, ICDDVariable* inputVariable);
    void ReportCritical(std::u16string_view prompt);
    // The message that the frame cannot show dialogs, on its error output
    // when it has one; i_BI_ABORT.
    i_enumDDBuiltinResponses ReportNoDialog(IDtmEvents* events);
    i_enumDDBuiltinResponses ReadAnswer(std::u16string_view answer, ICDDVariable* inputVariable);
    // The container's face; null without a model face, a container or the face.
    template <typename I>
    plat::CComPtr<I> ContainerFace() const;
    std::u16string SystemTag() const;
    std::u16string SchemaPath() const;

    plat::CComPtr<IFdtModelProvider> m_modelProvider;
};
