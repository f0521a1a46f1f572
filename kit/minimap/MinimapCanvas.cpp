/*
 * Builds and redraws two maps from the same world data: a small panel centred on the player and a
 * full-screen, north-up map of the world's bounds. Roads and the route are kept as world points,
 * and the images showing them are made by Build and DrawRoute, so the UI can be torn down and
 * rebuilt from the stored data. Refresh drives the drawing: it rebuilds missing UI, turns the
 * player's placement into a MapFrame, then places strokes, route and item icons through it.
 * Strokes and route are redone only when their saved frame, visibility or flags say so, while item
 * icons are redone on each refresh.
 */
#include "kit/minimap/MinimapCanvas.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/minimap/MinimapRegistry.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr int kDiscRows = 40;  // the round panel is drawn as this many rows of a disc
constexpr float kMinStrokeUnits = 1.5f;

// Changes the active flag only when it differs, so calling this for each image on a refresh costs
// little. A null object is ignored.
void Show(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown)
        object->SetActive(shown);
}

engine::Image* Icon(Transform& parent, std::string name, Vec2 size, engine::Color color,
                    std::string sprite) {
    engine::Image* image =
        engine::CreateImage(parent, std::move(name), Vec2(0.0f), size, color, std::move(sprite));
    // Map images let touches through, so they don't block whatever lies beneath them.
    image->raycastTarget = false;
    return image;
}

// The player's marker: a square with a nose, so its heading reads on the plain-rect UI.
GameObject* PlayerIcon(Transform& parent, engine::Color color) {
    engine::Image* body = Icon(parent, "Player", Vec2(18.0f), color, "minimap_player");
    // The body reaches 9 units up from its centre. The nose is 10 tall and centred at 13, so it
    // spans 8 to 18 and overlaps the body by one unit, leaving no gap.
    Icon(body->transform(), "Nose", Vec2(6.0f, 10.0f), color, {})
        ->rectTransform()
        ->SetAnchoredPosition(Vec2(0.0f, 13.0f));
    return &body->gameObject();
}

// Liang-Barsky: the part of a..b inside the square of half size r around the origin.
bool ClipToSquare(Vec2& a, Vec2& b, float r) {
    // Each side of the square narrows the kept range t0..t1 along the line. With r = 10, a = (-20,
    // 0) and b = (5, 0), the left side gives t0 = -10 / -25 = 0.4 and the right side 30 / 25,
    // which leaves t1 at 1, so a moves to (-10, 0) and b stays.
    const Vec2 d = b - a;
    float t0 = 0.0f, t1 = 1.0f;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x + r, r - a.x, a.y + r, r - a.y};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this side, so dividing by p would blow up. It is either wholly
        // outside the side, or the side puts no limit on it.
        if (std::abs(p[i]) < 1e-9f) {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const float t = q[i] / p[i];
        // A negative p means the line is entering through this side, so it raises the start; a
        // positive one means it is leaving, so it lowers the end.
        if (p[i] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Both ends are measured from the old a, so it is copied before a is overwritten.
    const Vec2 start = a;
    a = start + d * t0;
    b = start + d * t1;
    return true;
}

// The part of a..b inside the circle of radius r around the origin.
bool ClipToCircle(Vec2& a, Vec2& b, float r) {
    const Vec2 d = b - a;
    // Solves |a + d * t| = r as a quadratic in t. With r = 10, a = (-20, 0) and b = (0, 0), the
    // roots are 0.5 and 1.5; the second is cut to 1, so the kept part runs from (-10, 0) to the
    // centre.
    const float qa = glm::dot(d, d);
    const float qc = glm::dot(a, a) - r * r;
    // A segment with practically no length can't be divided by qa, so it is kept or dropped by
    // whether its point lies in the circle.
    if (qa < 1e-12f)
        return qc <= 0.0f;
    const float qb = 2.0f * glm::dot(a, d);
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc <= 0.0f)
        return false;
    const float s = std::sqrt(disc);
    const float t0 = std::max(0.0f, (-qb - s) / (2.0f * qa));
    const float t1 = std::min(1.0f, (-qb + s) / (2.0f * qa));
    // Catches lines that do cross the circle, but before a or beyond b.
    if (t0 >= t1)
        return false;
    const Vec2 start = a;
    a = start + d * t0;
    b = start + d * t1;
    return true;
}

