// Setting the offline data set to its defaults on the sample device: what
// is restored, what is kept, the user's nation in both stores, and a
// failing variable that no longer stops the rest.
#include "panels/host/DefaultValues.h"

#include "core/com/ObjectShells.h"
#include "host/dtm/HostLocale.h"
#include "panels/host/tests/SampleContext.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using hostpanels::CDefaultValues;
using hostpanels::CFirstFailure;

// A distinctive HRESULT returned only for the failing variable, so the test can recognise it when
// CFirstFailure raises it.
constexpr HRESULT kCategoryFailure = static_cast<HRESULT>(0x80041234);

// Gives the definition's name, or leaves the name unread when the definition is null.
// CheckDataCategory uses it to pick the one variable to fail.
std::u16string NameOf(ICDDDefinition* definition)
{
    plat::CBstr name;
    if (definition)
        definition->get_Name(name.Out());
    return std::u16string(name.View());
}

// The sample device's context whose processing model fails the data
// category of one variable and counts the unit relations it runs; every
// other call the default values make goes to the real context.
class CFailingCategoryContext final : public plat::CComObject<plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>,
                                                              dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    // The real processing model is fetched once here. Each forwarded call then goes straight to
    // it, while this object stands in as the model the default values see.
    CFailingCategoryContext(IDDContext* inner, std::u16string failing) : m_inner(inner), m_failing(std::move(failing))
    {
        inner->get_ProcessingModel(m_model.Out());
    }

    int UnitsRun() const { return m_unitsRun; }

    // The dispatch members are not implemented; only the typed methods below carry behaviour.
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    // Hands out this object as the processing model, so CheckDataCategory and ExecuteUnit pass
    // through the wrapper. The AddRef gives the caller the reference an out-pointer owns under COM
    // rules.
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override
    {
        *result = static_cast<IDDProcessingModel*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT get_Status(i_enumDDAccessType access, IDDStatus** result) override
    {
        return m_inner->get_Status(access, result);
    }
    HRESULT get_TypesFactory(IKVXPBTypesFactory** result) override { return m_inner->get_TypesFactory(result); }

    // For the failing name, the method returns kCategoryFailure without touching result. Every
    // other variable gets the real model's answer.
    HRESULT CheckDataCategory(ICDDDefinition* definition, SHORT category, VARIANT_BOOL* result) override
    {
        if (NameOf(definition) == m_failing)
            return kCategoryFailure;
        return m_model->CheckDataCategory(definition, category, result);
    }
    HRESULT get_Variable(i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariable** result) override
    {
        return m_model->get_Variable(access, definition, result);
    }
    HRESULT WriteVariableValue(i_enumDDAccessType access, ICDDDefinition* definition, ICDDCommonVariant* value,
                               i_enumDDBuiltinResponses* result) override
    {
        return m_model->WriteVariableValue(access, definition, value, result);
    }
    HRESULT get_Unit(i_enumDDAccessType access, ICDDDefinition* definition, ICDDUnit** result) override
    {
        return m_model->get_Unit(access, definition, result);
    }
    HRESULT ExecuteUnit(i_enumDDAccessType access, ICDDDefinition* relation, ICDDDefinition* unit,
                        VARIANT_BOOL* result) override
    {
        // Counted before forwarding, so a unit relation is counted even if the real model fails
        // it.
        ++m_unitsRun;
        return m_model->ExecuteUnit(access, relation, unit, result);
    }

private:
    plat::CComPtr<IDDContext> m_inner;
    plat::CComPtr<IDDProcessingModel> m_model;
    std::u16string m_failing;
    int m_unitsRun = 0;
};

class DefaultValuesTest : public ::testing::Test {
protected:
    // Reads one offline status flag through a member pointer to the IDDStatus getter, and expects
    // the read itself to succeed. Any non-false VARIANT_BOOL counts as true.
    bool Flag(HRESULT (IDDStatus::*read)(ICDDDefinition*, VARIANT_BOOL*), const char16_t* name)
    {
        VARIANT_BOOL flag = VARIANT_FALSE;
        EXPECT_EQ((m_sample.Status(i_ddmaTOffline).Get()->*read)(m_sample.Definition(name).Get(), &flag), S_OK);
        return flag != VARIANT_FALSE;
    }
    // Sets both the available flag and the to-be-written flag offline. Restoring a variable must
    // reset both.
    void Mark(const char16_t* name, bool available, bool toBeWritten)
    {
        const auto status = m_sample.Status(i_ddmaTOffline);
        const auto definition = m_sample.Definition(name);
        status->SetVariableAvailable(definition.Get(), available ? VARIANT_TRUE : VARIANT_FALSE);
        status->SetVariableToBeWritten(definition.Get(), toBeWritten ? VARIANT_TRUE : VARIANT_FALSE);
    }
    // Converts the stored value to VT_I4, so the checks hold whatever numeric type the store
    // keeps.
    LONG Number(i_enumDDAccessType access, const char16_t* name)
    {
        const plat::CVariant value = m_sample.Value(access, name);
        plat::CVariant number;
        EXPECT_EQ(VariantChangeType(&number, &value, 0, VT_I4), S_OK) << "a number";
        return number.lVal;
    }
    bool Available(const char16_t* name) { return Flag(&IDDStatus::GetVariableAvailable, name); }
    bool ToBeWritten(const char16_t* name) { return Flag(&IDDStatus::GetVariableToBeWritten, name); }

