#pragma once
// ctrlAbout ("Hostpanels.ctrlAbout"): the panel of the DTM's About function
// (10000), which the frame creates and starts with IDtmActiveXControl::Init
// (invoke id, function-call document, DTM). It shows the device, its
// description and manufacturer, the composed version texts, the folders of
// this library and of the device library, and the device and manufacturer
// icons ("DeviceBig.Ico" and "ManufacturerBig.Ico" in the folder named by
// the device library's file name without its extension; this library's own
// icons until those load). The facts come from a clsDTMInformation made
// afresh for every fill.
//
// The page talks to the core through the DTM's IContextProvider; it does
// not register with the core's GUI dispatcher, so its IDDGUI face is served
// but not called by the core. It keeps its design size (6765 x 5685 twips)
// whatever its container gives it; its scale is the twip.
//
// PrepareToRelease refuses (False) while another modal function of the DTM
// runs, and tells the user so through the core's message sink; otherwise it
// releases the function, tells the frame that the application closed, and
// lets go of the DTM. A page whose start the DTM refused holds no DTM, so
// its release tells nobody anything.
#include "core/com/ContextInterfaces.h"
#include "host/jobs/GuiContainer.h"
#include "core/com/QuietGuiSink.h"
#include "platform/com/ClassEntry.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/UserControl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ctrlAbout final : public plat::CUserControl<ctrlAbout>,
                        public dtm::CQuietGuiSink<ctrlAbout>,
                        public joinery::CSecondDispatch<ctrlAbout, IGuiContainer>,
                        public joinery::CSecondDispatch<ctrlAbout, IDtmActiveXControl> {
    using CControl = plat::CUserControl<ctrlAbout>;

public:
    static constexpr char16_t kProgId[] = u"Hostpanels.ctrlAbout";
    // The function the page asks the DTM for, whatever the document names.
    static constexpr std::int32_t kAboutFunctionId = 10000;
    static constexpr std::int32_t kDesignWidth = 6765;
    static constexpr std::int32_t kDesignHeight = 5685;

    // The controls by name.
    static constexpr char16_t kHeaderBand[] = u"Shape1";
    static constexpr char16_t kTitleLabel[] = u"lblFDTDTM";
    static constexpr char16_t kDeviceIcon[] = u"picDevice";
    static constexpr char16_t kDeviceLabel[] = u"lblDevice";
    static constexpr char16_t kDeviceText[] = u"txtDevice";
    static constexpr char16_t kDescriptionLabel[] = u"lblDescripition";
    static constexpr char16_t kManufacturerIcon[] = u"picManufacturer";
    static constexpr char16_t kManufacturerLabel[] = u"lblManufacturer";
    static constexpr char16_t kManufacturerText[] = u"txtManufacturer";
    static constexpr char16_t kVersionLabel[] = u"lblVersion";
    static constexpr char16_t kVersionText[] = u"txtVersion";
    static constexpr char16_t kDDVersionLabel[] = u"lblDDVersion";
    static constexpr char16_t kDDVersionText[] = u"txtDDVersion";
    static constexpr char16_t kUpperLine[] = u"Line2";
    static constexpr char16_t kInstallPathLabel[] = u"lblInstallPathHead";
    static constexpr char16_t kStandardCodeLabel[] = u"lblStandardCode";
    static constexpr char16_t kStandardCodeText[] = u"txtStandardCode";
    static constexpr char16_t kDevCodeLabel[] = u"lblDevCode";
    static constexpr char16_t kDevCodeText[] = u"txtDevCode";
    static constexpr char16_t kLowerLine[] = u"Line1";
    static constexpr char16_t kLeftPicture[] = u"Picture1";
    static constexpr char16_t kRightPicture[] = u"Picture2";
    static constexpr char16_t kGeneratedLabel[] = u"lblGenerated";
    static constexpr char16_t kEngineLabel[] = u"Label1";
    static constexpr char16_t kEngineVersionHead[] = u"Label2";
    static constexpr char16_t kEngineVersionLabel[] = u"Label3";

    // The pictures of every module that links hostpanels_classes
    // (HOSTPANELS_RESOURCES): the two default icons and the two pictures
    // beside the engine's name.
    static constexpr WORD kDefaultDeviceIcon = 121;
    static constexpr WORD kDefaultManufacturerIcon = 122;
    static constexpr WORD kLeftPictureBitmap = 123;
    static constexpr WORD kRightPictureBitmap = 124;

    // The icon files in the device library's folder.
    static constexpr char16_t kDeviceIconFile[] = u"DeviceBig.Ico";
    static constexpr char16_t kManufacturerIconFile[] = u"ManufacturerBig.Ico";

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    // The function id of a function-call document as the page reads it:
    // apostrophes count as double quotes; the text after the first
    // "func:functionId", the next "=" and the next double quote, up to the
    // following double quote (to the end without one). "" when the document
    // names none.
    static std::u16string ReadFunctionIdText(std::u16string_view functionCall);
    // That text as a 32-bit number; none when it is empty or no number.
    static std::optional<std::int32_t> ReadFunctionId(std::u16string_view functionCall);

    ctrlAbout();
    ~ctrlAbout() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // What Init kept: the function id read and the page language.
    std::int32_t FunctionId() const { return m_functionId; }
    const std::u16string& Language() const { return m_language; }
    bool IsBound() const { return static_cast<bool>(m_dtm); }

    // --- IDtmActiveXControl
    HRESULT Init(BSTR invokeId, BSTR functionCall, IDtm* dtm, VARIANT_BOOL* result) override;
    HRESULT PrepareToRelease(VARIANT_BOOL* result) override;

    // --- IDDGUI (the page reacts to none of the other notifications)
    // Shows nothing; answers 0.
    HRESULT ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                            i_enumDDBuiltinResponses* result) override;
    // A language other than the page's is kept and the page filled again.
    HRESULT put_LanguageIdentifier(BSTR value) override;
    // Fills the page again; answers False.
    HRESULT RefreshView(VARIANT_BOOL* result) override;

    // --- IGuiContainer: nothing to do for a page without menus or a bottom bar.
    HRESULT RemoveAllMenus() override { return S_OK; }
    HRESULT put_ExternalHelpFile(BSTR) override { return S_OK; }
    HRESULT get_BottomBarStyle(i_enumBottomBarStyle* style) override;
    HRESULT put_BottomBarStyle(i_enumBottomBarStyle) override { return S_OK; }

