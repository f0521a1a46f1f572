#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/physics/RaycastHit.h"
#include "kit/common/CameraBoom.h"

#include <string>

namespace engine {
class AudioSource;
class Camera;
class Image;
class Transform;
}  // namespace engine

namespace citydrive {

// A chase camera: behind and above its target, turning with the target's heading and height
// with damping, pulled in front of whatever stands between it and the target and easing back
// out once the way is clear. Besides the chase it has a free view (a vantage point near the
// target that zooms with distance), an interior view, a view offset the player drives that
// springs back, a detach-and-go glide and a full-screen fade. Only the chase and the fade run
// by themselves; everything else starts through its operations, which scene controls call.
//
// It works on the physics step, so the camera moves with the bodies it follows. The camera it
// sets the clip planes and field of view of is the one on its object (else the scene's main
// camera).
class CameraMove : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;
    float DistanceDefault = 9.0f;   // kept for the scene; the chase uses `distance`
    float AngleDefault = 19.0f;     // elevation of the chase, degrees
    float UpDefault = 3.0f;         // the aim point above the target
    float RightDefault = 0.0f;      // the aim point along the target's right
    float minAngle = -22.0f;        // lowest pitch offset the player may give the chase view
    bool DynamicCam = true;         // damped following; false follows rigidly
    float heightDamping = 0.1f;     // share of the height gap closed per physics step
    float rotationDamping = 0.13f;  // share of the heading gap closed per physics step
    engine::Ref<engine::Transform> target;
    float distance = 9.0f;
    // Layers that pull the camera in: 9, 14 and 15 unless the scene says otherwise.
    uint32_t layerMask = 0xc200u;
    engine::Vec3 rotateView{0.0f};  // the player's view offset, degrees
    bool isRotation = true;         // a view offset is active
    // The fade: this image over the whole screen, white at opacity sin(phase). Its sprite is the
    // fade texture.
    engine::Ref<engine::Image> fadeTexture;
    engine::Ref<engine::AudioSource> zoomSound;  // the free view's zoom; none: silent
    float currentHeight = 0.0f;                  // damped camera height
    bool isFollowPitch = false;                  // the elevation also follows the target's pitch

    static constexpr float kDezoom = 2.5f;  // metres per second back out after an obstruction
    static constexpr float kRadiusCam = 0.6f;
    static constexpr float kGlideSeconds = 25.0f;
    static constexpr float kGlideSpeed = 0.5f;  // share of the glide direction per second
    static constexpr float kFadeFall = 1.4f;    // radians per second

    // The view offset: adds to it (the pitch held at minAngle in the chase) and makes it live.
    void setRotate(float rotate_x, float rotate_y, float rotate_z);
    // Whether the view offset springs back to zero.
    void setResetView(bool b);
    // 0 chase, 1 interior, 2 free (a new vantage point); other values change only the mode.
    void ChangeAngleCam(int mode);
    void SetAngle(float angleY);
    void DecrocheAndGo(float pos_x, float pos_y, float pos_z, float view_x, float view_y,
                       float view_z, float Direction_x, float Direction_y, float Direction_z);
    void SetFade();
    void StopDecroche(bool fade);
    // The free view for one step: zoom by distance, a new vantage point when left far behind.
    void cameraFree();
    void cameraFreeNewPos();
    // The interior view for one step: only the view offset springs back.
    void cameraInterieur();
    // The chase for one step (pull-in included) and its damping.
    void cameraClassic();
    void cameraClassicRotate();

    int ModeAngle() const { return modeAngle_; }
    float currentDistance() const { return currentDistance_; }
    float currentRotationAngle() const { return currentRotationAngle_; }
    float timeFade() const { return timeFade_; }
    bool isDecroching() const { return isDecroching_; }
    bool isRetourAngleNormal() const { return isRetourAngleNormal_; }
    engine::Vec3 targetPosition() const { return targetPosition_; }
    engine::Vec3 cameraFreePos() const { return cameraFreePos_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    engine::Camera* View() const;
    void Place();  // behind the target at once
    void ReturnViewOffset(float dt);
    engine::Vec3 Direction() const;
    void StartFade() { timeFade_ = 1.5707964f; }

    kit::CameraBoom boom_;  // the obstruction sweep
    float currentDistance_ = 0.0f;
    engine::Vec3 backwardUp_{0.0f, 0.0f, -1.0f};
    engine::Vec3 normalCam_{0.0f};
    engine::Vec3 targetPosition_{0.0f};
    engine::Vec3 newDirection_{0.0f};
    engine::Vec3 velocity_{0.0f};
    bool isRetourAngleNormal_ = true;
    int modeAngle_ = 0;
    float currentRotationAngle_ = 0.0f;
    engine::Vec3 cameraFreePos_{0.0f};
    bool playZoom_ = false, playDeZoom_ = false;
    bool isDecroching_ = false;
    engine::Vec3 decrochePos_{0.0f}, decrocheView_{0.0f}, decrocheDir_{0.0f};
    float distDecroching_ = 0.0f;
    float timeFade_ = 0.0f;
    bool started_ = false;
};

// A scene control that holds a chase camera in the view it was put in: while the camera is in
// its free view it runs that view each physics step, in its interior view that one; in the
// chase it leaves the camera to itself.
// In the interior view it puts the camera at `interiorSeat` (the pilot's eyes), looking the
// way the seat faces turned by the view offset. Its key (none: no key) and `NextView` step
// through the chase, the free view and the interior view while the camera is in use.
class CameraMoveView : public engine::Behaviour {
  public:
    engine::Ref<CameraMove> chase;  // the one on this object when unset
    engine::Ref<engine::Transform> interiorSeat;
    std::string toggleKey;

    // Chase, then free, then interior, then the chase again; nothing while the camera is off.
    void NextView();

  protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
};

}  // namespace citydrive
