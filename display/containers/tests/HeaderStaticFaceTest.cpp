// The static display's own face as the header uses it, through a double
// that offers IStaticDisplayCtrl besides IBaseDisplayCtrl: the header
// presentation asked of every static field, the status reference, state
// position and observers, and a failure code of that face stopping the
// creation of the fields.
#include "display/containers/tests/HeaderTestSupport.h"

#include "display/controls/ValuelensLib.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The member every double made from now on fails with E_FAIL; empty for none.
std::string g_failingMember;

// Records the calls of both faces; a member answers what the recorder
// scripts for it.
class CStaticFaceDouble final
    : public plat::CDispatchObject<CStaticFaceDouble, plat::CPlainRefCount, IStaticDisplayCtrl, IBaseDisplayCtrl> {
public:
    // The dispatch table is built from IStaticDisplayCtrl, so calls by name reach the double
    // through that face.
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CStaticFaceDouble, IStaticDisplayCtrl>();
    }
    // The double is registered under the static display's class name as its ProgID. Where the
    // header creates that class by name, it gets this double.
    static plat::SClassEntry ClassEntry()
    {
        const std::u16string name(CGuiHeaderBase::kStaticDisplayClass);
        return {.clsid = plat::MakeGuid("6D0E7A41-0001-4C55-9B1E-52A3C0DE0157"),
                .progId = name,
                .versionedProgId = name + u".1",
                .create = &plat::CreateInstanceOf<CStaticFaceDouble>};
    }

    // g_failingMember is read once, at construction. Every double created while it is set fails
    // that member with E_FAIL on every call.
    CStaticFaceDouble()
    {
        if (!g_failingMember.empty())
            m_recorder.AnswerAlways(g_failingMember, static_cast<std::int32_t>(E_FAIL));
    }

    CCallRecorder& Recorder() { return m_recorder; }

    // IStaticDisplayCtrl's own members.
    HRESULT SetStatePosition(LONG position) override { return Answer("SetStatePosition", {NumberArg(position)}); }
    HRESULT ModifyStyleStatic(ULONG add, ULONG remove, ULONG flags) override
    {
        return Answer("ModifyStyleStatic", {NumberArg(add), NumberArg(remove), NumberArg(flags)});
    }
    HRESULT SetInHeader(LONG inHeader, IUnknown* header) override
    {
        return Answer("SetInHeader", {NumberArg(inHeader), ObjectArg(header)});
    }
    HRESULT SetStatusVarRef(BSTR reference) override
    {
        return Answer("SetStatusVarRef", {plat::Utf16ToUtf8(plat::BstrView(reference))});
    }
    HRESULT EnableObservers(LONG status) override { return Answer("EnableObservers", {NumberArg(status)}); }

    // Shared by both faces, and IBaseDisplayCtrl's own: recorded by name.
    HRESULT GetType(LONG*, LONG*, LONG*) override { return Answer("GetType"); }
    HRESULT GetSize(LONG*, LONG*) override { return Answer("GetSize"); }
    HRESULT SetSize(LONG, LONG) override { return Answer("SetSize"); }
    HRESULT SetType(LONG, LONG, LONG) override { return Answer("SetType"); }
    HRESULT Disconnect() override { return Answer("Disconnect"); }
    HRESULT OnLanguageIDChange(IUnknown*) override { return Answer("OnLanguageIDChange"); }
    HRESULT Initialize(BSTR, BSTR, BSTR, LONG, BSTR, BSTR, IUnknown*, IUnknown*, IUnknown*, LONG) override
    {
        return Answer("Initialize");
    }
    HRESULT GetLayoutWidths(LONG*, LONG*, LONG*, LONG*) override { return Answer("GetLayoutWidths"); }
    HRESULT SetLayout(LONG, LONG, LONG) override { return Answer("SetLayout"); }
    HRESULT CalcLayout(LONG, LONG, LONG, LONG*, LONG*, LONG*) override { return Answer("CalcLayout"); }
    HRESULT SetLabel(BSTR) override { return Answer("SetLabel"); }
    HRESULT SetValue(BSTR) override { return Answer("SetValue"); }
    HRESULT SetStatus(VARIANT status) override { return Answer("SetStatus", {VariantArg(status)}); }
    HRESULT SetUnit(BSTR) override { return Answer("SetUnit"); }
    HRESULT SetObjectText(IUnknown*, BSTR, LONG) override { return Answer("SetObjectText"); }
    HRESULT SetStateIconMode(LONG mode) override { return Answer("SetStateIconMode", {NumberArg(mode)}); }
    HRESULT Show() override { return Answer("Show"); }
    HRESULT SetCmdHandlerWnd(HWND) override { return Answer("SetCmdHandlerWnd"); }
    HRESULT SetHandling(VARIANT) override { return Answer("SetHandling"); }
    HRESULT GetStateIconMode(LONG*) override { return Answer("GetStateIconMode"); }
    HRESULT SetDisplayDlg(IUnknown*) override { return Answer("SetDisplayDlg"); }
    HRESULT SetFormat(BSTR) override { return Answer("SetFormat"); }
    HRESULT SetLabelRef(BSTR) override { return Answer("SetLabelRef"); }
    HRESULT KeepHandling() override { return Answer("KeepHandling"); }
    HRESULT SetConfirmation(VARIANT_BOOL) override { return Answer("SetConfirmation"); }
    HRESULT GetExtraState(LONG*) override { return Answer("GetExtraState"); }
    HRESULT SetDisplayStyle(LONG) override { return Answer("SetDisplayStyle"); }
    HRESULT SetExtraValues(VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT) override
    {
        return Answer("SetExtraValues");
    }
    HRESULT OnConnectionStatusChange(BSTR, LONG) override { return Answer("OnConnectionStatusChange"); }
    HRESULT SetFunctionID(LONG) override { return Answer("SetFunctionID"); }
    HRESULT SetValidity(LONG) override { return Answer("SetValidity"); }
    HRESULT TransparentUpdate(LONG, VARIANT) override { return Answer("TransparentUpdate"); }
    HRESULT SetPresentationName(BSTR) override { return Answer("SetPresentationName"); }
    HRESULT LockGUI() override { return Answer("LockGUI"); }
    HRESULT UnlockGUI() override { return Answer("UnlockGUI"); }
    HRESULT EnableSizeNotification(LONG enable) override
    {
        return Answer("EnableSizeNotification", {NumberArg(enable)});
    }

