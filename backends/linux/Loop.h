// The message loops' one way of handing on an event.
#pragma once

union SDL_Event;

namespace platform {

// Hand an event that belongs to no modal box to the main form. With
// `input` false (a modal box is open) keys and clicks are dropped, while
// paint requests and close requests still count.
void DispatchEvent(const SDL_Event& event, bool input);

}  // namespace platform
