#pragma once

#include <memory>

#include "flash/image_patcher.h"

namespace tovmir {

// The platform's file operations for the image patcher.
std::unique_ptr<ImageFiles> MakeImageFiles();

}  // namespace tovmir