private:
    // Records the call first and then returns the integer the recorder has scripted for that name,
    // or S_OK if none is scripted.
    HRESULT Answer(const char* name, std::vector<std::string> arguments = {})
    {
        m_recorder.Record(name, std::move(arguments));
        return static_cast<HRESULT>(m_recorder.NextInt(name, S_OK));
    }

    CCallRecorder m_recorder;
};


class HeaderStaticFaceTest : public CHeaderTest {
protected:
    // Only this double's class is available, so every static field the header makes is a
    // CStaticFaceDouble.
    std::vector<plat::SClassEntry> FieldClasses() const override { return {CStaticFaceDouble::ClassEntry()}; }

    CStaticFaceDouble* Double(int row, int column) const
    {
        // The stored control is turned back into the double through IBaseDisplayCtrl. A field
        // without a control gives nullptr.
        return static_cast<CStaticFaceDouble*>(
            static_cast<IBaseDisplayCtrl*>(m_header->Field(row, column).control.Get()));
    }

    // The static face's calls and the status calls, in order.
    static std::vector<std::string> FaceCalls(CStaticFaceDouble& control)
    {
        // Only these calls are kept. Initialize is reduced to its name, and the others keep their
        // arguments, so the order of the face calls around the binding can be compared.
        static const std::vector<std::string> shown = {"ModifyStyleStatic", "SetInHeader",      "SetStatusVarRef",
                                                       "SetStatePosition",  "EnableObservers", "SetStateIconMode",
                                                       "Initialize"};
        std::vector<std::string> calls;
        for (const SRecordedCall& call : control.Recorder().Calls())
            if (std::find(shown.begin(), shown.end(), call.name) != shown.end())
                calls.push_back(call.name == "Initialize" ? call.name : call.Text());
        return calls;
    }
};

