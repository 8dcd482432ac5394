// Dispatch tables built from member-function pointers: inputs coerced to
// the declared types, a lone last output as the result, other outputs by
// reference, results declared where that rule does not hold, properties,
// window handles and interface pointers; by-reference parameters of every
// kind taking an exact reference, a value or a script's variable.
#include "platform/joinery/testing/ArgumentForms.h"
#include "platform/joinery/testing/DispatchCall.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "platform/joinery/testing/ScriptableModule.h"
#include "testsupport/platform/ComTest.h"

#include <string>

namespace {

using joinery::Describe;
using joinery::EArgumentForm;
using joinery::IdentityOf;
using joinery::InvokeByDispid;
using joinery::SCallerArgument;
using joinery::VariableReference;

// Each member tests one way the dispatch table reads a signature: inputs of different types,
// outputs, a get and put pair, a window handle, a VARIANT, interfaces going out and coming in,
// booleans, a declared retval and an [in, out] object with no result.
struct ITestMembers : IDispatch {
    // Each test interface in this file has its own IID text, so the dispatch objects never confuse
    // them.
    static constexpr IID kIid = plat::MakeGuid("3B0F5C61-8E2A-4C55-9D3E-7A1B2C3D4E5F");
    using Base = IDispatch;

    // Three inputs of three declared types, then one trailing output. The table makes that output
    // the result, so callers pass three arguments.
    virtual HRESULT Scale(LONG factor, SHORT offset, BSTR label, LONG* scaled) = 0;
    // Two outputs and no declared rule. Neither becomes the result, so callers pass both by
    // reference.
    virtual HRESULT GetPair(LONG* first, BSTR* second) = 0;
    // The getter and the setter below are listed under the same name and dispid, so only the
    // invoke flags tell them apart.
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT put_Count(LONG count) = 0;
    // A handle has no VARIANT type of its own. The test passes it as a 64-bit integer that holds
    // the pointer value.
    virtual HRESULT SetWindow(HWND window) = 0;
    virtual HRESULT Echo(VARIANT value, VARIANT* echoed) = 0;
    // A lone interface output, inferred as the result. It comes back as VT_DISPATCH because the
    // callback interface is dual.
    virtual HRESULT GetSink(ISDKObserverCallback** sink) = 0;
    // An interface input. Callers pass an IDispatch, and it must be converted to the declared
    // interface before the member sees it.
    virtual HRESULT TakeSink(ISDKObserverCallback* sink) = 0;
    virtual HRESULT Negate(VARIANT_BOOL flag, VARIANT_BOOL* negated) = 0;
    virtual HRESULT GetFlagAndCount(VARIANT_BOOL* flag, LONG* count) = 0;
    // An interface out pointer that comes before the boolean result. The table treats it as [in,
    // out]: the caller's object goes in, and any replacement comes back.
    virtual HRESULT ReplaceSink(ISDKObserverCallback** sink, VARIANT_BOOL* replaced) = 0;
    // [out] text, [out, retval] done.
    virtual HRESULT Document(LONG id, BSTR* text, VARIANT_BOOL* done) = 0;
    // [in, out] sink, no result.
    virtual HRESULT SwapSink(ISDKObserverCallback** sink) = 0;

protected:
    // The destructor is protected and not virtual, so code cannot delete an object through this
    // interface. Lifetime goes through Release only.
    ~ITestMembers() = default;
};

} // namespace

