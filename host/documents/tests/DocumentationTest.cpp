// The documentation document over menus that a test puts together: the
// variables are copies of the sample device's, changed where a case needs
// it, behind their automation wrappers; the context, its store and its
// processing model are doubles that hand them out and say which are valid.
// Expected fragments are written out in full: their carriage returns are
// what a frame reads.
#include "host/documents/Documentation.h"
#include "host/documents/DocumentationRequest.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "core/com/ObjectShells.h"
#include "core/model/DDMenu.h"
#include "core/model/DDRecord.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/values/DateTimeBytes.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "host/documents/HostError.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"
#include "testsupport/HostLanguageScope.h"
#include "testsupport/RecordingBusinessObject.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingModelProvider.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// These are the shells of the three interfaces that CDocStatus, CDocInformation and CDocErrors
// below derive from through dtm::CInterfaceShell.
DTM_DECLARE_SHELL(IDDStatus, IDDStatus_MEMBERS)
DTM_DECLARE_SHELL(IDDInformation, IDDInformation_MEMBERS)
DTM_DECLARE_SHELL(IDDError, IDDError_MEMBERS)

namespace {

// The same name is answered as the device name, shows in the header's title, and ends the registry
// key SetUp creates. Deleting the key under this name therefore makes a document fail.
constexpr char16_t kDeviceName[] = u"Doc Device";

// The HRESULT of get_ID is ignored. If the call writes nothing, the id stays 0.
LONG IdOf(ICDDDefinition* definition)
{
    LONG id = 0;
    definition->get_ID(&id);
    return id;
}

// Gives fixed answers: manufacturer 26, device 0x1234 (written as deviceTypeId 4660 in the
// header), an empty manufacturer name, and a description with a German part after |de|.
class CDocInformation final
    : public plat::CDispatchObject<CDocInformation, plat::CPlainRefCount, dtm::CInterfaceShell<IDDInformation>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CDocInformation, IDDInformation>();
    }
    HRESULT get_ManufacturerID(LONG* result) override { return *result = 26, S_OK; }
    HRESULT get_DeviceID(LONG* result) override { return *result = 0x1234, S_OK; }
    HRESULT get_DeviceName(BSTR* result) override { return Text(kDeviceName, result); }
    HRESULT get_ManufacturerName(BSTR* result) override { return Text(u"", result); }
    HRESULT get_ProductVersion(BSTR* result) override { return Text(u"2.1", result); }
    HRESULT get_DeviceDescription(BSTR* result) override { return Text(u"Pressure transmitter|de|Drucktransmitter", result); }
    // A standard menu with no entry in entries answers an empty text rather than a failure.
    HRESULT get_StandardMenuEntry(i_enumStandardMenu menu, BSTR* result) override
    {
        const auto found = entries.find(menu);
        return Text(found == entries.end() ? u"" : found->second, result);
    }

    std::map<i_enumStandardMenu, std::u16string> entries;

private:
    // The BSTR is detached to the caller, who then owns and frees it.
    static HRESULT Text(std::u16string_view text, BSTR* result)
    {
        *result = plat::CBstr(text).Detach();
        return S_OK;
    }
};

// The store of one access: the objects a test put under their definition
// ids; null for any other.
class CDocStatus final
    : public plat::CDispatchObject<CDocStatus, plat::CPlainRefCount, dtm::CInterfaceShell<IDDStatus>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CDocStatus, IDDStatus>(); }

    // An unknown id answers S_OK with a null object rather than a failure, so callers must check
    // the pointer. A found object gets an extra reference for the caller.
    HRESULT ReadObject(ICDDDefinition* definition, ICDDObject** result) override
    {
        const auto found = objects.find(IdOf(definition));
        *result = found == objects.end() ? nullptr : plat::CComPtr<ICDDObject>(found->second).Detach();
        return S_OK;
    }

    // An unknown name fails with E_FAIL. A known one answers a newly wrapped copy, so nothing done
    // through the answer changes the map's definition.
    HRESULT get_Definition(BSTR ident, ICDDDefinition** result) override
    {
        const auto found = definitions.find(std::u16string(plat::BstrView(ident)));
        if (found == definitions.end())
            return E_FAIL;
        *result = WrapFresh<ICDDDefinition>(registry, new CDDDefinition(found->second)).Detach();
        return S_OK;
    }

    std::map<LONG, plat::CComPtr<ICDDObject>> objects;
    std::map<std::u16string, CDDDefinition> definitions;
    CObjectRegistry registry;
};