// A thin rect from a to b.
void PlaceSegment(GameObject& image, Vec2 a, Vec2 b, float thickness) {
    // The rect is centred on the midpoint, made as wide as the segment is long, and then turned,
    // so the image has to rotate about its centre. A zero-length segment gets zero width and no
    // turn.
    auto* rect = image.GetComponent<engine::RectTransform>();
    const Vec2 d = b - a;
    rect->sizeDelta = Vec2(glm::length(d), thickness);
    rect->SetAnchoredPosition((a + b) * 0.5f);
    image.transform().SetLocalRotation(
        math::Euler(0.0f, 0.0f, std::atan2(d.y, d.x) * math::kRad2Deg));
}

// A route piece: a segment lengthened by its thickness, so the pieces overlap at the turns.
void PlaceRouteSegment(GameObject& image, Vec2 a, Vec2 b, float thickness) {
    const Vec2 d = b - a;
    const float length = glm::length(d);
    // A zero-length piece has no direction to normalise, so it is stretched along x and shows as a
    // square of side thickness.
    const Vec2 along = length > 1e-6f ? d / length : Vec2(1.0f, 0.0f);
    PlaceSegment(image, a - along * (thickness * 0.5f), b + along * (thickness * 0.5f), thickness);
}

// Degrees run anticlockwise, the opposite way to headings, which is why callers pass negated
// headings.
void Place(GameObject& icon, Vec2 position, float degrees) {
    icon.GetComponent<engine::RectTransform>()->SetAnchoredPosition(position);
    icon.transform().SetLocalRotation(math::Euler(0.0f, 0.0f, degrees));
}

}  // namespace

GameObject* MinimapCanvas::minimap() const {
    return panel_.Get();
}

GameObject* MinimapCanvas::fullMapImage() const {
    return fullImage_.Get();
}

// The bounds are sorted first because std::clamp is undefined when the low bound exceeds the high
// one. The new zoom reaches the screen at the next Refresh, where the changed scale makes the
// frame differ.
void MinimapCanvas::SetZoom(float value) {
    zoom = std::clamp(value, std::min(minZoom, maxZoom), std::max(minZoom, maxZoom));
}

// True only while the panel, the full map and their containers exist; losing one of them makes the
// next Refresh rebuild the lot. The two player markers are left out, and Refresh tests those for
// null itself.
bool MinimapCanvas::Built() const {
    return panel_ && miniStrokes_ && miniRoute_ && miniItems_ && fullMap_ && fullImage_ &&
           fullStrokes_ && fullRoute_ && fullItems_;
}

