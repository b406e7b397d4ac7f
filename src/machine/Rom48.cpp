#include "machine/Rom48.h"

#include <cstddef>

extern const unsigned char rom48_image[];
extern const std::size_t rom48_image_size;

namespace trillix {

std::span<const std::uint8_t, kRom48Size> Rom48() {
  return std::span<const std::uint8_t, kRom48Size>(rom48_image, kRom48Size);
}

}  // namespace trillix
