#pragma once
#include <string>

#include "machine/ScreenImage.h"

namespace trillix::cli {

// Writes the picture as an 8-bit RGB PNG; returns an empty string or what went wrong
// ("cannot create the file: ...").
std::string WritePng(const ScreenImage& image, const std::string& fileName);

}  // namespace trillix::cli
