/*
 * Reads the dog's tunings and builds the dog, the ball and the thrower from them. ReadDogTunings
 * checks the values, some against others read earlier; BuildDog takes them from Content() and
 * copies them onto the components. In play, control starts at the button, whose listener calls the
 * thrower, and the thrower holds the ball prefab, the throw point and the dog's controller. Dog
 * and thrower are wired while inactive and switched on last, once the level knows the dog.
 */
#include "content/Dog.h"

#include "content/ContentData.h"
#include "content/ScenePieces.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/core/GameSounds.h"
#include "game/core/SoundManagerZQ.h"
#include "game/dog/BallThrowManager.h"
#include "game/dog/DestroyAfter.h"
#include "game/dog/DogController.h"
#include "game/dog/DogFigure.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/data/DataFile.h"

#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

// From the ball leaving the hand to the dog being sent after it (the thrower's wait).
constexpr float kBallToFetchSeconds = 1.0f;

// Reaches only the children present at the time of the call, so it has to run after the object's
// parts are built; a part added later keeps its own layer.
void SetLayerOfTree(GameObject& object, int layer) {
    object.SetLayer(layer);
    for (Transform* child : object.transform().children())
        SetLayerOfTree(child->gameObject(), layer);
}

// The tennis ball: a bright sphere that bounces and rolls to a stop, ending itself after its
// lifetime. On the raycast-ignoring layer, so no sweep (the dog's, a camera's) takes it for
// a wall.
Prefab BallPrefab(const DogTunings& t) {
    // Made once here and shared by the balls built from this prefab. The builder runs after this
    // function has returned, so it captures the tunings by value and the material by shared
    // pointer.
    auto look = std::make_shared<Material>("TennisBall");
    look->color = t.ballColor;
    return Prefab{"TennisBall", [t, look](GameObject& root) {
                      GameObject* model = CreatePrimitive(root.engine(), PrimitiveType::Sphere,
                                                          &root.transform(), look);
                      model->SetName("Model");
                      // The scale is a diameter and the collider below takes a radius: 0.1 gives a
                      // model scaled to 0.2. Only the model is scaled, so the collider on the root
                      // keeps its radius as given.
                      model->transform().SetLocalScale(Vec3(t.ballRadius * 2.0f));
                      auto* collider = root.AddComponent<SphereCollider>();
                      collider->SetRadius(t.ballRadius);
                      collider->SetBounciness(t.ballBounciness);
                      auto* body = root.AddComponent<Rigidbody>();
                      body->SetMass(t.ballMass);
                      body->SetDrag(t.ballDrag);
                      body->SetAngularDrag(t.ballAngularDrag);
                      auto* lifetime = root.AddComponent<DestroyAfter>();
                      lifetime->time = t.ballLifetime;
                      SetLayerOfTree(root, kIgnoreRaycastLayer);
                  }};
}

}  // namespace

// The longest time from throw to drop: the wait before the dog is sent, the run at its limit, the
// pause at the ball and the return at its limit. With 10, 1 and 10 s that is 1 + 10 + 1 + 10 = 22
// s. ReadDogTunings uses it as the least lifetime for a ball.
float DogTunings::LongestFetch() const {
    return kBallToFetchSeconds + maxRunSeconds + waitAtBall + maxReturnSeconds;
}

