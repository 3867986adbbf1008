// The title theme: an original XM module written by our composer program.
#pragma once

#include "theme/xm_writer.h"

#include <cstdint>
#include <vector>

// The theme as module records, before it is written out.
xm::Module compose_theme();

// The whole XM file image.
std::vector<std::uint8_t> compose_theme_xm();
