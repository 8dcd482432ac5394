#pragma once
// The enumerations that the core's component interfaces share: how an
// operation reaches its objects, how a builtin call ended, how transactions
// travel, the icons of user messages and how an error report goes on.
// How a builtin call ended (i_enumDDBuiltinResponses) comes from the model.
#include "core/model/DDBuiltinResponses.h"

#include <cstdint>

// Which store an operation works on: the device through the online store, or
// the offline data set.
enum i_enumDDAccessType : std::int32_t {
    i_ddmaTUnknown = -1,
    i_ddmaTOnline = 0,
    i_ddmaTOffline = 1,
    i_ddmaTMax = 1,
};

// Where the communication adaptor sends transactions: nowhere (default,
// reflect only), to the simulator, to the host's communication object, or to
// both in turn (monitor).
enum i_enumCommunicationMode : std::int32_t {
    i_kvxMUndefined = -1,
    i_kvxMDefault = 0,
    i_kvxMReflectOnly = 1,
    i_kvxMUseSimulator = 2,
    i_kvxMCommunicate = 3,
    i_kvxMMonitor = 4,
    i_kvxMMax = 4,
};

enum i_enumCommunicationSignal : std::int32_t {
    i_kvxSStarted = 0,
    i_kvxSInProgress = 1,
    i_kvxSPending = 2,
    i_kvxSStopped = 3,
    i_kvxSFinished = 4,
    i_kvxSMax = 4,
};

enum i_enumDDMessageIcons : std::int32_t {
    i_ddmICritical = 16,
    i_ddmIQuestion = 32,
    i_ddmIExclamation = 48,
    i_ddmIInformation = 64,
    i_ddmIInput = 80,
    i_ddmIDDAcknowledge = 128,
};

// How the caller of an error report goes on (bits).
enum i_enumHandlerResult : std::int32_t {
    i_ddhrStandard = 0,
    i_ddhrDoNotDisplay = 1,
    i_ddhrAbort = 2,
    i_ddhrFireError = 4,
    i_ddhrAbortApplication = 8,
};

// How the two stores treat a variable (bits of a 16-bit mask).
enum i_enumDataCategories : std::int16_t {
    i_osQRSingleStorage = 1,
    i_osQRIgnoreSetDefault = 2,
    i_osQRUnsynchronizedStorages = 4,
};

// The FDT state of a DTM instance, mirrored by the host into the reserved
// variable "__KVX__FDTDTMState"; the core exchanges with the device only in
// the states going offline, online, going online and communication set.
enum i_enumFDTDTMState : std::int32_t {
    i_enFDTUp = 0,
    i_enFDTNewCreated = 1,
    i_enFDTNewEnabled = 2,
    i_enFDTExistingCreated = 3,
    i_enFDTRunning = 4,
    i_enFDTConfigured = 5,
    i_enFDTGoingOffline = 6,
    i_enFDTOnline = 7,
    i_enFDTGoingOnline = 8,
    i_enFDTDestroyed = 9,
    i_enFDTCommunicationSet = 10,
    i_enFDTZombie = 11,
};
