#pragma once
// The core's exported class library: strings, typed values and their
// operators, named values, exceptions, streams, the serialisation frame and
// the message texts.
#include "core/com/MessageText.h"
#include "core/com/StringConstants.h"
#include "core/model/DDNamedVariantSet.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDIMemoryStream.h"
#include "core/values/DDMemoryStream.h"
#include "core/values/DDMemoryStreamBuf.h"
#include "core/values/DDNamedVariant.h"
#include "core/values/DDOMemoryStream.h"
#include "core/values/DDPersistent.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/PrintfFormat.h"
#include "core/values/SerializeException.h"
#include "core/values/SignatureClassType.h"
#include "core/values/StrPP.h"
#include "core/values/VariantException.h"
