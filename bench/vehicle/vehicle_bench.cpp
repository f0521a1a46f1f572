// The cost of riding: one 20 ms frame holding exactly one physics step (the drive model's step,
// the physics world's step with its wheel rays, then the drive model's frame step) for one
// ridden motorbike and for twenty, each circling on its own patch of a flat street at full
// throttle.

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Light.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Clock.h"
#include "game/vehicles/BikeControl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vec3;

// The fixed length of a frame, in seconds. Ride::Frame advances the clock by exactly this much
// each time.
constexpr double kStep = 0.02;
constexpr float kRootHeight = 0.62f;  // as the city's bikes stand

// A street and its riders, moved on by a clock that is advanced by hand. The bikes belong to the
// engine; drives_ only borrows their drive models so that speeds can be read back after the run.
class Ride {
  public:
    // Warms the ride up as well as building it, so timing starts with the bikes already moving.
    // They stand on a grid five wide, 60 m apart: bike 7 gets column 2 and row 1, so x = 120 and z
    // = 60.
    explicit Ride(int bikes) : clock_(std::make_shared<engine::ManualClock>()), engine_(Options()) {
        GameObject* street = engine_.CreateGameObject("Street");
        street->SetTag("street");
        street->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        // The box is 1 m thick and centred at -0.5, which puts its top at height 0, the level the
        // bikes' heights count from.
        street->AddComponent<engine::BoxCollider>()->SetSize(Vec3(4000.0f, 1.0f, 4000.0f));
        for (int i = 0; i < bikes; ++i)
            drives_.push_back(Bike(Vec3(float(i % 5) * 60.0f, 0.0f, float(i / 5) * 60.0f)));
        engine_.input().SetAxis("Vertical", 1.0f);
        engine_.input().SetAxis("Horizontal", 0.4f);  // wide circles, so nobody leaves the street
        for (int i = 0; i < 250; ++i)
            Frame();  // up to speed, in the higher gears
    }

    void Frame() {
        // The clock moves first, so the tick finds one step's worth of new time; without the
        // advance it would find none.
        clock_->Advance(kStep);
        engine_.Tick();
    }

    // Needs at least one bike, as an empty list would divide zero by zero.
    float MeanSpeed() const {
        float sum = 0.0f;
        for (const citydrive::BikeControl* d : drives_)
            sum += d->speed;
        return sum / float(drives_.size());
    }

  private:
    engine::Engine::Options Options() {
        engine::Engine::Options options;
        options.clock = clock_;
        return options;
    }

    GameObject* Child(GameObject& parent, std::string name, Vec3 local) {
        GameObject* child = engine_.CreateGameObject(std::move(name), &parent.transform());
        child->transform().SetLocalPosition(local);
        return child;
    }

    citydrive::BikeControl* Bike(Vec3 at) {
        GameObject* root = engine_.CreateGameObject("Motorbike");
        // The root stays inactive until its wheels, settings, light and sounds are filled in, then
        // wakes as a whole. New parts belong between the two SetActive calls.
        root->SetActive(false);
        root->transform().SetPosition(at + Vec3(0.0f, kRootHeight, 0.0f));
        root->AddComponent<engine::Rigidbody>()->SetMass(200.0f);
        Child(*root, "Frame", Vec3(0.0f, 0.55f, 0.0f))
            ->AddComponent<engine::BoxCollider>()
            ->SetSize(Vec3(0.35f, 0.45f, 1.5f));
        GameObject* body = Child(*root, "MainBody", Vec3(0.0f));
        // The axles sit 0.32 - 0.62 = -0.30 from a root standing at 0.62, so the wheel centres are
        // 0.32 above the street, one wheel radius.
        GameObject* axleFront = Child(*root, "AxleFront", Vec3(0.0f, 0.32f - kRootHeight, 0.7f));
        GameObject* axleBack = Child(*root, "AxleRear", Vec3(0.0f, 0.32f - kRootHeight, -0.7f));
        GameObject* front = Child(*axleFront, "Front", Vec3(0.0f));
        GameObject* back = Child(*axleBack, "Rear", Vec3(0.0f));
        auto* drive = root->AddComponent<citydrive::BikeControl>();
        drive->activeControl = true;
        drive->bikeWheels.wheels = {&front->transform(), &back->transform(),
                                    &axleFront->transform(), &axleBack->transform()};
        drive->bikeWheels.setting.Radius = 0.32f;
        drive->bikeWheels.setting.Weight = 20.0f;
        drive->bikeSetting.MainBody = &body->transform();
        drive->bikeSetting.springs = 12000.0f;
        drive->bikeSetting.dampers = 1500.0f;
        drive->bikeSetting.stiffness = 4.0f;
        drive->bikeSetting.hitGround = {citydrive::BikeControl::HitGround{}};
        drive->bikeLights.brakeLights = {
            Child(*body, "BrakeLight", Vec3(0.0f))->AddComponent<engine::Light>()};
        for (auto field : {&citydrive::BikeControl::BikeSounds::IdleEngine,
                           &citydrive::BikeControl::BikeSounds::LowEngine,
                           &citydrive::BikeControl::BikeSounds::HighEngine,
                           &citydrive::BikeControl::BikeSounds::nitro}) {
            auto* source = Child(*root, "Sound", Vec3(0.0f))->AddComponent<engine::AudioSource>();
            source->playOnAwake = false;
            drive->bikeSounds.*field = source;
        }
        root->SetActive(true);
        return drive;
    }

    // Has to stay declared ahead of engine_: members are initialised in this order, and Options()
    // copies clock_ while engine_ is being built.
    std::shared_ptr<engine::ManualClock> clock_;
    engine::Engine engine_;
    std::vector<citydrive::BikeControl*> drives_;
};

void BM_RiddenMotorbikeStep(benchmark::State& state) {
    Ride ride(int(state.range(0)));
    for (auto _ : state)
        ride.Frame();
    state.counters["bikes"] = double(state.range(0));
    state.counters["mean_speed_figure"] = ride.MeanSpeed();
    // Counts one item per bike and frame: 100 iterations with 20 bikes make 2000 items, so the
    // rates of the two runs compare bike for bike.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RiddenMotorbikeStep)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
