// Dispatch tables built from member-function pointers: inputs coerced to
// the declared types, a lone last output as the result, other outputs by
// reference, results declared where that rule does not hold, properties,
// window handles and interface pointers.
#include "testsupport/platform/ComTest.h"
#include "platform/joinery/testing/DispatchCall.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "platform/joinery/testing/ScriptableModule.h"

namespace {

using joinery::InvokeByDispid;

struct ITestMembers : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("3B0F5C61-8E2A-4C55-9D3E-7A1B2C3D4E5F");
    using Base = IDispatch;

    virtual HRESULT Scale(LONG factor, SHORT offset, BSTR label, LONG* scaled) = 0;
    virtual HRESULT GetPair(LONG* first, BSTR* second) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT put_Count(LONG count) = 0;
    virtual HRESULT SetWindow(HWND window) = 0;
    virtual HRESULT Echo(VARIANT value, VARIANT* echoed) = 0;
    virtual HRESULT GetSink(ISDKObserverCallback** sink) = 0;
    virtual HRESULT TakeSink(ISDKObserverCallback* sink) = 0;
    virtual HRESULT Negate(VARIANT_BOOL flag, VARIANT_BOOL* negated) = 0;
    virtual HRESULT GetFlagAndCount(VARIANT_BOOL* flag, LONG* count) = 0;
    virtual HRESULT ReplaceSink(ISDKObserverCallback** sink, VARIANT_BOOL* replaced) = 0;
    // [out] text, [out, retval] done.
    virtual HRESULT Document(LONG id, BSTR* text, VARIANT_BOOL* done) = 0;
    // [in, out] sink, no result.
    virtual HRESULT SwapSink(ISDKObserverCallback** sink) = 0;

protected:
    ~ITestMembers() = default;
};

} // namespace

template <>
struct joinery::SDispatchOf<ITestMembers> {
    static constexpr std::u16string_view kName = u"ITestMembers";
    static CMemberList<ITestMembers> Members()
    {
        using I = ITestMembers;
        return {Method<I, &I::Scale>(u"Scale", 1),          Method<I, &I::GetPair>(u"GetPair", 2),
                PropertyGet<I, &I::get_Count>(u"Count", 3), PropertyPut<I, &I::put_Count>(u"Count", 3),
                Method<I, &I::SetWindow>(u"SetWindow", 4),  Method<I, &I::Echo>(u"Echo", 5),
                Method<I, &I::GetSink>(u"GetSink", 6),      Method<I, &I::TakeSink>(u"TakeSink", 7),
                Method<I, &I::Negate>(u"Negate", 8),        Method<I, &I::GetFlagAndCount>(u"GetFlagAndCount", 9),
                Method<I, &I::ReplaceSink>(u"ReplaceSink", 10),
                Method<I, &I::Document, EResultRule::Last>(u"Document", 11),
                Method<I, &I::SwapSink, EResultRule::None>(u"SwapSink", 12)};
    }
};