void MinimapCanvas::Build() {
    strokesPlaced_ = false;
    OnDestroy();  // whatever is left of an earlier build
    Transform& root = transform();

    GameObject* panel = engine().CreateGameObject("MiniMap", &root);
    // At radius 160 the offset from the top left corner is (200, -200) and the size 320, which
    // leaves a margin of 40 units.
    panel->AddComponent<engine::RectTransform>()->Place(
        Vec2(0.0f, 1.0f), Vec2(radius + 40.0f, -(radius + 40.0f)), Vec2(radius * 2.0f));
    panel_ = panel;
    if (shape == MinimapShape::Square) {
        engine::CreatePanel(panel->transform(), "Background", backgroundColor)->raycastTarget =
            false;
    } else {
        GameObject* disc = engine::CreateContainer(panel->transform(), "Background");
        // At radius 160 a row is 8 units high. The first is centred at y = -156, where the half
        // width is sqrt(25600 - 24336), about 35.6, so its strip is about 71 wide. The extra 0.5
        // of height makes neighbouring rows overlap and hides the seams.
        const float row = radius * 2.0f / kDiscRows;
        for (int i = 0; i < kDiscRows; ++i) {
            const float y = -radius + (float(i) + 0.5f) * row;
            const float halfWidth = std::sqrt(std::max(0.0f, radius * radius - y * y));
            engine::Image* strip = Icon(disc->transform(), "Row",
                                        Vec2(halfWidth * 2.0f, row + 0.5f), backgroundColor, {});
            strip->rectTransform()->SetAnchoredPosition(Vec2(0.0f, y));
        }
    }
    // The containers are made from the bottom layer up: strokes, route, items, then the player's
    // marker. Changing the order changes what covers what.
    miniStrokes_ = &engine::CreateContainer(panel->transform(), "Strokes")->transform();
    miniRoute_ = &engine::CreateContainer(panel->transform(), "Route")->transform();
    miniItems_ = &engine::CreateContainer(panel->transform(), "Items")->transform();
    miniPlayer_ = PlayerIcon(panel->transform(), playerColor);

    GameObject* full = engine::CreateContainer(root, "FullMap");
    fullMap_ = full;
    engine::CreatePanel(full->transform(), "Backdrop", engine::Color(0.0f, 0.0f, 0.0f, 0.85f));
    engine::Image* image = Icon(full->transform(), "MapImage", Vec2(100.0f), backgroundColor, {});
    fullImage_ = &image->gameObject();
    fullStrokes_ = &engine::CreateContainer(image->transform(), "Strokes")->transform();
    fullRoute_ = &engine::CreateContainer(image->transform(), "Route")->transform();
    fullItems_ = &engine::CreateContainer(image->transform(), "Items")->transform();
    fullPlayer_ = PlayerIcon(image->transform(), playerColor);
    // Has to come before the strokes are placed below, since their positions are scaled by the
    // image size set here.
    LayOutFullMap();
    // The map may have been opened before the UI existed, so visibility follows the stored flag
    // instead of assuming a closed map.
    full->SetActive(fullMapOpen_);
    Show(panel, !fullMapOpen_);

    // Strokes added before this build, or kept from an earlier one, get new images here. The
    // minimap ones are placed by the next Refresh, because strokesPlaced_ was cleared at the top.
    for (Stroke& stroke : strokes_) {
        stroke.mini = &Icon(*miniStrokes_, "Stroke", Vec2(1.0f), stroke.color, {})->gameObject();
        stroke.full = &Icon(*fullStrokes_, "Stroke", Vec2(1.0f), stroke.color, {})->gameObject();
        PlaceFullStroke(stroke);
    }
}

// Also called by Build to clear the way, so it leaves the object ready for another build: stroke
// and route points stay, only their images go, and the route flags are set to force a redraw.
void MinimapCanvas::OnDestroy() {
    // The UI hangs under this object, but the component may go on its own.
    routeMini_.clear();
    routeFull_.clear();
    routeChanged_ = true;
    routeFullPlaced_ = false;
    for (auto& [id, icons] : icons_) {
        if (GameObject* mini = icons.mini.Get())
            engine().Destroy(mini);
        if (GameObject* full = icons.full.Get())
            engine().Destroy(full);
    }
    icons_.clear();
    // These images hang under the panel and the full map and go with them below, so dropping the
    // references is enough.
    for (Stroke& stroke : strokes_) {
        stroke.mini.Reset();
        stroke.full.Reset();
    }
    if (GameObject* panel = panel_.Get())
        engine().Destroy(panel);
    if (GameObject* full = fullMap_.Get())
        engine().Destroy(full);
    panel_.Reset();
    fullMap_.Reset();
}

