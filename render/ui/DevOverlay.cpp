/*
 * Paints the developer window and the debug lines behind it. Paint is the entry, called inside an
 * ImGui frame, and does nothing while the window is hidden; RecordFrame does not look at
 * visibility, so the timing history can fill meanwhile. Paint reads that history for its averages,
 * then lists renderer counts, navigation, recording, actions and the scene trees, where
 * PaintObject recurses through the children and PaintFields shows the declared values. A pressed
 * action leaves as a request on Input, while the recording button calls its callback at once.
 */
#include "render/ui/DevOverlay.h"

#include "engine/app/DeveloperActions.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspectable.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/GraphicsWorld.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshLoader.h"
#include "engine/nav/NavSystem.h"

#include <cxxabi.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine::render {
namespace {

// "engine::MeshRenderer" -> "MeshRenderer"
std::string TypeName(const Component& component) {
    const char* raw = typeid(component).name();
    int status = 0;
    // The demangler returns a buffer from malloc, so it is released with free, not delete. If it
    // fails, the raw name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : raw;
    if (const size_t colon = name.rfind("::"); colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

}  // namespace

// A ring: next_ is the slot to write, and once kHistory samples are in, that slot holds the oldest
// one. The 121st sample overwrites slot 0.
void DevOverlay::RecordFrame(double seconds) {
    frames_[next_] = static_cast<float>(seconds);
    next_ = (next_ + 1) % kHistory;
    count_ = std::min(count_ + 1, kHistory);
}

double DevOverlay::averageFrameSeconds() const {
    if (count_ == 0)
        return 0.0;
    // The first count_ slots are the filled ones, before and after the ring wraps, and their order
    // does not matter to a sum or a maximum.
    double sum = 0.0;
    for (size_t i = 0; i < count_; ++i)
        sum += frames_[i];
    return sum / double(count_);
}

// One slow frame keeps this value up until kHistory newer frames have overwritten it.
double DevOverlay::worstFrameSeconds() const {
    float worst = 0.0f;
    for (size_t i = 0; i < count_; ++i)
        worst = std::max(worst, frames_[i]);
    return worst;
}

void DevOverlay::PaintFields(const Component& component) {
    // Types without a declared description come back null and get no node.
    const InspectableType* type = inspect::TypeOf(component);
    if (!type)
        return;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.8f, 1.0f, 1.0f));
    // The component's address is the node's identity, so two components of one type on an object
    // fold separately.
    const bool open = ImGui::TreeNodeEx(&component, ImGuiTreeNodeFlags_SpanAvailWidth, "[%s]",
                                        type->name.c_str());
    // Popped before the early return, so the colour covers only the heading and ImGui's style
    // stack stays balanced for a closed node too.
    ImGui::PopStyleColor();
    if (!open)
        return;
    for (const InspectableField* field : inspect::FieldsOf(component))
        ImGui::BulletText("%s = %s", field->name.c_str(),
                          inspect::ToText(field->get(component)).c_str());
    ImGui::TreePop();
}

void DevOverlay::PaintObject(GameObject& object) {
    const auto children = object.transform().children();
    // Never a leaf: every object has at least its transform's declared fields to show.
    const ImGuiTreeNodeFlags flags =
        ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // Grey follows the whole hierarchy, while the tooltip reports the object's own flag: a child
    // of an inactive parent can be grey and still read "active".
    const bool active = object.activeInHierarchy();
    if (!active)
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.0f));
    // The instance ID identifies the node, so objects that share a name fold separately and a
    // renamed object keeps its state.
    const bool open =
        ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(object.GetInstanceID())),
                          flags, "%s", object.name().c_str());
    if (!active)
        ImGui::PopStyleColor();
    // This asks about the last item submitted, so it has to come before the fields and children
    // are painted.
    if (ImGui::IsItemHovered()) {
        const Vec3 p = object.transform().position();
        std::string components;
        for (const auto& c : object.components())
            components += "\n  " + TypeName(*c);
        ImGui::SetTooltip("%s  layer %d  tag %s\nposition %.2f %.2f %.2f%s",
                          object.activeSelf() ? "active" : "inactive", object.layer(),
                          object.tag().c_str(), p.x, p.y, p.z, components.c_str());
    }
    // Fields and children are visited only under an open node, so a folded subtree costs nothing
    // beyond its top row. TreePop likewise belongs only to an open node.
    if (open) {
        PaintFields(object.transform());
        for (const auto& c : object.components())
            if (!c->IsPendingDestroy())
                PaintFields(*c);
        for (Transform* child : children)
            PaintObject(child->gameObject());
        ImGui::TreePop();
    }
}

void DevOverlay::PaintWorldLines(Engine& engine) {
    DebugDraw* draw = engine.FindSystem<DebugDraw>();
    const Camera* camera = Camera::Main(engine);
    if (!draw || !camera)
        return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const Vec2 screen = engine.input().screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    // Takes the point's share of the screen, scales it to the display and flips y. With a
    // 1920x1080 screen and a 960x540 display, (480, 270) lands at (240, 405).
    auto toImGui = [&](Vec3 p) {
        return ImVec2(p.x / screen.x * display.x, (1.0f - p.y / screen.y) * display.y);
    };
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    for (const DebugDraw::Line& line : draw->Collect()) {
        const Vec3 a = camera->WorldToScreenPoint(line.from);
        const Vec3 b = camera->WorldToScreenPoint(line.to);
        // The line is not clipped: one end at or before the near plane is enough to drop it whole.
        if (a.z <= camera->nearClipPlane || b.z <= camera->nearClipPlane)
            continue;  // behind the camera: a projected line would cross the screen
        const Color& c = line.color;
        list.AddLine(toImGui(a), toImGui(b),
                     ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)), 2.0f);
    }
}

