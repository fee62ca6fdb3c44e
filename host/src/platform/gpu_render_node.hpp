#pragma once

namespace lumen::platform {

// Whether the machine offers a GPU render node (/dev/dri/renderD*). Without one,
// OpenGL runs on the processor (a software rasteriser).
bool has_gpu_render_node();

}  // namespace lumen::platform