void MinimapCanvas::UseSortingOrder(bool fullMap) {
    engine::Canvas* canvas = gameObject().GetComponent<engine::Canvas>();
    if (!canvas)
        return;
    // The closed order is saved once. If it were read on each call, opening an open map would save
    // the raised order, and closing would no longer bring the canvas back down.
    if (!sortingOrderKept_) {
        closedSortingOrder_ = canvas->sortingOrder;
        sortingOrderKept_ = true;
    }
    canvas->sortingOrder = fullMap ? fullMapSortingOrder : closedSortingOrder_;
}

// The flag and the sorting order are set even before the UI exists, and Build picks the flag up
// later. Otherwise both maps are redrawn at once, so the newly shown one doesn't appear with old
// positions.
void MinimapCanvas::SetFullMapOpen(bool open) {
    fullMapOpen_ = open;
    UseSortingOrder(open);
    if (!Built())
        return;
    Show(fullMap_.Get(), open);
    Show(panel_.Get(), !open);
    Refresh();
}

void MinimapCanvas::AddStroke(Vec3 from, Vec3 to, float width, engine::Color color) {
    Stroke stroke{from, to, width, color, {}, {}};
    // Before the UI is built the stroke is only stored, and Build makes its images. Afterwards the
    // full map's image is placed here, and the minimap's waits for the next Refresh.
    if (Built()) {
        stroke.mini = &Icon(*miniStrokes_, "Stroke", Vec2(1.0f), color, {})->gameObject();
        stroke.full = &Icon(*fullStrokes_, "Stroke", Vec2(1.0f), color, {})->gameObject();
        PlaceFullStroke(stroke);
    }
    strokes_.push_back(stroke);
    strokesPlaced_ = false;
}

void MinimapCanvas::ClearStrokes() {
    for (Stroke& stroke : strokes_) {
        if (GameObject* mini = stroke.mini.Get())
            engine().Destroy(mini);
        if (GameObject* full = stroke.full.Get())
            engine().Destroy(full);
    }
    strokes_.clear();
    strokesPlaced_ = false;
}

void MinimapCanvas::SetRoute(const std::vector<Vec3>& points) {
    // Callers may pass the route each frame; equal points leave the flags alone, so neither map
    // redoes its pieces.
    if (points == route_)
        return;
    route_.assign(points.begin(), points.end());
    routeChanged_ = true;
    routeFullPlaced_ = false;
}

void MinimapCanvas::ClearRoute() {
    if (route_.empty())
        return;
    route_.clear();
    routeChanged_ = true;
    routeFullPlaced_ = false;
}

size_t MinimapCanvas::shownRouteSegments() const {
    size_t shown = 0;
    for (const auto& image : routeMini_)
        if (const GameObject* object = image.Get(); object && object->activeSelf())
            ++shown;
    return shown;
}

// Lays the route on the minimap, skipping the work while route, frame and visibility are
// unchanged. It also makes the full map's images, so Refresh must call it before PlaceFullRoute,
// or new pieces would be missed and still be marked as placed.
void MinimapCanvas::DrawRoute(const MapFrame& frame, bool miniVisible) {
    if (!routeChanged_ && frame == routeFrame_ && miniVisible == routeVisible_)
        return;
    // A line through n points has n - 1 pieces; fewer than two points give none, and the test
    // keeps the unsigned subtraction from wrapping.
    const size_t pieces = route_.size() >= 2 ? route_.size() - 1 : 0;
    // Both lists grow together and don't shrink when the route does. Images past the current piece
    // count are hidden by the loop below.
    while (routeMini_.size() < pieces) {
        routeMini_.push_back(&Icon(*miniRoute_, "Route", Vec2(1.0f), routeColor, {})->gameObject());
        routeFull_.push_back(&Icon(*fullRoute_, "Route", Vec2(1.0f), routeColor, {})->gameObject());
    }
    const float thickness = std::max(kMinStrokeUnits * 2.0f, routeWidth * frame.scale);
    // PlaceRouteSegment lengthens a piece by half its thickness at both ends, so the clip stops
    // short by as much. At radius 160 and zoom 1 the 6 metre route is 6.4 units thick, is clipped
    // at 156.8 and grows back to 160.
    const float reach = std::max(0.0f, radius - thickness * 0.5f);
    for (size_t i = 0; i < routeMini_.size(); ++i) {
        GameObject* image = routeMini_[i].Get();
        if (!image)
            continue;
        bool inside = false;
        Vec2 a(0.0f), b(0.0f);
        if (miniVisible && i < pieces) {
            a = ToMap(frame, route_[i]);
            b = ToMap(frame, route_[i + 1]);
            inside = shape == MinimapShape::Round ? ClipToCircle(a, b, reach)
                                                  : ClipToSquare(a, b, reach);
        }
        Show(image, inside);
        if (inside)
            PlaceRouteSegment(*image, a, b, thickness);
    }
    routeFrame_ = frame;
    routeVisible_ = miniVisible;
    routeChanged_ = false;
}

