#include "platform/gpu_render_node.hpp"

#include <dirent.h>

#include <cstring>

namespace lumen::platform {

bool has_gpu_render_node() {
  DIR* dri = ::opendir("/dev/dri");
  if (dri == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dri)) {
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(dri);
  return found;
}

}  // namespace lumen::platform