namespace {

class CTestMembers final : public plat::CDispatchObject<CTestMembers, plat::CPlainRefCount, ITestMembers> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CTestMembers, ITestMembers>(); }

    HRESULT Scale(LONG factor, SHORT offset, BSTR label, LONG* scaled) override
    {
        if (factor == 0)
            return E_INVALIDARG;
        lastLabel = plat::BstrView(label);
        *scaled = factor * 10 + offset;
        return S_OK;
    }
    HRESULT GetPair(LONG* first, BSTR* second) override
    {
        *first = 7;
        *second = plat::AllocBstr(u"seven");
        return S_OK;
    }
    HRESULT get_Count(LONG* count) override
    {
        *count = m_count;
        return S_OK;
    }
    HRESULT put_Count(LONG count) override
    {
        m_count = count;
        return S_OK;
    }
    HRESULT SetWindow(HWND window) override
    {
        lastWindow = window;
        return S_OK;
    }
    HRESULT Echo(VARIANT value, VARIANT* echoed) override { return VariantCopy(echoed, &value); }
    HRESULT GetSink(ISDKObserverCallback** sink) override { return sinkToGive.CopyTo(sink); }
    HRESULT TakeSink(ISDKObserverCallback* sink) override
    {
        sinkTaken = sink;
        ++sinksTaken;
        return S_OK;
    }
    HRESULT Negate(VARIANT_BOOL flag, VARIANT_BOOL* negated) override
    {
        *negated = flag == VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT GetFlagAndCount(VARIANT_BOOL* flag, LONG* count) override
    {
        *flag = VARIANT_TRUE;
        *count = 3;
        return S_OK;
    }
    // Puts sinkToGive in place of the caller's sink when it has one.
    HRESULT ReplaceSink(ISDKObserverCallback** sink, VARIANT_BOOL* replaced) override
    {
        *replaced = sinkToGive ? VARIANT_TRUE : VARIANT_FALSE;
        if (!sinkToGive)
            return S_OK;
        if (*sink)
            (*sink)->Release();
        return sinkToGive.CopyTo(sink);
    }
    HRESULT Document(LONG id, BSTR* text, VARIANT_BOOL* done) override
    {
        *text = plat::AllocBstr(id == 1 ? u"page one" : u"");
        *done = id == 1 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT SwapSink(ISDKObserverCallback** sink) override
    {
        ++sinksSwapped;
        if (!sinkToGive)
            return S_OK;
        if (*sink)
            (*sink)->Release();
        return sinkToGive.CopyTo(sink);
    }

    int sinksSwapped = 0;
    std::u16string lastLabel;
    HWND lastWindow = nullptr;
    plat::CComPtr<ISDKObserverCallback> sinkToGive;
    plat::CComPtr<ISDKObserverCallback> sinkTaken;
    int sinksTaken = 0;

private:
    LONG m_count = 0;
};

// An object passed by reference: VT_BYREF | VT_DISPATCH at the caller's pointer.
VARIANT ObjectReference(IDispatch*& held)
{
    VARIANT reference;
    reference.vt = VT_BYREF | VT_DISPATCH;
    reference.ppdispVal = &held;
    return reference;
}

class InterfaceDispatchTest : public CComTest {
protected:
    plat::CComPtr<CTestMembers> m_object = plat::CreateComObject<CTestMembers>();
};

TEST_F(InterfaceDispatchTest, InputsAreCoercedAndALoneLastOutputIsTheResult)
{
    plat::CVariant scaled;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 1, DISPATCH_METHOD,
                             {plat::CVariant(u"4"), plat::CVariant(INT{2}), plat::CVariant(u"label")}, &scaled),
              S_OK);
    EXPECT_EQ(scaled.vt, VT_I4);
    EXPECT_EQ(scaled.lVal, 42);
    EXPECT_EQ(m_object->lastLabel, u"label");

    const auto& scale = *CTestMembers::DispatchTable().Find(1, plat::EDispKind::Method);
    ASSERT_EQ(scale.params.size(), 3u) << "the result is no parameter";
    EXPECT_EQ(scale.params[1].vt, VT_I2);
    EXPECT_EQ(scale.resultType, VT_I4);

    plat::CVariant failed;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 1, DISPATCH_METHOD,
                             {plat::CVariant(INT{0}), plat::CVariant(INT{0}), plat::CVariant(u"")}, &failed),
              E_INVALIDARG);
    EXPECT_EQ(failed.vt, VT_EMPTY) << "a failed member hands out no result";
}

TEST_F(InterfaceDispatchTest, SeveralOutputsArePassedByReference)
{
    LONG first = 0;
    BSTR second = nullptr;
    VARIANT firstRef;
    firstRef.vt = VT_BYREF | VT_I4;
    firstRef.plVal = &first;
    VARIANT secondRef;
    secondRef.vt = VT_BYREF | VT_BSTR;
    secondRef.pbstrVal = &second;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 2, DISPATCH_METHOD, {plat::CVariant(firstRef), plat::CVariant(secondRef)}),
              S_OK);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(plat::BstrView(second), u"seven");
    SysFreeString(second);

    EXPECT_EQ(InvokeByDispid(m_object.Get(), 2, DISPATCH_METHOD, {plat::CVariant(INT{1}), plat::CVariant(u"x")}),
              DISP_E_TYPEMISMATCH)
        << "an output needs the caller's storage";
}