// This specialization is what DispatchTableOf reads. It holds the interface name and the list that
// maps each pointer to member to a name, a dispid and a result rule.
template <>
struct joinery::SDispatchOf<ITestMembers> {
    static constexpr std::u16string_view kName = u"ITestMembers";
    static CMemberList<ITestMembers> Members()
    {
        using I = ITestMembers;
        // Count is listed twice with dispid 3, once as a get and once as a put. Document declares
        // its last output as the result even though another output comes before it. SwapSink
        // declares no result, so its only output stays an argument.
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

// Test implementation. Each member writes fixed values or records what it received in public
// fields, so the tests can check what crossed the dispatch boundary.
class CTestMembers final : public plat::CDispatchObject<CTestMembers, plat::CPlainRefCount, ITestMembers> {
public:
    // Built from the ITestMembers list. The tests call Find on this table to check the parameter
    // types and result types it inferred.
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CTestMembers, ITestMembers>(); }

    HRESULT Scale(LONG factor, SHORT offset, BSTR label, LONG* scaled) override
    {
        // Fails before writing the output. This is what lets the test check that a failed call
        // leaves the caller's result VT_EMPTY.
        if (factor == 0)
            return E_INVALIDARG;
        lastLabel = plat::BstrView(label);
        *scaled = factor * 10 + offset;
        return S_OK;
    }
    // Writes fixed values. The BSTR is newly allocated and the caller owns it, which is why the
    // test frees it afterwards.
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
    // VariantCopy clears the destination before copying into it, so the dispatcher must pass an
    // initialised VARIANT as echoed.
    HRESULT Echo(VARIANT value, VARIANT* echoed) override { return VariantCopy(echoed, &value); }
    // Hands out an added reference. That explains the three references the test counts: the test's
    // own, the one in sinkToGive and the one in the result.
    HRESULT GetSink(ISDKObserverCallback** sink) override { return sinkToGive.CopyTo(sink); }
    // Keeps the converted pointer and counts each call that reached the member. An argument
    // refused before the call does not change sinksTaken.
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
        // With no replacement, the caller's object is left in place with its reference untouched,
        // and replaced reports false.
        if (!sinkToGive)
            return S_OK;
        // An [in, out] pointer may arrive null. When it is not null, the member releases the
        // caller's reference before overwriting it, so no reference leaks.
        if (*sink)
            (*sink)->Release();
        return sinkToGive.CopyTo(sink);
    }
    // Id 1 gives "page one" and done true. Any other id gives empty text and false.
    HRESULT Document(LONG id, BSTR* text, VARIANT_BOOL* done) override
    {
        *text = plat::AllocBstr(id == 1 ? u"page one" : u"");
        *done = id == 1 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT SwapSink(ISDKObserverCallback** sink) override
    {
        // Counted before the early return, so every call that reaches the member is counted,
        // whether or not it swaps anything.
        ++sinksSwapped;
        if (!sinkToGive)
            return S_OK;
        if (*sink)
            (*sink)->Release();
        return sinkToGive.CopyTo(sink);
    }

    // These fields are public so the tests can set sinkToGive and read what the members recorded.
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
    // Only vt and the pointer are set. The member writes its replacement through ppdispVal
    // straight into held, so held must live as long as any call that uses this VARIANT.
    VARIANT reference;
    reference.vt = VT_BYREF | VT_DISPATCH;
    reference.ppdispVal = &held;
    return reference;
}

class InterfaceDispatchTest : public CComTest {
protected:
    // A fresh object for each test, so counts and recorded fields never carry over from one test
    // to the next.
    plat::CComPtr<CTestMembers> m_object = plat::CreateComObject<CTestMembers>();
};

TEST_F(InterfaceDispatchTest, InputsAreCoercedAndALoneLastOutputIsTheResult)
{
    plat::CVariant scaled;
    // The first argument is text and the second an INT. Both are coerced to the declared LONG and
    // SHORT before Scale runs.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 1, DISPATCH_METHOD,
                             {plat::CVariant(u"4"), plat::CVariant(INT{2}), plat::CVariant(u"label")}, &scaled),
              S_OK);
    EXPECT_EQ(scaled.vt, VT_I4);
    EXPECT_EQ(scaled.lVal, 42);
    EXPECT_EQ(m_object->lastLabel, u"label");

    // Dispid 1 exists, so dereferencing the result of Find is fine here.
    const auto& scale = *CTestMembers::DispatchTable().Find(1, plat::EDispKind::Method);
    // Three parameters, not four: the trailing LONG* became resultType instead.
    ASSERT_EQ(scale.params.size(), 3u) << "the result is no parameter";
    EXPECT_EQ(scale.params[1].vt, VT_I2);
    EXPECT_EQ(scale.resultType, VT_I4);

    plat::CVariant failed;
    // A factor of 0 makes Scale return E_INVALIDARG. Invoke passes that code through unchanged.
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

    // Starts at 99 so the test can tell whether Invoke wrote an index at all.
    UINT argError = 99;
    // "x" does not convert to LONG. The first argument is refused, and it is index 1 because
    // indexes count from the last argument.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 2, DISPATCH_METHOD, {plat::CVariant(u"x"), plat::CVariant(u"y")}, nullptr,
                             &argError),
              DISP_E_TYPEMISMATCH)
        << "an output takes only what converts to its type";
    EXPECT_EQ(argError, 1u) << "the first of two arguments, counted from the last";

    // A script's fresh variables: the empty text reaches the member as the
    // null BSTR, which a member that only writes its output may overwrite.
    plat::CVariant firstVariable;
    plat::CVariant secondVariable;
    // VariableReference wraps each variable so it arrives as a VARIANT reference. Each variable
    // then receives its output in the declared type.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 2, DISPATCH_METHOD,
                             {plat::CVariant(VariableReference(firstVariable)),
                              plat::CVariant(VariableReference(secondVariable))}),
              S_OK);
    EXPECT_EQ(firstVariable.vt, VT_I4) << "as declared";
    EXPECT_EQ(firstVariable.lVal, 7);
    EXPECT_EQ(secondVariable.vt, VT_BSTR) << "as declared";
    EXPECT_EQ(plat::BstrView(secondVariable.bstrVal), u"seven") << "and no text lost (checked on tear-down)";
}

