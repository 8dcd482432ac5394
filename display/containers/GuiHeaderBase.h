#pragma once
// CGuiHeaderBase: the part of the device header that owns what it shows:
// the GUI-model and SDK references, the two logos and a grid of three rows
// by three columns of identity fields. For every position the header hands
// field keys to the GUI model's header-field query; the first key the model
// answers makes the field: an "AtlAxWin" child window hosting the static
// value display (or, for field type 4, the outside module control), bound
// to the variable the model named. The fields observe their variables
// themselves.
//
// Layout puts the fields in columns between the logos: each column as wide
// as its widest label and value, every row as high as the highest field.
// A lone field in row 2, column 0 (the device status) spans the row and may
// be wider than its column. What does not fit the header's width is hidden,
// a left logo that is not on top first.
//
// The header's window is the class's own (HeaderWindow); logos and fields
// are its children.
#include "display/containers/TransparentImage.h"
#include "platform/com/ComPtr.h"
#include "platform/joinery/SDKDDProcessing.h"
#include "platform/joinery/SDKManager.h"
#include "platform/outside/guimodel/GuiModel.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"
#include "platform/outside/lensroot/BaseDisplayDlg.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// One position of the field grid.
struct SHeaderField {
    bool inUse = false;
    // Only for row 2, column 0: the field is alone in its row.
    bool rowSpan = false;
    HWND window = nullptr;
    plat::CComPtr<IBaseDisplayCtrl> control;
    LONG fieldType = 0;
    // The sizes the control answered at the last layout.
    LONG labelWidth = 0;
    LONG controlWidth = 0;
    LONG unitWidth = 0;
    LONG height = 0;
};

class CGuiHeaderBase {
public:
    static constexpr int kRows = 3;
    static constexpr int kColumns = 3;
    static constexpr int kRightLogoId = 228;
    static constexpr int kLeftLogoId = 207;
    static constexpr UINT kDefaultRightLogo = 231;
    // The string-table texts: field keys and the left logo's key.
    enum EKeyId : UINT {
        kGenericKey = 0,
        kDeviceNameKey = 1001,
        kDeviceTypeKey = 1002,
        kDeviceTag1Key = 1003,
        kDeviceTag2Key = 1004,
        kMeasuredValue1Key = 1005,
        kMeasuredValue2Key = 1006,
        kSavedDateKey = 1007,
        kSavedTimeKey = 1008,
        kDeviceStatusKey = 1009,
        kLeftLogoKey = 1013,
    };
    enum EFieldGroup : LONG {
        kCommonGroup = 0,
        kOnlineGroup = 1,
        kOfflineGroup = 2,
    };
    enum EFieldType : LONG {
        kDefaultField = 0,
        kValueField = 1,
        kStatusField = 2,
        kHandlingField = 3,
        kModuleField = 4,
    };
    static constexpr std::u16string_view kStaticDisplayClass = u"X27Gui.StaticDisplayCtrl";
    static constexpr std::u16string_view kModuleControlClass = u"X27Gui.ModuleCtrl";
    static constexpr std::u16string_view kLogoFailure = u"EXCEPTION: HeaderBase initialize failed (Logo)";

    CGuiHeaderBase();
    virtual ~CGuiHeaderBase();
    CGuiHeaderBase(const CGuiHeaderBase&) = delete;
    CGuiHeaderBase& operator=(const CGuiHeaderBase&) = delete;

    // Takes the references, shows the logos and creates the fields for
    // `status`; the result of CreateFields.
    virtual HRESULT Initialize(IGuiModel* model, ISDKManager* manager, ISDKDDProcessing* processing,
                               IBaseDisplayDlg* dialog, LONG status, bool leftLogoOnTop, bool rightLogoOnTop,
                               LONG backgroundColour, std::u16string_view moduleId, LONG functionId);
    // S_FALSE when a reference is missing or an error stopped the creation.
    virtual HRESULT CreateFields(LONG status);
    virtual HRESULT PlaceLogos(const RECT& rect);
    // Destroys the fields in use; a `reconnect` of 0 also lets the references go.
    virtual HRESULT DestroyFields(LONG reconnect);
    virtual void OnLanguageIDChange(IGuiModel* model);

