// The application's title, as the program file names it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program file's name without folder and extension, every letter after
// the first in lower case: "/usr/bin/pomuru" -> "Pomuru".
std::string ApplicationTitle(std::string_view argv0);

}  // namespace platform
