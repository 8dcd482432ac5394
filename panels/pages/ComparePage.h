#pragma once
// ctrlCompare ("Hostpanels.ctrlCompare"): the panel of the DTM's compare
// functions, which the frame creates and starts through IDtmActiveXControl
// (its only face; _ctrlCompare has no members). A compare grid (ctrlGrid
// in "picGrid") over a button bar ("picButtons": "btSelfCompare",
// "btSave").
//
// Two modes. With the compare session that the DTM's DiagnosisComponent
// offers, Init shows the own data set against the compared DTM's, and a
// copy writes one side's value into the other side's data set. Without
// one, Init asks whether to compare with the device; "btSelfCompare" then
// copies the own offline values aside, reads them again from the device
// and shows old against new: a copy puts the old value back into the data
// set, or takes the device value as the new reference. "btSave" asks the
// DTM to download every change and clears the changed marks once the DTM
// took the request.
//
// A copy that fails changes nothing and says nothing; an error that ends
// a device compare is reported through the context's error handler.
#include "core/com/ContextInterfaces.h"
#include "core/com/InformationInterfaces.h"
#include "host/documents/CompareSessionObject.h"
#include "panels/pages/CompareSide.h"
#include "platform/com/ClassEntry.h"
#include "platform/fdt/DtmActiveXControl.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/UserControl.h"

#include <optional>
#include <string>
#include <vector>

class ctrlGrid;

class ctrlCompare final : public plat::CUserControl<ctrlCompare>,
                          public joinery::CSecondDispatch<ctrlCompare, IDtmActiveXControl> {
    using CControl = plat::CUserControl<ctrlCompare>;

public:
    static constexpr char16_t kProgId[] = u"Hostpanels.ctrlCompare";

    static constexpr char16_t kGridPane[] = u"picGrid";
    static constexpr char16_t kButtonBar[] = u"picButtons";
    static constexpr char16_t kGrid[] = u"ctrlGrid";
    static constexpr char16_t kSelfCompareButton[] = u"btSelfCompare";
    static constexpr char16_t kSaveButton[] = u"btSave";
    static constexpr WORD kSelfComparePicture = 103;
    static constexpr WORD kSavePicture = 101;
    // The button bar's height: the buttons with a margin above and below.
    static constexpr double kButtonBarHeight = 480;

    static constexpr char16_t kQuestionTitle[] = u"DD Comparison tool";
    static constexpr char16_t kQuestion[] = u"Comparison with other DTM was not initiated, do you want to compare "
                                            u"current data set with device data?";
    static constexpr char16_t kNotInitiated[] = u"Comparison is not initiated, aborting...";
    static constexpr char16_t kNotConnected[] = u"Device is not connected";
    static constexpr char16_t kDeviceReadFailed[] = u"The device did not give the values of: ";
    static constexpr char16_t kTwoSetsCaptions[] = u"Parameter\tOwn value\tCompared device value";
    static constexpr char16_t kDeviceCaptions[] = u"Parameter\tOld value\tDevice Value";

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    // --- IDtmActiveXControl
    // True keeps the page open; the function-call document is not read.
    HRESULT Init(BSTR invokeId, BSTR functionCall, IDtm* dtm, VARIANT_BOOL* result) override;
    // Ends the DTM's compare session, tells the frame and lets go of the
    // DTM and its data sets; always True.
    HRESULT PrepareToRelease(VARIANT_BOOL* result) override;

    // --- What the buttons and the grid's events do.
    void CompareWithDevice();
    void DownloadChanges();
    // `toSecond` True for the grid's firstToSecond, False for SecondToFirst.
    void CopyRow(SHORT row, bool toSecond);

    ctrlGrid& Grid();
    bool IsDeviceCompare() const { return m_deviceCompare; }
    // Slot 0 empty, slot i the name of row i − 1, one empty slot after the last.
    const std::vector<std::u16string>& ParameterNames() const { return m_parameterNames; }

protected:
    void* FindInterface(REFIID iid) override;
    void OnWindowCreated() override;
    void OnResize() override;

private:
    void AddControls();
    void AddButton(const char16_t* name, double left, WORD picture, const char16_t* toolTip, IUnknown* bar);
    // The session's members, both menus and both models present; none otherwise.
    bool HasCompleteSession() const;
    plat::CComPtr<IDDContext> DtmContext() const;
    bool AskForDeviceCompare();
    void ReportError(IDDContext* context, std::u16string_view text) const;
    void ResetParameterNames();
    void AppendParameterName(std::u16string name);
    bool IsListed(std::u16string_view name) const;
    std::optional<hostpanels::CCompareSide> SessionSide(LONG index) const;
    void FillFromTwoDataSets();
    bool TakeOwnUploadMenu(IDDInformation* information);
    void ReadDeviceValues();
    bool TakeDeviceValue(ICDDDefinition* definition);
    void CopyWithDevice(SHORT row, bool toSecond);
    void CopyBetweenDataSets(SHORT row, bool toSecond);
    void ReleaseReferences();

    std::u16string m_invokeId;
    plat::CComPtr<IDtm> m_dtm;
    plat::CComPtr<_clsDiagnosis> m_session;
    plat::CComPtr<IDDContext> m_ownContext;
    plat::CComPtr<ICDDMenu> m_uploadMenu;
    std::vector<std::u16string> m_parameterNames;
    // Device compare: the copies of the variables as they were, entry i for row i.
    std::vector<plat::CComPtr<ICDDVariable>> m_oldValues;
    bool m_deviceCompare = false;
};
