// The Context's information and status objects over the sample device: the
// information's getters with the last two in the interface's order and its
// two ways of storing a text, and the status object over the store of its
// mode: definitions, copies, writing under the store's lock and the flags.
#include "core/automation/tests/AutomationTestSupport.h"
#include "core/com/ComInformation.h"
#include "core/com/ComStatus.h"
#include "core/processing/ObjectLock.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/ScriptClient.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// Converts a BSTR to narrow text with plat::BstrToAnsi, so the COM getters' results can be
// compared with the CStrPP texts the device information gives.
std::string Ansi(BSTR text)
{
    return plat::BstrToAnsi(text);
}

// Builds the string from ptr() and Len(), so its length is the CStrPP's own length and no
// terminator is searched for.
std::string Text(const CStrPP& text)
{
    return std::string(text.ptr(), static_cast<std::size_t>(text.Len()));
}

// The context and the online and offline stores used below come from CSampleDeviceFixture, loaded
// from the sample device's folder with an actionless model.
class ComServiceDemoTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    ComServiceDemoTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER) {}

    // A fresh information object over the fixture's context; a failed Bind is only an EXPECT, so
    // the test goes on and reports later mismatches too.
    plat::CComPtr<ComInformation> Information()
    {
        plat::CComPtr<ComInformation> information = plat::CreateComObject<ComInformation>();
        EXPECT_EQ(information->Bind(&m_context, nullptr), S_OK);
        return information;
    }

    // Binds with the given access mode and the fixture's m_wrappers, so every definition and
    // object the status object hands out is registered there; StatusHandsOutDefinitionsAndCopies
    // counts owners through it.
    plat::CComPtr<ComStatus> Status(i_enumDDAccessType mode)
    {
        plat::CComPtr<ComStatus> status = plat::CreateComObject<ComStatus>();
        EXPECT_EQ(status->Bind(&m_context, mode, &m_wrappers, nullptr), S_OK);
        return status;
    }

    // A copy of the offline store's definition, dereferenced unchecked, so only IDs the sample
    // description defines may be passed.
    CDDDefinition Def(demo::EDemoObjectId id) { return *m_offline.GetDefinitionById(id); }

    // The definition's unique_ptr is released into WrapFresh, so the new wrapper in m_wrappers
    // owns it.
    plat::CComPtr<ICDDDefinition> WrappedDef(demo::EDemoObjectId id)
    {
        return WrapFresh<ICDDDefinition>(m_wrappers, m_offline.GetDefinitionById(id).release());
    }

    IDeviceInformation& DeviceInformation() { return *m_context.getInformation(); }

    CObjectRegistry m_wrappers;
};

