/*
 * Builds a header of a kRows by kColumns grid of fields, each an ActiveX control hosted in its own
 * child window, with an optional left logo and a right logo. Initialize stores the model, manager,
 * processing and dialog references, loads the logos and creates the fields: each cell is asked for
 * a header field first under the fixed keys, then under generated row-and-column keys for cells
 * still empty, and a field counts only when every configuration step succeeds. Layout measures the
 * fields into per-column label and control widths, sizes and moves them column by column, and
 * shows or hides logos and fields by the width available. Model failures are thrown through
 * Checked and caught where creating or logo loading ends.
 */
#include "display/containers/GuiHeaderBase.h"

#include "display/base/VariantVector.h"
#include "display/controls/ValuelensLib.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/outside/lensroot/Logger.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/AxHostWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A field key of the table below: which text, which group, which position.
struct SFieldKey {
    // The resource id of the key text, the group queried and the cell the field takes.
    UINT keyId;
    LONG group;
    int row;
    int column;
};

using EKey = CGuiHeaderBase::EKeyId;
using EGroup = CGuiHeaderBase::EFieldGroup;

// The common fields are tried for every status.
constexpr SFieldKey kCommonKeys[] = {
    {EKey::kDeviceNameKey, EGroup::kCommonGroup, 0, 0},
    {EKey::kDeviceTypeKey, EGroup::kCommonGroup, 1, 0},
    {EKey::kDeviceTag1Key, EGroup::kCommonGroup, 0, 1},
    {EKey::kDeviceTag2Key, EGroup::kCommonGroup, 1, 1},
};
// Tried only with a nonzero status, in place of the offline fields.
constexpr SFieldKey kOnlineKeys[] = {
    {EKey::kMeasuredValue1Key, EGroup::kOnlineGroup, 0, 2},
    {EKey::kMeasuredValue2Key, EGroup::kOnlineGroup, 1, 2},
    {EKey::kDeviceStatusKey, EGroup::kOnlineGroup, 2, 0},
};
constexpr SFieldKey kOfflineKeys[] = {
    {EKey::kSavedDateKey, EGroup::kOfflineGroup, 0, 2},
    {EKey::kSavedTimeKey, EGroup::kOfflineGroup, 1, 2},
};

// The style of a field's hosting window; the static display takes the same
// bit as its header presentation.
constexpr DWORD kFieldWindowStyle = WS_CHILD | WS_VISIBLE | 0x200;
constexpr ULONG kHeaderValueStyle = 0x200;
// Room added to a status field's label when measuring and taken off again when sizing.
constexpr LONG kStatusIconWidth = 21;
constexpr LONG kUnitGap = 5;
constexpr LONG kColumnGap = 10;
constexpr LONG kLabelGap = 5;
constexpr LONG kLogoGap = 5;
constexpr LONG kStatusPosition = 2;
constexpr LONG kStatusImage = 13;
// The parameter type a query starts from before the model answers.
constexpr LONG kFirstParameterType = 2;
// The cell whose field defaults to a status field and may span its row.
constexpr int kStatusRow = 2;
constexpr int kStatusColumn = 0;

bool IsStatusType(LONG fieldType)
{
    return fieldType == CGuiHeaderBase::kStatusField || fieldType == CGuiHeaderBase::kHandlingField;
}

bool IsValueType(LONG fieldType)
{
    return fieldType == CGuiHeaderBase::kValueField || IsStatusType(fieldType);
}

// Field types other than these four map to control type 0.
LONG ControlTypeOf(LONG fieldType)
{
    switch (fieldType) {
    case CGuiHeaderBase::kValueField:
        return 2;
    case CGuiHeaderBase::kStatusField:
        return 12;
    case CGuiHeaderBase::kHandlingField:
        return 13;
    case CGuiHeaderBase::kModuleField:
        return 15;
    default:
        return 0;
    }
}

// Empty when the module has no string for the id.
std::u16string KeyText(UINT keyId)
{
    const std::u16string* text = plat::CModuleResources::Instance().String(plat::ThisModuleInstance(), keyId);
    return text ? *text : std::u16string();
}

// Row 1, column 2 gives "V1H2".
std::u16string GenericKey(int row, int column)
{
    return u"V" + plat::Utf8ToUtf16(std::to_string(row)) + u"H" + plat::Utf8ToUtf16(std::to_string(column));
}

