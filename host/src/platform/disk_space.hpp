#pragma once

#include <cstdint>
#include <string>

#include "core/result.hpp"

namespace lumen::platform {

struct DiskFigures {
  std::uint64_t free_bytes = 0;   // available to the calling user
  std::uint64_t total_bytes = 0;
  std::uint64_t block_size = 0;
};

// Space of the volume that holds `path`. A path not created yet is answered
// for the volume that will hold it: its nearest existing ancestor's.
Result<DiskFigures> query_disk_space(const std::string& path);

}  // namespace lumen::platform