TEST_F(HeaderStaticFaceTest, EveryStaticFieldIsPresentedAsTheHeadersAndTheStatusFieldObservesItsReference)
{
    Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME");
    // The fifth Answer argument, STATUS_REF, is the status reference that the status field is
    // expected to receive through SetStatusVarRef.
    Answer(CGuiHeaderBase::kOnlineGroup, u"DEVICESTATUS", u"STATUS", 0, u"STATUS_REF");
    // With status 2, both fields are expected to end with EnableObservers(2).
    ASSERT_EQ(Initialize({.status = 2}), S_OK);
    // The header's own IBaseDisplayDlg pointer, as SetInHeader is expected to receive it.
    const std::string own = ObjectArg(static_cast<IBaseDisplayDlg*>(m_header.Get()));
    ASSERT_NE(Double(0, 0), nullptr) << "the name field";
    ASSERT_NE(Double(2, 0), nullptr) << "the status field";
    // A value field gets the style change and the header presentation before its binding, then
    // only EnableObservers after it.
    EXPECT_EQ(FaceCalls(*Double(0, 0)),
              (std::vector<std::string>{"ModifyStyleStatic(512, 0, 0)", "SetInHeader(1, " + own + ")", "Initialize",
                                        "EnableObservers(2)"}))
        << "a value field";
    // The status field gets its first icon mode and reference before Initialize, then its state
    // position, icon mode and observers after it.
    EXPECT_EQ(FaceCalls(*Double(2, 0)),
              (std::vector<std::string>{"ModifyStyleStatic(512, 0, 0)", "SetInHeader(1, " + own + ")",
                                        "SetStateIconMode(1)", "SetStatusVarRef(STATUS_REF)", "Initialize",
                                        "SetStatePosition(2)", "SetStateIconMode(1)", "EnableObservers(2)"}))
        << "the status field";
}

TEST_F(HeaderStaticFaceTest, AFailureOfTheStaticFaceStopsTheCreation)
{
    struct SCase {
        const char* name;
        const char* member;
        HRESULT result;
        std::string lastKey;
    };
    // When SetInHeader fails, the places stay free, every key up to 1:V2H2 is still asked and the
    // result is S_OK. When SetStatusVarRef or EnableObservers fails, Initialize returns S_FALSE
    // and stops after DEVICENAME.
    const SCase cases[] = {
        {"the header presentation: the places stay free", "SetInHeader", S_OK, "1:V2H2"},
        {"the status reference: the creation stops", "SetStatusVarRef", S_FALSE, "0:DEVICENAME"},
        {"the observers: the creation stops", "EnableObservers", S_FALSE, "0:DEVICENAME"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // DEVICENAME is answered with the reference "REF", so the status reference is also set for
        // the name field.
        Answer(CGuiHeaderBase::kCommonGroup, u"DEVICENAME", u"NAME", 0, u"REF");
        Answer(CGuiHeaderBase::kCommonGroup, u"DEVICETYPE", u"TYPE");
        // The failing member is set just before Initialize, when the doubles are created. It is
        // cleared right after, so no double made in the next case's set-up fails.
        g_failingMember = c.member;
        EXPECT_EQ(Initialize(), c.result) << "result";
        g_failingMember.clear();
        EXPECT_EQ(AskedKeys().back(), c.lastKey) << "the last key asked";
        // Neither field is in use in any case. In the stopping cases the type field is never
        // reached, and in the SetInHeader case each failed field leaves its place free.
        EXPECT_FALSE(m_header->Field(0, 0).inUse) << "the name field is not in use";
        EXPECT_FALSE(m_header->Field(1, 0).inUse) << "nor the type field";
    }
}

} // namespace
