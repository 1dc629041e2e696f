// The PNM pictures that djpeg writes and cjpeg reads (binary PPM "P6" for
// colour, PGM "P5" for gray, 8 bits a sample), turned upright on their way
// from one tool to the other.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/Orientation.h"

// The picture in `pnm` turned upright (TurnPixels), as a PNM file of the
// same kind with a plain header. Throws std::runtime_error when the bytes
// are no such picture or hold fewer pixels than their header says.
std::vector<std::uint8_t> TurnPnmUpright(std::span<const std::uint8_t> pnm, TOrientation orientation);
