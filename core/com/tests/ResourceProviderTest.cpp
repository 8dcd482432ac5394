// The resource provider by its ProgID, as a script reaches it: message
// texts with all their segments and filtered by language, and one-value
// formatting; its interfaces and the null result slot.
#include "core/com/ResourceProvider.h"

#include "platform/com/ClassTable.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScriptClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// SetUp registers the provider class in-process and creates it by ProgID, the way a script does.
// TearDown drops the script object before revoking the registration, and only then runs the base
// teardown.
class ResourceProviderTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // The cookie is kept because TearDown needs it to revoke the same registration.
        m_cookie = plat::CClassTable::RegisterInProcess(ResourceProviderClassEntry());
        m_provider = CScriptObject::Create(u"Devlore.ResourceProvider");
        ASSERT_FALSE(m_provider.IsEmpty());
    }
    void TearDown() override
    {
        // Releasing the object before the revoke means no instance outlives its class
        // registration.
        m_provider = CScriptObject();
        plat::CClassTable::RevokeInProcess(m_cookie);
        CComTest::TearDown();
    }

    // The text a call answers; the empty text for anything but a string.
    static std::u16string TextOf(const SScriptResult& result)
    {
        // A null BSTR or any non-string variant gives the empty text, so failed calls compare as
        // "".
        return result.value.vt == VT_BSTR && result.value.bstrVal ? std::u16string(result.value.bstrVal) : u"";
    }

    DWORD m_cookie = 0;
    CScriptObject m_provider;
};

TEST_F(ResourceProviderTest, MessageTextsKeepTheirSegmentsUntilFiltered)
{
    const SScriptResult entry = m_provider.Call(u"LoadStdString", {INT(900)});
    ASSERT_EQ(entry.hr, S_OK);
    const std::u16string text = TextOf(entry);
    // The entry is the default text followed by language|text pairs, every part separated by '|'.
    EXPECT_EQ(text, u"Process Aborted|de|Process Aborted|fr|Process Aborted|it|Process Aborted|es|Process Aborted");

    // None of these languages has a segment of its own except fr, so the empty language and ja
    // both fall back to the first, default text.
    const struct {
        const char* label;
        plat::CVariant language;
        std::u16string expected;
    } cases[] = {
        {"fr", u"fr", u"Process Aborted"},
        {"empty language, as en", u"", u"Process Aborted"},
        {"ja, back to the default text", u"ja", u"Process Aborted"},
    };
    for (const auto& c : cases) {
        const SScriptResult filtered = m_provider.Call(u"FilterLanguageText", {plat::CVariant(std::u16string_view(text)), c.language});
        EXPECT_EQ(filtered.hr, S_OK) << c.label;
        EXPECT_EQ(TextOf(filtered), c.expected) << c.label;
    }
    // "de-AT" matches the de segment by its first two characters.
    const SScriptResult german = m_provider.Call(u"FilterLanguageText", {u"Yes|de|Ja|fr|Oui", u"de-AT"});
    EXPECT_EQ(TextOf(german), u"Ja") << "matched by the first two characters";
    // Here an en segment exists, so the empty language picks it over the default "Yes".
    const SScriptResult english = m_provider.Call(u"FilterLanguageText", {u"Yes|de|Ja|en|Yes, English", u""});
    EXPECT_EQ(TextOf(english), u"Yes, English") << "an empty language picks the en segment";

    // Id 1000 has no entry, yet the call succeeds with empty text.
    const SScriptResult missing = m_provider.Call(u"LoadStdString", {INT(1000)});
    EXPECT_EQ(missing.hr, S_OK);
    EXPECT_EQ(TextOf(missing), u"") << "a named id without an entry";
}

// PrintF takes its conversion from the format's last character, so "%n%d" formats as %d. A format
// ending in anything else, such as "mm", fails.
TEST_F(ResourceProviderTest, PrintFFormatsOneValueByItsLastCharacter)
{
    const struct {
        const char* label;
        std::u16string format;
        plat::CVariant value;
        HRESULT hr;
        std::u16string expected;
    } cases[] = {
        {"signed", u"%d", INT(42), S_OK, u"42"},
        {"a second conversion before the last", u"%n%d", INT(42), S_OK, u"42"},
        {"unsigned from a double, rounded", u"%x", DOUBLE(254.6), S_OK, u"ff"},
        {"text", u"<%s", u"abc", S_OK, u"<abc"},
        {"%n alone", u"%n", INT(42), E_FAIL, u""},
        {"a unit after the value", u"%d mm", INT(42), E_FAIL, u""},
        {"empty format", u"", INT(42), E_FAIL, u""},
    };
    for (const auto& c : cases) {
        const SScriptResult printed = m_provider.Call(u"PrintF", {plat::CVariant(std::u16string_view(c.format)), c.value});
        EXPECT_EQ(printed.hr, c.hr) << c.label;
        EXPECT_EQ(TextOf(printed), c.expected) << c.label;
    }
}

// Checks which interfaces report error info, and that every method refuses a null result slot with
// E_POINTER.
TEST_F(ResourceProviderTest, AnswersItsInterfacesAndRefusesANullResult)
{
    plat::CComPtr<IResourceProvider> provider;
    ASSERT_EQ(m_provider.Get()->QueryInterface(IResourceProvider::kIid, provider.OutVoid()), S_OK);
    plat::CComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(provider->QueryInterface(ISupportErrorInfo::kIid, errorInfo.OutVoid()), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IResourceProvider::kIid), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IDispatch::kIid), S_FALSE);

    plat::CVariant value(INT(1));
    EXPECT_EQ(provider->LoadStdString(static_cast<enumStringConstants>(900), nullptr), E_POINTER);
    EXPECT_EQ(provider->LoadObjectErrorCode(1, nullptr), E_POINTER);
    EXPECT_EQ(provider->FilterLanguageText(nullptr, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(provider->PrintF(nullptr, value, nullptr), E_POINTER);

    BSTR text = nullptr;
    // Both a null source and a null language give S_OK and an empty string when a result slot is
    // given.
    EXPECT_EQ(provider->FilterLanguageText(nullptr, nullptr, &text), S_OK) << "a null source counts as empty";
    EXPECT_EQ(std::u16string(text ? text : u""), u"");
    // Frees the BSTR that FilterLanguageText returned.
    SysFreeString(text);
}

} // namespace