TEST_F(InterfaceDispatchTest, PropertiesShareTheirDispidForGetAndPut)
{
    // A put followed by a get on the same dispid 3. The get has to see the 12 that the put stored
    // in m_count.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 3, DISPATCH_PROPERTYPUT, {plat::CVariant(INT{12})}), S_OK);
    plat::CVariant count;
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 3, DISPATCH_PROPERTYGET, {}, &count), S_OK);
    EXPECT_EQ(count.lVal, 12);
}

TEST_F(InterfaceDispatchTest, WindowHandlesCrossAsPointerSizedIntegers)
{
    // The value needs more than 32 bits, so if only part of the pointer crossed, the handle would
    // not compare equal.
    const auto window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7F0012345678));
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 4, DISPATCH_METHOD,
                             {plat::CVariant(LONGLONG{reinterpret_cast<INT_PTR>(window)})}),
              S_OK);
    EXPECT_EQ(m_object->lastWindow, window);
}

TEST_F(InterfaceDispatchTest, VariantsPassThroughAndComeBackAsTheResult)
{
    plat::CVariant echoed;
    // The VARIANT goes through uncoerced, and Echo's copy becomes the result.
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
    // The callback interface is dual, so it comes back as VT_DISPATCH and not VT_UNKNOWN.
    EXPECT_EQ(given.vt, VT_DISPATCH) << "a dual interface comes back as VT_DISPATCH";
    EXPECT_EQ(given.pdispVal, static_cast<IDispatch*>(sink.Get()));
    EXPECT_EQ(sink->RefCount(), 3) << "ours, the object's and the result's";

    // The member receives the same object, converted from IDispatch to ISDKObserverCallback.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 7, DISPATCH_METHOD, {plat::CVariant(static_cast<IDispatch*>(sink.Get()))}),
              S_OK);
    EXPECT_EQ(m_object->sinkTaken.Get(), static_cast<ISDKObserverCallback*>(sink.Get()));
    // A null IDispatch reaches the member as a null callback and replaces the sink it held before.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 7, DISPATCH_METHOD, {plat::CVariant(static_cast<IDispatch*>(nullptr))}),
              S_OK);
    EXPECT_EQ(m_object->sinkTaken.Get(), nullptr) << "Nothing passes as null";

    // An object without the interface is refused before the member runs.
    auto module = plat::CreateComObject<joinery::CScriptableModule>();
    // CScriptableModule, seen through ISDKModule, does not give the callback interface. The call
    // is refused before TakeSink runs, so sinksTaken stays at 2.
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
    // The third case shows that a number is coerced to VT_BOOL: 1 is True, which negates to
    // VARIANT_FALSE.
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
    // Two outputs passed by exact reference. The flag goes back through pboolVal and the count
    // through plVal.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 9, DISPATCH_METHOD, {plat::CVariant(flagRef), plat::CVariant(countRef)}),
              S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE) << "by reference";
    EXPECT_EQ(count, 3);
    VARIANT shortRef;
    SHORT number = 0;
    shortRef.vt = VT_BYREF | VT_I2;
    shortRef.piVal = &number;
    // A VT_I2 reference has the same size as VARIANT_BOOL but is still refused. A boolean
    // reference has to carry VT_BOOL.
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

    // The test holds its own reference in held, as a script variable would. It releases it at the
    // end.
    IDispatch* held = static_cast<IDispatch*>(given.Get());
    held->AddRef();
    const VARIANT reference = ObjectReference(held);
    plat::CVariant replaced;
    // No sinkToGive yet, so the member leaves held alone and returns false.
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 10, DISPATCH_METHOD, {plat::CVariant(reference)}, &replaced), S_OK);
    EXPECT_EQ(replaced.boolVal, VARIANT_FALSE) << "nothing to put in its place";
    EXPECT_EQ(held, static_cast<IDispatch*>(given.Get())) << "the caller's object stays";
    EXPECT_EQ(given->RefCount(), 2) << "ours and the caller's";

    // The member now has a replacement. It releases the caller's given and writes other through
    // the reference into held.
    m_object->sinkToGive = other.Get();
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 10, DISPATCH_METHOD, {plat::CVariant(reference)}, &replaced), S_OK);
    EXPECT_EQ(replaced.boolVal, VARIANT_TRUE);
    EXPECT_EQ(held, static_cast<IDispatch*>(other.Get())) << "the member's object goes back";
    EXPECT_EQ(given->RefCount(), 1) << "the caller's old object was let go";
    // Three references to other: the test's, sinkToGive's and the one now in held.
    EXPECT_EQ(other->RefCount(), 3) << "ours, the member's and the caller's";
    // Releases the reference that ReplaceSink wrote into held.
    held->Release();
}

