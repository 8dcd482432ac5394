// The description information: the seven facts on both faces, early and
// late bound, the information object's answers passed on, the outputs
// left alone where the context gives no information object or the manager
// has no DTM, and the DTM's description and system tag through the
// manager.
#include "sdk/SDKDDInformation.h"

#include "platform/joinery/testing/DispatchCall.h"
#include "sdk/tests/SDKManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

class SDKDDInformationTest : public CSDKManagerFixture {
protected:
    // Each test starts with a DTM on the manager and the information bound through get_SetContext
    // to the context and the manager.
    void SetUp() override
    {
        CSDKManagerFixture::SetUp();
        ASSERT_EQ(m_manager->SetDtm(m_dtm.Get()), S_OK);
        ASSERT_TRUE(m_information);
        ASSERT_EQ(m_information->get_SetContext(m_context.Get(), m_manager.Get()), S_OK);
    }
    void TearDown() override
    {
        // The DTM is detached before the base teardown.
        m_manager->SetDtm(nullptr);
        CSDKManagerFixture::TearDown();
    }

    plat::CComPtr<CSDKTestDtm> m_dtm = plat::CreateComObject<CSDKTestDtm>();
    plat::CComPtr<CSDKDDInformation> m_information = CreateSDKDDInformation();
};

// One property: its name, its dispatch id, and its call on a face.
struct SProperty {
    const char16_t* name;
    DISPID dispid;
    // read calls one typed getter on ISDKDDInformation2 and gives its result back as a variant, so
    // the table can treat properties of every type alike.
    std::function<HRESULT(ISDKDDInformation2&, plat::CVariant&)> read;
};

// T is deduced from the getter, so a single Read serves LONG, BSTR and every other property type.
template <typename Face, typename T>
std::function<HRESULT(ISDKDDInformation2&, plat::CVariant&)> Read(HRESULT (Face::*getter)(T*))
{
    return [getter](ISDKDDInformation2& face, plat::CVariant& value) {
        // out starts zeroed, so a getter that writes nothing gives 0 or a null string rather than
        // garbage.
        T out{};
        const HRESULT hr = (face.*getter)(&out);
        value = plat::CVariant(out);
        // For a BSTR getter, the string is freed once the variant has been built from it.
        if constexpr (std::is_same_v<T, BSTR>)
            SysFreeString(out);
        return hr;
    };
}

// The table is built once. Its order matches the expected texts in the first test, and its index
// is what the failure test counts by: the first seven properties are on ISDKDDInformation, and
// DtmDescription and SystemTag, dispids 8 and 9, only on ISDKDDInformation2.
const std::vector<SProperty>& Properties()
{
    static const std::vector<SProperty> properties{
        {u"LanguageIdentifier", 1, Read(&ISDKDDInformation::get_LanguageIdentifier)},
        {u"ManufacturerID", 2, Read(&ISDKDDInformation::get_ManufacturerID)},
        {u"DeviceID", 3, Read(&ISDKDDInformation::get_DeviceID)},
        {u"DeviceVersion", 4, Read(&ISDKDDInformation::get_DeviceVersion)},
        {u"DDLVersion", 5, Read(&ISDKDDInformation::get_DDLVersion)},
        {u"CompilationTime", 6, Read(&ISDKDDInformation::get_CompilationTime)},
        {u"DataPath", 7, Read(&ISDKDDInformation::get_DataPath)},
        {u"DtmDescription", 8, Read(&ISDKDDInformation2::get_DtmDescription)},
        {u"SystemTag", 9, Read(&ISDKDDInformation2::get_SystemTag)},
    };
    return properties;
}

// Every type is compared as text. When the conversion to BSTR fails the result is "?", which
// matches no expected value.
std::string Text(const VARIANT& value)
{
    plat::CVariant text;
    VariantChangeType(&text, &value, 0, VT_BSTR);
    return text.vt == VT_BSTR ? plat::BstrToAnsi(text.bstrVal) : "?";
}

TEST_F(SDKDDInformationTest, BothFacesAnswerTheFactsEarlyAndLateBound)
{
    const plat::CComPtr<ISDKDDInformation> first = m_information.As<ISDKDDInformation>();
    const plat::CComPtr<ISDKDDInformation2> second = m_information.As<ISDKDDInformation2>();
    ASSERT_TRUE(first && second) << "both faces";
    // Querying for IUnknown must give the first face's pointer, so both faces share one object
    // identity.
    EXPECT_EQ(m_information.As<IUnknown>().Get(), static_cast<IUnknown*>(first.Get())) << "the first face is the identity";

    const std::string expected[] = {"de", "26", "1234", "3", "5.2", "2003-06-15 12:31", "/devices/PT-Test",
                                    "Pressure transmitter", "PT-101"};
    for (std::size_t i = 0; i < Properties().size(); ++i) {
        const SProperty& property = Properties()[i];
        SCOPED_TRACE(plat::BstrToAnsi(plat::CBstr(property.name).Get()));
        plat::CVariant direct;
        EXPECT_EQ(property.read(*second, direct), S_OK) << "direct";
        EXPECT_EQ(Text(direct), expected[i]) << "direct";

        // Each property is looked up by name on both dispatch faces. The dispid found must equal
        // the table's, and invoking it must give the same text as the direct call.
        for (IDispatch* face : {static_cast<IDispatch*>(first.Get()), static_cast<IDispatch*>(second.Get())}) {
            DISPID dispid = DISPID_UNKNOWN;
            LPOLESTR names[] = {const_cast<LPOLESTR>(property.name)};
            const HRESULT named = face->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid);
            EXPECT_EQ(named, S_OK) << "one table serves both faces";
            EXPECT_EQ(dispid, property.dispid) << "dispatch id";
            plat::CVariant late;
            EXPECT_EQ(joinery::InvokeByDispid(face, property.dispid, DISPATCH_PROPERTYGET, {}, &late), S_OK) << "late";
            EXPECT_EQ(Text(late), expected[i]) << "late bound as direct";
        }
    }
}