// The processing model: every variable valid but the invalid ones, the
// sub-menus and records a test put under their ids (a menu that is not
// there fails), and ReadVariable answering the store's variable.
class CDocModel final
    : public plat::CDispatchObject<CDocModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CDocModel, IDDProcessingModel>();
    }

    explicit CDocModel(CDocStatus& status) : m_status(status) {}

    // Variables and menus share the one invalid set, so adding a menu's id to it makes that menu
    // invalid, as the sub-menu case does with 9012.
    HRESULT get_VariableValidity(i_enumDDAccessType, ICDDDefinition* definition, VARIANT_BOOL* result) override
    {
        *result = invalid.count(IdOf(definition)) ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    }
    HRESULT get_MenuValidity(i_enumDDAccessType, ICDDDefinition* definition, VARIANT_BOOL* result) override
    {
        *result = invalid.count(IdOf(definition)) ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    }
    // The access is recorded before the lookup, so menuAccesses also lists requests for menus that
    // are not there and fail with E_FAIL.
    HRESULT get_Menu(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result) override
    {
        menuAccesses.push_back(access);
        const auto found = menus.find(IdOf(definition));
        if (found == menus.end())
            return E_FAIL;
        *result = plat::CComPtr<ICDDMenu>(found->second).Detach();
        return S_OK;
    }
    // An unknown record answers S_OK with null, like the store, instead of failing.
    HRESULT get_Record(i_enumDDAccessType, ICDDDefinition* definition, ICDDRecord** result) override
    {
        const auto found = records.find(IdOf(definition));
        *result = found == records.end() ? nullptr : plat::CComPtr<ICDDRecord>(found->second).Detach();
        return S_OK;
    }
    // Each call records the id in reads and then asks the store. With nothing stored it fails with
    // E_FAIL. With an object stored, the result of its cast to a variable is returned.
    HRESULT ReadVariable(i_enumDDAccessType, ICDDDefinition* definition, ICDDVariable** result) override
    {
        reads.push_back(IdOf(definition));
        plat::CComPtr<ICDDObject> object;
        m_status.ReadObject(definition, object.Out());
        return object ? object->get_CastToVariable(result) : E_FAIL;
    }

    std::set<LONG> invalid;
    std::map<LONG, plat::CComPtr<ICDDMenu>> menus;
    std::map<LONG, plat::CComPtr<ICDDRecord>> records;
    // The ids appear in call order, so the tests can tell which variables were read and how often.
    std::vector<LONG> reads;
    std::vector<i_enumDDAccessType> menuAccesses;

private:
    // The reference is not owned. The context creates the model from its own status and holds both
    // for the model's whole life.
    CDocStatus& m_status;
};

class CDocCommunication final
    : public plat::CDispatchObject<CDocCommunication, plat::CPlainRefCount, dtm::CInterfaceShell<IDDCommunication>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CDocCommunication, IDDCommunication>();
    }
    HRESULT IsOnline(VARIANT_BOOL* result) override { return *result = VARIANT_FALSE, S_OK; }
};

class CDocErrors final
    : public plat::CDispatchObject<CDocErrors, plat::CPlainRefCount, dtm::CInterfaceShell<IDDError>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CDocErrors, IDDError>(); }
    // Each message is kept as ANSI text for the tests to compare, and the handler answers a
    // value-initialized result.
    HRESULT EvaluationError(BSTR errorMessage, i_enumHandlerResult* result) override
    {
        messages.push_back(plat::BstrToAnsi(errorMessage));
        *result = i_enumHandlerResult {};
        return S_OK;
    }

    std::vector<std::string> messages;
};