// A declared result: the last output after another one, or none at all
// where the only output is an [in, out] argument.
TEST_F(InterfaceDispatchTest, DeclaredResultsOverrideTheInferredOne)
{
    // The table lists the parameter count and the result type that the dispatch table is expected
    // to build for each shape.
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
        // GetSink has no parameters, so only shapes that have parameters are checked for a
        // by-reference last argument.
        if (!member->params.empty()) {
            EXPECT_TRUE(member->params.back().byRef) << shape.label << ": the last argument by reference";
        }
    }

    BSTR text = nullptr;
    VARIANT textRef;
    textRef.vt = VT_BYREF | VT_BSTR;
    textRef.pbstrVal = &text;
    plat::CVariant done;
    // The call passes only id and text. The retval done comes back through the result.
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 11, DISPATCH_METHOD, {plat::CVariant(INT{1}), plat::CVariant(textRef)}, &done),
              S_OK)
        << "called with the arguments the interface declares";
    EXPECT_EQ(done.vt, VT_BOOL) << "the retval";
    EXPECT_EQ(done.boolVal, VARIANT_TRUE);
    EXPECT_EQ(plat::BstrView(text), u"page one") << "the [out] text by reference";
    SysFreeString(text);
    // A third argument gets DISP_E_BADPARAMCOUNT because the retval is not counted as a parameter.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 11, DISPATCH_METHOD,
                             {plat::CVariant(INT{1}), plat::CVariant(textRef), plat::CVariant(textRef)}),
              DISP_E_BADPARAMCOUNT)
        << "the retval is no argument";

    auto given = plat::CreateComObject<joinery::CRecordingObserverCallback>();
    auto other = plat::CreateComObject<joinery::CRecordingObserverCallback>();
    IDispatch* held = static_cast<IDispatch*>(given.Get());
    // The test holds a reference of its own, as it does for ReplaceSink above, and releases it at
    // the end.
    held->AddRef();
    const VARIANT reference = ObjectReference(held);
    plat::CVariant nothing;
    // No sinkToGive yet, so SwapSink runs and leaves the caller's object in held.
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 12, DISPATCH_METHOD, {plat::CVariant(reference)}, &nothing), S_OK)
        << "the [in, out] object is the one argument";
    EXPECT_EQ(nothing.vt, VT_EMPTY) << "and no result";
    EXPECT_EQ(held, static_cast<IDispatch*>(given.Get())) << "the caller's object stays";
    EXPECT_EQ(given->RefCount(), 2) << "ours and the caller's";
    m_object->sinkToGive = other.Get();
    // With other as sinkToGive, the swap releases given and writes other into held.
    ASSERT_EQ(InvokeByDispid(m_object.Get(), 12, DISPATCH_METHOD, {plat::CVariant(reference)}), S_OK);
    EXPECT_EQ(held, static_cast<IDispatch*>(other.Get())) << "the member's object goes back";
    EXPECT_EQ(given->RefCount(), 1) << "the caller's old object was let go";
    // The call has no argument, so it is refused before the member runs. sinksSwapped therefore
    // counts only the two calls that ran.
    EXPECT_EQ(InvokeByDispid(m_object.Get(), 12, DISPATCH_METHOD, {}), DISP_E_BADPARAMCOUNT)
        << "the argument is required";
    EXPECT_EQ(m_object->sinksSwapped, 2);
    held->Release();
}

TEST_F(InterfaceDispatchTest, ScriptableModuleAnswersItsScriptThroughDispatch)
{
    auto module = plat::CreateComObject<joinery::CScriptableModule>();
    // Scripted answers for QueryDisconnect, returned in order and then repeated, as the loop below
    // shows with 1, 3, 0, 0.
    module->AnswerQueryDisconnect({1, 3, 0});
    // Makes Disconnect return E_FAIL. The call is still recorded, which is why CallNames ends with
    // "Disconnect".
    module->FailWith("Disconnect", E_FAIL);

    // Dispid 1 is recorded as Initialize. The fourth argument is a null IDispatch, and the
    // recorded call shows only the first three arguments.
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
    // Dispid 6 returns the E_FAIL scripted for Disconnect.
    EXPECT_EQ(InvokeByDispid(static_cast<ISDKModule*>(module.Get()), 6, DISPATCH_METHOD, {}), E_FAIL);
    EXPECT_EQ(module->Calls().front(), "Initialize(A, -1, init)");
    EXPECT_EQ(module->CallNames().back(), "Disconnect");
}

