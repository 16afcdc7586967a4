// The platform's one error: a fault while starting up (no display, the
// backend's video or text failing, no face).
#pragma once

#include <stdexcept>

namespace platform {

class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
