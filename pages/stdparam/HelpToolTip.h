#pragma once
// The help tooltip of an item of the standard page (the item's menu
// command, F1, a click on its state icon): the panel's rich-text tooltip
// (KVXDisplay::DisplayToolTip) filled with
//
//   Parameter 'Name'                    heading, Arial 10 bold ("Action" for an action item)
//   • Value: 12.5                       a parameter's value ("0x" and upper-case hex for a hexadecimal row),
//   • Status: normal                    its state in italics in the row's value colour ("normal" for the click hint),
//   • Error: too high                   its error text in red italics, or its response code's description
//   Description:                        the item's help in size 8, indented,
//       ...
//   1:<tab>Low                          and for an enumeration each entry, its help in italics below.
//
// Failures up to the enumeration list reach the caller; the list ends the
// tooltip quietly where it fails.
#include "platform/com/Dispatch.h"

#include <cstdint>

void ToolsModule_ShowHelpToolTip(IDispatch& stack, std::int32_t pageIndex, std::int32_t itemIndex);