TEST_F(InterfaceDispatchTest, ScriptableModuleOffersItsOtherFacesOnlyWhenScripted)
{
    auto module = plat::CreateComObject<joinery::CScriptableModule>();
    // Neither extra interface is given until a test scripts it.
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
    // From now on every Update returns S_FALSE, whether it is called directly or through dispatch.
    sink->AnswerUpdate(S_FALSE);
    std::vector<LONG> seenInHook;
    sink->OnUpdate([&](const joinery::SObserverUpdate& update) { seenInHook.push_back(update.callbackId); });
    {
        plat::CVariant value(u"kg");
        EXPECT_EQ(sink->Update(3, value), S_FALSE);
    }
    // Dispid 1 is Update here. The hook and the recorded callback ids see this call just as they
    // see the direct one.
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
    // An IID of its own, different from the other test interfaces'.
    static constexpr IID kIid = plat::MakeGuid("6A4C1E2B-5D3F-4B8A-9C7E-0F1D2A3B4C5D");
    using Base = IDispatch;

    // The first parameter is an [in] VARIANT*, so the table treats it as an input and not an
    // output. The second is the optional key.
    virtual HRESULT Add(const VARIANT* value, joinery::COptionalVariant key) = 0;
    // A putref, so it is reached only with DISPATCH_PROPERTYPUTREF.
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
        // Item is listed only as PropertyPutRef, so a plain put on dispid 2 finds no member.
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
        // When the caller leaves the key out, Get holds VT_ERROR with DISP_E_PARAMNOTFOUND, so the
        // key can always be read.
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
    // Only the COptionalVariant parameter is marked optional, so only it may be left out.
    EXPECT_TRUE(add.params[1].optional);

    LONG number = 5;
    VARIANT byReference;
    byReference.vt = VT_I4 | VT_BYREF;
    byReference.plVal = &number;
    // A VT_I4 reference goes to the [in] VARIANT* as its value. The key is left out.
    ASSERT_EQ(InvokeByDispid(object.Get(), 1, DISPATCH_METHOD, {plat::CVariant(byReference)}), S_OK) << "key left out";
    EXPECT_EQ(object->lastValue.vt, VT_I4) << "a by-reference argument arrives as its value";
    EXPECT_EQ(object->lastKey.vt, VT_ERROR);
    EXPECT_EQ(object->lastKey.scode, DISP_E_PARAMNOTFOUND);

    ASSERT_EQ(InvokeByDispid(object.Get(), 2, DISPATCH_PROPERTYPUTREF, {plat::CVariant(u"k"), plat::CVariant(3)}),
              S_OK);
    EXPECT_EQ(object->lastKey.vt, VT_BSTR);
    EXPECT_EQ(object->lastValue.lVal, 3);
    // The same arguments with DISPATCH_PROPERTYPUT find no member, because Item has only a putref.
    EXPECT_EQ(InvokeByDispid(object.Get(), 2, DISPATCH_PROPERTYPUT, {plat::CVariant(u"k"), plat::CVariant(3)}),
              DISP_E_MEMBERNOTFOUND)
        << "a put is not a put by reference";
}

} // namespace

namespace {

// Red is 1, so Green is 2 and Blue is 3. Colour writes Blue, which comes back as the number 3.
enum class ETestColour { Red = 1, Green, Blue };

// One by-reference parameter of each kind, none of them a result.
struct ITestReferences : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("9D2E4F61-3A5B-4C7D-8E9F-1A2B3C4D5E6F");
    using Base = IDispatch;

    virtual HRESULT Object(IDispatch** value) = 0;
    virtual HRESULT Unknown(IUnknown** value) = 0;
    virtual HRESULT Callback(ISDKObserverCallback** value) = 0;
    virtual HRESULT Variant(VARIANT* value) = 0;
    virtual HRESULT Text(BSTR* value) = 0;
    virtual HRESULT Long(LONG* value) = 0;
    virtual HRESULT Short(SHORT* value) = 0;
    virtual HRESULT Double(DOUBLE* value) = 0;
    virtual HRESULT Flag(VARIANT_BOOL* value) = 0;
    virtual HRESULT Colour(ETestColour* value) = 0;
    // Two by-reference parameters, an object and then a number. Both is used to check which
    // argument index a failed binding reports.
    virtual HRESULT Both(IDispatch** object, LONG* number) = 0;

protected:
    ~ITestReferences() = default;
};

} // namespace