// Reads one object after another and closes each with OnlyKnownKeys. The order matters twice: the
// side offset sets the lower limit of the catch-up distance, and the fetch times must be in place
// before the ball's lifetime is checked.
DogTunings ReadDogTunings(const kit::data::DataNode& root) {
    DogTunings t;
    const kit::data::DataNode follow = root.Object("follow");
    t.rightSideOffset = follow.Float("rightSideOffset", 0.5, 3.0);
    t.followSpeed = follow.Float("followSpeed", 0.1, 50.0);
    t.runSpeed = follow.Float("runSpeed", 0.5, 20.0);
    // The lower limit moves with the side offset: an offset of 1.2 asks for at least 2.2. The
    // dog's place beside the player thus stays well inside the catch-up distance.
    t.catchUpDistance = follow.Float("catchUpDistance", t.rightSideOffset + 1.0, 200.0);
    follow.OnlyKnownKeys();
    const kit::data::DataNode fetch = root.Object("fetch");
    t.arriveDistance = fetch.Float("arriveDistance", 0.1, 3.0);
    t.waitAtBall = fetch.Float("waitAtBall", 0.0, 10.0);
    t.maxRunSeconds = fetch.Float("maxRunSeconds", 1.0, 60.0);
    t.maxReturnSeconds = fetch.Float("maxReturnSeconds", 1.0, 60.0);
    t.stuckSeconds = fetch.Float("stuckSeconds", 0.2, 10.0);
    t.dropLinger = fetch.Float("dropLinger", 0.0, 10.0);
    fetch.OnlyKnownKeys();
    const kit::data::DataNode body = root.Object("body");
    t.bodyRadius = body.Float("radius", 0.05, 0.5);
    t.stepHeight = body.Float("stepHeight", 0.0, 0.6);
    t.maxDrop = body.Float("maxDrop", 0.0, 3.0);
    body.OnlyKnownKeys();
    const kit::data::DataNode look = root.Object("look");
    t.coat = look.Color("coat");
    t.muzzle = look.Color("muzzle");
    t.height = look.Float("height", 0.25, 1.0);
    look.OnlyKnownKeys();
    const kit::data::DataNode toss = root.Object("throw");
    t.throwForce = toss.Float("force", 1.0, 40.0);
    t.throwDelay = toss.Float("delay", 0.0, 5.0);
    t.throwHeight = toss.Float("height", 0.3, 2.5);
    t.throwAhead = toss.Float("ahead", 0.3, 2.0);
    t.throwPitch = toss.Float("pitch", -10.0, 60.0);
    toss.OnlyKnownKeys();
    const kit::data::DataNode ball = root.Object("ball");
    t.ballColor = ball.Color("color");
    t.ballRadius = ball.Float("radius", 0.02, 0.2);
    t.ballMass = ball.Float("mass", 0.01, 2.0);
    t.ballDrag = ball.Float("drag", 0.0, 10.0);
    t.ballAngularDrag = ball.Float("angularDrag", 0.0, 10.0);
    t.ballBounciness = ball.Float("bounciness", 0.0, 1.0);
    // The range here is only the outer one, as the check below asks for more. The shortest fetch
    // the limits allow is 1 + 1 + 0 + 1 = 3 s and the longest 1 + 60 + 10 + 60 = 131 s, so a
    // lifetime that passes both checks exists for all accepted fetch values.
    t.ballLifetime = ball.Float("lifetime", 0.1, 600.0);
    // The dog carries the ball until it drops it: a lifetime that could end before the
    // longest fetch would take the ball out of its mouth.
    if (t.ballLifetime < t.LongestFetch())
        ball.Fail("lifetime", "expected at least " + std::to_string(t.LongestFetch()) +
                                  " s, the longest fetch (the dog sent after 1 s, then " +
                                  "fetch/maxRunSeconds + fetch/waitAtBall + " +
                                  "fetch/maxReturnSeconds), found " +
                                  std::to_string(t.ballLifetime));
    ball.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return t;
}