protected:
    void* FindInterface(REFIID iid) override;
    void OnWindowCreated() override;
    void OnResize() override;

private:

    void AddControls();
    void AddLabels();
    void AddFields();
    void AddPictures();
    void SetTabOrder();
    void KeepDesignSize();

    bool RunInit(std::u16string invokeId, std::u16string_view functionCall, IDtm* dtm);
    bool RunPrepareToRelease();
    // The id of the modal function that runs; 0 when none does or the DTM cannot tell.
    std::int32_t ActiveModalFunctionId(IDDContext& context);
    void WarnOfModalFunction(IDDContext& context, std::int32_t functionId);
    void ReleaseFromDtm();
    plat::CComPtr<IDDContext> DtmContext();

    void Fill();
    void LoadIcons(std::u16string_view serverName);
    void SetHeadedLabels();
    void WidenLabelsToTheirText();
    // The label grows from its design edges (`left`, `right`) to its text's width, right up to
    // `rightLimit`, then left as far as `leftLimit`; it never shrinks below its design.
    void WidenToText(const char16_t* name, double left, double right, double leftLimit, double rightLimit);
    // Standard text `id` of the core reduced to the page language.
    std::u16string PageText(std::int32_t id);
    void SetCaption(std::u16string_view label, std::u16string caption);
    void SetText(std::u16string_view field, std::u16string text);
    void SetPicture(std::u16string_view image, IPictureDisp* picture);

    std::u16string m_invokeId;
    plat::CComPtr<IDtm> m_dtm;
    std::u16string m_language;
    std::int32_t m_functionId = 0;
    std::int32_t m_width = kDesignWidth;
    std::int32_t m_height = kDesignHeight;
    plat::CComPtr<IResourceProvider> m_resources;
};
