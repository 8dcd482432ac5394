/*
 * Packs and unpacks HRESULT severity, facility and code, and names the COM, Automation, storage,
 * RPC and Visual Basic result codes the platform returns. The codes with fixed values wrap their
 * full 32-bit value with MakeHResult. Win32 and Visual Basic errors are built with MAKE_HRESULT
 * from a facility and a number, so they share one layout with the fixed codes.
 */
#pragma once
// Result codes of COM and OLE Automation beyond the basic ones of
// platform/base, with their Windows values.
#include "platform/base/HResult.h"

// Severity goes in bit 31, facility from bit 16 up and the code in the low bits; for example, (1,
// 7, 0x490) gives 0x80070490.
constexpr HRESULT MAKE_HRESULT(std::uint32_t severity, std::uint32_t facility, std::uint32_t code)
{
    return static_cast<HRESULT>((severity << 31) | (facility << 16) | code);
}
// The low 16 bits, the number within its facility.
constexpr std::uint32_t HRESULT_CODE(HRESULT hr) { return static_cast<std::uint32_t>(hr) & 0xFFFF; }
// Bits 16 to 28; bit 31 is the severity and is not included.
constexpr std::uint32_t HRESULT_FACILITY(HRESULT hr) { return (static_cast<std::uint32_t>(hr) >> 16) & 0x1FFF; }

constexpr std::uint32_t FACILITY_DISPATCH = 2;
constexpr std::uint32_t FACILITY_ITF = 4;
constexpr std::uint32_t FACILITY_WIN32 = 7;
// Errors raised by Visual Basic style code travel as 0x800A0000 + number.
constexpr std::uint32_t FACILITY_CONTROL = 10;

// Zero maps to S_OK. Any other number keeps only its low 16 bits, under the failure bit and
// FACILITY_WIN32.
constexpr HRESULT HRESULT_FROM_WIN32(std::uint32_t code)
{
    return code == 0 ? S_OK : MAKE_HRESULT(1, FACILITY_WIN32, code & 0xFFFF);
}

// Each of these is a fixed full value and does not depend on the helpers above.
constexpr HRESULT E_BOUNDS = MakeHResult(0x8000000Bu);
constexpr HRESULT E_CHANGED_STATE = MakeHResult(0x8000000Cu);
// Built from a Win32 number: 1168 is 0x490, so this is 0x80070490.
constexpr HRESULT E_NOT_SET = HRESULT_FROM_WIN32(1168);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = MakeHResult(0x8002000Bu);
constexpr HRESULT DISP_E_UNKNOWNLCID = MakeHResult(0x8002000Cu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeHResult(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeHResult(0x8002000Fu);
constexpr HRESULT DISP_E_BADCALLEE = MakeHResult(0x80020010u);
constexpr HRESULT DISP_E_NOTACOLLECTION = MakeHResult(0x80020011u);
constexpr HRESULT DISP_E_DIVBYZERO = MakeHResult(0x80020012u);

constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802Bu);
constexpr HRESULT TYPE_E_TYPEMISMATCH = MakeHResult(0x80028CA0u);

// These are the codes the class table's creation calls report, as listed in its header.
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
constexpr HRESULT REGDB_E_READREGDB = MakeHResult(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = MakeHResult(0x80040151u);
constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeHResult(0x8004015Fu);
constexpr HRESULT CO_E_ERRORINDLL = MakeHResult(0x800401F9u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeHResult(0x800401F0u);
constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201u);

// A call to an object of another thread: the object was disconnected (or
// its thread ended), or its answer did not come in time.
constexpr HRESULT RPC_E_DISCONNECTED = MakeHResult(0x80010108u);
constexpr HRESULT RPC_E_TIMEOUT = MakeHResult(0x8001011Fu);

// These are failure codes of the storage facility.
constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHResult(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = MakeHResult(0x80030009u);
constexpr HRESULT STG_E_MEDIUMFULL = MakeHResult(0x80030070u);
constexpr HRESULT STG_E_INVALIDPARAMETER = MakeHResult(0x80030057u);
constexpr HRESULT STG_E_ACCESSDENIED = MakeHResult(0x80030005u);

// Visual Basic run-time error numbers that the helpers raise.
constexpr HRESULT VbError(std::uint32_t number) { return MAKE_HRESULT(1, FACILITY_CONTROL, number); }
// Each number goes through VbError; for example, VbError(kVbTypeMismatch) is 0x800A000D, with
// severity 1, facility 10 and code 13.
constexpr std::uint32_t kVbOverflow = 6;
constexpr std::uint32_t kVbTypeMismatch = 13;
constexpr std::uint32_t kVbInvalidProcedureCall = 5;
constexpr std::uint32_t kVbInvalidUseOfNull = 94;
