#pragma once
// clsDTMFunction: one extension GUI function of the device's "SDKConf.xml",
// as the business object keeps it in its SDK GUI function list (keyed by
// clsFDT12BusinessObject::FunctionKey of its FunctionID).
#include <cstdint>
#include <string>

struct clsDTMFunction {
    std::int32_t FunctionID = 0;
    // The extension's own identifier.
    std::u16string ID;
    // The caption, possibly a multi-language text; empty: not offered.
    std::u16string FuncLabel;
    bool Printable = false;
    bool RequiresOnline = false;
    // Opening its panel takes the modal lock.
    bool Modal = false;
};
