#include "shell/web_painting.hpp"

#include <cstdlib>

#include "platform/gpu_render_node.hpp"

namespace lumen::shell {

void choose_web_painting() {
  constexpr const char* kCpuPainting = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
  if (std::getenv(kCpuPainting) != nullptr) return;
  if (platform::has_gpu_render_node()) return;
  ::setenv(kCpuPainting, "1", 0);
}

}  // namespace lumen::shell