class CDocContext final
    : public plat::CDispatchObject<CDocContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CDocContext, IDDContext>(); }

    HRESULT get_Information(IDDInformation** result) override { return information.CopyTo(result); }
    HRESULT get_Status(i_enumDDAccessType, IDDStatus** result) override { return status.CopyTo(result); }
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override { return model.CopyTo(result); }
    HRESULT get_Communication(IDDCommunication** result) override { return communication.CopyTo(result); }
    HRESULT get_DDDTMGUI(IDDGUI** result) override { return gui.CopyTo(result); }
    HRESULT get_ErrorHandler(IDDError** result) override { return errors.CopyTo(result); }
    // No SDK manager is offered: it answers null with S_OK.
    HRESULT get_SDKManager(ISDK2StdCode** result) override { return *result = nullptr, S_OK; }

    plat::CComPtr<CDocInformation> information = plat::CreateComObject<CDocInformation>();
    plat::CComPtr<CDocStatus> status = plat::CreateComObject<CDocStatus>();
    // status is declared before model, so it is already created when *status is handed to the
    // model. Members are initialized in declaration order, so placing model first would
    // dereference a null pointer.
    plat::CComPtr<CDocModel> model = plat::CreateComObject<CDocModel>(*status);
    plat::CComPtr<CDocCommunication> communication = plat::CreateComObject<CDocCommunication>();
    // The GUI sink is created with "panels" and records calls such as GetDocumentation and
    // printData so that tests can script its answers.
    plat::CComPtr<CRecordingGUISink> gui = plat::CreateComObject<CRecordingGUISink>("panels");
    plat::CComPtr<CDocErrors> errors = plat::CreateComObject<CDocErrors>();
};

// One menu item names a sample-device variable by its definition name. Its description and help
// may carry |de| parts; left empty, the variable's own label and help are used.
struct SItem {
    const char* name;
    bool hidden = false;
    const char* description = "";
    const char* help = "";
};

class DocumentationTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    DocumentationTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER) {}

    void SetUp() override
    {
        // Documents fail when this registry key is missing, so every test starts with it in place.
        m_registry.CreateKey(u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\" + std::u16string(kDeviceName));
        // The system tag is the first argument of every OnProgress call the frame records.
        m_provider->SetSystemTag(u"DTM_7");
        m_provider->SetParentContainer(m_frame.Get());
        // The context double is the component model the documentation is read from.
        m_builder.putComponentModel(m_doc.Get());
        m_builder.putModelProvider(m_provider.Get());
    }

    CDDDefinition Definition(const char* name) const { return *m_offline.GetDefinition(name); }

    // A copy of the sample device's variable, changed by `change`, in the
    // store under its definition.
    void PutVariable(const char* name, const std::function<void(CDDVariable&)>& change = {})
    {
        // A failed ASSERT returns from this void helper while object still owns the copy, so
        // nothing leaks.
        std::unique_ptr<CDDObject> object = m_offline.ReadObject(Definition(name));
        auto* variable = dynamic_cast<CDDVariable*>(object.get());
        ASSERT_NE(variable, nullptr) << name;
        if (change)
            change(*variable);
        // Ownership passes from the unique_ptr to the wrapper, so the release must come before
        // WrapFresh takes the raw pointer.
        object.release();
        const plat::CComPtr<ICDDVariable> wrapped = WrapFresh<ICDDVariable>(m_wrappers, variable);
        // A second call for the same name replaces the earlier copy, which is how the table tests
        // swap variables between cases.
        m_doc->status->objects[Definition(name).getID()] = wrapped.As<ICDDObject>();
    }

    plat::CComPtr<ICDDMenu> Menu(std::int32_t id, const char* label, const std::vector<SItem>& items,
                                 const std::vector<CDDDefinition>& others = {})
    {
        // Every test menu is named TEST_MENU, so its label alone tells menus apart in a document.
        // The menu allows offline access.
        CDDMenu menu(CDDDefinition(id, "TEST_MENU", ddoKMenuDef));
        menu.putLabel(label);
        menu.putAccess(ddmaTOffline);
        CDDMenuItemList list;
        for (const SItem& item : items) {
            CDDMenuItem entry(Definition(item.name));
            entry.putQualification(ddmiqTHidden, item.hidden);
            entry.putDescription(item.description);
            entry.putHelp(item.help);
            list.Add(entry);
        }
        // Definitions in others become plain items with no qualification or texts. Sub-menus,
        // methods and displays are added this way.
        for (const CDDDefinition& other : others)
            list.Add(CDDMenuItem(other));
        menu.putMenuItems(list);
        // The menu is copied into the wrapper, so the local menu can go out of scope.
        return WrapFresh<ICDDMenu>(m_wrappers, new CDDMenu(menu));
    }

    std::vector<std::string> Progress() const
    {
        return m_frame->Recorder().CallTexts("OnProgress");
    }

    // The document's body without the version information.
    std::u16string Body(const clsDocumentation::MenuCollection& menus)
    {
        const std::u16string document = m_builder.GetDocumentation(menus);
        // The body runs from the first menu's element up to the end of the content, which leaves
        // out the header and the version information. If either marker is missing, the whole
        // document is returned, as for an empty collection.
        const std::size_t start = document.find(u"<DocumentVariables");
        const std::size_t end = document.find(u"</DocumentContent>");
        if (start == std::u16string::npos || end == std::u16string::npos)
            return document;
        return document.substr(start, end - start);
    }

    CObjectRegistry m_wrappers;
    plat::CComPtr<CDocContext> m_doc = plat::CreateComObject<CDocContext>();
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingModelProvider> m_provider = plat::CreateComObject<CRecordingModelProvider>();
    clsDocumentation m_builder;
};