void DevOverlay::PaintActions(Engine& engine) {
    // Names first, run after: an action may change the very sets being listed.
    std::string pressed;
    bool any = false;
    for (DeveloperActions* set : engine.FindObjectsOfType<DeveloperActions>())
        for (const DeveloperActions::Action& action : set->actions()) {
            // The name after ## is hidden but counts in the button's identity, so equal labels
            // with different names remain separate buttons.
            const std::string label = action.label + "##" + action.name;
            const ImGuiStyle& style = ImGui::GetStyle();
            // The width the button will take, needed before it is submitted to decide whether it
            // still fits on the row.
            const float width =
                ImGui::CalcTextSize(action.label.c_str()).x + style.FramePadding.x * 2.0f;
            // The first button brings the separator, so without actions there is none. Later ones
            // compare in screen coordinates, hence the window position added to the content edge:
            // with that edge at 382, spacing 8 and width 90, a button after one ending at 200
            // would reach 298 and stays on the row; after one ending at 300 it would reach 398 and
            // starts a new row.
            if (!any)
                ImGui::Separator();
            else if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <
                     ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x)
                ImGui::SameLine();  // a row of buttons, wrapping at the window's edge
            any = true;
            if (ImGui::Button(label.c_str()))
                pressed = action.name;
        }
    // As input, so a recording of the session keeps the press.
    if (!pressed.empty())
        engine.input().RequestDeveloperAction(pressed);
}

// The navigation mesh, or how far its bake has come: it is made beside play and may arrive
// after the scene's first frames.
void DevOverlay::PaintNavigation(Engine& engine) {
    const NavSystem* nav = NavSystem::Of(engine);
    if (!nav)
        return;
    // A finished mesh ends the method here; loaders are listed only while there is none.
    if (const NavMesh* mesh = nav->navMesh()) {
        ImGui::Text("navmesh %d polygons, %d tiles, %d agents", mesh->polygonCount(),
                    mesh->tileCount(), nav->agentCount());
        return;
    }
    for (const NavMeshLoader* loader : engine.FindObjectsOfType<NavMeshLoader>())
        if (!loader->ready())
            ImGui::Text("navmesh of %s: %.0f%% baked", loader->gameObject().name().c_str(),
                        loader->progress() * 100.0f);
}

void DevOverlay::Paint(Engine& engine, const RenderStats& stats) {
    if (!visible)
        return;
    // Drawn before the window begins, so the lines remain when the window is collapsed.
    PaintWorldLines(engine);
    // Position and size apply only when ImGui has no stored settings for this window, so later
    // moves and resizes by the user are kept.
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380.0f, 520.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    // Begin returns false for a collapsed window, yet End must still be called. Passing visible
    // gives the window a close button that clears it.
    if (!ImGui::Begin("Developer (F1)", &visible)) {
        ImGui::End();
        return;
    }
    // The rate comes from the mean frame time, not from a mean of rates: frames of 10 and 30 ms
    // average 20 ms and show 50 fps. Before the first sample the average is 0 and the rate is
    // shown as 0.
    const double average = averageFrameSeconds();
    ImGui::Text("%.1f fps   frame %.2f ms (worst %.2f ms)", average > 0.0 ? 1.0 / average : 0.0,
                average * 1000.0, worstFrameSeconds() * 1000.0);
    const Time& t = engine.time();
    ImGui::Text("frame %lld   game time %.2f s   time scale %.2f",
                static_cast<long long>(t.frameCount), t.time, t.timeScale);
    ImGui::Text("objects %zu   renderers %zu", engine.ObjectCount(),
                GraphicsWorld::Of(engine).rendererCount());
    // The engine's last frame, drawing included.
    ImGui::Text("heap allocations last frame %llu",
                static_cast<unsigned long long>(engine.lastFrameAllocations()));
    ImGui::Text("cameras %d   draw calls %d   instances %d   culled %d", stats.cameras,
                stats.drawCalls, stats.instances, stats.culled);
    ImGui::Text("particles %d   line points %d", stats.particles, stats.linePoints);
    PaintNavigation(engine);
    // Without a toggle the whole section is left out. The other two callbacks are optional and
    // tested first, because calling an empty std::function throws.
    if (recording.toggle) {
        ImGui::Separator();
        const bool active = recording.active && recording.active();
        if (ImGui::Button(active ? "Stop recording" : "Start recording"))
            recording.toggle();
        if (recording.status)
            ImGui::TextWrapped("%s", recording.status().c_str());
    }
    PaintActions(engine);
    ImGui::Separator();
    for (Scene* scene : engine.loadedScenes()) {
        const std::string label =
            scene->name() + " (" + std::to_string(scene->GetRootGameObjects().size()) + ")";
        // Scenes start unfolded, while the objects below them start folded.
        if (ImGui::TreeNodeEx(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            for (GameObject* root : scene->GetRootGameObjects())
                PaintObject(*root);
            ImGui::TreePop();
        }
    }
    ImGui::End();
}

}  // namespace engine::render