// As the C library's fopen with "r" tells: the file exists and may be read.
bool FileReadable(const std::u16string& path)
{
    if (path.empty())
        return false;
    // fopen takes a narrow path, so the path is converted to UTF-8 first.
    std::FILE* file = std::fopen(plat::Utf16ToUtf8(path).c_str(), "r");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// A failure code of the GUI model raises the one display error.
HRESULT Checked(HRESULT result)
{
    // Success codes pass through unchanged, so callers can still tell S_OK from S_FALSE.
    plat::ThrowIfCallFailed(result, IGuiModel::kIid);
    return result;
}

// A failure code of the static display's own face raises it too.
HRESULT CheckedStatic(HRESULT result)
{
    plat::ThrowIfCallFailed(result, IStaticDisplayCtrl::kIid);
    return result;
}

// The picture's size as a rectangle from the window's client origin.
RECT PictureRect(HWND window, const display::CTransparentImage& image)
{
    RECT rect{0, 0, 0, 0};
    GetClientRect(window, &rect);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A size query that does not return 0 gives a 0 by 0 picture.
    if (image.GetSize(&width, &height) != 0) {
        width = 0;
        height = 0;
    }
    rect.right = rect.left + static_cast<LONG>(width);
    rect.bottom = rect.top + static_cast<LONG>(height);
    return rect;
}

LONG WidthOf(const RECT& rect)
{
    return rect.right - rect.left;
}

LONG HeightOf(const RECT& rect)
{
    return rect.bottom - rect.top;
}

plat::CVariant Int32(LONG value)
{
    return plat::CVariant(static_cast<INT>(value));
}

void LogLogoFailure()
{
    Logger::Log(CGuiHeaderBase::kLogoFailure.data());
}

} // namespace

// What the header-field query answered for one key.
struct CGuiHeaderBase::SFieldAnswer {
    // QueryField resets the parameter and field type to these defaults before each query.
    std::u16string variableName;
    LONG parameterType = kFirstParameterType;
    std::u16string text;
    std::u16string statusReference;
    LONG fieldType = kDefaultField;
};

// What ConfigureField binds a control with.
struct CGuiHeaderBase::SFieldBinding {
    std::u16string variableName;
    std::u16string text;
    IBaseDisplayCtrl* control = nullptr;
    LONG parameterType = 0;
    LONG fieldType = 0;
    IGuiModel* model = nullptr;
    ISDKManager* manager = nullptr;
    ISDKDDProcessing* processing = nullptr;
    LONG status = 0;
    // Only the module field fills text3; number is 0 in both uses.
    std::u16string text3;
    LONG number = 0;
};

// The fields' sizes of one layout: per field its label and control width
// with the status icon and unit added, per column the widest of them.
struct CGuiHeaderBase::SColumnSizes {
    std::array<LONG, kRows * kColumns> label{};
    std::array<LONG, kRows * kColumns> control{};
    std::array<LONG, kColumns> labelColumn{};
    std::array<LONG, kColumns> controlColumn{};
    LONG rowHeight = 0;

    // Label and control column widths plus the gap: 60 and 125 give 195.
    LONG ColumnWidth(int column) const
    {
        const auto j = static_cast<std::size_t>(column);
        return controlColumn[j] + labelColumn[j] + kColumnGap;
    }
    // The columns left of `column` side by side.
    LONG WidthBefore(int column) const
    {
        LONG width = 0;
        for (int k = 0; k < column; ++k)
            width += ColumnWidth(k);
        return width;
    }
};

CGuiHeaderBase::CGuiHeaderBase() = default;

CGuiHeaderBase::~CGuiHeaderBase() = default;

// Logo files are read and fields created only while all four references are held.
bool CGuiHeaderBase::HasReferences() const
{
    return m_model && m_manager && m_processing && m_dialog;
}

// ---------------------------------------------------------------- initialising and logos