TEST_F(InterfaceDispatchTest, PropertiesShareTheirDispidForGetAndPut)
{
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 3, DISPATCH_PROPERTYPUT, {plat::CVariant(INT{12})}), S_OK);
    plat::CVariant count;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 3, DISPATCH_PROPERTYGET, {}, &count), S_OK);
    EXPECT_EQ(count.lVal, 12);
}

TEST_F(InterfaceDispatchTest, WindowHandlesCrossAsPointerSizedIntegers)
{
    const auto window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7F0012345678));
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 4, DISPATCH_METHOD,
                             {plat::CVariant(LONGLONG{reinterpret_cast<INT_PTR>(window)})}),
              S_OK);
    EXPECT_EQ(m_object->lastWindow, window);
}

TEST_F(InterfaceDispatchTest, VariantsPassThroughAndComeBackAsTheResult)
{
    plat::CVariant echoed;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 5, DISPATCH_METHOD, {plat::CVariant(u"text")}, &echoed), S_OK);
    EXPECT_EQ(echoed.vt, VT_BSTR);
    EXPECT_EQ(plat::BstrView(echoed.bstrVal), u"text");
}

TEST_F(InterfaceDispatchTest, InterfacePointersAreQueriedAndCounted)
{
    auto sink = plat::CreateComObject<joinery::CRecordingObserverCallback>();
    m_object->sinkToGive = sink.Get();
    plat::CVariant given;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 6, DISPATCH_METHOD, {}, &given), S_OK);
    EXPECT_EQ(given.vt, VT_DISPATCH) << "a dual interface comes back as VT_DISPATCH";
    EXPECT_EQ(given.pdispVal, static_cast<IDispatch*>(sink.Get()));
    EXPECT_EQ(sink->RefCount(), 3) << "ours, the object's and the result's";

    EXPECT_EQ(InvokeByDispid(m_object.Get(), 7, DISPATCH_METHOD, {plat::CVariant(static_cast<IDispatch*>(sink.Get()))}),
              S_OK);
    EXPECT_EQ(m_object->sinkTaken.Get(), static_cast<ISDKObserverCallback*>(sink.Get()));
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 7, DISPATCH_METHOD, {plat::CVariant(static_cast<IDispatch*>(nullptr))}),
              S_OK);
    EXPECT_EQ(m_object->sinkTaken.Get(), nullptr) << "Nothing passes as null";

    // An object without the interface is refused before the member runs.
    auto module = plat::CreateComObject<joinery::CScriptableModule>();
    EXPECT_EQ(
        InvokeByDispid(m_object.Get(), 7, DISPATCH_METHOD, {plat::CVariant(static_cast<IDispatch*>(static_cast<ISDKModule*>(module.Get())))}),
        DISP_E_TYPEMISMATCH);
    EXPECT_EQ(m_object->sinksTaken, 2);
}

TEST_F(InterfaceDispatchTest, BooleansCrossAsVtBoolAsResultsInputsAndByReference)
{
    const auto& negate = *CTestMembers::DispatchTable().Find(8, plat::EDispKind::Method);
    EXPECT_EQ(negate.params.at(0).vt, VT_BOOL);
    EXPECT_EQ(negate.resultType, VT_BOOL);
    const struct {
        const char* label;
        plat::CVariant argument;
        VARIANT_BOOL expected;
    } cases[] = {
        {"True", plat::CVariant(true), VARIANT_FALSE},
        {"False", plat::CVariant(false), VARIANT_TRUE},
        {"a non-zero number is True", plat::CVariant(INT{1}), VARIANT_FALSE},
    };
    for (const auto& c : cases) {
        plat::CVariant negated;
        ASSERT_EQ(InvokeByDispid(m_object.Get(), 8, DISPATCH_METHOD, {c.argument}, &negated), S_OK) << c.label;
        EXPECT_EQ(negated.vt, VT_BOOL) << c.label;
        EXPECT_EQ(negated.boolVal, c.expected) << c.label;
    }

    VARIANT_BOOL flag = VARIANT_FALSE;
    LONG count = 0;
    VARIANT flagRef;
    flagRef.vt = VT_BYREF | VT_BOOL;
    flagRef.pboolVal = &flag;
    VARIANT countRef;
    countRef.vt = VT_BYREF | VT_I4;
    countRef.plVal = &count;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 9, DISPATCH_METHOD, {plat::CVariant(flagRef), plat::CVariant(countRef)}),
              S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE) << "by reference";
    EXPECT_EQ(count, 3);
    VARIANT shortRef;
    SHORT number = 0;
    shortRef.vt = VT_BYREF | VT_I2;
    shortRef.piVal = &number;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 9, DISPATCH_METHOD, {plat::CVariant(shortRef), plat::CVariant(countRef)}),
              DISP_E_TYPEMISMATCH)
        << "a boolean by reference is VT_BOOL, not VT_I2";
}

