#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/math/Math.h"

#include <memory>
#include <string_view>

namespace kit {
struct CarBlueprint;
}

namespace citydrive::content {

// The game's low-poly models, generated from the vehicles' measures on first use and kept for
// the run (the menus never build one). Each is one mesh: the parts that take the vehicle's
// paint are painted by its material, glass, tyres, lights and trim keep their own colours.
// Vehicle models are in the vehicle root's frame (origin on the ground under its middle, +Z
// forward) unless said otherwise.

enum class CarStyle { Sedan, Hatch, Coupe, Racer, Jeep, Van, Taxi, Tank };

// The body style a car of this name (the blueprint's or the model's) is drawn in.
CarStyle CarStyleFor(std::string_view name);

// Bodywork, cabin with its windows, bumpers, grille and headlights (the brake lights are
// the car's own objects, lit by braking); for the tank its hull and superstructure.
std::shared_ptr<const engine::Mesh> CarBodyModel(CarStyle style, const kit::CarBlueprint& bp);
// A wheel centred on its hub, the axle along X: tyre, rim and spokes that show it turn.
std::shared_ptr<const engine::Mesh> CarWheelModel(float radius, float width);
// Gives the blueprint its body and wheel models.
void DressCar(kit::CarBlueprint& bp, CarStyle style);

// The tank's parts, each in its own object's frame: the turret (centred on its origin, of
// the given size), the barrel (from the turret's front along +Z), a track of the given
// length and height with its width along X, and a road wheel (axle along X).
std::shared_ptr<const engine::Mesh> TankTurretModel(engine::Vec3 size);
std::shared_ptr<const engine::Mesh> TankBarrelModel(float length);
std::shared_ptr<const engine::Mesh> TankTrackModel(float width, float height, float length);
std::shared_ptr<const engine::Mesh> TankRoadWheelModel(float radius);

// Two-wheelers, in the bike root's frame, whose origin is `lift` over the ground: the frame
// with engine, tank and seat (motorbike) or tubes and saddle (bicycle); the handlebar with
// its fork and headlight, in the handlebar's frame at `steerAt`; a wheel (axle along X).
struct TwoWheelerShape {
    float wheelRadius = 0.3f;
    float wheelbase = 1.4f;
    engine::Vec3 frameSize{0.3f};
    float lift = 0.6f;
    engine::Vec3 steerAt{0.0f};
    engine::Vec3 seatAt{0.0f};
};
std::shared_ptr<const engine::Mesh> MotorbikeFrameModel(const TwoWheelerShape& shape);
std::shared_ptr<const engine::Mesh> BicycleFrameModel(const TwoWheelerShape& shape);
std::shared_ptr<const engine::Mesh> HandlebarModel(const TwoWheelerShape& shape, bool motorbike);
std::shared_ptr<const engine::Mesh> TwoWheelerWheelModel(float radius, bool motorbike);

// The helicopter: fuselage, canopy, tail boom, fin and skids in the root's frame; the main
// rotor's mast and blades in its hub's frame; the tail rotor in its own (axle along X).
std::shared_ptr<const engine::Mesh> HelicopterBodyModel();
// The cockpit the interior view looks out of, in the body's frame: the instrument panel with
// its gauges, the canopy's frame and the door pillars, the roof beam, the stick and the seats.
std::shared_ptr<const engine::Mesh> HelicopterCockpitModel();
// Where the pilot's eyes are in the body's frame (the interior view's camera).
inline constexpr engine::Vec3 kHelicopterPilotEye{0.35f, 1.62f, 0.75f};
std::shared_ptr<const engine::Mesh> MainRotorModel();
std::shared_ptr<const engine::Mesh> TailRotorModel();

// Street furniture, standing on its origin: a street lamp whose head reaches out along +Z,
// a bench facing +Z, a litter bin, a fire hydrant, and a broadleaf tree (its trunk and crown
// apart, sized as the built-in cylinder and sphere they replace: 2 m tall and 1 m across on
// the origin).
std::shared_ptr<const engine::Mesh> StreetLampModel();
std::shared_ptr<const engine::Mesh> BenchModel();
std::shared_ptr<const engine::Mesh> BinModel();
std::shared_ptr<const engine::Mesh> HydrantModel();
std::shared_ptr<const engine::Mesh> TreeTrunkModel();
std::shared_ptr<const engine::Mesh> TreeCrownModel();
// A coin sized as the built-in cylinder (2 tall, 1 across, on Y): a rim with a raised face.
std::shared_ptr<const engine::Mesh> CoinModel();

}  // namespace citydrive::content