void MinimapCanvas::PlaceFullRoute() {
    const size_t pieces = route_.size() >= 2 ? route_.size() - 1 : 0;
    const float thickness = std::max(kMinStrokeUnits * 2.0f, routeWidth * FullUnitsPerMetre());
    for (size_t i = 0; i < routeFull_.size(); ++i) {
        GameObject* image = routeFull_[i].Get();
        if (!image)
            continue;
        Show(image, i < pieces);
        if (i < pieces)
            PlaceRouteSegment(*image, WorldToFullMap(route_[i]), WorldToFullMap(route_[i + 1]),
                              thickness);
    }
    routeFullPlaced_ = true;
}

MinimapCanvas::MapFrame MinimapCanvas::FrameNow(const Transform& placement) const {
    MapFrame frame;
    frame.origin = placement.position();
    const float yaw = rotateWithPlayer ? math::Heading(placement.forward()) * math::kDeg2Rad : 0.0f;
    // The player's right and forward in the ground plane become the map's x and y.
    frame.right = Vec2(std::cos(yaw), -std::sin(yaw));
    // For a player facing +X (heading 90) forward is (1, 0) and right is (0, -1). A point 10
    // metres further along +X then maps to (0, 10) times the scale, straight up the panel.
    frame.forward = Vec2(std::sin(yaw), std::cos(yaw));
    frame.scale = UnitsPerMetre();
    return frame;
}

Vec2 MinimapCanvas::ToMap(const MapFrame& frame, Vec3 world) {
    const Vec2 flat(world.x - frame.origin.x, world.z - frame.origin.z);
    return Vec2(glm::dot(flat, frame.right), glm::dot(flat, frame.forward)) * frame.scale;
}

Vec2 MinimapCanvas::WorldToMinimap(Vec3 world) const {
    const Transform* placement = player.Get();
    if (!placement)
        return Vec2(0.0f);
    return ToMap(FrameNow(*placement), world);
}

bool MinimapCanvas::InsideMinimap(Vec2 point) const {
    if (shape == MinimapShape::Round)
        return glm::dot(point, point) <= radius * radius;
    return std::abs(point.x) <= radius && std::abs(point.y) <= radius;
}

float MinimapCanvas::FullUnitsPerMetre() const {
    const GameObject* image = fullImage_.Get();
    const float span = worldMax.x - worldMin.x;
    // Without an image or with an empty world span the scale is zero, which puts full map points
    // at the centre instead of dividing by zero.
    if (!image || span <= 0.0f)
        return 0.0f;
    // The x span alone is enough, because LayOutFullMap scales both axes by the same factor.
    return image->GetComponent<engine::RectTransform>()->sizeDelta.x / span;
}