// An interface out pointer before the result is an [in, out] reference: the
// member gets the caller's object and what it puts in its place goes back.
TEST_F(InterfaceDispatchTest, AnInterfaceReferenceBeforeTheResultIsInAndOut)
{
    auto given = plat::CreateComObject<joinery::CRecordingObserverCallback>();
    auto other = plat::CreateComObject<joinery::CRecordingObserverCallback>();
    const auto& replace = *CTestMembers::DispatchTable().Find(10, plat::EDispKind::Method);
    ASSERT_EQ(replace.params.size(), 1u) << "the boolean is the result";
    EXPECT_TRUE(replace.params[0].byRef);
    EXPECT_EQ(replace.resultType, VT_BOOL);

    IDispatch* held = static_cast<IDispatch*>(given.Get());
    held->AddRef();
    const VARIANT reference = ObjectReference(held);
    plat::CVariant replaced;
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 10, DISPATCH_METHOD, {plat::CVariant(reference)}, &replaced), S_OK);
    EXPECT_EQ(replaced.boolVal, VARIANT_FALSE) << "nothing to put in its place";
    EXPECT_EQ(held, static_cast<IDispatch*>(given.Get())) << "the caller's object stays";
    EXPECT_EQ(given->RefCount(), 2) << "ours and the caller's";

    m_object->sinkToGive = other.Get();
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 10, DISPATCH_METHOD, {plat::CVariant(reference)}, &replaced), S_OK);
    EXPECT_EQ(replaced.boolVal, VARIANT_TRUE);
    EXPECT_EQ(held, static_cast<IDispatch*>(other.Get())) << "the member's object goes back";
    EXPECT_EQ(given->RefCount(), 1) << "the caller's old object was let go";
    EXPECT_EQ(other->RefCount(), 3) << "ours, the member's and the caller's";
    held->Release();
}

