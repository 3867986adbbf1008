// The title theme: an original XM module written by our composer program.
#pragma once

#include <cstdint>
#include <vector>

// The whole XM file image.
std::vector<std::uint8_t> compose_theme_xm();