HRESULT CGuiHeaderBase::Initialize(IGuiModel* model, ISDKManager* manager, ISDKDDProcessing* processing,
                                   IBaseDisplayDlg* dialog, LONG status, bool leftLogoOnTop, bool rightLogoOnTop,
                                   LONG backgroundColour, std::u16string_view moduleId, LONG functionId)
{
    // The background is set before any logo loads, and both logos are shown before the fields are
    // created, so the layout CreateFields runs already has the logo rectangles.
    SetLogoBackground(backgroundColour);
    m_model = model;
    m_manager = manager;
    m_processing = processing;
    m_dialog = dialog;
    m_leftLogoOnTop = leftLogoOnTop;
    m_rightLogoOnTop = rightLogoOnTop;
    m_moduleId = moduleId;
    m_functionId = functionId;
    if (HasReferences())
        ReadLogoFiles();
    ShowRightLogo();
    ShowLeftLogo(status);
    return CreateFields(status);
}

// The pictures are composed over the header's colour, opaque, so that their
// transparent pixels show it too.
void CGuiHeaderBase::SetLogoBackground(LONG colour)
{
    // Values above 0xFFFFFF leave the background as it was. The low and high colour bytes are
    // swapped and full alpha added: 0xFF8040 becomes 0xFF4080FF.
    if (colour > 0xFFFFFF)
        return;
    const auto bgr = static_cast<std::uint32_t>(colour);
    const std::uint32_t argb = 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    m_rightLogo.SetBackgroundColor(argb);
    m_leftLogo.SetBackgroundColor(argb);
}

// Every element that reads as text names the right logo; the last wins.
void CGuiHeaderBase::ReadLogoFiles()
{
    try {
        plat::CVariant files;
        // A thrown failure, here or while reading the list, is logged and leaves the previous
        // path.
        Checked(m_model->GetLogoFiles(0, &files));
        const display::CVariantVector names(files);
        for (ULONG i = 0; i < names.Count(); ++i) {
            plat::CVariant name;
            names.Element(names.LowerBound() + static_cast<LONG>(i), name);
            if (SUCCEEDED(name.ChangeType(VT_BSTR)))
                m_rightLogoPath = plat::BstrView(name.bstrVal);
        }
    } catch (...) {
        LogLogoFailure();
    }
}

// A file that cannot be read or decoded gives the module's own logo.
void CGuiHeaderBase::ShowRightLogo()
{
    HWND item = GetDlgItem(HeaderWindow(), kRightLogoId);
    // The logo window is attached only the first time, and kept only when attaching succeeds.
    if (!m_rightLogoWindow && item && m_rightLogo.AttachWindow(item))
        m_rightLogoWindow = item;
    const bool loaded = FileReadable(m_rightLogoPath) && m_rightLogo.LoadFromFile(m_rightLogoPath) == 0;
    if (!loaded)
        m_rightLogo.LoadResource(kDefaultRightLogo);
    // The rectangle follows whichever picture was loaded, the file's or the default.
    m_rightLogoRect = PictureRect(item, m_rightLogo);
}

// The left logo's queries fail as the logo-file query does: logged, and
// the header goes on without a left logo.
void CGuiHeaderBase::ShowLeftLogo(LONG status)
{
    const std::u16string key = KeyText(kLeftLogoKey);
    // Without a key text the left logo is left as it was, not forgotten.
    if (key.empty())
        return;
    bool shown = false;
    try {
        shown = LoadLeftLogo(key, status);
    } catch (...) {
        LogLogoFailure();
    }
    if (!shown)
        ForgetLeftLogo();
}

bool CGuiHeaderBase::LoadLeftLogo(const std::u16string& key, LONG status)
{
    // Thrown so that ShowLeftLogo logs it like a failed query.
    if (!m_model)
        throw plat::FailedCallError(E_POINTER, IGuiModel::kIid);
    SFieldAnswer answer;
    // The common group is asked first, then the online or offline group by status.
    if (!QueryField(kCommonGroup, key, answer) &&
        !QueryField(status != 0 ? kOnlineGroup : kOfflineGroup, key, answer))
        return false;
    HWND item = GetDlgItem(HeaderWindow(), kLeftLogoId);
    if (item && m_leftLogo.GetWindow() != item)
        m_leftLogo.AttachWindow(item);
    plat::CBstr path;
    // The logo's path is the text value of the variable the field names.
    Checked(m_model->GetValueText(plat::CBstr(answer.variableName).Get(), answer.parameterType, path.Out()));
    const std::u16string file(path.View());
    // A missing window, an unreadable file or a failed decode makes the caller forget the logo.
    if (!item || !FileReadable(file) || m_leftLogo.LoadFromFile(file) != 0)
        return false;
    m_leftLogoRect = PictureRect(item, m_leftLogo);
    m_leftLogoWindow = item;
    ShowWindow(item, SW_SHOWNORMAL);
    return true;
}

