// The resources compiled into the program: the sprites' bitmaps and the
// application icon, as the bytes of their Windows resource form.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

// The bytes of a named resource, or an empty span if there is none.
// Defined by the table tools/spritegen generates.
std::span<const std::uint8_t> FindResource(std::string_view name);

}  // namespace resources