    // Places fields and logos in `rect`; the height of the field grid.
    LONG Layout(const RECT& rect);
    void ClearWindowList(LONG reconnect);
    void LockFields();
    void UnlockFields();

    // What the control and a test read back.
    const SHeaderField& Field(int row, int column) const { return m_fields[Index(row, column)]; }
    const std::vector<HWND>& WindowList() const { return m_windowList; }
    display::CTransparentImage& RightLogo() { return m_rightLogo; }
    display::CTransparentImage& LeftLogo() { return m_leftLogo; }
    // Null while the logo is absent.
    HWND RightLogoWindow() const { return m_rightLogoWindow; }
    HWND LeftLogoWindow() const { return m_leftLogoWindow; }
    const RECT& RightLogoRect() const { return m_rightLogoRect; }
    const RECT& LeftLogoRect() const { return m_leftLogoRect; }
    const std::u16string& RightLogoPath() const { return m_rightLogoPath; }
    IGuiModel* Model() const { return m_model.Get(); }
    IBaseDisplayDlg* OwnDialog() const { return m_ownDialog; }

protected:
    // The header's window, parent of logos and fields.
    virtual HWND HeaderWindow() const = 0;
    void SetOwnDialog(IBaseDisplayDlg* dialog) { m_ownDialog = dialog; }

private:
    struct SFieldAnswer;
    struct SFieldBinding;
    struct SColumnSizes;

    static std::size_t Index(int row, int column) { return static_cast<std::size_t>(row * kColumns + column); }
    SHeaderField& FieldAt(int row, int column) { return m_fields[Index(row, column)]; }
    bool HasReferences() const;

    void SetLogoBackground(LONG colour);
    void ReadLogoFiles();
    void ShowRightLogo();
    void ShowLeftLogo(LONG status);
    bool LoadLeftLogo(const std::u16string& key, LONG status);
    void ForgetLeftLogo();

    void CreateFieldsInOrder(LONG status);
    void TryGenericKeys(LONG group, LONG status);
    void SetRowSpan();
    bool CreateField(UINT keyId, LONG group, LONG status, int row, int column);
    bool QueryField(LONG group, const std::u16string& key, SFieldAnswer& answer) const;
    bool ConfigureModuleField(SHeaderField& field, LONG group, const std::u16string& key, const SFieldAnswer& answer,
                              LONG status);
    bool ConfigureValueField(SHeaderField& field, int row, int column, const SFieldAnswer& answer, LONG status);
    HRESULT CreateFieldWindow(SHeaderField& field, HWND parent, LONG fieldType);
    HRESULT ConfigureField(const SFieldBinding& binding);
    HRESULT DestroyField(SHeaderField& field);

    SColumnSizes MeasureFields();
    void SizeFields(const SColumnSizes& sizes);
    bool PlaceLeftLogo(LONG available, const SColumnSizes& sizes);
    LONG PlaceFields(LONG available, LONG x, const SColumnSizes& sizes);
    void ShowRightLogoBeside(LONG available, LONG x, bool leftShown, const SColumnSizes& sizes);
    bool RowSpansFit(LONG available, LONG before, LONG after, const SColumnSizes& sizes) const;

    std::array<SHeaderField, kRows * kColumns> m_fields;
    std::vector<HWND> m_windowList;

    plat::CComPtr<IGuiModel> m_model;
    plat::CComPtr<ISDKManager> m_manager;
    plat::CComPtr<ISDKDDProcessing> m_processing;
    plat::CComPtr<IBaseDisplayDlg> m_dialog;
    // The header's own container face, uncounted: the fields get it.
    IBaseDisplayDlg* m_ownDialog = nullptr;

    bool m_leftLogoOnTop = false;
    bool m_rightLogoOnTop = true;
    std::u16string m_moduleId;
    LONG m_functionId = 0;
    std::u16string m_rightLogoPath;
    display::CTransparentImage m_rightLogo;
    display::CTransparentImage m_leftLogo;
    HWND m_rightLogoWindow = nullptr;
    HWND m_leftLogoWindow = nullptr;
    RECT m_rightLogoRect{0, 0, 0, 0};
    RECT m_leftLogoRect{0, 0, 0, 0};
};