// An absent logo takes no room in the layout.
void CGuiHeaderBase::ForgetLeftLogo()
{
    if (m_leftLogoWindow)
        ShowWindow(m_leftLogoWindow, SW_HIDE);
    m_leftLogoWindow = nullptr;
    m_leftLogoRect = RECT{0, 0, 0, 0};
}

HRESULT CGuiHeaderBase::PlaceLogos(const RECT& rect)
{
    const auto place = [](HWND window, LONG x, const RECT& logo) {
        // Negative sizes are clamped to zero; both logos sit at the top, the right one flush with
        // the rect's right edge.
        MoveWindow(window, x, 0, std::max<LONG>(WidthOf(logo), 0), std::max<LONG>(HeightOf(logo), 0), TRUE);
    };
    if (m_rightLogoWindow)
        place(m_rightLogoWindow, rect.right - WidthOf(m_rightLogoRect), m_rightLogoRect);
    if (m_leftLogoWindow)
        place(m_leftLogoWindow, 0, m_leftLogoRect);
    return S_OK;
}

// ---------------------------------------------------------------- creating fields

HRESULT CGuiHeaderBase::CreateFields(LONG status)
{
    // S_FALSE without references or when creating throws; fields created before the throw stay in
    // use.
    if (!HasReferences())
        return S_FALSE;
    try {
        CreateFieldsInOrder(status);
        SetRowSpan();
    } catch (...) {
        return S_FALSE;
    }
    try {
        RECT client{0, 0, 0, 0};
        GetClientRect(HeaderWindow(), &client);
        Layout(client);
    } catch (...) {
        // The fields stand; the next layout places them.
    }
    return S_OK;
}

void CGuiHeaderBase::CreateFieldsInOrder(LONG status)
{
    // Fixed keys go first so generic keys only fill cells that stay empty, as CreateField refuses
    // a cell already in use.
    for (const SFieldKey& key : kCommonKeys)
        CreateField(key.keyId, key.group, status, key.row, key.column);
    TryGenericKeys(kCommonGroup, status);
    if (status != 0) {
        for (const SFieldKey& key : kOnlineKeys)
            CreateField(key.keyId, key.group, status, key.row, key.column);
        TryGenericKeys(kOnlineGroup, status);
    } else {
        for (const SFieldKey& key : kOfflineKeys)
            CreateField(key.keyId, key.group, 0, key.row, key.column);
        TryGenericKeys(kOfflineGroup, status);
    }
}

void CGuiHeaderBase::TryGenericKeys(LONG group, LONG status)
{
    // One query per cell, each refused at once if the cell is already taken.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            CreateField(kGenericKey, group, status, row, column);
}

void CGuiHeaderBase::SetRowSpan()
{
    // The status field spans its row when cells 1 and 2 of that row are empty; MeasureFields then
    // leaves its control width out of the column maximum.
    SHeaderField& status = FieldAt(kStatusRow, kStatusColumn);
    if (status.inUse)
        status.rowSpan = !FieldAt(kStatusRow, 1).inUse && !FieldAt(kStatusRow, 2).inUse;
}

bool CGuiHeaderBase::QueryField(LONG group, const std::u16string& key, SFieldAnswer& answer) const
{
    plat::CBstr variable;
    plat::CBstr text;
    plat::CBstr statusReference;
    answer.parameterType = kFirstParameterType;
    answer.fieldType = kDefaultField;
    // Only S_OK counts as a field; other success codes return false, and failures throw through
    // Checked. The answer's strings are filled either way.
    const HRESULT result = Checked(m_model->GetHeaderField(group, plat::CBstr(key).Get(), &answer.parameterType,
                                                           variable.Out(), text.Out(), statusReference.Out(),
                                                           &answer.fieldType));
    answer.variableName = variable.View();
    answer.text = text.View();
    answer.statusReference = statusReference.View();
    return result == S_OK;
}