Vec2 MinimapCanvas::WorldToFullMap(Vec3 world) const {
    return (Vec2(world.x, world.z) - (worldMin + worldMax) * 0.5f) * FullUnitsPerMetre();
}

void MinimapCanvas::LayOutFullMap() {
    GameObject* image = fullImage_.Get();
    if (!image)
        return;
    const engine::Canvas* canvas = engine::Canvas::RootOf(gameObject());
    const Vec2 screen = canvas ? canvas->size() : engine::Canvas::kDefaultReferenceResolution;
    const Vec2 span = glm::max(worldMax - worldMin, Vec2(1.0f));
    // The smaller ratio fits the world into 90% of the screen both ways without distortion. A 1000
    // by 1000 metre world on a 1920 by 1080 canvas gets min(1.728, 0.972), so the image is 972
    // units square.
    const float scale = std::min(screen.x * 0.9f / span.x, screen.y * 0.9f / span.y);
    image->GetComponent<engine::RectTransform>()->sizeDelta = span * scale;
    // Remembered so that Refresh can notice when the public bounds have been changed and lay the
    // map out again.
    laidOutMin_ = worldMin;
    laidOutMax_ = worldMax;
    routeFullPlaced_ = false;
    for (Stroke& stroke : strokes_)
        PlaceFullStroke(stroke);
}

void MinimapCanvas::PlaceFullStroke(Stroke& stroke) {
    if (GameObject* image = stroke.full.Get())
        PlaceSegment(*image, WorldToFullMap(stroke.from), WorldToFullMap(stroke.to),
                     std::max(kMinStrokeUnits, stroke.width * FullUnitsPerMetre()));
}

void MinimapCanvas::DrawMiniStroke(Stroke& stroke, const MapFrame& frame, bool visible) {
    GameObject* image = stroke.mini.Get();
    if (!image)
        return;
    Vec2 a = ToMap(frame, stroke.from), b = ToMap(frame, stroke.to);
    const float thickness = std::max(kMinStrokeUnits, stroke.width * frame.scale);
    // Cut short by half the thickness, so a stroke's square end stays inside the rim.
    const float reach = std::max(0.0f, radius - thickness * 0.5f);
    const bool inside = visible && (shape == MinimapShape::Round ? ClipToCircle(a, b, reach)
                                                                 : ClipToSquare(a, b, reach));
    Show(image, inside);
    if (inside)
        PlaceSegment(*image, a, b, thickness);
}

void MinimapCanvas::DrawItem(MinimapItem& item, Icons& icons, const Transform* placement) {
    const Transform& t = item.transform();
    // Icons are made the first time an item is drawn. Its size, colour and sprite are read at that
    // moment, while position and turn are updated on each refresh.
    if (!icons.mini)
        icons.mini = &Icon(*miniItems_, item.gameObject().name(), item.size, item.color, item.icon)
                          ->gameObject();
    if (!icons.full)
        icons.full = &Icon(*fullItems_, item.gameObject().name(), item.size, item.color, item.icon)
                          ->gameObject();

    // Turned the way the object faces, as the map shows it.
    const float playerYaw =
        placement && rotateWithPlayer ? math::Heading(placement->forward()) : 0.0f;
    const float yaw = item.rotateWithObject ? math::Heading(t.forward()) : 0.0f;

    bool shown = false;
    Vec2 position(0.0f);
    float rotation = 0.0f;
    if (item.markerOn_ && placement && !fullMapOpen_) {
        position = WorldToMinimap(t.position());
        shown = InsideMinimap(position);
        if (!shown && item.clampToBorder) {
            // Scaling the whole vector keeps the direction to the item. On a round map of radius
            // 160, (200, 0) becomes (160, 0); on a square one (240, 120) is scaled by 160 / 240 to
            // (160, 80). The item is outside the panel here, so reach exceeds the radius.
            const float reach = shape == MinimapShape::Round
                                    ? glm::length(position)
                                    : std::max(std::abs(position.x), std::abs(position.y));
            position *= radius / reach;
            shown = true;
        }
        // An item heading 90 seen by a player heading 0 gets -90, a quarter turn clockwise, so it
        // points right. With equal headings the turn is 0 and it points up like the player.
        rotation = item.rotateWithObject ? playerYaw - yaw : 0.0f;
    }
    // Written back for the item's own getters; a hidden icon reports zero position and turn.
    item.shown_ = shown;
    item.position_ = shown ? position : Vec2(0.0f);
    item.rotation_ = shown ? rotation : 0.0f;
    Show(icons.mini.Get(), shown);
    if (shown)
        Place(*icons.mini, position, rotation);

    const bool onFull = item.markerOn_ && item.showOnFullMap && fullMapOpen_;
    Show(icons.full.Get(), onFull);
    if (onFull)
        Place(*icons.full, WorldToFullMap(t.position()), item.rotateWithObject ? -yaw : 0.0f);
}