template <>
struct joinery::SDispatchOf<ITestReferences> {
    static constexpr std::u16string_view kName = u"ITestReferences";
    static CMemberList<ITestReferences> Members()
    {
        using I = ITestReferences;
        // Every member uses kNone, so even a lone trailing output stays a by-reference argument
        // and never becomes a result.
        constexpr EResultRule kNone = EResultRule::None;
        return {Method<I, &I::Object, kNone>(u"Object", 1),     Method<I, &I::Unknown, kNone>(u"Unknown", 2),
                Method<I, &I::Callback, kNone>(u"Callback", 3), Method<I, &I::Variant, kNone>(u"Variant", 4),
                Method<I, &I::Text, kNone>(u"Text", 5),         Method<I, &I::Long, kNone>(u"Long", 6),
                Method<I, &I::Short, kNone>(u"Short", 7),       Method<I, &I::Double, kNone>(u"Double", 8),
                Method<I, &I::Flag, kNone>(u"Flag", 9),         Method<I, &I::Colour, kNone>(u"Colour", 10),
                Method<I, &I::Both, kNone>(u"Both", 11)};
    }
};

namespace {

// Each member records what it was given and puts another value in its
// place, releasing what it replaces as an [in, out] parameter must.
class CTestReferences final : public plat::CDispatchObject<CTestReferences, plat::CPlainRefCount, ITestReferences> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CTestReferences, ITestReferences>();
    }

    // The same replacement object is handed out through each interface type. The cast picks the
    // pointer that matches the parameter.
    HRESULT Object(IDispatch** value) override { return Replace(value, static_cast<IDispatch*>(replacement.Get())); }
    HRESULT Unknown(IUnknown** value) override { return Replace(value, static_cast<IUnknown*>(replacement.Get())); }
    HRESULT Callback(ISDKObserverCallback** value) override
    {
        return Replace(value, static_cast<ISDKObserverCallback*>(replacement.Get()));
    }
    HRESULT Variant(VARIANT* value) override
    {
        Record(plat::CVariant(*value));
        // VariantCopy clears the caller's old value first, so nothing is leaked when the value is
        // overwritten.
        return VariantCopy(value, &kWrittenVariant);
    }
    HRESULT Text(BSTR* value) override
    {
        // Passing Empty makes this record the empty text, as the "BSTR from Empty" case expects.
        Record(plat::CVariant(plat::BstrView(*value)));
        // Frees the incoming BSTR before writing a new one, as an [in, out] BSTR requires.
        SysFreeString(*value);
        *value = plat::AllocBstr(u"written");
        return S_OK;
    }
    // Recorded as an INT so it has the same form as the table's expected values. Arguments are
    // evaluated before Overwrite runs, so given holds the old value.
    HRESULT Long(LONG* value) override { return Overwrite(value, LONG{-7}, plat::CVariant(INT{*value})); }
    HRESULT Short(SHORT* value) override { return Overwrite(value, SHORT{-3}, plat::CVariant(*value)); }
    HRESULT Double(DOUBLE* value) override { return Overwrite(value, 0.25, plat::CVariant(*value)); }
    HRESULT Flag(VARIANT_BOOL* value) override
    {
        // Recorded as a bool, so VARIANT_TRUE matches the table's plat::CVariant(true).
        return Overwrite(value, VARIANT_BOOL{VARIANT_FALSE}, plat::CVariant(*value != VARIANT_FALSE));
    }
    HRESULT Colour(ETestColour* value) override
    {
        return Overwrite(value, ETestColour::Blue, plat::CVariant(static_cast<INT>(*value)));
    }
    // The number is recorded first, then the object. seen stays empty only if Both never ran.
    HRESULT Both(IDispatch** object, LONG* number) override
    {
        Record(plat::CVariant(INT{*number}));
        return Object(object);
    }

    // Static, so the test table can name the same written value that the member copies.
    static inline const plat::CVariant kWrittenVariant{u"written"};
    // Each object gets its own replacement, and the tests read its reference count.
    plat::CComPtr<joinery::CRecordingObserverCallback> replacement =
        plat::CreateComObject<joinery::CRecordingObserverCallback>();
    std::vector<plat::CVariant> seen;