    // Declared before m_sample, so the environment variable is already set when the sample context
    // is built. The host locale variable is expected to resolve to Germany, 94.
    CScopedEnvironmentVariable m_locale{"LC_ALL", "de_DE.UTF-8"};
    CSampleContext m_sample;
};

// TAG_DESC (category 2) and WRITE_LOCKING get a changed value plus the flags unavailable and to be
// written. After the reset, only WRITE_LOCKING's value and flags are restored. The host locale is
// set to 7 in both stores, to show it is replaced by the user's nation rather than a default.
TEST_F(DefaultValuesTest, EveryVariableReturnsToItsDefaultButCategoryTwoAndTheHostLocale)
{
    m_sample.Store(i_ddmaTOffline, u"TAG_DESC", plat::CVariant(u"Plant 7"));
    m_sample.Store(i_ddmaTOffline, u"WRITE_LOCKING", plat::CVariant(INT{0}));
    m_sample.Store(i_ddmaTOffline, u"FACTORY_RESET", plat::CVariant(INT{1}));
    Mark(u"TAG_DESC", false, true);
    Mark(u"WRITE_LOCKING", false, true);
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline})
        m_sample.Store(access, kHostLocaleVariableName, plat::CVariant(SHORT{7}));

    // CFirstFailure gathers failures from the steps without stopping them; Failed reports whether
    // any step failed.
    CFirstFailure steps;
    CDefaultValues(*m_sample.Get()).SetAllToDefault(steps);
    EXPECT_FALSE(steps.Failed()) << "nothing failed";

    EXPECT_EQ(plat::BstrView(m_sample.Value(i_ddmaTOffline, u"TAG_DESC").bstrVal), u"Plant 7")
        << "category 2 keeps its value";
    EXPECT_FALSE(Available(u"TAG_DESC")) << "category 2 keeps its availability";
    EXPECT_TRUE(ToBeWritten(u"TAG_DESC")) << "category 2 keeps its write mark";

    const struct {
        const char16_t* name;
        LONG expected;
    } restored[] = {{u"WRITE_LOCKING", 2457}, {u"FACTORY_RESET", 2506}};
    for (const auto& variable : restored) {
        SCOPED_TRACE(std::string(variable.name, variable.name + std::char_traits<char16_t>::length(variable.name)));
        EXPECT_EQ(Number(i_ddmaTOffline, variable.name), variable.expected) << "the description's default";
        EXPECT_TRUE(Available(variable.name)) << "available";
        EXPECT_FALSE(ToBeWritten(variable.name)) << "not to be written";
    }
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        EXPECT_EQ(Number(access, kHostLocaleVariableName), 94)
            << "the user's nation (Germany), not the default, in store " << access;
    }
}

// WRITE_LOCKING is not stored first, so it already holds its default. Even so, the write and the
// flag changes still happen. A category 2 variable returns no variable at all.
TEST_F(DefaultValuesTest, AVariableAtItsDefaultIsStillWrittenAndMarked)
{
    Mark(u"WRITE_LOCKING", false, true);
    const auto variable = CDefaultValues(*m_sample.Get()).SetVariableToDefault(*m_sample.Definition(u"WRITE_LOCKING"));
    ASSERT_TRUE(variable) << "the variable handled";
    plat::CBstr unit;
    ASSERT_EQ(variable->get_VariableUnit(unit.Out()), S_OK);
    EXPECT_EQ(unit.View(), u"") << "no variable unit";
    EXPECT_TRUE(Available(u"WRITE_LOCKING")) << "marked available";
    EXPECT_FALSE(ToBeWritten(u"WRITE_LOCKING")) << "marked not to be written";
    EXPECT_FALSE(CDefaultValues(*m_sample.Get()).SetVariableToDefault(*m_sample.Definition(u"TAG_DESC")))
        << "category 2: nothing handled";
}

// WRITE_LOCKING fails its category check, and its stored 0 stays. FACTORY_RESET after it still
// becomes 2506, and both unit relations still run. The failure's HRESULT reaches the caller only
// through RaiseFirst, after every step has run.
TEST_F(DefaultValuesTest, AFailingVariableLeavesTheRestAndTheUnitsToRunAndIsRaisedLast)
{
    m_sample.Store(i_ddmaTOffline, u"WRITE_LOCKING", plat::CVariant(INT{0}));
    m_sample.Store(i_ddmaTOffline, u"FACTORY_RESET", plat::CVariant(INT{1}));
    // The wrapper replaces the sample context, so only WRITE_LOCKING's category check fails.
    const auto context = plat::CreateComObject<CFailingCategoryContext>(m_sample.Get(), u"WRITE_LOCKING");

    CFirstFailure steps;
    CDefaultValues(*context).SetAllToDefault(steps);
    ASSERT_TRUE(steps.Failed()) << "the failure is kept";
    try {
        steps.RaiseFirst();
        ADD_FAILURE() << "raised";
    } catch (const plat::EAutomationError& error) {
        EXPECT_EQ(error.Code(), kCategoryFailure) << "the failing variable's code";
    }
    EXPECT_EQ(Number(i_ddmaTOffline, u"WRITE_LOCKING"), 0) << "the failing variable is left as it was";
    EXPECT_EQ(Number(i_ddmaTOffline, u"FACTORY_RESET"), 2506) << "a later variable still gets its default";
    EXPECT_EQ(context->UnitsRun(), 2) << "both unit relations of the description ran";
}

} // namespace
