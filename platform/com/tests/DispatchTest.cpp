/*
 * Tests the dispatch layer through a sample object, CGauge, whose dispatch members come from a
 * static table of thunks over its C++ methods. Calls go from IDispatch::Invoke (or GetIDsOfNames,
 * ITypeInfo, CallByName) through the table, which checks flags and argument counts, coerces
 * arguments to the declared types and passes them to the thunk. The thunk then runs the real
 * method. The helpers IdOf and Call wrap the raw IDispatch conventions. The tests cover successful
 * calls, enumeration, error codes, type information, default-value conversion and the late-bound
 * helpers that throw EAutomationError.
 */
#include "platform/com/DispatchTable.h"

#include "platform/com/AutomationError.h"
#include "platform/com/CallByName.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/ErrorInfo.h"
#include "testsupport/platform/ComTest.h"

#include <vector>

namespace {

// A sample dual interface: its slots are the C++ members, its dispatch
// members come from the table below.
struct IGauge : IDispatch {
    // The table below is built with this IID, and GetTypeInfo's TYPEATTR reports it back as the
    // type's guid.
    static constexpr IID kIid = plat::MakeGuid("8D0C5C51-9E0E-4C8A-8F73-2B6E4F6D7A10");
    using Base = IDispatch;
    virtual HRESULT get_Value(double* value) = 0;
    virtual HRESULT put_Value(double value) = 0;
    virtual HRESULT Scale(SHORT factor, VARIANT* label, double* result) = 0;
    virtual HRESULT get_Item(LONG index, double* value) = 0;
    virtual HRESULT Swap(double* other) = 0;

protected:
    // A protected destructor stops code from deleting an object through an IGauge pointer;
    // lifetime goes through Release only.
    ~IGauge() = default;
};

class CGauge final : public plat::CDispatchObject<CGauge, plat::CPlainRefCount, IGauge, ISupportErrorInfo> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // The comma expression stores element 0 and then yields S_OK.
    HRESULT get_Value(double* value) override { return *value = m_values[0], S_OK; }
    HRESULT put_Value(double value) override
    {
        // Rejects negatives through RaiseError, which records source and description so Invoke can
        // fill an EXCEPINFO. A call to put -1.0 yields DISP_E_EXCEPTION with scode E_INVALIDARG,
        // and m_values[0] stays as it was.
        if (value < 0)
            return plat::RaiseError(E_INVALIDARG, u"Gauges.Gauge", u"Negative values are not shown.", IGauge::kIid);
        m_values[0] = value;
        return S_OK;
    }
    HRESULT Scale(SHORT factor, VARIANT* label, double* result) override
    {
        *result = m_values[0] * factor;
        // A missing label pointer or a VT_ERROR label, the usual form of an omitted optional
        // argument, leaves m_label as it was.
        if (label && label->vt != VT_ERROR)
            m_label = plat::CVariant(*label);
        return S_OK;
    }
    HRESULT get_Item(LONG index, double* value) override
    {
        // Indexes outside 0..2 for the three starting values, such as 7 or 9 in the tests, give
        // DISP_E_BADINDEX.
        if (index < 0 || index >= static_cast<LONG>(m_values.size()))
            return DISP_E_BADINDEX;
        *value = m_values[static_cast<std::size_t>(index)];
        return S_OK;
    }
    HRESULT Swap(double* other) override
    {
        // Exchanges the caller's double with element 0 in place: with other 9.0 and a value of
        // 4.25, the caller ends with 4.25 and the gauge with 9.0.
        std::swap(*other, m_values[0]);
        return S_OK;
    }
    // Answers S_OK only for IGauge, so error information is only claimed for calls on that
    // interface.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return iid == IGauge::kIid ? S_OK : S_FALSE; }

    // Element 0 is the Value property and the base for Scale; every element can be reached by Item
    // and appears in the enumeration.
    std::vector<double> m_values{1.5, 2.5, 3.5};
    plat::CVariant m_label;
};

using plat::CDispArgs;
using plat::EDispKind;
using plat::Thunk;