TEST_F(SDKDDInformationTest, TheInformationObjectsAndTheContextsFailuresPassOn)
{
    // The information object's failure is set apart from the context's language failure, so the
    // loop can show that each error comes from its own source.
    m_context->information->factsAnswer = E_ACCESSDENIED;
    m_context->languageAnswer = E_UNEXPECTED;
    // Only the first seven properties are checked. Index 0, the language, gets the context's
    // E_UNEXPECTED, and indices 1 to 6 get the information object's E_ACCESSDENIED.
    for (std::size_t i = 0; i < 7; ++i) {
        const SProperty& property = Properties()[i];
        plat::CVariant value;
        EXPECT_EQ(property.read(*m_information, value), i == 0 ? E_UNEXPECTED : E_ACCESSDENIED)
            << plat::BstrToAnsi(plat::CBstr(property.name).Get());
    }
}

TEST_F(SDKDDInformationTest, WithoutAnInformationObjectTheOutputsStayAsTheyAre)
{
    // With the context's information object gone, each fact getter must answer S_OK and leave its
    // output as it was.
    m_context->information.Reset();
    const plat::CBstr unchangedText(u"unchanged");
    const struct {
        const char* label;
        std::function<HRESULT(BSTR*)> readText;
        std::function<HRESULT(LONG*)> readNumber;
    } cases[] = {
        {"ManufacturerID", nullptr, [&](LONG* out) { return m_information->get_ManufacturerID(out); }},
        {"DeviceID", nullptr, [&](LONG* out) { return m_information->get_DeviceID(out); }},
        {"DeviceVersion", nullptr, [&](LONG* out) { return m_information->get_DeviceVersion(out); }},
        {"DDLVersion", [&](BSTR* out) { return m_information->get_DDLVersion(out); }, nullptr},
        {"CompilationTime", [&](BSTR* out) { return m_information->get_CompilationTime(out); }, nullptr},
        {"DataPath", [&](BSTR* out) { return m_information->get_DataPath(out); }, nullptr},
        {"DtmDescription: forwarded only with an information object",
         [&](BSTR* out) { return m_information->get_DtmDescription(out); }, nullptr},
    };
    for (const auto& c : cases) {
        if (c.readText) {
            // text keeps the pointer of unchangedText, so comparing pointers shows that no string
            // was written.
            BSTR text = unchangedText.Get();
            EXPECT_EQ(c.readText(&text), S_OK) << c.label;
            EXPECT_EQ(text, unchangedText.Get()) << c.label;
        } else {
            LONG number = -77;
            EXPECT_EQ(c.readNumber(&number), S_OK) << c.label;
            EXPECT_EQ(number, -77) << c.label;
        }
    }

    plat::CBstr tag;
    // The system tag comes from the DTM, so it is still answered with the information object gone.
    EXPECT_EQ(m_information->get_SystemTag(tag.Out()), S_OK) << "the system tag needs no information object";
    EXPECT_EQ(plat::BstrView(tag.Get()), CSDKTestDtm::kSystemTag) << "system tag";
}

TEST_F(SDKDDInformationTest, WithoutADtmTheDtmFactsStayAsTheyAre)
{
    // The DTM is detached here, so neither DTM fact can be answered.
    ASSERT_EQ(m_manager->SetDtm(nullptr), S_OK);
    const plat::CBstr unchangedText(u"unchanged");
    for (const bool description : {true, false}) {
        BSTR text = unchangedText.Get();
        EXPECT_EQ(description ? m_information->get_DtmDescription(&text) : m_information->get_SystemTag(&text), S_OK)
            << (description ? "DtmDescription" : "SystemTag");
        EXPECT_EQ(text, unchangedText.Get()) << (description ? "DtmDescription" : "SystemTag");
    }
}

TEST_F(SDKDDInformationTest, EveryPropertyRefusesANullOutput)
{
    // Every getter is called with a null output while the array is built, and the loop only
    // compares each stored result with E_POINTER.
    const struct {
        const char* label;
        HRESULT result;
    } cases[] = {
        {"LanguageIdentifier", m_information->get_LanguageIdentifier(nullptr)},
        {"ManufacturerID", m_information->get_ManufacturerID(nullptr)},
        {"DeviceID", m_information->get_DeviceID(nullptr)},
        {"DeviceVersion", m_information->get_DeviceVersion(nullptr)},
        {"DDLVersion", m_information->get_DDLVersion(nullptr)},
        {"CompilationTime", m_information->get_CompilationTime(nullptr)},
        {"DataPath", m_information->get_DataPath(nullptr)},
        {"DtmDescription", m_information->get_DtmDescription(nullptr)},
        {"SystemTag", m_information->get_SystemTag(nullptr)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, E_POINTER) << c.label;
}

} // namespace