bool CGuiHeaderBase::CreateField(UINT keyId, LONG group, LONG status, int row, int column)
{
    // Cells outside the grid or already in use are refused before any query.
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns || FieldAt(row, column).inUse)
        return false;
    // A key id of 0 asks under the cell's generated key.
    const std::u16string key = keyId > 0 ? KeyText(keyId) : GenericKey(row, column);
    SFieldAnswer answer;
    // An answer without a variable name creates no field.
    if (!QueryField(group, key, answer) || answer.variableName.empty())
        return false;
    // Without a type from the model the status cell becomes a status field and every other cell a
    // value field.
    if (answer.fieldType == kDefaultField)
        answer.fieldType = row == kStatusRow && column == kStatusColumn ? kStatusField : kValueField;
    SHeaderField& field = FieldAt(row, column);
    field.fieldType = answer.fieldType;
    if (CreateFieldWindow(field, HeaderWindow(), field.fieldType) != S_OK)
        return false;
    // A window created without a control throws, which CreateFields turns into S_FALSE.
    if (!field.control)
        throw plat::FailedCallError(E_POINTER, IBaseDisplayCtrl::kIid);
    bool created = true;
    // Types other than module and value fields are used without further configuration.
    if (field.fieldType == kModuleField)
        created = ConfigureModuleField(field, group, key, answer, status);
    else if (IsValueType(field.fieldType))
        created = ConfigureValueField(field, row, column, answer, status);
    // The cell is marked in use, and size notification enabled, only when configuration succeeded.
    if (created) {
        field.control->EnableSizeNotification(1);
        field.inUse = true;
    }
    return created;
}

// The outside module control gets the module field's texts and numbers;
// each step runs only while the one before succeeded.
bool CGuiHeaderBase::ConfigureModuleField(SHeaderField& field, LONG group, const std::u16string& key,
                                          const SFieldAnswer& answer, LONG status)
{
    IBaseDisplayCtrl& control = *field.control;
    control.SetDisplayDlg(m_dialog.Get());
    plat::CBstr text1;
    plat::CBstr text2;
    plat::CBstr text3;
    LONG number1 = 0;
    LONG number2 = 0;
    if (Checked(m_model->GetModuleField(group, plat::CBstr(key).Get(), text1.Out(), text2.Out(), text3.Out(),
                                        &number1, &number2)) != S_OK)
        return false;
    const plat::CVariant empty;
    // Only the fourth and fifth values are set, from the second and first numbers in that order;
    // the others stay empty.
    if (control.SetExtraValues(empty, empty, empty, Int32(number2), Int32(number1), empty, empty) != S_OK)
        return false;
    if (control.SetFunctionID(m_functionId) != S_OK)
        return false;
    SFieldBinding binding{.variableName = std::u16string(text1.View()),
                          .text = std::u16string(text2.View()),
                          .control = &control,
                          .parameterType = answer.parameterType,
                          .fieldType = kModuleField,
                          .model = m_model.Get(),
                          .manager = m_manager.Get(),
                          .processing = m_processing.Get(),
                          .status = status,
                          .text3 = std::u16string(text3.View()),
                          .number = 0};
    return ConfigureField(binding) == S_OK;
}

// A static display: the status field shows its state icon, every value
// field observes the row of `status`.
bool CGuiHeaderBase::ConfigureValueField(SHeaderField& field, int row, int column, const SFieldAnswer& answer,
                                         LONG status)
{
    IBaseDisplayCtrl& control = *field.control;
    const plat::CComPtr<IStaticDisplayCtrl> staticDisplay = plat::QueryOptional<IStaticDisplayCtrl>(&control);
    const bool statusField = IsStatusType(field.fieldType);
    // The status cell's state icon mode is set before binding and again after it.
    if (statusField && row == kStatusRow && column == kStatusColumn)
        control.SetStateIconMode(1);
    // A status reference is set only on a static display, and a refusal ends the configuration.
    if (!answer.statusReference.empty() && staticDisplay &&
        CheckedStatic(staticDisplay->SetStatusVarRef(plat::CBstr(answer.statusReference).Get())) != S_OK)
        return false;
    SFieldBinding binding{.variableName = answer.variableName,
                          .text = answer.text,
                          .control = &control,
                          .parameterType = answer.parameterType,
                          .fieldType = field.fieldType,
                          .model = m_model.Get(),
                          .manager = m_manager.Get(),
                          .processing = m_processing.Get(),
                          .status = status,
                          .text3 = {},
                          .number = 0};
    if (ConfigureField(binding) != S_OK)
        return false;
    if (statusField) {
        if (staticDisplay)
            CheckedStatic(staticDisplay->SetStatePosition(kStatusPosition));
        control.SetStateIconMode(1);
        control.SetStatus(Int32(kStatusImage));
    }
    // Observers are enabled last, with the row of status; a control that is not a static display
    // counts as configured.
    return !staticDisplay || CheckedStatic(staticDisplay->EnableObservers(status)) == S_OK;
}