private:
    void Record(plat::CVariant value) { seen.push_back(std::move(value)); }
    template <typename I>
    HRESULT Replace(I** value, I* other)
    {
        // The incoming object is recorded as IUnknown, so every interface kind compares against
        // the same seenObject.
        Record(plat::CVariant(static_cast<IUnknown*>(*value)));
        if (*value)
            (*value)->Release();
        // AddRef before the store: the caller's slot now owns a reference of its own to the
        // replacement.
        other->AddRef();
        *value = other;
        return S_OK;
    }
    template <typename T>
    HRESULT Overwrite(T* value, T written, plat::CVariant given)
    {
        Record(std::move(given));
        *value = written;
        return S_OK;
    }
};

class InterfaceDispatchReferenceTest : public CComTest {
protected:
    // A fresh members object, so seen and the replacement's reference count start clean in each
    // test.
    plat::CComPtr<CTestReferences> m_object = plat::CreateComObject<CTestReferences>();
    // The object the caller passes in. Its reference count shows whether the caller's storage
    // still holds it.
    plat::CComPtr<joinery::CRecordingObserverCallback> m_given =
        plat::CreateComObject<joinery::CRecordingObserverCallback>();
};

// What scripts pass for a by-reference parameter: the member sees the
// value in its declared type whichever form it came in; a reference gets
// back what the member wrote, in the declared type; a value is left alone.
TEST_F(InterfaceDispatchReferenceTest, EveryKindTakesAnExactReferenceAValueOrAVariantReference)
{
    IDispatch* given = static_cast<IDispatch*>(m_given.Get());
    IDispatch* replacement = static_cast<IDispatch*>(m_object->replacement.Get());
    const plat::CVariant seenObject(static_cast<IUnknown*>(given));
    const struct {
        const char* label;
        DISPID id;
        plat::CVariant passed;
        plat::CVariant seen;
        plat::CVariant written;
    } kinds[] = {
        {"IDispatch", 1, plat::CVariant(given), seenObject, plat::CVariant(replacement)},
        {"IUnknown", 2, plat::CVariant(given), seenObject, plat::CVariant(static_cast<IUnknown*>(replacement))},
        {"a specific interface", 3, plat::CVariant(given), seenObject, plat::CVariant(replacement)},
        {"VARIANT", 4, plat::CVariant(INT{12}), plat::CVariant(INT{12}), CTestReferences::kWrittenVariant},
        {"BSTR from a number", 5, plat::CVariant(INT{42}), plat::CVariant(u"42"), plat::CVariant(u"written")},
        {"BSTR from Empty", 5, plat::CVariant(), plat::CVariant(u""), plat::CVariant(u"written")},
        {"LONG from text", 6, plat::CVariant(u"5"), plat::CVariant(INT{5}), plat::CVariant(INT{-7})},
        {"SHORT from a double, rounded", 7, plat::CVariant(2.5), plat::CVariant(SHORT{2}), plat::CVariant(SHORT{-3})},
        {"DOUBLE from a whole number", 8, plat::CVariant(INT{3}), plat::CVariant(3.0), plat::CVariant(0.25)},
        {"VARIANT_BOOL from a number", 9, plat::CVariant(INT{1}), plat::CVariant(true), plat::CVariant(false)},
        {"an enumeration from text", 10, plat::CVariant(u"2"), plat::CVariant(INT{2}), plat::CVariant(INT{3})},
    };
    const struct {
        const char* label;
        EArgumentForm form;
        bool writtenBack;
    } forms[] = {
        {"exact reference", EArgumentForm::ExactReference, true},
        {"value", EArgumentForm::Value, false},
        {"variant reference", EArgumentForm::VariantReference, true},
    };
    for (const auto& kind : kinds) {
        const plat::SDispMember& member = *CTestReferences::DispatchTable().Find(kind.id, plat::EDispKind::Method);
        // The declared VARTYPE from the table. SCallerArgument uses it to build an exact reference
        // of that type.
        const VARTYPE declared = member.params.at(0).vt;
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(kind.label) + ", " + form.label);
            // Counts taken before each run, so each kind and form is compared only against its own
            // starting point.
            const LONG givenCount = m_given->RefCount();
            const LONG replacementCount = m_object->replacement->RefCount();
            {
                // Builds the caller's storage from kind.passed in the chosen form. The argument
                // refers to that storage or carries its value.
                SCallerArgument argument(form.form, kind.passed, declared);
                // Recorded before the call, so the value form can be checked as untouched.
                const std::string before = Describe(argument.storage);
                plat::CVariant result;
                ASSERT_EQ(InvokeByDispid(m_object.Get(), kind.id, DISPATCH_METHOD, {plat::CVariant(argument.argument)},
                                         &result),
                          S_OK);
                EXPECT_EQ(result.vt, VT_EMPTY) << "no result";
                ASSERT_EQ(m_object->seen.size(), 1u) << "the member ran once";
                EXPECT_EQ(Describe(m_object->seen[0]), Describe(kind.seen)) << "the member sees its declared type";
                m_object->seen.clear();
                if (form.writtenBack) {
                    EXPECT_EQ(Describe(argument.storage), Describe(kind.written)) << "written back as declared";
                } else {
                    EXPECT_EQ(Describe(argument.storage), before) << "a value is left alone";
                }
                // Only interface kinds hold an object. A value keeps given, and a reference gets
                // the replacement, so exactly one count is expected to rise by one.
                IUnknown* held = IdentityOf(argument.storage);
                const bool holdsGiven = held && held == IdentityOf(kind.seen);
                const bool holdsReplacement = held && held == IdentityOf(kind.written);
                EXPECT_EQ(m_given->RefCount(), givenCount + (holdsGiven ? 1 : 0))
                    << "the given object: one more while the caller holds it";
                EXPECT_EQ(m_object->replacement->RefCount(), replacementCount + (holdsReplacement ? 1 : 0))
                    << "the member's object: one more where it went back";
            }
            // Once the storage is destroyed, both counts are back where they started: no reference
            // was lost or leaked.
            EXPECT_EQ(m_given->RefCount(), givenCount) << "all let go with the caller's storage";
            EXPECT_EQ(m_object->replacement->RefCount(), replacementCount);
        }
    }
}

