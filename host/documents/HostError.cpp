/*
 * Gives the host exception its single out-of-line destructor definition.
 */
#include "host/documents/HostError.h"

EHostError::~EHostError() = default;