// Each COM getter must return exactly the text of its IDeviceInformation source; CompilationTime
// and TechnicalDescription sit in the last two interface slots, 22 and 23.
TEST_F(ComServiceDemoTest, InformationTextsComeFromTheirGettersWithTheLastTwoSwapped)
{
    plat::CComPtr<ComInformation> information = Information();
    using Getter = void (IDeviceInformation::*)(CStrPP&);
    const struct {
        const char* label;
        std::function<HRESULT(BSTR*)> member;
        Getter source;
    } cases[] = {
        {"ManufacturerName", [&](BSTR* r) { return information->get_ManufacturerName(r); }, &IDeviceInformation::ManufacturerName},
        {"DeviceName", [&](BSTR* r) { return information->get_DeviceName(r); }, &IDeviceInformation::DeviceName},
        {"DeviceDescription", [&](BSTR* r) { return information->get_DeviceDescription(r); }, &IDeviceInformation::DeviceDescription},
        {"ServerName", [&](BSTR* r) { return information->get_ServerName(r); }, &IDeviceInformation::ServerName},
        {"CompilerVersion", [&](BSTR* r) { return information->get_CompilerVersion(r); }, &IDeviceInformation::CompilerVersion},
        {"ProductVersion", [&](BSTR* r) { return information->get_ProductVersion(r); }, &IDeviceInformation::ProductVersion},
        {"DDLVersion", [&](BSTR* r) { return information->get_DDLVersion(r); }, &IDeviceInformation::DDLVersion},
        {"CompilationTime (slot 22)", [&](BSTR* r) { return information->get_CompilationTime(r); }, &IDeviceInformation::CompilationTime},
        {"TechnicalDescription (slot 23)", [&](BSTR* r) { return information->get_TechnicalDescription(r); }, &IDeviceInformation::TechnicalDescription},
    };
    // The expected text is fetched per case through the member pointer, so the table alone decides
    // which source each getter is held to.
    for (const auto& c : cases) {
        CStrPP expected;
        (DeviceInformation().*c.source)(expected);
        plat::CBstr text;
        ASSERT_EQ(c.member(text.Out()), S_OK) << c.label;
        EXPECT_EQ(Ansi(text.Get()), Text(expected)) << c.label;
    }
    // A separate check that CompilationTime does not return the technical description; passing
    // both getters through the table alone could not tell two crossed slots apart if their sources
    // shared a text.
    CStrPP technical;
    DeviceInformation().TechnicalDescription(technical);
    plat::CBstr compiled;
    ASSERT_EQ(information->get_CompilationTime(compiled.Out()), S_OK);
    EXPECT_NE(Ansi(compiled.Get()), Text(technical)) << "CompilationTime is not the technical description";

    // The sample device must report PROFIBUS as its bus type, and DeviceID must match the
    // information's own ID; a null out pointer gives E_POINTER.
    LONG id = 0;
    i_enumBusType bus = i_kvxbTUndefined;
    EXPECT_EQ(information->get_DeviceID(&id), S_OK);
    EXPECT_EQ(id, DeviceInformation().DeviceID());
    EXPECT_EQ(information->get_EDDType(&bus), S_OK);
    EXPECT_EQ(bus, i_kvxbTPB);
    EXPECT_EQ(information->get_DeviceVersion(nullptr), E_POINTER);
}

TEST_F(ComServiceDemoTest, DeviceNameReleasesTheOldStringAndStandardMenuEntryStoresOverIt)
{
    plat::CComPtr<ComInformation> information = Information();
    // Baseline of live BSTRs, so every allocation in this test can be accounted for; the count
    // must be back to it at the end.
    const long live = plat::LiveBstrs();
    BSTR name = plat::AllocBstr(u"given up");
    // get_DeviceName frees what the out parameter already holds: only one more string is live
    // afterwards, the returned name, since "given up" is gone.
    ASSERT_EQ(information->get_DeviceName(&name), S_OK);
    EXPECT_EQ(plat::LiveBstrs(), live + 1) << "the old string was released";
    SysFreeString(name);

    // StandardMenuEntry and StandardAttributeName write over the slot without freeing the old
    // string, so kept stays readable and the test frees it itself.
    BSTR kept = plat::AllocBstr(u"still mine");
    BSTR slot = kept;
    ASSERT_EQ(information->get_StandardMenuEntry(i_kvxsMUpload, &slot), S_OK);
    CStrPP upload;
    DeviceInformation().StandardMenuEntry(i_kvxsMUpload, upload);
    EXPECT_EQ(Ansi(slot), Text(upload));
    EXPECT_EQ(plat::BstrView(kept), u"still mine") << "the old string is left alone";
    SysFreeString(slot);

    slot = kept;
    ASSERT_EQ(information->get_StandardAttributeName(i_kvxsaNTag, &slot), S_OK);
    EXPECT_NE(slot, kept);
    EXPECT_EQ(plat::BstrView(kept), u"still mine");
    SysFreeString(slot);
    SysFreeString(kept);
    EXPECT_EQ(plat::LiveBstrs(), live);
}

