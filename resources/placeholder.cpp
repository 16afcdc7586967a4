/*
 * Answers every resource lookup with an empty span, whatever the name.
 */
#include "platform/ResourceImage.h"
std::span<const std::uint8_t> platform::FindResource(std::string_view) { return {}; }