// A declared result: the last output after another one, or none at all
// where the only output is an [in, out] argument.
TEST_F(InterfaceDispatchTest, DeclaredResultsOverrideTheInferredOne)
{
    const struct {
        const char* label;
        DISPID id;
        std::size_t params;
        VARTYPE result;
    } shapes[] = {
        {"two outputs, none declared: no result", 9, 2, VT_EMPTY},
        {"[out] text, [out, retval] done", 11, 2, VT_BOOL},
        {"a lone [in, out] object", 12, 1, VT_EMPTY},
        {"a lone interface output, inferred: the result", 6, 0, VT_DISPATCH},
    };
    for (const auto& shape : shapes) {
        const plat::SDispMember* member = CTestMembers::DispatchTable().Find(shape.id, plat::EDispKind::Method);
        ASSERT_NE(member, nullptr) << shape.label;
        EXPECT_EQ(member->params.size(), shape.params) << shape.label;
        EXPECT_EQ(member->resultType, shape.result) << shape.label;
        if (!member->params.empty()) {
            EXPECT_TRUE(member->params.back().byRef) << shape.label << ": the last argument by reference";
        }
    }

    BSTR text = nullptr;
    VARIANT textRef;
    textRef.vt = VT_BYREF | VT_BSTR;
    textRef.pbstrVal = &text;
    plat::CVariant done;
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 11, DISPATCH_METHOD, {plat::CVariant(INT{1}), plat::CVariant(textRef)}, &done),
              S_OK)
        << "called with the arguments the interface declares";
    EXPECT_EQ(done.vt, VT_BOOL) << "the retval";
    EXPECT_EQ(done.boolVal, VARIANT_TRUE);
    EXPECT_EQ(plat::BstrView(text), u"page one") << "the [out] text by reference";
    SysFreeString(text);
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 11, DISPATCH_METHOD,
                             {plat::CVariant(INT{1}), plat::CVariant(textRef), plat::CVariant(textRef)}),
              DISP_E_BADPARAMCOUNT)
        << "the retval is no argument";

    auto given = plat::CreateComObject<joinery::CRecordingObserverCallback>();
    auto other = plat::CreateComObject<joinery::CRecordingObserverCallback>();
    IDispatch* held = static_cast<IDispatch*>(given.Get());
    held->AddRef();
    const VARIANT reference = ObjectReference(held);
    plat::CVariant nothing;
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 12, DISPATCH_METHOD, {plat::CVariant(reference)}, &nothing), S_OK)
        << "the [in, out] object is the one argument";
    EXPECT_EQ(nothing.vt, VT_EMPTY) << "and no result";
    EXPECT_EQ(held, static_cast<IDispatch*>(given.Get())) << "the caller's object stays";
    EXPECT_EQ(given->RefCount(), 2) << "ours and the caller's";
    m_object->sinkToGive = other.Get();
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 12, DISPATCH_METHOD, {plat::CVariant(reference)}), S_OK);
    EXPECT_EQ(held, static_cast<IDispatch*>(other.Get())) << "the member's object goes back";
    EXPECT_EQ(given->RefCount(), 1) << "the caller's old object was let go";
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 12, DISPATCH_METHOD, {}), DISP_E_BADPARAMCOUNT)
        << "the argument is required";
    EXPECT_EQ(m_object->sinksSwapped, 2);
    held->Release();
}

TEST_F(InterfaceDispatchTest, ScriptableModuleAnswersItsScriptThroughDispatch)
{
    auto module = plat::CreateComObject<joinery::CScriptableModule>();
    module->AnswerQueryDisconnect({1, 3, 0});
    module->FailWith("Disconnect", E_FAIL);

    ASSERT_EQ(InvokeByDispid(static_cast<ISDKModule*>(module.Get()), 1, DISPATCH_METHOD,
                             {plat::CVariant(u"A"), plat::CVariant(INT{-1}), plat::CVariant(u"init"),
                              plat::CVariant(static_cast<IDispatch*>(nullptr))}),
              S_OK);
    std::vector<LONG> answers;
    for (int i = 0; i < 4; ++i) {
        plat::CVariant answer;
        ASSERT_EQ(InvokeByDispid(static_cast<ISDKModule*>(module.Get()), 5, DISPATCH_METHOD, {}, &answer), S_OK);
        answers.push_back(answer.lVal);
    }
    EXPECT_EQ(answers, (std::vector<LONG>{1, 3, 0, 0})) << "the last answer repeats";
    EXPECT_EQ(InvokeByDispid(static_cast<ISDKModule*>(module.Get()), 6, DISPATCH_METHOD, {}), E_FAIL);
    EXPECT_EQ(module->Calls().front(), "Initialize(A, -1, init)");
    EXPECT_EQ(module->CallNames().back(), "Disconnect");
}

TEST_F(InterfaceDispatchTest, ScriptableModuleOffersItsOtherFacesOnlyWhenScripted)
{
    auto module = plat::CreateComObject<joinery::CScriptableModule>();
    EXPECT_FALSE(module.As<ISDKRefresh>());
    EXPECT_FALSE(module.As<ISDKPrintModule>());
    module->OfferRefresh(true);
    auto refresh = module.As<ISDKRefresh>();
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->Refresh(), S_OK);
    EXPECT_EQ(module->CallNames(), (std::vector<std::string>{"Refresh"}));
}

