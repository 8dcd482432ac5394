/*
 * Supplies the CTrendTest fixture. SetUp registers the chart class in-process and keeps the
 * cookie, and CreateChart hosts one chart in m_site and wraps its object for script calls.
 * TearDown releases that script object, destroys the site and then revokes the registration. Put
 * and Get reach indexed properties by passing the index ahead of the value. AddPoint sets a value
 * or marks the point invalid, then writes its time.
 */
#include "platform/outside/curvora/tests/TrendTestSupport.h"

#include "platform/com/ClassTable.h"

void CTrendTest::SetUp()
{
    CComTest::SetUp();
    m_cookie = Register();
}

void CTrendTest::TearDown()
{
    // The script object is released first, while the site and the class are still alive.
    m_script = CScriptObject();
    m_site.Destroy();
    plat::CClassTable::RevokeInProcess(m_cookie);
    CComTest::TearDown();
}

DWORD CTrendTest::Register()
{
    return plat::curvora::CTrendChart::RegisterInProcess();
}

void CTrendTest::CreateChart()
{
    ASSERT_EQ(m_site.Create(plat::curvora::kTrendProgId, kChartWidth * 15, kChartHeight * 15), S_OK);
    m_script = CScriptObject(m_site.Object());
    ASSERT_FALSE(m_script.IsEmpty());
}

plat::curvora::CTrendChart& CTrendTest::Chart()
{
    return *dynamic_cast<plat::curvora::CTrendChart*>(m_site.Control());
}

HRESULT CTrendTest::Put(std::u16string_view member, plat::CVariant value, std::optional<LONG> index) const
{
    if (!index)
        return m_script.Put(member, std::move(value));
    return m_script
        .Invoke(m_script.IdOf(member), DISPATCH_PROPERTYPUT,
                {plat::CVariant(static_cast<INT>(*index)), std::move(value)})
        .hr;
}

plat::CVariant CTrendTest::Get(std::u16string_view member, std::optional<LONG> index) const
{
    if (!index)
        return m_script.Get(member).value;
    return m_script.Get(member, {plat::CVariant(static_cast<INT>(*index))}).value;
}

void CTrendTest::AddPoint(LONG curve, std::optional<double> value, double seconds) const
{
    if (value)
        EXPECT_EQ(Put(u"CurveValue", plat::CVariant(*value), curve), S_OK);
    else
        EXPECT_EQ(Put(u"CurveInvalid", plat::CVariant(-1), curve), S_OK);
    EXPECT_EQ(Put(u"CurveTime", plat::CVariant(kStart + seconds * kSecond), curve), S_OK);
}

double CTrendTest::DoubleOf(const plat::CVariant& value)
{
    plat::CVariant copy(value);
    // -12345 is returned when the conversion fails.
    return SUCCEEDED(copy.ChangeType(VT_R8)) ? copy.dblVal : -12345;
}

LONG CTrendTest::LongOf(const plat::CVariant& value)
{
    plat::CVariant copy(value);
    return SUCCEEDED(copy.ChangeType(VT_I4)) ? copy.lVal : -12345;
}