const plat::CDispatchTable& CGauge::DispatchTable()
{
    // The function-local static is built once, on the first call, and shared by every CGauge. Two
    // entries share the name Value and dispid 1; they differ only in kind, so Invoke must pick one
    // by its flags. A property put on dispid 2, which has only a Method entry, fails with
    // DISP_E_MEMBERNOTFOUND.
    static const plat::CDispatchTable table(IGauge::kIid, u"IGauge", {
        {.name = u"Value", .dispid = 1, .kind = EDispKind::PropertyGet, .resultType = VT_R8,
         .invoke = Thunk<CGauge>([](CGauge& self, CDispArgs&, VARIANT* result) {
             // The thunk tags the result as VT_R8 before the method writes dblVal, so the caller's
             // variant is typed even though the method only sees a double pointer.
             result->vt = VT_R8;
             return self.get_Value(&result->dblVal);
         })},
        {.name = u"Value", .dispid = 1, .kind = EDispKind::PropertyPut, .params = {{.name = u"value", .vt = VT_R8}},
         .invoke = Thunk<CGauge>([](CGauge& self, CDispArgs& args, VARIANT*) { return self.put_Value(args[0].dblVal); })},
        {.name = u"Scale", .dispid = 2, .kind = EDispKind::Method,
         .params = {{.name = u"factor", .vt = VT_I2}, {.name = u"label", .optional = true}}, .resultType = VT_R8,
         .invoke = Thunk<CGauge>([](CGauge& self, CDispArgs& args, VARIANT* result) {
             result->vt = VT_R8;
             // The table has already coerced factor to VT_I2. The label is passed by address even
             // when omitted, and Scale skips storing it when it is VT_ERROR.
             return self.Scale(args[0].iVal, &args[1], &result->dblVal);
         })},
        {.name = u"Item", .dispid = DISPID_VALUE, .kind = EDispKind::PropertyGet,
         .params = {{.name = u"index", .vt = VT_I4}}, .resultType = VT_R8,
         .invoke = Thunk<CGauge>([](CGauge& self, CDispArgs& args, VARIANT* result) {
             // Item is given DISPID_VALUE, which makes it the default member; because it needs an
             // index, converting the object to a plain value fails.
             result->vt = VT_R8;
             return self.get_Item(args[0].lVal, &result->dblVal);
         })},
        {.name = u"_NewEnum", .dispid = DISPID_NEWENUM, .kind = EDispKind::PropertyGet, .resultType = VT_UNKNOWN,
         .invoke = Thunk<CGauge>([](CGauge& self, CDispArgs&, VARIANT* result) {
             // The values are copied into a new vector before the enumerator is made. Later
             // changes to m_values are not seen by it, as EnumerationIsASnapshot checks.
             std::vector<plat::CVariant> values(self.m_values.begin(), self.m_values.end());
             result->vt = VT_UNKNOWN;
             return plat::CEnumVariant::Create(values, &result->punkVal);
         })},
        {.name = u"Swap", .dispid = 3, .kind = EDispKind::Method, .params = {{.name = u"other", .vt = VT_R8, .byRef = true}},
         .invoke = Thunk<CGauge>([](CGauge& self, CDispArgs& args, VARIANT*) { return self.Swap(args[0].pdblVal); })},
    });
    return table;
}

// Looks up one member name and reports a failed lookup as a test failure. It still returns the id,
// so the caller's own check also fails.
DISPID IdOf(IDispatch* object, const char16_t* name)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // The id is preset so that a lookup which leaves it untouched gives a known value rather than
    // garbage.
    DISPID id = 12345;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << "name lookup";
    return id;
}

// Arguments in call order; reversed into DISPPARAMS as the platform passes them.
HRESULT Call(IDispatch* object, DISPID id, WORD flags, std::vector<plat::CVariant> args, VARIANT* result,
             EXCEPINFO* exception = nullptr, UINT* argError = nullptr)
{
    // IDispatch expects rgvarg in reverse order. For the call arguments (a, b), rgvarg[0] is b and
    // rgvarg[1] is a.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // By the IDispatch convention, a property put must carry one named argument with
    // DISPID_PROPERTYPUT. The local lives until Invoke returns, so the pointer stored in params
    // stays valid.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception, argError);
}

} // namespace

using DispatchTest = CComTest;