TEST_F(InterfaceDispatchTest, ObserverCallbackRecordsCopiesAndAnswersItsScript)
{
    auto sink = plat::CreateComObject<joinery::CRecordingObserverCallback>();
    sink->AnswerUpdate(S_FALSE);
    std::vector<LONG> seenInHook;
    sink->OnUpdate([&](const joinery::SObserverUpdate& update) { seenInHook.push_back(update.callbackId); });
    {
        plat::CVariant value(u"kg");
        EXPECT_EQ(sink->Update(3, value), S_FALSE);
    }
    EXPECT_EQ(InvokeByDispid(sink.Get(), 1, DISPATCH_METHOD, {plat::CVariant(INT{4}), plat::CVariant(INT{13})}),
              S_FALSE);
    EXPECT_EQ(sink->CallbackIds(), (std::vector<LONG>{3, 4}));
    EXPECT_EQ(seenInHook, (std::vector<LONG>{3, 4}));
    EXPECT_EQ(plat::BstrView(sink->Updates()[0].value.bstrVal), u"kg") << "the sink keeps its own copy";
}

} // namespace

namespace {

// [in] VARIANT* parameters, an optional one, and a put by reference.
struct IKeyedMembers : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("6A4C1E2B-5D3F-4B8A-9C7E-0F1D2A3B4C5D");
    using Base = IDispatch;

    virtual HRESULT Add(const VARIANT* value, joinery::COptionalVariant key) = 0;
    virtual HRESULT putref_Item(const VARIANT* key, const VARIANT* value) = 0;

protected:
    ~IKeyedMembers() = default;
};

} // namespace

template <>
struct joinery::SDispatchOf<IKeyedMembers> {
    static constexpr std::u16string_view kName = u"IKeyedMembers";
    static CMemberList<IKeyedMembers> Members()
    {
        using I = IKeyedMembers;
        return {Method<I, &I::Add>(u"Add", 1), PropertyPutRef<I, &I::putref_Item>(u"Item", 2)};
    }
};

namespace {

class CKeyedMembers final : public plat::CDispatchObject<CKeyedMembers, plat::CPlainRefCount, IKeyedMembers> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CKeyedMembers, IKeyedMembers>();
    }

    HRESULT Add(const VARIANT* value, joinery::COptionalVariant key) override
    {
        lastValue = *value;
        lastKey = *key.Get();
        return S_OK;
    }
    HRESULT putref_Item(const VARIANT* key, const VARIANT* value) override
    {
        lastKey = *key;
        lastValue = *value;
        return S_OK;
    }

    plat::CVariant lastKey;
    plat::CVariant lastValue;
};

TEST(InterfaceDispatchKeyedTest, InVariantPointersOptionalArgumentsAndPutByReference)
{
    plat::CComPtr<CKeyedMembers> object = plat::CreateComObject<CKeyedMembers>();
    const auto& add = *CKeyedMembers::DispatchTable().Find(1, plat::EDispKind::Method);
    ASSERT_EQ(add.params.size(), 2u);
    EXPECT_FALSE(add.params[0].byRef) << "an [in] VARIANT* is an input";
    EXPECT_FALSE(add.params[0].optional);
    EXPECT_TRUE(add.params[1].optional);

    LONG number = 5;
    VARIANT byReference;
    byReference.vt = VT_I4 | VT_BYREF;
    byReference.plVal = &number;
    ASSERT_EQ(InvokeByDispid(object.Get(), 1, DISPATCH_METHOD, {plat::CVariant(byReference)}), S_OK) << "key left out";
    EXPECT_EQ(object->lastValue.vt, VT_I4) << "a by-reference argument arrives as its value";
    EXPECT_EQ(object->lastKey.vt, VT_ERROR);
    EXPECT_EQ(object->lastKey.scode, DISP_E_PARAMNOTFOUND);

    ASSERT_EQ(InvokeByDispid(object.Get(), 2, DISPATCH_PROPERTYPUTREF, {plat::CVariant(u"k"), plat::CVariant(3)}),
              S_OK);
    EXPECT_EQ(object->lastKey.vt, VT_BSTR);
    EXPECT_EQ(object->lastValue.lVal, 3);
    EXPECT_EQ(InvokeByDispid(object.Get(), 2, DISPATCH_PROPERTYPUT, {plat::CVariant(u"k"), plat::CVariant(3)}),
              DISP_E_MEMBERNOTFOUND)
        << "a put is not a put by reference";
}

} // namespace
