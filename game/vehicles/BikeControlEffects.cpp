// The drive model's frame step (lean, wheelie, handlebar, upright), its nitro and boost, and
// what the physics step drives for the eye and ear: brake lights, wheel effects, engine sound.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/core/VehicleHost.h"
#include "game/vehicles/BikeControl.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/motorbike/BikeRider.h"

#include <cmath>

namespace citydrive {

using namespace engine;

namespace {

constexpr float kNitroPush = 6.0f;  // m/s^2 along the heading while the nitro runs
constexpr float kZoomRate = 40.0f;  // degrees of field of view per second
constexpr float kZoomWide = 95.0f;
constexpr float kZoomLimit = 105.0f;
constexpr float kZoomRest = 60.0f;
constexpr int kNitroSettleMs = 1000;

// The object is activated before Play and stopped before it is deactivated, since a particle
// system on an inactive object does not play. A null effect is ignored, so callers pass optional
// slots directly.
void ShowEffect(ParticleSystem* particles, bool on) {
    if (!particles)
        return;
    if (on) {
        particles->gameObject().SetActive(true);
        particles->Play();
    } else {
        particles->Stop();
        particles->gameObject().SetActive(false);
    }
}

// Works on the current rate, so repeated calls ease the emission towards the target where a single
// assignment would jump.
void BlendEmission(ParticleSystem* particles, float target, float factor) {
    if (particles)
        particles->emission.rateOverTime =
            math::Blend(particles->emission.rateOverTime, target, factor);
}

// Null when the screens have no bike camera, so callers test the result before showing or hiding
// it.
GameObject* NitroScreenEffect(Engine& engine) {
    const kit::BikeCamera* camera = VehicleHost::ScreensOf(engine).bikeCamera.Get();
    return camera ? camera->nitroEffect() : nullptr;
}

kit::BikeRider* RiderOf(const Ref<Transform>& bikerMan) {
    Transform* rider = bikerMan.Get();
    return rider ? rider->gameObject().GetComponent<kit::BikeRider>() : nullptr;
}

}  // namespace

// ---- The frame step ---------------------------------------------------------------------------

void BikeControl::Start() {
    currentNitroAmount = nitroDuration;
    // Takes the rig's own camera if it has one, else searches its children. Without a rig
    // camobject is not set here, and CameraZoom does nothing while it is null.
    if (kit::BikeCamera* rig = VehicleHost::ScreensOf(engine()).bikeCamera.Get())
        camobject =
            rig->cam ? rig->cam.Get() : rig->gameObject().GetComponentInChildren<Camera>(true);
}

void BikeControl::Update() {
    FrameStep(time().deltaTime);
}

void BikeControl::FrameStep(float dt) {
    BikeSetting& s = bikeSetting;
    // Buttons act on the press: comparing with pressed_ makes a held button shift once. An
    // automatic bike ignores the gear buttons, as DriveStep runs its gearbox.
    if (activeControl) {
        if (!s.automaticGear) {
            if (controls.gearUp && !pressed_.gearUp)
                ShiftUp();
            if (controls.gearDown && !pressed_.gearDown)
                ShiftDown();
        }
        setnitro();
    }
    // Must come after setnitro, which compares against the old copy too. It is copied even without
    // control, so a button already held when control begins does not count as a press.
    pressed_ = controls;

    // Two easings in a row make the lean follow the steering softly. Full steer at 30 degrees with
    // maxTurn 1.5 aims for a lean of 45 degrees at speed 100 or more, and 22.5 at speed 50.
    steer2 = math::LerpAngle(steer2, -steer * s.maxSteerAngle, 10.0f * dt);
    MotorRotation = math::LerpAngle(MotorRotation,
                                    steer2 * s.maxTurn * math::Clamp01(speed / 100.0f), 5.0f * dt);

    // Uses the collider's actual steer angle, so the handlebar shows the lock that DriveStep has
    // already reduced for speed.
    if (Transform* handlebar = s.bikeSteer.Get())
        if (const WheelCollider* front = wheels[0].collider.Get())
            handlebar->SetLocalRotation(SteerRotation *
                                        math::AngleAxis(front->steerAngle(), math::kUp));

    Transform* body = s.MainBody.Get();
    // Returning here skips the MoveRotation below, which would otherwise keep pulling a fallen
    // bike upright against the physics.
    if (crash) {
        if (body)
            body->SetLocalRotation(math::Identity());
        Wheelie = 0.0f;
        return;
    }

    // Past a quarter turn of roll the bike is levelled to 180 degrees and not to 0, which avoids
    // swinging it through the larger angle: a roll of 170 is corrected by 10 degrees.
    const float worldRoll = math::EulerAngles(transform().rotation()).z;
    flipRotate = worldRoll > 90.0f && worldRoll < 270.0f ? 180.0f : 0.0f;

    // Clamped before this frame's rise is added, so the angle can pass maxWheelie by one frame's
    // share: at 30 degrees per second and 0.02 s, 80 becomes 80.6. Without boost it falls 2.6
    // times as fast as it rises.
    Wheelie = math::Clamp(Wheelie, 0.0f, s.maxWheelie);
    if (shifting)
        Wheelie += s.speedWheelie * dt;
    if (shiftingfrontup)
        Wheelie += s.speedWheelie * dt;
    else
        Wheelie = math::MoveTowards(Wheelie, 0.0f, s.speedWheelie * 2.0f * 1.3f * dt);

    // The current roll is subtracted to level the bike. The rigidbody gets just this correction,
    // while wheelie and lean go to the visual body alone, so the wheel colliders do not tilt with
    // them.
    const float z = math::EulerAngles(transform().localRotation()).z;
    deltaRotation1 = math::Euler(-Wheelie, 0.0f, flipRotate - z + MotorRotation);
    deltaRotation2 = math::Euler(0.0f, 0.0f, flipRotate - z);
    if (Rigidbody* rb = myRigidbody.Get())
        rb->MoveRotation(rb->rotation() * deltaRotation2);
    if (body)
        body->SetLocalRotation(deltaRotation1);
}

// ---- Nitro ------------------------------------------------------------------------------------

void BikeControl::ActivateNitro() {
    // Does not check how much nitro is left; setnitro does that before calling, and any other
    // caller has to decide for itself.
    if (kit::BikeRider* rider = RiderOf(bikeSetting.bikerMan))
        rider->speedPose = true;
    isNitroActive = true;
    if (GameObject* effect = NitroScreenEffect(engine()))
        effect->SetActive(true);
    // Replaces the whole velocity, so sideways and vertical motion from before the launch is lost.
    if (Rigidbody* rb = myRigidbody.Get())
        rb->SetVelocity(transform().forward() * nitroSpeed * kNitroPush * time().deltaTime);
    ShowEffect(bikeParticles.Effectfornaitro1.Get(), true);
    ShowEffect(bikeParticles.Effectfornaitro2.Get(), true);
    if (AudioSource* sound = bikeSounds.nitro.Get(); sound && sound->isActiveAndEnabled())
        sound->Play();
}

void BikeControl::setnitro() {
    const float dt = time().deltaTime;
    // Acts on the press and needs some nitro left, so holding the button does not launch again
    // each frame.
    if (controls.nitro && !pressed_.nitro && currentNitroAmount > 0.0f)
        ActivateNitro();
    UpdateNitroFillBar();
    if (isNitroActive) {
        // Drains one unit per second, so the default nitroDuration of 3 lasts three seconds. The
        // acceleration mode makes the push independent of the bike's mass.
        currentNitroAmount -= dt;
        if (Rigidbody* rb = myRigidbody.Get())
            rb->AddForce(transform().forward() * kNitroPush, ForceMode::Acceleration);
        if (currentNitroAmount <= 0.0f) {
            if (GameObject* button = VehicleHost::ScreensOf(engine()).bikeNitroButton.Get())
                button->SetActive(true);
            DeactivateNitro();
        }
    }
    CameraZoom(dt);
}

void BikeControl::CameraZoom(float dt) {
    Camera* camera = camobject.Get();
    if (!camera)
        return;
    float& fov = camera->fieldOfView;
    // From 60 degrees the view widens at 40 per second and nears 95 in about 0.9 s. There each
    // further step is taken back at once, so it holds without flicker until the nitro ends.
    if (fov < kZoomLimit && isNitroActive) {
        fov += kZoomRate * dt;
        if (fov >= kZoomWide)
            fov -= kZoomRate * dt;  // settles just below the wide view
    } else if (fov > kZoomRest) {
        // Stops at the first value not above 60, so it may rest a fraction of a step below it.
        fov -= kZoomRate * dt;
    }
}

void BikeControl::UpdateNitroFillBar() {
    Image* fill = VehicleHost::ScreensOf(engine()).bikeNitroFill.Get();
    // A zero nitroDuration shows an empty bar and avoids the division.
    if (fill)
        fill->SetFillAmount(nitroDuration > 0.0f ? currentNitroAmount / nitroDuration : 0.0f);
}

void BikeControl::ResetNitro() {
    currentNitroAmount = nitroDuration;
}

void BikeControl::DeactivateNitro() {
    engine().async().Start(DeactivateNitroTask(time().deltaTime), handle());
}

Async BikeControl::DeactivateNitroTask(float dt) {
    if (GameObject* effect = NitroScreenEffect(engine()))
        effect->SetActive(false);
    isNitroActive = false;
    if (kit::BikeRider* rider = RiderOf(bikeSetting.bikerMan))
        rider->speedPose = false;
    // The amount is refilled in full as the nitro ends, whatever was left of it.
    currentNitroAmount = nitroDuration;
    if (Rigidbody* rb = myRigidbody.Get()) {
        rb->SetAngularDrag(10.0f * dt);
        rb->SetDrag(50.0f * dt);
    }
    co_await Delay{kNitroSettleMs};
    // The rigidbody is looked up again because it may have gone during the wait; the pointer from
    // before it must not be reused.
    if (Rigidbody* rb = myRigidbody.Get()) {
        rb->SetAngularDrag(0.0f);
        rb->SetDrag(0.0f);
    }
    ShowEffect(bikeParticles.Effectfornaitro1.Get(), false);
    ShowEffect(bikeParticles.Effectfornaitro2.Get(), false);
    if (AudioSource* sound = bikeSounds.nitro.Get())
        sound->Stop();
}

// ---- Boost (inside each wheel's pass of the physics step) -------------------------------------

void BikeControl::Boost(float dt) {
    // Two states share this method: boosting, which raises torque and the front wheel, and
    // resting, which fades the effects and recharges powerShift. Boosting needs gear 2 or higher,
    // speed above 50 and shifmotor. That flag starts false and is set in the resting part, so at
    // least one resting pass has to come first.
    const BikeSetting& s = bikeSetting;
    AudioSource* sound = bikeSounds.nitro.Get();
    ParticleSystem* left = bikeParticles.shiftParticle1.Get();
    ParticleSystem* right = bikeParticles.shiftParticle2.Get();
    if (ShiftFront && currentGear >= 2 && speed > 50.0f && shifmotor) {
        // FrameStep reads this flag to raise the wheelie; the resting part clears it again.
        shiftingfrontup = true;
        if (powerShift == 0.0f)
            shifmotor = false;
        powerShift = math::MoveTowards(powerShift, 2.0f, 10.0f * dt);
        // The particles are switched on when the sound is not yet playing, so a bike without a
        // nitro source does not show them. ActivateNitro plays the same source, so volume changes
        // here affect it too.
        if (sound) {
            sound->volume = math::Blend(sound->volume, 1.0f, 10.0f * dt);
            if (!sound->isPlaying()) {
                ShowEffect(left, true);
                ShowEffect(right, true);
                if (sound->isActiveAndEnabled())
                    sound->Play();
            }
        }
        // With the default powers torque goes from 120 to 150, a quarter more, in the same drive
        // step.
        curTorque = powerShift > 0.0f ? s.shiftPower : s.bikePower;
        const float rate = powerShift == 0.0f ? 0.0f : 50.0f;
        BlendEmission(left, rate, 10.0f * dt);
        BlendEmission(right, rate, 10.0f * dt);
        return;
    }
    shifting = false;
    shiftingfrontup = false;
    if (powerShift > 50.0f)
        shifmotor = true;
    if (sound) {
        sound->volume = math::MoveTowards(sound->volume, 0.0f, 2.0f * dt);
        // The exact comparison works because MoveTowards lands on its target, so the source is
        // stopped once the fade is complete.
        if (sound->volume == 0.0f)
            sound->Stop();
    }
    ShowEffect(left, false);
    ShowEffect(right, false);
    powerShift = math::MoveTowards(powerShift, 100.0f, 5.0f * dt);
    curTorque = s.bikePower;
    BlendEmission(left, 0.0f, 10.0f * dt);
    BlendEmission(right, 0.0f, 10.0f * dt);
}

// ---- Brake lights, wheel effects, engine sound ------------------------------------------------

void BikeControl::BrakeLights() {
    // The lights brighten when pulling back or nearly standing. The hand brake alone does not
    // light them at speed. DriveStep calls this before flipping accel for reverse, so backing up
    // lights them too.
    const float target = accel < 0.0f || speed < 1.0f ? 8.0f : 0.0f;
    for (const Ref<Light>& ref : bikeLights.brakeLights)
        if (Light* light = ref.Get())
            light->intensity = math::Blend(light->intensity, target, 0.1f);
}

void BikeControl::WheelEffects(WheelComponent& w, int index, const Collider* ground,
                               float sidewaysSlip, float dt) {
    const Prefab& prefab = bikeParticles.brakeParticlePrefab;
    // Returning early leaves the slot empty, which the other users of Particle test for.
    if (!prefab.build)
        return;
    GameObject* effect = Particle[size_t(index)].Get();
    // Made on the first ground contact and then kept in its slot, so later steps reuse it. As a
    // child of the bike it travels along.
    if (!effect) {
        const Vec3 at = w.wheel ? w.wheel->position() : transform().position();
        effect = engine().Instantiate(prefab, at, math::Identity(), &transform());
        effect->SetName("WheelParticle");
        effect->AddComponent<AudioSource>();
        Particle[size_t(index)] = effect;
    }
    auto* sound = effect->GetComponent<AudioSource>();
    auto* particles = effect->GetComponentInChildren<ParticleSystem>(true);
    const float s = std::abs(sidewaysSlip);

    bool continuous = false;
    if (ground)
        for (const HitGround& surface : bikeSetting.hitGround) {
            if (surface.tag != ground->gameObject().tag())
                continue;
            continuous = surface.grounded;  // the last matching surface decides
            // A skid swaps the clip at once, but the riding clip waits until the current sound has
            // finished, so it does not cut off a skid.
            if ((brake || s > 0.5f) && speed > 1.0f)
                sound->SetClip(surface.brakeSound);
            else if (sound->clip() != surface.groundSound && !sound->isPlaying())
                sound->SetClip(surface.groundSound);
            if (particles)
                particles->main.startColor = surface.brakeColor;
        }

    auto play = [&] {
        if (!sound->isPlaying() && sound->clip() && sound->isActiveAndEnabled())
            sound->Play();
    };
    // Plain riding on a continuous surface plays at a steady half volume above speed 5. Skids
    // instead scale with speed: 30 gives 0.5, and 60 or more gives full volume.
    if (continuous && speed > 5.0f && !brake) {
        if (particles)
            particles->emission.enabled = true;
        sound->volume = 0.5f;
        play();
    } else if ((brake || s > 0.6f) && speed > 1.0f) {
        play();
        if (particles)
            particles->emission.enabled = true;
        sound->volume = math::Clamp01(speed / 60.0f);
    } else {
        if (particles)
            particles->emission.enabled = false;
        // The sound is faded and not stopped, so a skid that starts again soon resumes without a
        // gap.
        sound->volume = math::Blend(sound->volume, 0.0f, 10.0f * dt);
    }
}

void BikeControl::EngineSound() {
    const BikeSetting& s = bikeSetting;
    const float range = s.shiftUpRPM - s.idleRPM;
    // With idle at 700 and upshift at 4000, the pitch is 1.2 at idle and 2.2 at the shift point.
    // It reaches the lower clamp of 1 at about 40 RPM, which is why the test below can compare
    // with exactly 1.
    Pitch =
        math::Clamp((range != 0.0f ? (motorRPM - s.idleRPM) / range : 0.0f) + 1.2f, 1.0f, 10.0f);
    shiftTime = math::MoveTowards(shiftTime, 0.0f, 0.1f);
    AudioSource* idle = bikeSounds.IdleEngine.Get();
    AudioSource* low = bikeSounds.LowEngine.Get();
    AudioSource* high = bikeSounds.HighEngine.Get();
    auto blend = [](AudioSource* source, float target, float factor) {
        // A volume below zero would play the layer inverted, not quieter.
        if (source)
            source->volume = math::Blend(source->volume, std::max(target, 0.0f), factor);
    };
    if (Pitch != 1.0f && currentGear != 0) {
        // The idle layer thins out as the revs rise: its target is 0.6 at pitch 1.2 and reaches
        // zero at 1.8, about 2680 RPM.
        blend(idle, 1.8f - Pitch, 0.1f);
        // The high layer plays while the pitch rises or the throttle is open, unless a gear change
        // is still being counted down. The low layer covers coasting and shifting.
        if ((Pitch > PitchDelay || accel > 0.0f) && shiftTime == 0.0f) {
            blend(low, 0.0f, 0.1f);
            blend(high, 0.5f, 0.1f);
        } else {
            blend(low, 0.5f, 0.1f);
            blend(high, 0.0f, 0.1f);
        }
        if (high)
            high->pitch = Pitch;
        if (low)
            low->pitch = Pitch;
        // Stored after the comparison above, so the next step can tell whether the revs are
        // rising.
        PitchDelay = Pitch;
    } else {
        blend(idle, 0.5f, 0.5f);
        blend(low, 0.5f, 0.5f);
        blend(high, 0.0f, 0.4f);
    }
}

// ---- Mounting and dismounting -----------------------------------------------------------------

void BikeControl::PlayEngineSounds(bool play) {
    for (const Ref<AudioSource>* layer :
         {&bikeSounds.IdleEngine, &bikeSounds.HighEngine, &bikeSounds.LowEngine})
        if (AudioSource* source = layer->Get()) {
            // Stopping needs no test, but a source is played only while it is active and enabled.
            if (!play)
                source->Stop();
            else if (source->isActiveAndEnabled())
                source->Play();
        }
}

void BikeControl::ShowRider(bool show) {
    if (Transform* rider = bikeSetting.bikerMan.Get())
        rider->gameObject().SetActive(show);
}

void BikeControl::ShowFirstBrakeLight(bool show) {
    const auto& lights = bikeLights.brakeLights;
    // An empty list or an unset first entry is skipped; the other brake lights are left alone.
    if (!lights.empty() && lights.front())
        lights.front()->gameObject().SetActive(show);
}

void BikeControl::PlayWheelEffects() {
    // Slots stay empty until WheelEffects has made an effect, so a bike that has not yet been
    // ridden has nothing to play.
    for (const Ref<GameObject>& slot : Particle)
        if (GameObject* effect = slot.Get()) {
            effect->SetActive(true);
            if (auto* particles = effect->GetComponentInChildren<ParticleSystem>(true))
                particles->Play();
        }
}

// ---- Developer drawing ------------------------------------------------------------------------

void BikeControl::DrawGizmos(DebugDraw& draw) const {
    // Tested on each draw and not at registration, so the setting can be switched while the game
    // runs.
    if (!bikeSetting.showNormalGizmos)
        return;
    const Transform& t = transform();
    const Color red(1.0f, 0.0f, 0.0f, 0.5f);
    // The box centre lies 0.625 above the bike's origin along its own up axis, so the box tilts
    // with the bike.
    draw.AddWireBox(t.position() + t.up() / 1.6f, t.rotation(), Vec3(0.5f, 1.0f, 2.5f), red);
    // shiftCentre is in the bike's local space and has to be transformed. The sphere shows that
    // setting even while WheelPass uses the airborne centre.
    draw.AddWireSphere(t.TransformPoint(bikeSetting.shiftCentre), 0.2f, red);
}

}  // namespace citydrive
