#pragma once
// CTwoDtmDemoTest: two DTMs of the sample device in one recording frame,
// for applying one DTM's parameter document to the other and comparing
// their offline data sets. The first ("DTM_1") is the base fixture's
// context and business object; the second ("DTM_2") is a context of its
// own with its own recording business object, which the frame hands out
// by its system tag as a DTM that offers its core context. The host's
// schema path is the fixture's schema folder while a test runs.
#include "core/com/HostInterfaces.h"
#include "core/model/DDVariable.h"
#include "core/processing/ObjectLock.h"
#include "core/values/DateTimeBytes.h"
#include "devices/demo/tests/DocumentsDemoSupport.h"
#include "host/documents/HostThreadValues.h"
#include "platform/com/ComObject.h"

#include <bit>
#include <cstdio>
#include <optional>
#include <string>

// Another DTM of the frame, as it answers IContextProvider.
class CDemoContextProvider final
    : public plat::CDispatchObject<CDemoContextProvider, plat::CPlainRefCount, IContextProvider> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CDemoContextProvider, IContextProvider>();
    }
    explicit CDemoContextProvider(IDDContext* context) : m_context(context) {}
    HRESULT get_ContextObject(IDDContext** result) override { return m_context.CopyTo(result); }

private:
    plat::CComPtr<IDDContext> m_context;
};

class CTwoDtmDemoTest : public CDocumentsDemoTest {
protected:
    static constexpr char16_t kOtherTag[] = u"DTM_2";

    void SetUp() override
    {
        CDocumentsDemoTest::SetUp();
        m_previousSchemaPath = HostSchemaPath();
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        StartContext(u"demo");
        m_other = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_other->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_other->InitProcessingModel(), S_OK);
        m_otherObject.SetContext(m_other.Get());
        m_otherObject.SetParentContainer(m_frame.Get());
        m_otherObject.AnswerAlways("SystemTag", std::string("DTM_2"));
        m_frame->PutDtm(kOtherTag, plat::CreateComObject<CDemoContextProvider>(m_other.Get()).Get());
    }

    void TearDown() override
    {
        m_frame->PutDtm(kOtherTag, nullptr);
        if (m_other) {
            EXPECT_EQ(m_other->Disconnect(), S_OK);
        }
        m_other.Reset();
        m_otherObject.SetContext(nullptr);
        SetHostSchemaPath(m_previousSchemaPath);
        CDocumentsDemoTest::TearDown();
    }

    static ILibraryContext& CoreOf(CContext* context)
    {
        LONG_PTR address = 0;
        context->GetContextPtr(&address);
        return *LiveLibraryContext(address);
    }

    static void WriteOfflineIn(CContext* context, const char* name, const CDDCommonVariant& value)
    {
        ILibraryContext& core = CoreOf(context);
        const auto definition = core.getDataStore(i_ddmaTOffline)->GetDefinition(CStrPP(name));
        ASSERT_TRUE(definition) << name;
        ASSERT_EQ(core.getProcessingModel()->WriteVariableValue(i_ddmaTOffline, *definition, value), i_BI_SUCCESS)
            << name;
    }

    // The stored variable changed straight in the offline store, as a
    // loaded data set would hold it, and marked available.
    template <typename Edit>
    static void EditOfflineVariable(CContext* context, const char* name, Edit&& edit)
    {
        IDataStore* store = CoreOf(context).getDataStore(i_ddmaTOffline);
        const auto definition = store->GetDefinition(CStrPP(name));
        ASSERT_TRUE(definition) << name;
        std::unique_ptr<CDDObject> object = store->ReadObject(*definition);
        auto* variable = dynamic_cast<CDDVariable*>(object.get());
        ASSERT_NE(variable, nullptr) << name;
        edit(*variable);
        const auto lock = store->LockObject(*definition);
        store->WriteObject(*lock, *object);
        store->SetVariableAvailable(true, definition.get());
    }

    static void SetOfflineValidity(CContext* context, const char* name, bool valid)
    {
        EditOfflineVariable(context, name, [valid](CDDVariable& variable) { variable.putValidity(valid); });
    }

    // The offline value as text: a Double by its bits (dates and times are
    // wire bytes), anything else by its text; "none" without a value.
    static std::string OfflineValueText(CContext* context, const char* name)
    {
        IDataStore* store = CoreOf(context).getDataStore(i_ddmaTOffline);
        const auto definition = store->GetDefinition(CStrPP(name));
        if (!definition)
            return "no definition";
        const std::optional<CDDCommonVariant> value = store->ReadValue(*definition);
        if (!value)
            return "none";
        if (value->getVariantType() == vtDouble) {
            char bits[32];
            std::snprintf(bits, sizeof bits, "bits %016llX",
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value->getDouble())));
            return bits;
        }
        return std::string(static_cast<const char*>(value->getString()));
    }

    // The offline variable through the core's automation objects.
    static plat::CComPtr<ICDDVariable> OfflineVariableOf(IDDContext* context, const char16_t* name)
    {
        plat::CComPtr<IDDStatus> status;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<IDDProcessingModel> model;
        plat::CComPtr<ICDDVariable> variable;
        if (FAILED(context->get_Status(i_ddmaTOffline, status.Out()))
            || FAILED(status->get_Definition(plat::CBstr(name).Get(), definition.Out()))
            || FAILED(context->get_ProcessingModel(model.Out()))
            || FAILED(model->get_Variable(i_ddmaTOffline, definition.Get(), variable.Out())))
            return nullptr;
        return variable;
    }

    static double StoredDate(int day, int month, int year)
    {
        return CDateTimeBytes::FromDate({day, month, year}).Stored();
    }

    static double StoredDateAndTime(int year, int month, int day, int weekday, int hour, int minute)
    {
        CDateTimeBytes::SDateAndTime value;
        value.year = year;
        value.month = month;
        value.day = day;
        value.weekday = weekday;
        value.hour = hour;
        value.minute = minute;
        return CDateTimeBytes::FromDateAndTime(value).Stored();
    }

    std::u16string m_previousSchemaPath;
    plat::CComPtr<CContext> m_other;
    CRecordingBusinessObject m_otherObject;
};
