#pragma once

namespace engine {
class Engine;
}

namespace engine::testing {

// A small world for looking at the renderer: ground, each primitive, a field of repeated
// cubes (one instanced draw), a particle fountain, a line, a sprite, lights, fog, and a canvas
// with a panel, texts with rich-text tags, a button, a slider and a radial gauge.
//
// Three unlit markers sit in front of the camera for orientation checks: pure red to its
// right, pure blue to its left and pure green above the middle.
void BuildRenderDemo(Engine& engine);

}  // namespace engine::testing
