#pragma once
// Everything the display controls take from their base library.
#include "platform/outside/lensroot/BaseAttributes.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"
#include "platform/outside/lensroot/BaseDisplayDlg.h"
#include "platform/outside/lensroot/BaseRange.h"
#include "platform/outside/lensroot/Logger.h"
#include "platform/outside/lensroot/ModuleSize.h"
#include "platform/outside/lensroot/QVDtmBase.h"
#include "platform/outside/lensroot/STDGUIModuleNavigateCB.h"
#include "platform/outside/lensroot/TypeConverter.h"