HRESULT CGuiHeaderBase::CreateFieldWindow(SHeaderField& field, HWND parent, LONG fieldType)
{
    // AtlAxWinInit registers the host class; the window text names the control class the host
    // creates.
    AtlAxWinInit();
    const std::u16string className(fieldType == kModuleField ? kModuleControlClass : kStaticDisplayClass);
    field.window = CreateWindowExW(0, plat::CAxHostWindow::kClassName, className.c_str(), kFieldWindowStyle, 0, 0, 0,
                                   0, parent, nullptr, plat::ThisModuleInstance(), nullptr);
    if (!field.window)
        return S_FALSE;
    try {
        field.control.Reset();
        plat::CComPtr<IUnknown> hosted;
        HRESULT result = AtlAxGetControl(field.window, hosted.Out());
        if (SUCCEEDED(result))
            result = hosted->QueryInterface(IBaseDisplayCtrl::kIid, field.control.OutVoid());
        // A control without the display interface has its window destroyed; the handle is kept
        // only when destroying fails.
        if (FAILED(result)) {
            if (DestroyWindow(field.window))
                field.window = nullptr;
            return result;
        }
        if (const auto staticDisplay = plat::QueryOptional<IStaticDisplayCtrl>(field.control.Get())) {
            CheckedStatic(staticDisplay->ModifyStyleStatic(kHeaderValueStyle, 0, 0));
            CheckedStatic(staticDisplay->SetInHeader(1, m_ownDialog));
        }
        // Only windows holding a display control join m_windowList; DestroyField removes them
        // again.
        m_windowList.push_back(field.window);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// Steps run in order, item information, type, presentation name, function id, initialisation, and
// the first failure is returned; status 0 is set last. S_FALSE when the control or a reference is
// missing.
HRESULT CGuiHeaderBase::ConfigureField(const SFieldBinding& binding)
{
    IBaseDisplayCtrl* control = binding.control;
    if (!control || !binding.model || !binding.manager || !binding.processing)
        return S_FALSE;
    try {
        const plat::CBstr name(binding.variableName);
        LONG variableType = 0;
        LONG unused = 0;
        HRESULT result = binding.model->GetItemInformation(name.Get(), binding.parameterType, &variableType, &unused);
        if (FAILED(result))
            return result;
        result = control->SetType(binding.parameterType, variableType, ControlTypeOf(binding.fieldType));
        if (FAILED(result))
            return result;
        result = control->SetPresentationName(plat::CBstr(m_moduleId).Get());
        if (FAILED(result))
            return result;
        result = control->SetFunctionID(m_functionId);
        if (FAILED(result))
            return result;
        const plat::CBstr text(binding.text);
        const plat::CBstr text3(binding.text3);
        const plat::CBstr none(u"");
        result = control->Initialize(name.Get(), text.Get(), text3.Get(), binding.number, none.Get(), none.Get(),
                                     binding.model, binding.manager, binding.processing, binding.status);
        if (FAILED(result))
            return result;
        control->SetStatus(Int32(0));
        return result;
    } catch (...) {
        return E_FAIL;
    }
}

// ---------------------------------------------------------------- layout

LONG CGuiHeaderBase::Layout(const RECT& rect)
{
    // With the right logo on top the fields leave room for it at the right edge. The fields are
    // measured and sized, the left logo decided, the fields placed after it, and the right logo
    // decided from where they end.
    const LONG available = m_rightLogoOnTop ? rect.right - WidthOf(m_rightLogoRect) : rect.right;
    const SColumnSizes sizes = MeasureFields();
    SizeFields(sizes);
    const bool leftShown = PlaceLeftLogo(available, sizes);
    const LONG start = m_leftLogoWindow && leftShown ? WidthOf(m_leftLogoRect) + kLogoGap : 0;
    const LONG end = PlaceFields(available, start, sizes);
    ShowRightLogoBeside(available, end, leftShown, sizes);
    PlaceLogos(rect);
    // The header's height: all rows at the common row height, used or not.
    return kRows * sizes.rowHeight;
}

CGuiHeaderBase::SColumnSizes CGuiHeaderBase::MeasureFields()
{
    SColumnSizes sizes;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            SHeaderField& field = FieldAt(row, column);
            if (!field.inUse)
                continue;
            LONG p = 0;
            LONG q = 0;
            LONG u = 0;
            LONG h = 0;
            // A control that cannot report keeps the widths stored at the last layout.
            if (field.control && SUCCEEDED(field.control->GetLayoutWidths(&p, &q, &u, &h))) {
                field.labelWidth = p;
                field.controlWidth = q;
                field.unitWidth = u;
                field.height = h;
            }
            const std::size_t i = Index(row, column);
            const auto j = static_cast<std::size_t>(column);
            // Units add their width and gap to the control width, status fields the icon room to
            // the label: control 100 with unit 20 gives 125, and a status label of 40 gives 61.
            sizes.control[i] = field.controlWidth + (field.unitWidth > 0 ? field.unitWidth + kUnitGap : 0);
            sizes.label[i] = field.labelWidth + (IsStatusType(field.fieldType) ? kStatusIconWidth : 0);
            sizes.rowHeight = std::max(sizes.rowHeight, field.height);
            sizes.labelColumn[j] = std::max(sizes.labelColumn[j], sizes.label[i]);
            // A row-spanning field is left out of its column's control maximum, since its own
            // control width is used when it is placed.
            if (!field.rowSpan)
                sizes.controlColumn[j] = std::max(sizes.controlColumn[j], sizes.control[i]);
        }
    }
    return sizes;
}