TEST_F(DispatchTest, SampleObjectByNameAndByDispid)
{
    auto gauge = plat::CreateComObject<CGauge>();
    plat::CComPtr<IDispatch> object = gauge.As<IDispatch>();
    ASSERT_TRUE(object);

    // Lookup ignores case, so "value" and "SCALE" find ids 1 and 2.
    EXPECT_EQ(IdOf(object.Get(), u"value"), 1) << "names compare without regard to case";
    EXPECT_EQ(IdOf(object.Get(), u"SCALE"), 2);

    plat::CVariant result;
    ASSERT_EQ(Call(object.Get(), 1, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.dblVal, 1.5);

    // The text "4.25" is coerced to the VT_R8 declared for the put parameter.
    ASSERT_EQ(Call(object.Get(), 1, DISPATCH_PROPERTYPUT, {plat::CVariant(u"4.25")}, nullptr), S_OK);
    EXPECT_EQ(gauge->m_values[0], 4.25) << "text coerced to the declared double";

    // The factor 2.0 is coerced to SHORT 2, giving 4.25 * 2 = 8.5.
    ASSERT_EQ(Call(object.Get(), 2, DISPATCH_METHOD, {plat::CVariant(2.0), plat::CVariant(u"doubled")}, &result), S_OK);
    EXPECT_EQ(result.dblVal, 8.5);
    EXPECT_EQ(plat::BstrView(gauge->m_label.bstrVal), u"doubled");
    // Automation clients may send METHOD and PROPERTYGET together; the method entry accepts that.
    // Here 4.25 * 3 = 12.75.
    ASSERT_EQ(Call(object.Get(), 2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {plat::CVariant(3)}, &result), S_OK)
        << "the optional label may be left out";
    EXPECT_EQ(result.dblVal, 12.75);

    // The text "2" is coerced to the VT_I4 index 2, which selects m_values[2] = 3.5.
    ASSERT_EQ(Call(object.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {plat::CVariant(u"2")}, &result), S_OK);
    EXPECT_EQ(result.dblVal, 3.5) << "default member";

    double other = 9.0;
    VARIANT byRef;
    VariantInit(&byRef);
    // A VT_BYREF | VT_R8 variant points straight at the local other, so Swap writes into it
    // through args[0].pdblVal.
    byRef.vt = VT_BYREF | VT_R8;
    byRef.pdblVal = &other;
    ASSERT_EQ(Call(object.Get(), 3, DISPATCH_METHOD, {plat::CVariant(byRef)}, nullptr), S_OK);
    EXPECT_EQ(other, 4.25);
    EXPECT_EQ(gauge->m_values[0], 9.0);
}

TEST_F(DispatchTest, EnumerationIsASnapshot)
{
    auto gauge = plat::CreateComObject<CGauge>();
    plat::CVariant result;
    // Asks for the enumerator through the property get with DISPID_NEWENUM, and receives it as
    // VT_UNKNOWN in punkVal.
    ASSERT_EQ(Call(gauge.As<IDispatch>().Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_UNKNOWN);
    plat::CComPtr<IEnumVARIANT> enumerator = plat::CComPtr<IUnknown>(result.punkVal).As<IEnumVARIANT>();
    ASSERT_TRUE(enumerator);
    // The value added after the enumerator was created must not show up, because _NewEnum copied
    // the three values.
    gauge->m_values.push_back(99.0);

    VARIANT values[4];
    ULONG fetched = 0;
    // Asking for 4 items when only 3 remain gives S_FALSE with fetched set to 3.
    EXPECT_EQ(enumerator->Next(4, values, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    EXPECT_EQ(values[2].dblVal, 3.5);
    for (ULONG i = 0; i < fetched; ++i)
        VariantClear(&values[i]);
    // At the end of the sequence, Next returns S_FALSE even when asked for one item, and fetched
    // may be null.
    EXPECT_EQ(enumerator->Next(1, values, nullptr), S_FALSE);
    plat::CComPtr<IEnumVARIANT> clone;
    enumerator->Reset();
    // After Reset and Skip(1) the position is 1. Clone copies that position, so the clone's first
    // Next gives 2.5.
    enumerator->Skip(1);
    ASSERT_EQ(enumerator->Clone(clone.Out()), S_OK);
    plat::CVariant second;
    EXPECT_EQ(clone->Next(1, &second, nullptr), S_OK);
    EXPECT_EQ(second.dblVal, 2.5);
}

TEST_F(DispatchTest, CallErrorsAreTheDispatchCodes)
{
    auto gauge = plat::CreateComObject<CGauge>();
    // The raw pointer takes over the reference from the temporary smart pointer. The matching
    // Release comes at the end of the test.
    IDispatch* object = gauge.As<IDispatch>().Detach();
    plat::CVariant result;
    UINT argError = 99;

    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Scale"), const_cast<LPOLESTR>(u"LABEL"), const_cast<LPOLESTR>(u"nope")};
    DISPID ids[3];
    // The whole call fails if any one name is unknown, but every known name is still resolved. The
    // first name is the member, and the later names are resolved as that member's parameters.
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 1) << "parameter names give their positions";
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Missing")};
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);

    EXPECT_EQ(Call(object, 77, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(object, 2, DISPATCH_PROPERTYPUT, {plat::CVariant(1)}, nullptr), DISP_E_MEMBERNOTFOUND);
    // Scale needs 1 or 2 arguments, since label is optional. Zero or three arguments give
    // DISP_E_BADPARAMCOUNT.
    EXPECT_EQ(Call(object, 2, DISPATCH_METHOD, {}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(object, 2, DISPATCH_METHOD, {plat::CVariant(1), plat::CVariant(2), plat::CVariant(3)}, &result),
              DISP_E_BADPARAMCOUNT);
    // After reversal, the text "x" for factor sits at rgvarg[1], so argError is 1 when it cannot
    // become a SHORT.
    EXPECT_EQ(Call(object, 2, DISPATCH_METHOD, {plat::CVariant(u"x"), plat::CVariant(u"y")}, &result, nullptr, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 1u) << "rgvarg index of the first argument";
    // 40000 is above the SHORT maximum of 32767, so the coercion overflows. The only argument is
    // at rgvarg[0].
    EXPECT_EQ(Call(object, 2, DISPATCH_METHOD, {plat::CVariant(40000)}, &result, nullptr, &argError), DISP_E_OVERFLOW);
    EXPECT_EQ(argError, 0u);
    EXPECT_EQ(Call(object, 3, DISPATCH_METHOD, {plat::CVariant(u"x")}, nullptr, nullptr, &argError),
              DISP_E_TYPEMISMATCH)
        << "a by-reference parameter takes only what converts to its type";
    EXPECT_EQ(argError, 0u);

    EXCEPINFO exception{};
    // With an EXCEPINFO supplied, the member's RaiseError comes back as DISP_E_EXCEPTION, and the
    // member's real code is placed in scode.
    EXPECT_EQ(Call(object, 1, DISPATCH_PROPERTYPUT, {plat::CVariant(-1.0)}, nullptr, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    EXPECT_EQ(plat::BstrView(exception.bstrSource), u"Gauges.Gauge");
    EXPECT_EQ(plat::BstrView(exception.bstrDescription), u"Negative values are not shown.");
    // Frees the BSTRs that Invoke placed in the EXCEPINFO.
    ClearExcepInfo(&exception);
    EXPECT_EQ(Call(object, DISPID_VALUE, DISPATCH_PROPERTYGET, {plat::CVariant(7)}, &result), DISP_E_BADINDEX)
        << "without EXCEPINFO the member's own code";
    object->Release();
}

TEST_F(DispatchTest, TypeInfoDescribesTheTable)
{
    auto gauge = plat::CreateComObject<CGauge>();
    plat::CComPtr<IDispatch> object = gauge.As<IDispatch>();
    UINT count = 0;
    // The object reports one type info, built from the dispatch table.
    EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(object->GetTypeInfo(0, 0, nullptr), E_POINTER);
    plat::CComPtr<ITypeInfo> info;
    ASSERT_EQ(object->GetTypeInfo(0, 0, info.Out()), S_OK);

    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, IGauge::kIid);
    info->ReleaseTypeAttr(attributes);

    BSTR names[3] = {};
    UINT got = 0;
    // GetNames on dispid 2 returns the member name followed by its parameter names: Scale, factor,
    // label.
    ASSERT_EQ(info->GetNames(2, names, 3, &got), S_OK);
    ASSERT_EQ(got, 3u);
    EXPECT_EQ(plat::BstrView(names[0]), u"Scale");
    EXPECT_EQ(plat::BstrView(names[2]), u"label");
    for (BSTR name : names)
        SysFreeString(name);

    plat::CVariant result;
    DISPPARAMS none;
    // ITypeInfo::Invoke dispatches through the same table onto the given object, so the property
    // get returns Value.
    ASSERT_EQ(info->Invoke(object.Get(), 1, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.dblVal, 1.5);

    plat::CComPtr<ISupportErrorInfo> support = gauge.As<ISupportErrorInfo>();
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IGauge::kIid), S_OK);
}

TEST_F(DispatchTest, ObjectsSupplyTheirDefaultValueToConversions)
{
    auto gauge = plat::CreateComObject<CGauge>();
    // The default member needs an index here, so the object has no plain value.
    plat::CVariant object(gauge.As<IDispatch>().Get());
    plat::CVariant converted;
    // VariantChangeType asks an IDispatch operand for its default member. That member, Item,
    // cannot be called without an index, so the conversion fails.
    EXPECT_EQ(VariantChangeType(&converted, &object, 0, VT_R8), DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchTest, LateBoundCallsAnswerTheResultOrThrowTheMembersError)
{
    plat::CComPtr<CGauge> gauge = plat::CreateComObject<CGauge>();
    // Lookup ignores case; the SHORT 3 times the starting value 1.5 gives 4.5.
    EXPECT_EQ(plat::CallByName(*gauge, u"scale", {plat::CVariant(SHORT{3})}).dblVal, 4.5) << "a method, any case";
    EXPECT_EQ(plat::CallByName(*gauge, u"Item", {plat::CVariant(2)}, DISPATCH_PROPERTYGET).dblVal, 3.5)
        << "a property get";
    plat::CallByName(*gauge, u"Value", {plat::CVariant(7.0)}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(gauge->m_values[0], 7.0) << "a property let";
    // After the put above set Value to 7, Scale by dispid 2 gives 7 * 3 = 21.
    EXPECT_EQ(plat::CallByDispid(*gauge, 2, {plat::CVariant(SHORT{3})}).dblVal, 21.0) << "a method by its id: 7 × 3";
    plat::CallByDispid(*gauge, 1, {plat::CVariant(8.0)}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(gauge->m_values[0], 8.0) << "a property let by its id";
    try {
        // A failing put by dispid throws EAutomationError carrying the member's description.
        plat::CallByDispid(*gauge, 1, {plat::CVariant(-1.0)}, DISPATCH_PROPERTYPUT);
        ADD_FAILURE() << "by id: no error";
    } catch (const plat::EAutomationError& error) {
        EXPECT_EQ(error.Description(), u"Negative values are not shown.") << "by id: the member's error";
    }

    // Each row gives a failing late-bound call and the error it must throw. The member's own code
    // E_INVALIDARG is reported, not DISP_E_EXCEPTION, and source and description are empty when
    // the member set none.
    const struct {
        const char* label;
        std::u16string_view member;
        WORD flags;
        std::vector<plat::CVariant> arguments;
        HRESULT code;
        std::u16string_view source;
        std::u16string_view description;
    } failures[] = {
        {"no such member", u"Missing", DISPATCH_METHOD, {}, DISP_E_UNKNOWNNAME, u"", u""},
        {"a failure without information", u"Item", DISPATCH_PROPERTYGET, {plat::CVariant(9)}, DISP_E_BADINDEX, u"", u""},
        {"the member's error", u"Value", DISPATCH_PROPERTYPUT, {plat::CVariant(-1.0)}, E_INVALIDARG, u"Gauges.Gauge",
         u"Negative values are not shown."},
    };
    for (const auto& failure : failures) {
        try {
            plat::CallByName(*gauge, failure.member, failure.arguments, failure.flags);
            ADD_FAILURE() << failure.label << ": no error";
        } catch (const plat::EAutomationError& error) {
            EXPECT_EQ(error.Code(), failure.code) << failure.label;
            EXPECT_EQ(error.Source(), failure.source) << failure.label;
            EXPECT_EQ(error.Description(), failure.description) << failure.label;
        }
    }
}