// Nothing reaches the member and nothing changes for the caller when an
// argument cannot be bound; Invoke names the argument, counted from the last.
TEST_F(InterfaceDispatchReferenceTest, ArgumentsThatCannotBeBoundAreRefusedAndNamed)
{
    // Both's object argument. The cases below pair it with a number that cannot be bound, or swap
    // in a bad object.
    const plat::CVariant object(static_cast<IDispatch*>(m_given.Get()));
    plat::CVariant noNumber(u"x");
    // A VT_BYREF | VT_DISPATCH whose pointer is null, from value-initialisation. It is refused as
    // a reference to nothing.
    VARIANT nullReference{};
    nullReference.vt = VT_BYREF | VT_DISPATCH;
    // A SHORT reference for Both's LONG* number. It is refused because a reference has to match
    // the declared type.
    SHORT number = 1;
    VARIANT shortReference{};
    shortReference.vt = VT_BYREF | VT_I2;
    shortReference.piVal = &number;
    const struct {
        const char* label;
        std::vector<plat::CVariant> arguments;
        HRESULT expected;
        UINT argError;
    } cases[] = {
        {"text that is no number, by value", {object, plat::CVariant(u"x")}, DISP_E_TYPEMISMATCH, 0},
        {"a variable holding no number", {object, plat::CVariant(VariableReference(noNumber))}, DISP_E_TYPEMISMATCH, 0},
        {"a number for the object", {plat::CVariant(INT{1}), plat::CVariant(INT{1})}, DISP_E_TYPEMISMATCH, 1},
        {"a reference to nothing", {plat::CVariant(nullReference), plat::CVariant(INT{1})}, DISP_E_TYPEMISMATCH, 1},
        {"a reference of another type", {object, plat::CVariant(shortReference)}, DISP_E_TYPEMISMATCH, 0},
        {"the object passed as missing",
         {plat::CVariant::Missing(), plat::CVariant(INT{1})},
         DISP_E_PARAMNOTOPTIONAL,
         1},
        {"the number left out", {object}, DISP_E_BADPARAMCOUNT, 99},
    };
    // Taken once, because every case is refused and none of them should keep a reference to given.
    const LONG givenCount = m_given->RefCount();
    for (const auto& c : cases) {
        // Reset to 99 for each case. Only DISP_E_BADPARAMCOUNT is expected to leave it unchanged.
        UINT argError = 99;
        EXPECT_EQ(InvokeByDispid(m_object.Get(), 11, DISPATCH_METHOD, c.arguments, nullptr, &argError), c.expected)
            << c.label;
        EXPECT_EQ(argError, c.argError) << c.label;
        // Both records before doing anything else, so an empty seen proves the member never ran.
        EXPECT_TRUE(m_object->seen.empty()) << c.label << ": the member did not run";
    }
    // The variable was passed by reference, yet a refused call leaves its text as it was.
    EXPECT_EQ(Describe(noNumber), Describe(plat::CVariant(u"x"))) << "the caller's variable is unchanged";
    EXPECT_EQ(m_given->RefCount(), givenCount) << "every coerced object let go";
}

} // namespace
