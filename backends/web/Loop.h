// The loops' one way to hand on an event of the page.
#pragma once

#include "Page.h"

namespace platform {

// To the main form. With `input` false (a box is open) keys go nowhere and
// the browser's leaving full screen waits until input is back.
void DispatchEvent(const TPageEvent& event, bool input);

}  // namespace platform
