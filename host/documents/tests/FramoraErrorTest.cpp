/*
 * Checks the error raiser. Each code it is given becomes an EHostError that carries a code, a
 * fixed source text and a German description chosen by that code; some codes fill the detail text
 * into the description and others ignore it. A second test runs the raiser inside HostEntryPoint,
 * which turns the exception into an HRESULT and leaves the source and description behind as error
 * details to be taken afterwards. Another exception type gives E_FAIL, with its message as the
 * description.
 */
#include "host/documents/FramoraError.h"

#include "platform/com/ErrorInfo.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Returns the caught error by value. If the raiser returns normally, the test is marked failed and
// an error with S_OK and empty texts is returned, so the caller's checks still run.
EHostError Raised(HRESULT code, std::u16string_view detail)
{
    try {
        FramoraError_RaiseError(code, detail);
    } catch (const EHostError& error) {
        return error;
    }
    ADD_FAILURE() << "nothing raised";
    return EHostError(S_OK, u"", u"");
}

} // namespace

TEST(FramoraError, EachCodeHasItsDescriptionAndTheSourceFramoraIntern)
{
    // Each row pairs an input code and detail with the code expected on the error and its
    // description. Unknown codes such as E_FAIL and E_NOTIMPL keep their code and get the generic
    // description, while 0 and 1, both success codes, are raised as E_FAIL.
    struct Case {
        HRESULT code;
        const char16_t* detail;
        HRESULT raised;
        const char16_t* description;
    } cases[] = {
        {MakeHResult(0x80041000u), u"Tag", MakeHResult(0x80041000u), u"Ungültiger Downloadparameter Tag"},
        {MakeHResult(0x80041001u), u"Tag", MakeHResult(0x80041001u), u"Ungültiger Uploadparameter Tag"},
        {MakeHResult(0x80041002u), u"PT", MakeHResult(0x80041002u),
         u"Der Gerätetyp \"PT\" wird vom Treiber %s nicht unterstützt"},
        {MakeHResult(0x80041003u), u"X", MakeHResult(0x80041003u),
         u"Der Benutzerinterfacetyp \"X\" wird vom Treiber X nicht unterstützt"},
        {MakeHResult(0x80041004u), u"ignored", MakeHResult(0x80041004u), u"Benutzer Abbruch!"},
        {MakeHResult(0x80045002u), u"Context", MakeHResult(0x80045002u), u"Kommunikation fehlgeschlagen (Context)"},
        {MakeHResult(0x80045003u), u"ignored", MakeHResult(0x80045003u), u"Kommunikations TIMEOUT"},
        {E_FAIL, u"no substitute value", E_FAIL, u"Unbekannter Fehler"},
        {E_NOTIMPL, u"alarm", E_NOTIMPL, u"Unbekannter Fehler"},
        {0, u"server", E_FAIL, u"Unbekannter Fehler"},
        {1, u"server", E_FAIL, u"Unbekannter Fehler"},
    };
    for (const Case& c : cases) {
        const EHostError error = Raised(c.code, c.detail);
        // std::hex makes a failure show the input code in hexadecimal.
        EXPECT_EQ(error.Code(), c.raised) << std::hex << c.code;
        EXPECT_EQ(error.Source(), u"Framora Intern") << std::hex << c.code;
        EXPECT_EQ(error.Description(), c.description) << std::hex << c.code;
    }
}

TEST(FramoraError, AnEntryPointAnswersTheErrorAsItsResultWithErrorInformation)
{
    // The lambda throws before reaching its end, so it needs no return statement.
    const HRESULT result = HostEntryPoint([]() -> HRESULT {
        FramoraError_RaiseError(kFramoraCommunicationFailed, u"Context");
    });
    EXPECT_EQ(result, kFramoraCommunicationFailed);
    plat::SErrorDetails details;
    // Details are there to take because the entry point recorded them for the raised error.
    ASSERT_TRUE(plat::TakeErrorDetails(details));
    EXPECT_EQ(details.source, u"Framora Intern");
    EXPECT_EQ(details.description, u"Kommunikation fehlgeschlagen (Context)");

    // A returned HRESULT passes through unchanged when nothing is thrown.
    EXPECT_EQ(HostEntryPoint([] { return S_FALSE; }), S_FALSE) << "no exception";
    // A standard exception maps to E_FAIL, and its what() text becomes the recorded description.
    EXPECT_EQ(HostEntryPoint([]() -> HRESULT { throw std::runtime_error("broken"); }), E_FAIL) << "another exception";
    ASSERT_TRUE(plat::TakeErrorDetails(details));
    EXPECT_EQ(details.description, u"broken");
}
