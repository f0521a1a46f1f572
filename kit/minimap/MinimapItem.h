#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/ui/Color.h"

#include <string>

namespace kit {

// A world object's entry on the maps: an icon drawn on the minimap and the full map at the
// object's place. Two switches hide it: the component's enabled flag (the distance thinning
// turns far items off) and the marker switch, which the mode switches use on the vehicle the
// player sits in; the two never fight over one flag.
class MinimapItem : public engine::Behaviour {
  public:
    std::string icon;  // sprite of the icon
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Vec2 size{28.0f, 28.0f};  // canvas units
    bool rotateWithObject = false;    // the icon turns with the object's heading
    bool clampToBorder = false;       // kept on the minimap's edge when out of range
    bool showOnFullMap = true;

    void TurnMarkerOn() { markerOn_ = true; }
    void TurnMarkerOff() { markerOn_ = false; }
    void SetMarkerOn(bool on) { markerOn_ = on; }
    bool markerOn() const { return markerOn_; }

    // What the last map update drew: whether the icon shows on the minimap, where (canvas
    // units from the minimap's centre, +y up the map) and its turn (degrees, anticlockwise).
    bool shownOnMinimap() const { return shown_; }
    engine::Vec2 minimapPosition() const { return position_; }
    float minimapRotation() const { return rotation_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class MinimapCanvas;
    bool markerOn_ = true;
    bool shown_ = false;
    engine::Vec2 position_{0.0f};
    float rotation_ = 0.0f;
};

}  // namespace kit