std::string Utf8(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

constexpr char16_t kSuccess[] =
    u"<fdt:StatusInformation><fdt:EnumeratorEntry index=\"0\" name=\"SUCCESS\"/></fdt:StatusInformation>";

TEST_F(DocumentationTest, AHiddenItemAndAnInvalidVariableLeaveOneDocumentVariable)
{
    PutVariable("CAL_POINT_HI");
    PutVariable("AI_HI_LIM");
    PutVariable("TAG_DESC", [](CDDVariable& v) { v.putValue(CDDCommonVariant("Tank 7")); });
    m_doc->model->invalid.insert(Definition("AI_HI_LIM").getID());
    const CHostLanguageScope language(u"de");
    // Under "de" the labels pick their German parts: the menu is "Mitschrift", and TAG_DESC's item
    // is named "Ort" with the descriptor "Wo".
    const plat::CComPtr<ICDDMenu> menu = Menu(9001, "Transcript|de|Mitschrift",
                                              {{"CAL_POINT_HI", true}, {"AI_HI_LIM"},
                                               {"TAG_DESC", false, "Place|de|Ort", "Where|de|Wo"}});
    // The hidden CAL_POINT_HI is not counted. The invalid AI_HI_LIM still counts, which makes 2.
    EXPECT_EQ(m_builder.CountMenuItems(menu.Get()), 2) << "the hidden item counts nothing";

    EXPECT_EQ(Utf8(Body({menu})),
              Utf8(u"<DocumentVariables fdt:name=\"Mitschrift\">\r"
                   u"<DocumentVariable fdt:name=\"Ort\" fdt:descriptor=\"Wo\" fdt:display=\"Tank 7\" fdt:statusFlag=\"ok\">"
                   + std::u16string(kSuccess) + u"</DocumentVariable>\r</DocumentVariables>"));
    // Reports after the invalid and the valid item: count 0 and 1 of 2.
    EXPECT_EQ(Progress(), std::vector<std::string>({"OnProgress(DTM_7, Vorbereiten, 0, true)",
                                                    "OnProgress(DTM_7, Vorbereiten, 0, true)",
                                                    "OnProgress(DTM_7, Vorbereiten, 50, true)",
                                                    "OnProgress(DTM_7, Vorbereiten, 100, false)"}));
    // The invalid variable is skipped before any read. The hidden one is neither read nor shown.
    EXPECT_EQ(m_doc->model->reads, std::vector<LONG>({Definition("TAG_DESC").getID()}))
        << "only the valid variable is read through the processing model";
}

TEST_F(DocumentationTest, ARecordShowsItsValidMembersAndCountsOnce)
{
    const std::unique_ptr<CDDObject> object = m_offline.ReadObject(Definition("AI_OUT_SCALE"));
    auto* record = dynamic_cast<CDDRecord*>(object.get());
    ASSERT_NE(record, nullptr);
    // The record is handed out by the processing model under its own id, while its members come
    // from the store.
    m_doc->model->records[Definition("AI_OUT_SCALE").getID()] =
        WrapFresh<ICDDRecord>(m_wrappers, new CDDRecord(*record));
    for (const char* member : {"AI_OUT_SCALE_EU100", "AI_OUT_SCALE_EU0", "AI_OUT_SCALE_UNIT", "AI_OUT_SCALE_DECIMALS"})
        PutVariable(member, [](CDDVariable& v) { v.putAvailablePlain(false); });
    m_doc->model->invalid.insert(Definition("AI_OUT_SCALE_UNIT").getID());
    const plat::CComPtr<ICDDMenu> menu = Menu(9002, "Scale", {{"AI_OUT_SCALE"}});

    const std::u16string body = Body({menu});
    std::vector<std::string> names;
    for (std::size_t at = body.find(u"<DocumentVariable "); at != std::u16string::npos;
         at = body.find(u"<DocumentVariable ", at + 1)) {
        // Adding 10 skips the ten characters of fdt:name=" to reach the value.
        const std::size_t start = body.find(u"fdt:name=\"", at) + 10;
        names.push_back(Utf8(body.substr(start, body.find(u'"', start) - start)));
    }
    EXPECT_EQ(names, std::vector<std::string>({"Value at 100 %", "Value at 0 %", "Decimal places"}))
        << "named by the member's description, the invalid member left out";
    // Three reads are made for four members, because the invalid unit member is never read.
    EXPECT_EQ(m_doc->model->reads.size(), 3u) << "unavailable members are read again";
    EXPECT_EQ(Progress()[1], "OnProgress(DTM_7, Preparing, 100, true)") << "the record counts 1 of 1";
}

TEST_F(DocumentationTest, SubMenusOnlyWhenValidAndThere)
{
    PutVariable("TAG_DESC");
    const plat::CComPtr<ICDDMenu> inner = Menu(9011, "Inner", {{"TAG_DESC"}});
    // The model holds 9011 and 9012 but not 9013, so get_Menu fails for the missing one. 9012 is
    // then made invalid.
    m_doc->model->menus[9011] = inner;
    const CDDDefinition valid(9011, "INNER", ddoKMenuDef);
    const CDDDefinition invalid(9012, "INVALID", ddoKMenuDef);
    const CDDDefinition missing(9013, "MISSING", ddoKMenuDef);
    m_doc->model->menus[9012] = inner;
    m_doc->model->invalid.insert(9012);
    const plat::CComPtr<ICDDMenu> outer = Menu(9010, "Outer", {}, {valid, invalid, missing});

    // The invalid and the missing sub-menus add nothing to the count, and neither appears in the
    // body.
    EXPECT_EQ(m_builder.CountMenuItems(outer.Get()), 1) << "the valid sub-menu's variable";
    EXPECT_EQ(Utf8(Body({outer})),
              Utf8(u"<DocumentVariables fdt:name=\"Outer\">\r<DocumentVariables fdt:name=\"Inner\">\r"
                   u"<DocumentVariable fdt:name=\"Tag\" fdt:descriptor=\"The plant&apos;s name for this measuring "
                   u"point.\" fdt:display=\"\" fdt:statusFlag=\"ok\">"
                   + std::u16string(kSuccess) + u"</DocumentVariable>\r</DocumentVariables>\r</DocumentVariables>"));
}

TEST_F(DocumentationTest, MenusWithoutVariablesReportOnlyTheStartAndTheEnd)
{
    // A method and an edit display are items without variables, so the count is 0 and the body
    // holds only two carriage returns.
    const CDDDefinition method = Definition("DEFAULT_OUT_SCALE");
    const CDDDefinition editDisplay = Definition("SCALE_DISPLAY");
    const plat::CComPtr<ICDDMenu> menu = Menu(9020, "Actions", {}, {method, editDisplay});
    EXPECT_EQ(m_builder.CountMenuItems(menu.Get()), 0);
    EXPECT_EQ(Utf8(Body({menu})), "<DocumentVariables fdt:name=\"Actions\">\r\r</DocumentVariables>");
    EXPECT_EQ(Progress(), std::vector<std::string>({"OnProgress(DTM_7, Preparing, 0, true)",
                                                    "OnProgress(DTM_7, Preparing, 100, false)"}))
        << "nothing to count, nothing between";
}

TEST_F(DocumentationTest, StatusFlagAndStatusEntry)
{
    // Code 7 is a warning with help and code 8 a process error without help, so only the warning
    // gets a descriptor.
    CDDResponseCodeSet codes;
    CDDResponseCode warning(7);
    warning.putKind(ddrcTMISC_WARNING);
    warning.putDescription("Drift");
    warning.putHelp("Recalibrate");
    codes.Add(warning);
    CDDResponseCode failure(8);
    failure.putKind(ddrcTPROCESS_ERROR);
    failure.putDescription("Broken");
    codes.Add(failure);
    CDDResponseCodeSpecifier specifier;
    specifier.putResponseCodeSet(codes);
    CDDResponseCode last(0xB0);

    const struct {
        const char* label;
        std::function<void(CDDVariable&)> change;
        const char* flag;
        std::u16string entry;
    } cases[] = {
        {"valid, no error, legal value", {}, "ok", u"index=\"0\" name=\"SUCCESS\""},
        {"not valid", [](CDDVariable& v) { v.putValidity(false); }, "invalid", u"index=\"0\" name=\"SUCCESS\""},
        {"an error code without its response code",
         [](CDDVariable& v) {
             // A negative error code with no response code is shown by its magnitude: -5 gives
             // index "5", the name "Error5" and the error text as descriptor.
             v.putErrorCode(-5);
             v.putErrorText("Out of reach");
         },
         "error", u"index=\"5\" name=\"Error5\" descriptor=\"Out of reach\""},
        {"an error code naming a warning",
         [&](CDDVariable& v) {
             v.putResponseCodes(specifier);
             v.putErrorCode(7);
         },
         "warning", u"index=\"7\" name=\"Drift\" descriptor=\"Recalibrate\""},
        {"an error code naming an error",
         [&](CDDVariable& v) {
             v.putResponseCodes(specifier);
             v.putErrorCode(8);
         },
         "error", u"index=\"8\" name=\"Broken\""},
        {"the last response failed", [&](CDDVariable& v) { v.putLastResponseCode(last); }, "error",
         u"index=\"0\" name=\"SUCCESS\""},
        {"a value beyond the range", [](CDDVariable& v) { v.putValue(CDDCommonVariant(50.0f)); }, "invalid",
         u"index=\"0\" name=\"SUCCESS\""},
    };
    // Each case replaces the variable under the same id and builds a new menu, so earlier cases
    // leave nothing behind.
    for (const auto& c : cases) {
        PutVariable("AI_PV_FTIME", c.change);
        const std::u16string body = Body({Menu(9030, "Flags", {{"AI_PV_FTIME"}})});
        EXPECT_NE(body.find(u"fdt:statusFlag=\"" + plat::Utf8ToUtf16(c.flag) + u"\""), std::u16string::npos)
            << c.label << ": " << Utf8(body);
        EXPECT_NE(body.find(u"<fdt:StatusInformation><fdt:EnumeratorEntry " + c.entry + u"/></fdt:StatusInformation>"),
                  std::u16string::npos)
            << c.label << ": " << Utf8(body);
    }
}

TEST_F(DocumentationTest, DisplayTextsOfBitsAndDatesAndTheNameFallback)
{
    const double june2003 = std::bit_cast<double>(std::uint64_t {0x00EA601E0C2F0667u});
    const struct {
        const char* label;
        const char* name;
        std::function<void(CDDVariable&)> change;
        std::u16string display;
    } cases[] = {
        {"bits 2 and 4 of 6", "DIAGNOSIS", [](CDDVariable& v) { v.putValue(CDDCommonVariant(std::int32_t {6})); },
         u"fdt:name=\"Diagnosis\" fdt:descriptor=\"What the device reports wrong.\" "
         u"fdt:display=\"Mechanical failure|Electronics temperature too high\""},
        {"no bit set", "DIAGNOSIS", [](CDDVariable& v) { v.putValue(CDDCommonVariant(std::int32_t {0})); },
         u"fdt:display=\"\""},
        {"date and time in the regional pictures", "DEVICE_CLOCK",
         [&](CDDVariable& v) { v.putValue(CDDCommonVariant(june2003)); }, u"fdt:display=\"06&#47;15&#47;2003 12:31:00\""},
        {"an empty label gives the definition's name", "TAG_DESC", [](CDDVariable& v) { v.putLabel(""); },
         u"fdt:name=\"TAG_DESC\""},
    };
    for (const auto& c : cases) {
        PutVariable(c.name, c.change);
        const std::u16string body = Body({Menu(9040, "Texts", {{c.name}})});
        EXPECT_NE(body.find(c.display), std::u16string::npos) << c.label << ": " << Utf8(body);
    }
}

TEST_F(DocumentationTest, TheHeaderAndTheVersionInformation)
{
    // An empty collection still gives the header and the version information, taken from the
    // information double.
    const std::u16string document = m_builder.GetDocumentation({});
    EXPECT_NE(document.find(u"title=\"Doc Device\""), std::u16string::npos) << Utf8(document);
    EXPECT_NE(document.find(u"manufacturerId=\"26\" deviceTypeId=\"4660\" classification=\"pressure\" "
                            u"description=\"Pressure transmitter|de|Drucktransmitter\""),
              std::u16string::npos)
        << Utf8(document);
    EXPECT_NE(document.find(u"<fdt:VersionInformation name=\"Doc Device\" version=\"2.1\" descriptor=\"Pressure transmitter\" date=\""),
              std::u16string::npos)
        << "no vendor attribute for an empty vendor: " << Utf8(document);
}

// A folder without the template makes GetDocumentation answer an empty text rather than fail.
TEST_F(DocumentationTest, AMissingTemplateGivesAnEmptyAnswer)
{
    m_builder.putTemplateFolder(u"/nonexistent-template-folder");
    EXPECT_EQ(m_builder.GetDocumentation({}), u"");
}

TEST_F(DocumentationTest, AVariableTheStoreDoesNotHoldIsLeftOut)
{
    PutVariable("TAG_DESC", [](CDDVariable& v) { v.putAvailablePlain(false); });
    // Once the store is emptied, ReadVariable fails for this variable, so the menu's element holds
    // only two carriage returns.
    m_doc->status->objects.clear();
    const plat::CComPtr<ICDDMenu> menu = Menu(9050, "Gone", {{"TAG_DESC"}});
    EXPECT_EQ(Utf8(Body({menu})), "<DocumentVariables fdt:name=\"Gone\">\r\r</DocumentVariables>")
        << "a variable the store does not hold is left out";
}

// The documentation request of the business object over the same doubles.
class DocumentationRequestTest : public DocumentationTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the registry key and the provider are ready before the
        // business object gets the context and the frame.
        DocumentationTest::SetUp();
        m_businessObject.SetContext(m_doc.Get());
        m_businessObject.SetParentContainer(m_frame.Get());
    }

    // A menu of one variable, known to the store by its name and reached
    // through the processing model.
    void PutNamedMenu(std::int32_t id, const char* name, const char* label)
    {
        // The menu is registered three ways: by name for the store's get_Definition, by id as a
        // stored object, and by id for the model's get_Menu.
        const plat::CComPtr<ICDDMenu> menu = Menu(id, label, {{"TAG_DESC"}});
        m_doc->status->definitions.emplace(plat::Utf8ToUtf16(name), CDDDefinition(id, name, ddoKMenuDef));
        m_doc->status->objects[id] = menu.As<ICDDObject>();
        m_doc->model->menus[id] = menu;
    }

    std::vector<std::string> MenuLabels(const std::u16string& document) const
    {
        std::vector<std::string> labels;
        for (std::size_t at = document.find(u"<DocumentVariables "); at != std::u16string::npos;
             at = document.find(u"<DocumentVariables ", at + 1)) {
            // Adding 10 skips fdt:name=" to reach the label.
            const std::size_t start = document.find(u"fdt:name=\"", at) + 10;
            labels.push_back(Utf8(document.substr(start, document.find(u'"', start) - start)));
        }
        return labels;
    }

    static std::u16string FunctionCall(int functionId)
    {
        const std::string id = std::to_string(functionId);
        // The id's digits are ASCII, so widening them byte by byte gives the same UTF-16 text.
        return u"<FDT xmlns:func=\"urn:test-functions\"><FDTFunctionCall func:functionId=\"" + std::u16string(id.begin(), id.end()) + u"\"/></FDT>";
    }

    CRecordingBusinessObject m_businessObject;
    // The request takes references, so m_businessObject is declared before it. The provider comes
    // from the base fixture and is built earlier.
    CDocumentationRequest m_request {m_businessObject, *m_provider};
};