// The character must already stand in its place, since the dog's first position is worked out from
// it. The dog is a separate object and not a child, while the thrower is a child and moves with
// the character. Returns the same object that is stored in the level.
GameObject* BuildDog(Engine& engine, GameObject& character, UiManagerObject_ZQ& screens,
                     LevelManager_ZQ& level) {
    const DogTunings& t = Content().dog;
    Transform& beside = character.transform();

    // Asleep until every reference is set.
    GameObject* dogObject = engine.CreateGameObject("Dog");
    dogObject->SetActive(false);
    // The character's own right in world space, so the dog starts at its side whichever way it
    // faces.
    const Vec3 right = beside.rotation() * Vec3(1.0f, 0.0f, 0.0f);
    dogObject->transform().SetPositionAndRotation(beside.position() + right * t.rightSideOffset,
                                                  beside.rotation());
    DogLook look;
    look.coat = t.coat;
    look.muzzle = t.muzzle;
    look.ball = t.ballColor;
    look.height = t.height;
    // Built before the controller is wired, which takes the mouth from it, and before the layer is
    // set on the whole tree.
    DogFigure* figure = DogFigure::Build(*dogObject, look);
    // A light kinematic body with a trigger box: found by overlaps, never shoving the
    // character, a car or the ball.
    auto* body = dogObject->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    auto* box = dogObject->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    // Size and centre are given for a dog 0.55 high and scale with the height. A height of 0.275
    // halves them, to a box of 0.15 by 0.275 by 0.4 centred 0.15 up.
    box->SetSize(Vec3(0.3f, 0.55f, 0.8f) * (t.height / 0.55f));
    box->SetCenter(Vec3(0.0f, 0.3f, 0.0f) * (t.height / 0.55f));
    auto* voice = dogObject->AddComponent<AudioSource>();
    // Without this the dog could sound as soon as it is switched on.
    voice->playOnAwake = false;

    auto* dog = dogObject->AddComponent<DogController>();
    dog->player = &beside;
    dog->mouth = figure->mouth();
    dog->rightSideOffset = t.rightSideOffset;
    dog->followSpeed = t.followSpeed;
    dog->runSpeed = t.runSpeed;
    dog->catchUpDistance = t.catchUpDistance;
    dog->arriveDistance = t.arriveDistance;
    dog->waitAtBall = t.waitAtBall;
    dog->maxRunSeconds = t.maxRunSeconds;
    dog->maxReturnSeconds = t.maxReturnSeconds;
    dog->stuckSeconds = t.stuckSeconds;
    dog->dropLinger = t.dropLinger;
    dog->bodyRadius = t.bodyRadius;
    dog->stepHeight = t.stepHeight;
    dog->maxDrop = t.maxDrop;
    dog->howlSound = ClipLibrary::Default().Get(sounds::kDogBark);
    // A character without this controller still gets a dog, whose joystick input is then left at
    // its default.
    if (auto* controller = character.GetComponent<kit::ThirdPersonController>())
        dog->joystickInput = controller->joystick;
    SetLayerOfTree(*dogObject, kIgnoreRaycastLayer);

    // The thrower in the character's hand, aimed a little up.
    GameObject* throwerObject = engine.CreateGameObject("BallThrower", &beside);
    throwerObject->SetActive(false);
    throwerObject->transform().SetLocalPosition(Vec3(0.0f, t.throwHeight, 0.0f));
    // A positive turn about x tips the aim down, so the pitch is negated: 20 in the data aims 20
    // degrees up, and a negative pitch aims down.
    throwerObject->transform().SetLocalEulerAngles(Vec3(-t.throwPitch, 0.0f, 0.0f));
    GameObject* point = engine.CreateGameObject("ThrowPoint", &throwerObject->transform());
    // Measured along the tilted aim, as the point is a child of the thrower: 1 ahead at a pitch of
    // 30 degrees is about 0.87 forward and 0.5 up.
    point->transform().SetLocalPosition(Vec3(0.0f, 0.0f, t.throwAhead));
    auto* thrower = throwerObject->AddComponent<BallThrowManager>();
    thrower->TennisBallPre = BallPrefab(t);
    thrower->throwForce = t.throwForce;
    thrower->throwDelay = t.throwDelay;
    thrower->throwPoint = &point->transform();
    thrower->DogController = dog;

    // The throw button, on the on-foot controls beside the jump.
    const WidgetPlace& place = Content().gameplayCanvas.dog;
    // Screens without on-foot controls give null here. The dog and the thrower are still built,
    // but there is no button and DogButton is left as it was.
    Transform* onFoot =
        screens.ThirdPersonControls ? &screens.ThirdPersonControls->transform() : nullptr;
    if (onFoot) {
        Button* button = CreateButton(*onFoot, "DogButton", "Fetch", Vec2(0.0f), place.size);
        auto* rect = button->GetComponent<RectTransform>();
        // Place takes a size as well, so the button's current one is handed back to keep what
        // CreateButton set.
        rect->Place(place.anchor, place.at, rect->sizeDelta);
        // Held as a Ref, so a press after the thrower is gone does nothing more than play the
        // click.
        Ref<BallThrowManager> throws = thrower;
        button->onClick.AddListener([throws] {
            // The sound is optional: with no sound manager the ball is still thrown.
            if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
                sound->PlayOneShotSounds(sound->click);
            if (BallThrowManager* t = throws.Get())
                t->Throwball();
        });
        dog->DogButton = &button->gameObject();
    }

    // Set before either object is switched on, so code that runs as they wake already finds the
    // dog in the level. The thrower goes first, and the dog last, when all it refers to is ready.
    level.Dog = dogObject;
    throwerObject->SetActive(true);
    dogObject->SetActive(true);
    return dogObject;
}

}  // namespace citydrive::content