TEST_F(ComServiceDemoTest, StatusReadsTheOnlineStoreForModeZeroAndTheOfflineOneOtherwise)
{
    // The same variable is marked checked in the online store and unchecked in the offline one, so
    // each mode shows which store it reads.
    const CDDDefinition tag = Def(demo::kTagDesc);
    m_online.SetVariableIsChecked(true, &tag);
    m_offline.SetVariableIsChecked(false, &tag);
    const struct {
        i_enumDDAccessType mode;
        VARIANT_BOOL checked;
    } cases[] = {
        {i_ddmaTOnline, VARIANT_TRUE},
        {i_ddmaTOffline, VARIANT_FALSE},
        {static_cast<i_enumDDAccessType>(2), VARIANT_FALSE},
        {i_ddmaTUnknown, VARIANT_FALSE},
    };
    for (const auto& c : cases) {
        plat::CComPtr<ComStatus> status = Status(c.mode);
        // Preset to 1 so a getter that wrote nothing would fail every case; only mode 0 (online)
        // answers TRUE, while offline, 2 and unknown all read the offline store.
        VARIANT_BOOL checked = static_cast<VARIANT_BOOL>(1);
        ASSERT_EQ(status->GetVariableIsChecked(WrappedDef(demo::kTagDesc).Get(), &checked), S_OK) << "mode " << c.mode;
        EXPECT_EQ(checked, c.checked) << "mode " << c.mode;
    }
}

TEST_F(ComServiceDemoTest, StatusHandsOutDefinitionsAndCopies)
{
    plat::CComPtr<ComStatus> status = Status(i_ddmaTOffline);
    const CStrPP tagName = Def(demo::kTagDesc).getName();

    plat::CComPtr<ICDDDefinition> byName;
    ASSERT_EQ(status->get_Definition(plat::CBstr::FromAnsi(Text(tagName)).Get(), byName.Out()), S_OK);
    ASSERT_NE(byName.Get(), nullptr);
    EXPECT_EQ(Unwrap(byName.Get())->getID(), demo::kTagDesc);
    plat::CComPtr<ICDDDefinition> unknown;
    // An unknown name or ID is not an error: the call succeeds and hands back null.
    EXPECT_EQ(status->get_Definition(plat::CBstr(u"NO_SUCH_OBJECT").Get(), unknown.Out()), S_OK);
    EXPECT_EQ(unknown.Get(), nullptr);
    EXPECT_EQ(status->get_DefinitionById(-12345, unknown.Out()), S_OK);
    EXPECT_EQ(unknown.Get(), nullptr);

    plat::CComPtr<ICDDDefinitionSet> all;
    // Kind -1 selects every kind; its count must equal the offline store's set for -1.
    ASSERT_EQ(status->get_DefinitionSet(static_cast<i_enumDDObjectKind>(-1), all.Out()), S_OK);
    CScriptObject allSet {plat::CComPtr<IDispatch>(all.Get())};
    EXPECT_EQ(allSet.Get(u"Count").value.lVal, m_offline.GetDefinitionSet(-1)->getCount()) << "every kind";

    plat::CComPtr<ICDDObject> copy;
    ASSERT_EQ(status->ReadObject(byName.Get(), copy.Out()), S_OK);
    ASSERT_NE(copy.Get(), nullptr);
    // ReadObject hands out a copy held by exactly one wrapper; a null definition gives E_FAIL, a
    // null out pointer E_POINTER.
    EXPECT_EQ(m_wrappers.getCount(Unwrap(copy.Get())), 1) << "the copy is its own owner";
    EXPECT_EQ(status->ReadObject(nullptr, copy.Out()), E_FAIL);
    EXPECT_EQ(status->ReadObject(byName.Get(), nullptr), E_POINTER);
}