TEST_F(DocumentationRequestTest, OfflineParameterizeDocumentsTheConnectionMenuFirstWhenItsFlagIsOn)
{
    PutVariable("TAG_DESC");
    PutNamedMenu(9101, "__KVX__CommunicationMenu", "Connection");
    PutNamedMenu(9102, "OFFLINE_MENU", "Parameters");
    // Leading blanks and a bracketed part around the menu name still lead to OFFLINE_MENU, as the
    // first document shows.
    m_doc->information->entries[i_kvxsMOfflineParameterize] = u"  OFFLINE_MENU [Panels.Offline]";

    EXPECT_EQ(MenuLabels(m_request.Documentation(FunctionCall(4))), std::vector<std::string>({"Parameters"}))
        << "flag off";
    m_request.putUseConnectionMenu(true);
    // Clearing the recorded accesses lets the next check see only the two menus of the flag-on
    // document.
    m_doc->model->menuAccesses.clear();
    EXPECT_EQ(MenuLabels(m_request.Documentation(FunctionCall(4))),
              std::vector<std::string>({"Connection", "Parameters"}))
        << "flag on";
    EXPECT_EQ(m_doc->model->menuAccesses, std::vector<i_enumDDAccessType>({i_ddmaTOffline, i_ddmaTOffline}))
        << "both offline";
}