void MinimapCanvas::Refresh() {
    if (!Built())
        Build();
    // The count stamps the items met in this pass, so the loop at the end can tell which icons
    // were not visited.
    ++refreshCount_;
    const Transform* placement = player.Get();
    if (fullMapOpen_ && (worldMin != laidOutMin_ || worldMax != laidOutMax_))
        LayOutFullMap();

    if (GameObject* icon = miniPlayer_.Get()) {
        // On a map that turns with the player the marker stays upright; on a north-up one the
        // marker itself turns.
        Show(icon, placement != nullptr);
        if (placement)
            Place(*icon, Vec2(0.0f),
                  rotateWithPlayer ? 0.0f : -math::Heading(placement->forward()));
    }
    if (GameObject* icon = fullPlayer_.Get()) {
        Show(icon, placement && fullMapOpen_);
        if (placement && fullMapOpen_)
            Place(*icon, WorldToFullMap(placement->position()),
                  -math::Heading(placement->forward()));
    }
    const bool miniVisible = placement && !fullMapOpen_;
    // Without a player the default frame has zero scale, but miniVisible is false too, so strokes
    // and route are hidden, not heaped at the centre.
    const MapFrame frame = placement ? FrameNow(*placement) : MapFrame{};
    // The road strokes move only when the player does (or the map is opened or closed).
    if (!strokesPlaced_ || frame != strokesFrame_ || miniVisible != strokesVisible_) {
        for (Stroke& stroke : strokes_)
            DrawMiniStroke(stroke, frame, miniVisible);
        strokesFrame_ = frame;
        strokesVisible_ = miniVisible;
        strokesPlaced_ = true;
    }

    DrawRoute(frame, miniVisible);
    if (fullMapOpen_ && !routeFullPlaced_)
        PlaceFullRoute();

    // Looked up without creating it: with no registry no item has been enabled, and there is
    // nothing to draw.
    if (auto* registry = engine().FindSystem<MinimapRegistry>()) {
        registry->CollectItems(items_);
        for (MinimapItem* item : items_) {
            Icons& icons = icons_[item->GetInstanceID()];
            icons.item = item;
            icons.seen = refreshCount_;
            DrawItem(*item, icons, placement);
        }
    }
    // Items switched off keep their icons hidden; destroyed ones lose them.
    for (auto it = icons_.begin(); it != icons_.end();) {
        Icons& icons = it->second;
        if (icons.seen == refreshCount_) {
            ++it;
            continue;
        }
        // The item still exists but was not collected, so it is disabled. Its icons are kept for
        // when it comes back.
        if (icons.item) {
            Show(icons.mini.Get(), false);
            Show(icons.full.Get(), false);
            ++it;
            continue;
        }
        if (GameObject* mini = icons.mini.Get())
            engine().Destroy(mini);
        if (GameObject* full = icons.full.Get())
            engine().Destroy(full);
        it = icons_.erase(it);
    }
}

}  // namespace kit
