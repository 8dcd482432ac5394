#pragma once
// The sample device's Context as a panel is bound to it (the library
// "demo" loaded, the processing model started), with its variables reached
// by name through the automation faces a panel uses.
#include "core/com/Context.h"
#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <string_view>

class CSampleContext {
public:
    CSampleContext() : m_folder(kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER)
    {
        EXPECT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK) << "the sample device";
        EXPECT_EQ(m_context->InitProcessingModel(), S_OK) << "its processing model";
    }
    ~CSampleContext() { m_context->Disconnect(); }
    CSampleContext(const CSampleContext&) = delete;
    CSampleContext& operator=(const CSampleContext&) = delete;

    IDDContext* Get() const { return m_context.Get(); }

    plat::CComPtr<IDDStatus> Status(i_enumDDAccessType access) const
    {
        plat::CComPtr<IDDStatus> status;
        EXPECT_EQ(m_context->get_Status(access, status.Out()), S_OK) << "the store";
        return status;
    }
    plat::CComPtr<ICDDDefinition> Definition(std::u16string_view name) const
    {
        plat::CComPtr<ICDDDefinition> definition;
        EXPECT_EQ(Status(i_ddmaTOffline)->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK)
            << "the definition";
        return definition;
    }
    // The variable as the store of `access` holds it now.
    plat::CComPtr<ICDDVariable> Stored(i_enumDDAccessType access, std::u16string_view name) const
    {
        plat::CComPtr<ICDDObject> object;
        EXPECT_EQ(Status(access)->ReadObject(Definition(name).Get(), object.Out()), S_OK) << "the object";
        plat::CComPtr<ICDDVariable> variable;
        if (object)
            object->get_CastToVariable(variable.Out());
        return variable;
    }
    plat::CVariant Value(i_enumDDAccessType access, std::u16string_view name) const
    {
        plat::CVariant value;
        plat::CComPtr<ICDDCommonVariant> stored;
        if (const auto variable = Stored(access, name); variable && SUCCEEDED(variable->get_Value(stored.Out())))
            stored->get_ValueAsVariant(&value);
        return value;
    }
    // Sets the value and writes the variable into the store of `access`.
    void Store(i_enumDDAccessType access, std::u16string_view name, const VARIANT& value) const
    {
        const auto variable = Stored(access, name);
        ASSERT_TRUE(variable) << "a variable";
        ASSERT_EQ(variable->put_ValueAsVariant(value), S_OK) << "the value";
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(Status(access)->WriteObject(variable.Get(), &done), S_OK) << "written";
    }

private:
    CScopedEnvironmentVariable m_folder;
    plat::CComPtr<CContext> m_context{plat::CreateComObject<CContext>()};
};