TEST_F(DocumentationRequestTest, OnlineFunctionsDocumentTheirMenuOnline)
{
    PutVariable("TAG_DESC");
    PutNamedMenu(9103, "DEVICE_MENU", "Device");
    m_doc->information->entries[i_kvxsMOnlineParameterize] = u"DEVICE_MENU";
    // With these two answers, function 2 documents its menu with online access, as the recorded
    // access shows.
    m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t {i_enFDTCommunicationSet});
    m_businessObject.AnswerAlways("GetDtmOnlineState", std::int32_t {1});
    EXPECT_EQ(MenuLabels(m_request.Documentation(FunctionCall(2))), std::vector<std::string>({"Device"}));
    EXPECT_EQ(m_doc->model->menuAccesses, std::vector<i_enumDDAccessType>({i_ddmaTOnline}));

    // Without the registry key the menu document fails, and the request answers "<FDT/>". Once the
    // menu cannot be had at all, it answers an empty text.
    m_registry.DeleteKey(u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\" + std::u16string(kDeviceName));
    EXPECT_EQ(m_request.Documentation(FunctionCall(2)), u"<FDT/>") << "the menu document fails";
    m_doc->model->menus.clear();
    EXPECT_EQ(m_request.Documentation(FunctionCall(2)), u"") << "the menu cannot be had";
}

