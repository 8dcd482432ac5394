// The XML processor object made from the registered module: what it answers
// before it is bound, the contexts it refuses, and the error information of
// a failure, with the result argument left as it was.
#include "hostkit/tests/HostkitTest.h"

#include "core/com/Context.h"
#include "core/com/ObjectShells.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The source every error information of the processor must name.
constexpr const char16_t* kProcessorSource = u"Hostkit.KVXPBXMLProcessor";

class KVXPBXMLProcessorTest : public CHostkitTest {
protected:
    void SetUp() override
    {
        CHostkitTest::SetUp();
        // Made through CoCreateInstance from the module the base fixture registered; the ASSERT
        // ends the test at once if that fails.
        m_processor = Create<IKVXPBXMLProcessor>(hostkit::CLSID_KVXPBXMLProcessor);
        ASSERT_TRUE(m_processor);
    }
    void TearDown() override
    {
        // The processor is released before a context the test made is disconnected and released,
        // and both go before the base TearDown frees unused libraries.
        m_processor.Reset();
        if (m_context)
            m_context->Disconnect();
        m_context.Reset();
        CHostkitTest::TearDown();
    }

    HRESULT Initialize(IDDContext* context)
    {
        // The CBstr temporaries live until the end of the full expression, so their strings
        // outlast the call.
        return m_processor->Initialize(context, plat::CBstr(u"device").Get(), plat::CBstr(u"en").Get());
    }

    // The thread's error description after a failure, "" when none is set.
    static std::string ErrorDescription(const char16_t* expectedSource)
    {
        // TakeErrorDetails consumes the thread's error information, so each check sees only the
        // error of the call just made. The source is asserted inside as a side check.
        plat::SErrorDetails details;
        if (!plat::TakeErrorDetails(details))
            return "";
        EXPECT_EQ(plat::Utf16ToUtf8(details.source), plat::Utf16ToUtf8(expectedSource));
        return plat::Utf16ToUtf8(details.description);
    }

    plat::CComPtr<IKVXPBXMLProcessor> m_processor;
    plat::CComPtr<CContext> m_context;
};

TEST_F(KVXPBXMLProcessorTest, BeforeInitializeEveryRequestFailsAndLeavesTheResult)
{
    plat::CBstr result(u"kept");
    BSTR slot = result.Get();
    // Each request made before Initialize fails with E_FAIL and must not write its result
    // argument.
    EXPECT_EQ(m_processor->GetParameters(nullptr, &slot), E_FAIL);
    EXPECT_EQ(ErrorDescription(kProcessorSource), "The processor is not initialized.");
    EXPECT_EQ(m_processor->GetDocumentation(1, plat::CBstr(u"MENU").Get(), &slot), E_FAIL);
    EXPECT_EQ(ErrorDescription(kProcessorSource), "The processor is not initialized.");
    EXPECT_EQ(slot, result.Get()) << "the result argument is unchanged";
    // A null result pointer is answered with E_POINTER even though the processor is not
    // initialized.
    EXPECT_EQ(m_processor->GetParameters(nullptr, nullptr), E_POINTER);
}

TEST_F(KVXPBXMLProcessorTest, OnlyTheCoreOfALiveContextIsTaken)
{
    EXPECT_EQ(Initialize(nullptr), E_FAIL) << "no context";
    EXPECT_EQ(ErrorDescription(kProcessorSource), "No context was given.");

    // A shell that answers IDDContext but not IDDContextPointer, which is the second refusal.
    plat::CComPtr<dtm::CObjectShell<IDDContext>> withoutPointer =
        plat::CreateComObject<dtm::CObjectShell<IDDContext>>();
    EXPECT_EQ(Initialize(withoutPointer.Get()), E_FAIL) << "a context without IDDContextPointer";
    EXPECT_EQ(ErrorDescription(kProcessorSource), "The context does not give its core (IDDContextPointer).");

    m_context = plat::CreateComObject<CContext>();
    // A Context not yet given Init answers a core of 0, which is the third refusal.
    EXPECT_EQ(Initialize(m_context.Get()), E_FAIL) << "a Context before Init answers no core (0)";
    EXPECT_EQ(ErrorDescription(kProcessorSource), "The context's core is not a live context of this process.");
    BSTR slot = nullptr;
    // After three refused Initialize calls the processor is still unbound.
    EXPECT_EQ(m_processor->GetParameters(nullptr, &slot), E_FAIL) << "still not bound";
    EXPECT_EQ(ErrorDescription(kProcessorSource), "The processor is not initialized.");
}

TEST_F(KVXPBXMLProcessorTest, AContextWithoutADeviceLibraryIsBoundButHasNothingToWrite)
{
    m_context = plat::CreateComObject<CContext>();
    // Init fails because the device library cannot be loaded, yet the context's core is live, so
    // the processor binds to it.
    EXPECT_EQ(m_context->Init(plat::CBstr(u"no_such_device_library").Get()), E_FAIL);
    ASSERT_EQ(Initialize(m_context.Get()), S_OK) << "its core lives";
    BSTR slot = nullptr;
    EXPECT_EQ(m_processor->GetParameters(nullptr, &slot), E_FAIL);
    EXPECT_EQ(ErrorDescription(kProcessorSource), "The context has no device library loaded.");
    // The failed request leaves the null result argument null.
    EXPECT_EQ(slot, nullptr);
}

} // namespace
