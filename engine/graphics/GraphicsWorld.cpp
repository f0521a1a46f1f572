/*
 * Keeps one list per kind of graphics component and runs the cameras' post-render callbacks. Add
 * and Remove hand over to List, which uses the slot number stored in each member to ignore a
 * second Add or a Remove of something not listed. The getters return fresh vectors, so callers can
 * keep looping while membership changes.
 */
#include "engine/graphics/GraphicsWorld.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SceneLighting.h"

namespace engine {

std::vector<Camera*> GraphicsWorld::cameras() const {
    return cameras_.Live();
}
std::vector<Renderer*> GraphicsWorld::renderers() const {
    return renderers_.Live();
}
std::vector<Light*> GraphicsWorld::lights() const {
    return lights_.Live();
}
std::vector<ParticleSystem*> GraphicsWorld::particleSystems() const {
    return particles_.Live();
}
std::vector<SceneLighting*> GraphicsWorld::lighting() const {
    return lighting_.Live();
}

void GraphicsWorld::Present() {
    // Callbacks may enable or disable cameras, which edits cameras_, so the loop runs over a copy.
    // A camera enabled by a callback waits for the next Present.
    cameras_.Collect(presented_);
    for (Camera* camera : presented_) {
        if (!camera->onPostRender)
            continue;
        // An earlier callback may have switched this camera off.
        if (camera->isActiveAndEnabled()) {
            auto callback = camera->onPostRender;  // it may replace itself
            callback(*camera);
        }
    }
}

void GraphicsWorld::Add(Camera& c) {
    cameras_.Add(c);
}
// Later members move down a slot: with A, B, C at 0, 1, 2, removing A leaves B at 0 and C at 1.
void GraphicsWorld::Remove(Camera& c) {
    cameras_.Remove(c);
}
void GraphicsWorld::Add(Renderer& r) {
    renderers_.Add(r);
}
void GraphicsWorld::Remove(Renderer& r) {
    renderers_.Remove(r);
}
void GraphicsWorld::Add(Light& l) {
    lights_.Add(l);
}
void GraphicsWorld::Remove(Light& l) {
    lights_.Remove(l);
}
void GraphicsWorld::Add(ParticleSystem& p) {
    particles_.Add(p);
}
void GraphicsWorld::Remove(ParticleSystem& p) {
    particles_.Remove(p);
}
void GraphicsWorld::Add(SceneLighting& s) {
    lighting_.Add(s);
}
void GraphicsWorld::Remove(SceneLighting& s) {
    lighting_.Remove(s);
}

}  // namespace engine