TEST_F(DocumentationRequestTest, TheAuditTrailPrintsAsTheLogbook)
{
    m_doc->information->entries[i_kvxsMAuditTrail] = u"AUDIT_TRAIL";
    m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t {i_enFDTCommunicationSet});
    m_businessObject.AnswerAlways("GetDtmOnlineState", std::int32_t {1});
    const std::string fragment = "<DocumentVariables fdt:name=\"Logbook\"></DocumentVariables>";
    // The GUI is scripted to accept the documentation request and to hand its fragment out through
    // printData.
    m_doc->gui->AnswerAlways("GetDocumentation", true);
    m_doc->gui->AnswerAlways("printData", fragment);

    const std::u16string document = m_request.Documentation(FunctionCall(11));
    EXPECT_EQ(m_doc->gui->Last("GetDocumentation")->Text(), "GetDocumentation(10008, BMP,640,480)");
    // The fragment is placed right after the end of the preceding element and before
    // </DocumentContent>.
    EXPECT_NE(document.find(u"/>" + plat::Utf8ToUtf16(fragment) + u"</DocumentContent>"), std::u16string::npos)
        << Utf8(document);
    EXPECT_TRUE(m_doc->errors->messages.empty());

    // Without its registry key the logbook document fails: the frame gets
    // the panel's fragment and the error handler the failure.
    m_registry.DeleteKey(u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\" + std::u16string(kDeviceName));
    // Without the key, only the panel's fragment reaches the frame, and exactly one message
    // reaches the error handler.
    EXPECT_EQ(Utf8(m_request.Documentation(FunctionCall(11))), fragment);
    ASSERT_EQ(m_doc->errors->messages.size(), 1u);
    EXPECT_EQ(m_doc->errors->messages[0].rfind("Error On Printing: ", 0), 0u) << m_doc->errors->messages[0];
}

} // namespace
