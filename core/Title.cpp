/*
 * Turns a program path into a display title by cutting it to the bare file name, then recasing
 * ASCII letters only.
 */
#include "core/Title.h"

namespace platform {

std::string ApplicationTitle(std::string_view argv0) {
    // With no separator, npos + 1 wraps to 0 and the whole text is kept.
    std::string_view name = argv0.substr(argv0.find_last_of("/\\") + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    std::string title(name);
    for (std::size_t i = 0; i < title.size(); ++i) {
        const char c = title[i];
        if (i == 0 && c >= 'a' && c <= 'z') title[i] = static_cast<char>(c - 'a' + 'A');
        if (i > 0 && c >= 'A' && c <= 'Z') title[i] = static_cast<char>(c - 'A' + 'a');
    }
    return title;
}

}  // namespace platform
