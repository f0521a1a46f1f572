#pragma once

namespace engine {

class Renderer;

// Whether the renderer is active and enabled and its bounds fall inside the view of at least
// one active-and-enabled camera (culling mask, frustum and the layer's cull distance). Pure
// geometry, so it answers the same headless as on the desktop.
bool IsVisible(const Renderer& renderer);

}  // namespace engine
