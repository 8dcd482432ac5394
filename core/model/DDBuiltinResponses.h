#pragma once
// How a builtin call or a transaction ended; a method returning BI_ABORT
// ends the action list it belongs to.
#include <cstdint>

enum enumDDBuiltinResponses : std::int32_t {
    BI_SUCCESS = 0,
    BI_ERROR = -1,
    BI_ABORT = -2,
    BI_NO_DEVICE = -3,
    BI_COMM_ERR = -4,
    BI_CONTINUE = -5,
    BI_RETRY = -6,
};

enum i_enumDDBuiltinResponses : std::int32_t {
    i_BI_SUCCESS = BI_SUCCESS,
    i_BI_ERROR = BI_ERROR,
    i_BI_ABORT = BI_ABORT,
    i_BI_NO_DEVICE = BI_NO_DEVICE,
    i_BI_COMM_ERR = BI_COMM_ERR,
    i_BI_CONTINUE = BI_CONTINUE,
    i_BI_RETRY = BI_RETRY,
};
