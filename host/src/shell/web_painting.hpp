#pragma once

namespace lumen::shell {

// Chooses how the web process paints, before it starts. Without a GPU, WebKit's
// GPU painting runs on a software OpenGL rasteriser: slower than its own
// processor painting, and it brings the web process down when a large graph is
// zoomed far out. There the web process paints on the processor. A value the
// user set for WEBKIT_SKIA_ENABLE_CPU_RENDERING is kept.
void choose_web_painting();

}  // namespace lumen::shell