// The first control that refuses its widths ends the sizing.
void CGuiHeaderBase::SizeFields(const SColumnSizes& sizes)
{
    for (int column = 0; column < kColumns; ++column) {
        const auto j = static_cast<std::size_t>(column);
        for (int row = 0; row < kRows; ++row) {
            const SHeaderField& field = FieldAt(row, column);
            if (!field.inUse || !field.control)
                continue;
            // The control gets the column widths back without the room added in measuring: column
            // control 125 and unit 20 send 100.
            const LONG label = sizes.labelColumn[j] - (IsStatusType(field.fieldType) ? kStatusIconWidth : 0);
            LONG control = field.rowSpan ? sizes.control[Index(row, column)] : sizes.controlColumn[j];
            if (field.unitWidth > 0)
                control -= field.unitWidth + kUnitGap;
            if (field.control->SetLayout(label, control, field.unitWidth) != S_OK)
                return;
        }
    }
}

// Whether the left logo counts as shown; a logo that is not on top gives
// way to the fields.
bool CGuiHeaderBase::PlaceLeftLogo(LONG available, const SColumnSizes& sizes)
{
    if (!m_leftLogoWindow)
        return true;
    const LONG logoWidth = WidthOf(m_leftLogoRect);
    bool shown = true;
    // With both logos on top the left one needs only more than its own width; a left logo not on
    // top needs room for all columns and every row-spanning field; a left logo on top beside a
    // right one that is not stays shown.
    if (m_leftLogoOnTop && m_rightLogoOnTop)
        shown = available > logoWidth;
    else if (!m_leftLogoOnTop)
        shown = available > logoWidth + sizes.WidthBefore(kColumns) && RowSpansFit(available, logoWidth, 0, sizes);
    ShowWindow(m_leftLogoWindow, shown ? SW_SHOW : SW_HIDE);
    return shown;
}

// Whether every row-spanning field, from `before` on, leaves `after` free.
bool CGuiHeaderBase::RowSpansFit(LONG available, LONG before, LONG after, const SColumnSizes& sizes) const
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const SHeaderField& field = Field(row, column);
            if (!field.inUse || !field.rowSpan)
                continue;
            // The spanning field's right edge: the space before, the columns left of it, its label
            // column, its own control width, the gap and the space after. It must stay strictly
            // below the available width.
            const LONG right = before + sizes.control[Index(row, column)] +
                               sizes.labelColumn[static_cast<std::size_t>(column)] + kColumnGap +
                               sizes.WidthBefore(column) + after;
            if (!(available > right))
                return false;
        }
    }
    return true;
}