TEST_F(ComServiceDemoTest, WriteObjectLeavesAnObjectThatAnEditHoldsAlone)
{
    plat::CComPtr<ComStatus> status = Status(i_ddmaTOffline);
    const CDDDefinition tag = Def(demo::kTagDesc);
    std::unique_ptr<CDDObject> changed = m_offline.ReadObject(tag);
    dynamic_cast<CDDVariable&>(*changed).putValue(CDDCommonVariant(CStrPP("changed")));
    plat::CComPtr<ICDDObject> wrapped = WrapFresh<ICDDObject>(m_wrappers, changed.release());
    // Reads a fresh copy from the offline store each time, so it shows what was stored, not the
    // changed object.
    auto storedText = [&] {
        std::unique_ptr<CDDObject> stored = m_offline.ReadObject(tag);
        return Text(dynamic_cast<CDDVariable&>(*stored).getValue()->getString());
    };
    const std::string before = storedText();
    ASSERT_NE(before, "changed");

    // Starts TRUE so the FALSE reported while the edit holds the lock is visible; the call still
    // returns S_OK.
    VARIANT_BOOL done = VARIANT_TRUE;
    {
        const std::unique_ptr<CObjectLock> edit = m_offline.LockObject(tag);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(status->WriteObject(wrapped.Get(), &done), S_OK);
        EXPECT_EQ(done, VARIANT_FALSE);
        EXPECT_EQ(storedText(), before) << "nothing written while the edit holds the lock";
    }
    // Once the lock's scope ends the same write goes through, and WriteObject itself leaves no
    // lock behind.
    EXPECT_EQ(status->WriteObject(wrapped.Get(), &done), S_OK);
    EXPECT_EQ(done, VARIANT_TRUE);
    EXPECT_EQ(storedText(), "changed");
    EXPECT_FALSE(m_offline.IsLocked(tag)) << "the lock is given back";
    EXPECT_EQ(status->WriteObject(nullptr, &done), E_FAIL);
}

TEST_F(ComServiceDemoTest, FlagSettersWithoutADefinitionSetEveryVariable)
{
    plat::CComPtr<ComStatus> status = Status(i_ddmaTOffline);
    const demo::EDemoObjectId variables[] = {demo::kTagDesc, demo::kSensorHiLim, demo::kPrimaryValueUnit};
    // A null definition makes the setter apply to every variable; three variables from different
    // blocks are checked both set and cleared.
    ASSERT_EQ(status->SetVariableToBeWritten(nullptr, VARIANT_TRUE), S_OK);
    for (demo::EDemoObjectId id : variables)
        EXPECT_TRUE(m_offline.GetVariableToBeWritten(Def(id))) << "set on " << id;
    ASSERT_EQ(status->SetVariableToBeWritten(nullptr, VARIANT_FALSE), S_OK);
    for (demo::EDemoObjectId id : variables)
        EXPECT_FALSE(m_offline.GetVariableToBeWritten(Def(id))) << "cleared on " << id;

    VARIANT_BOOL flag = VARIANT_FALSE;
    plat::CComPtr<ICDDDefinition> hiLim = WrappedDef(demo::kSensorHiLim);
    // Clearing every variable first means the TagDesc check below shows that only the given
    // definition was set; the value 2 must count as true.
    ASSERT_EQ(status->SetVariableAvailable(nullptr, VARIANT_FALSE), S_OK);
    ASSERT_EQ(status->SetVariableAvailable(hiLim.Get(), static_cast<VARIANT_BOOL>(2)), S_OK) << "any non-zero value is true";
    EXPECT_EQ(status->GetVariableAvailable(hiLim.Get(), &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_FALSE(m_offline.GetVariableAvailable(Def(demo::kTagDesc))) << "only the one given";
    EXPECT_EQ(status->GetVariableToBeWritten(nullptr, &flag), E_FAIL) << "a getter needs a definition";

    // The test expects put_IsDirty(TRUE) to return S_OK while get_IsDirty afterwards reports
    // FALSE.
    EXPECT_EQ(status->put_IsDirty(VARIANT_TRUE), S_OK);
    EXPECT_EQ(status->get_IsDirty(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_EQ(status->get_IsDirty(nullptr), E_POINTER);
}

} // namespace
