#pragma once
// ContextVariable: the variable of that name in one data set of a core
// context, reached through the context's automation faces as a host reaches
// it; a step that fails fails the test.
#include "core/com/ContextInterfaces.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

inline plat::CComPtr<ICDDVariable> ContextVariable(IDDContext* context, const char16_t* name,
                                                   i_enumDDAccessType access = i_ddmaTOffline)
{
    plat::CComPtr<IDDStatus> status;
    plat::CComPtr<ICDDDefinition> definition;
    plat::CComPtr<IDDProcessingModel> model;
    plat::CComPtr<ICDDVariable> variable;
    EXPECT_EQ(context->get_Status(access, status.Out()), S_OK);
    EXPECT_EQ(status->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK);
    EXPECT_EQ(context->get_ProcessingModel(model.Out()), S_OK);
    EXPECT_EQ(model->get_Variable(access, definition.Get(), variable.Out()), S_OK);
    return variable;
}