// Moves the fields column by column from `x`; the x after the last column.
LONG CGuiHeaderBase::PlaceFields(LONG available, LONG x, const SColumnSizes& sizes)
{
    for (int column = 0; column < kColumns; ++column) {
        const auto j = static_cast<std::size_t>(column);
        LONG y = 0;
        for (int row = 0; row < kRows; ++row) {
            const SHeaderField& field = Field(row, column);
            // Every row takes the row height even when empty, so rows line up across columns; an
            // empty column still takes its gap.
            if (field.inUse && field.window) {
                const LONG control = field.rowSpan ? sizes.control[Index(row, column)] : sizes.controlColumn[j];
                const LONG width = sizes.labelColumn[j] + kLabelGap + control;
                MoveWindow(field.window, x, y, width, sizes.rowHeight, TRUE);
                // A field whose right edge reaches the available width is hidden but keeps its
                // place.
                ShowWindow(field.window, available > x + width ? SW_SHOW : SW_HIDE);
            }
            y += sizes.rowHeight;
        }
        x += sizes.ColumnWidth(column);
    }
    return x;
}

// A right logo that is not on top shows only beside the fields.
void CGuiHeaderBase::ShowRightLogoBeside(LONG available, LONG x, bool leftShown, const SColumnSizes& sizes)
{
    if (m_rightLogoOnTop || !m_rightLogoWindow)
        return;
    const LONG logoWidth = WidthOf(m_rightLogoRect);
    const LONG leftWidth = leftShown ? WidthOf(m_leftLogoRect) : 0;
    // It needs room after the last column and must leave every row-spanning field clear by the
    // logo and gap.
    const bool shown =
        available > logoWidth + x && RowSpansFit(available, leftWidth, logoWidth + kLogoGap, sizes);
    ShowWindow(m_rightLogoWindow, shown ? SW_SHOW : SW_HIDE);
}

// ---------------------------------------------------------------- destroying, language, lock

HRESULT CGuiHeaderBase::DestroyFields(LONG reconnect)
{
    for (SHeaderField& field : m_fields) {
        if (!field.inUse)
            continue;
        // The cell is marked free before its control and window are released.
        field.inUse = false;
        DestroyField(field);
    }
    // Only reconnect 0 drops the references, after which CreateFields returns S_FALSE until
    // Initialize runs again.
    if (reconnect == 0) {
        m_model.Reset();
        m_manager.Reset();
        m_processing.Reset();
        m_dialog.Reset();
    }
    return S_OK;
}

HRESULT CGuiHeaderBase::DestroyField(SHeaderField& field)
{
    try {
        HRESULT result = S_OK;
        if (field.control) {
            // The control is disconnected and released first; Disconnect's result is what gets
            // returned.
            result = field.control->Disconnect();
            field.control.Reset();
        }
        if (field.window) {
            std::erase(m_windowList, field.window);
            // The handle is kept when DestroyWindow fails.
            if (DestroyWindow(field.window))
                field.window = nullptr;
        }
        return result;
    } catch (...) {
        return E_FAIL;
    }
}

void CGuiHeaderBase::ClearWindowList(LONG reconnect)
{
    m_windowList.clear();
    // Only reconnect 0 forgets the own dialog that CreateFieldWindow passes to static displays.
    if (reconnect == 0)
        m_ownDialog = nullptr;
}

// One field that fails does not keep the others in the old language.
void CGuiHeaderBase::OnLanguageIDChange(IGuiModel* model)
{
    for (SHeaderField& field : m_fields) {
        if (!field.inUse || !field.control)
            continue;
        try {
            field.control->OnLanguageIDChange(model);
        } catch (...) {
            continue;
        }
    }
}

// Only fields in use with a control are locked; UnlockFields walks the same fields.
void CGuiHeaderBase::LockFields()
{
    for (SHeaderField& field : m_fields)
        if (field.inUse && field.control)
            field.control->LockGUI();
}

void CGuiHeaderBase::UnlockFields()
{
    for (SHeaderField& field : m_fields)
        if (field.inUse && field.control)
            field.control->UnlockGUI();
}
