/*
 * Runs a vehicle switch of the game manager twice, each time in a fresh scene, once complete and
 * once with one object taken away, and checks exactly which visible facts differ. A case's text
 * selects the vehicle and the direction. Run prepares the scene, takes the object away, makes the
 * switch, waits and turns the scene into a flat map of named texts. The parameterized test
 * compares the two maps and matches the differences against a table. Since only differences are
 * compared, whatever both runs do alike goes unnoticed there, so a second test checks some results
 * of complete runs outright.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/graphics/Light.h"
#include "game/core/GameSounds.h"
#include "game/vehicles/BikeControl.h"
#include "game/vehicles/Padel.h"
#include "kit/car/CarCameraEffect.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/weapons/TankTurret.h"
#include "kit/weapons/WeaponLauncher.h"
#include "tests/game/PlayerModesFixture.h"

#include <gmock/gmock.h>

#include <cctype>
#include <map>
#include <sstream>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Ref;

// Selects both the object to use and the pair of manager methods to call. Car and Tank share one
// object and one pair; Bike and Bicycle share one object but call different methods.
enum class Kind { Car, Tank, Bike, Bicycle, Heli };

// One switch with one of the objects it may use taken away, and what then differs from the
// same switch with everything there: the facts that change and the errors reported.
struct Case {
    // Searched as text by KindOf and GetsOut, so its spelling decides what runs. The suffix in
    // "GetInVehicle/tank" is no part of a method name; it only turns the car into a tank.
    const char* name;  // the switch: "GetInVehicle", ...
    // Must be a name that Remove knows. With the prefix "screens." it means a reference held by
    // the screens component, so "BikeControl" and "screens.BikeControl" take away different
    // things.
    const char* missing;
    // The value is the one from the run with the object missing, never the one from the full run.
    // A fact that disappears is written "key=(gone)". Order is free, and an empty list claims that
    // the missing object changes nothing.
    std::vector<std::string> differs;  // "fact=value" where the run differs from the full one
};

// GoogleTest finds this operator through the argument's namespace and uses it to print the
// parameter of a failing test, for example "GetInHeli without Dog". Without it the failure would
// show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name << " without " << c.missing;
}

// The search is case-sensitive and the first match wins. A name that matches none of the four
// words counts as the helicopter, so a misspelt switch name is not rejected here.
Kind KindOf(std::string_view name) {
    // This has to come before the test for "Vehicle": "GetInVehicle/tank" contains both words and
    // would otherwise be taken for the plain car.
    if (name.find("tank") != std::string_view::npos)
        return Kind::Tank;
    if (name.find("Vehicle") != std::string_view::npos)
        return Kind::Car;
    // "GetInForBiCycle" does not contain "Bike", and "GetInForBike" does not contain "BiCycle", so
    // these two tests cannot catch each other's names.
    if (name.find("BiCycle") != std::string_view::npos)
        return Kind::Bicycle;
    if (name.find("Bike") != std::string_view::npos)
        return Kind::Bike;
    return Kind::Heli;
}

// Gives the direction of the switch: "GetOutHeli" is true and "GetInVehicle/tank" is false. Run
// also uses the answer to decide whether a get-in has to come first.
bool GetsOut(std::string_view name) {
    return name.find("GetOut") != std::string_view::npos;
}

// The player-modes scene with a dog, a skid-mark strip, a launcher the car carries when it is
// a tank, and a drive model, rider, brake light, engine sounds and pedals on the two-wheeler.
// One is made per run, so the full run and the run with a part missing start alike.
class SwitchWorld : public testing::PlayerModesFixture {
  public:
    // Builds on the scene the fixture has made and leaves the added launcher, turret and pedals
    // disabled, so an "on" for one of them afterwards comes from the switch. The world is created
    // as a plain local object, not by the test runner, which is why the class needs an empty
    // TestBody to be constructible.
    SwitchWorld() {
        // The event belongs to the GameManager class and not to one instance, while the listener
        // captures this world. It must therefore not be raised once this world is gone. Statuses
        // are kept in the order they arrive, repeats included.
        GameManager::OnVehicleInteraction.AddListener(
            [this](PlayerStatus status) { raised.push_back(status); }, manager);
        // The game object is remembered apart from the screens component, because one case
        // destroys that component and Facts still has to read the state of its children
        // afterwards.
        screensRoot = &screens->gameObject();
        // The dog is held here as well as in the level, so its state and position can still be
        // read when the level's reference is cleared or the level component itself is destroyed.
        dog = Create("Dog");
        level->Dog = dog;
        // The strip gives the "skids" fact. In the table it ends up off after getting into a tank
        // and on again after getting out, the reverse of the launcher.
        skids = kit::CreateSkidMarks(*engine);
        // The car is a tank when the case says so: a launcher on its turret.
        turret = Child(*car, "Turret");
        // Every world gets the launcher and the turret, whatever the case. The launcher is linked
        // to the car's properties only in Run, and only for a tank, so for a plain car it is
        // present but unknown to the car.
        launcher = turret->AddComponent<kit::WeaponLauncher>();
        launcher->SetEnabled(false);
        turning = turret->AddComponent<kit::TankTurret>();
        turning->SetEnabled(false);
        // A drive model, a rider, a brake light and engine sounds on the two-wheeler.
        const BikeDrive made = GiveBikeADriveModel();
        // These pointers are kept because the facts later read the rider, the brake light and the
        // engine sound directly, without going through the bike's own references.
        drive = made.drive;
        rider = made.rider;
        lamp = made.lamp;
        // The pedals sit on a child of the bike, not on the bike itself, so they are reached
        // through this reference both when they are destroyed and when their state is read.
        pedals = Child(*bike, "Crank")->AddComponent<Padel>();
        pedals->SetEnabled(false);
        // The bike is activated after its parts are attached, and one frame is then stepped, so
        // each run starts from a scene that has already ticked once with them in place.
        bike->SetActive(true);
        StepFrame();
    }
    // A destructor body runs before the members are destroyed, so the engine is torn down while
    // the list of raised statuses still exists. Members of type Ref are destroyed after the
    // engine, so nothing may follow them during that time.
    ~SwitchWorld() override { engine.reset(); }
    void TestBody() override {}

    // Returns the scene object itself, not the manager's current vehicle, so the answer stays the
    // same when a case clears CurrentCar.
    GameObject* Vehicle(Kind kind) const {
        switch (kind) {
            case Kind::Car:
            case Kind::Tank:
                return car;
            case Kind::Bike:
            case Kind::Bicycle:
                return bike;
            case Kind::Heli:
                return heli;
        }
        // Reached only by a value outside the enumeration. The switch has no default branch, so a
        // compiler that checks enumerations can point at a Kind added later but not handled here.
        return nullptr;
    }

    // Calls the manager exactly as the game would, with no arguments: the manager works on its own
    // CurrentCar, which Run must have set beforehand.
    void Switch(Kind kind, bool out) {
        switch (kind) {
            case Kind::Car:
            case Kind::Tank:
                // A tank goes through the same two methods as a car. What sets it apart is the
                // launcher in the car's properties: with that reference cleared, the tank cases
                // end up showing the ordinary car controls.
                out ? manager->GetOutVehicle() : manager->GetInVehicle();
                break;
            case Kind::Bike:
                out ? manager->GetOutForBike() : manager->GetInForBike();
                // Getting on and off the motorbike and the bicycle use separate methods though the
                // object is the same, so each pair has its own group of cases.
                break;
            case Kind::Bicycle:
                out ? manager->GetOutForBiCycle() : manager->GetInForBiCycle();
                break;
            case Kind::Heli:
                out ? manager->GetOutHeli() : manager->GetInHeli();
                break;
        }
    }

    // Takes one object away, the way a scene would lack it.
    void Remove(std::string_view what, Kind kind) {
        // Several names, such as "Damage" and "MinimapItem", exist on more than one vehicle; the
        // kind decides whose component goes.
        GameObject* vehicle = Vehicle(kind);
        // Destroys for real, in contrast to the branches below that clear one reference and leave
        // the object in the scene for Facts to read.
        auto destroy = [this](engine::Object* object) {
            // A null here means the scene never had the part, in which case the test would compare
            // two equal runs. The assertion fails the test but returns only from this lambda, so
            // Remove and Run carry on after it.
            ASSERT_NE(object, nullptr);
            engine->Destroy(object);
        };
        using UI = UiManagerObject_ZQ;
        // Maps a name to a pointer to member rather than to an object, so this one static table
        // serves every world that is created. A new "screens." case needs its field listed here.
        static const std::map<std::string_view, Ref<GameObject> UI::*> screenFields{
            {"CarHealthBar", &UI::CarHealthBar},
            {"CharacterHelathBar", &UI::CharacterHelathBar},
            {"GetInCar", &UI::GetInCar},
            {"GetInCarOnVideo", &UI::GetInCarOnVideo},
            {"GetOutCar", &UI::GetOutCar},
            {"TankFireBtn", &UI::TankFireBtn},
            {"FadeImage", &UI::FadeImage},
            {"FadeImageForTPS", &UI::FadeImageForTPS},
            {"MetterForBike", &UI::MetterForBike},
            {"GetInBike", &UI::GetInBike},
            {"GetInBikeOnVideo", &UI::GetInBikeOnVideo},
            {"GetInBiCycle", &UI::GetInBiCycle},
            {"GetInBiCycleOnVideo", &UI::GetInBiCycleOnVideo},
            {"BikeControl", &UI::BikeControl},
            {"BiCycleControls", &UI::BiCycleControls},
            {"ThirdPersonControls", &UI::ThirdPersonControls},
            {"HeliCanvas", &UI::HeliCanvas},
            {"HeliGetIn", &UI::HeliGetIn},
            {"HeliGetInOnVideo", &UI::HeliGetInOnVideo},
            {"MobileOnBtn", &UI::MobileOnBtn},
        };
        // This prefix is tested first; the names that follow are then matched whole, so "screens"
        // alone falls through to the next branch.
        if (what.starts_with("screens.")) {
            // The number 8 is the length of "screens.", so "screens.GetInCar" looks up "GetInCar".
            // An unlisted name makes at() throw, which GoogleTest reports as a failure. Only the
            // reference is cleared: the child stays in the scene, and a case such as
            // "screens.HeliCanvas=off" shows that the switch could not reach it.
            screens->*screenFields.at(what.substr(8)) = nullptr;
        } else if (what == "screens") {
            // Only the component goes. Its children are still found through screensRoot, so these
            // cases list the screens as they were left standing before the switch.
            destroy(screens);
        } else if (what == "level") {
            // Taking the level away also takes away its references to the dog and the helicopter
            // camera, which is why GetInHeli loses far more here than with "Dog" alone.
            destroy(level);
        } else if (what == "Dog") {
            // The dog object itself stays. Getting in then leaves it active, and getting out
            // leaves it inactive and at 0,0.
            level->Dog = nullptr;
        } else if (what == "HeliCamera") {
            // The camera object stays in the scene and is still read through heliRig, so its
            // activity and target can be compared even though the manager cannot reach it.
            level->HeliCamera = nullptr;
        } else if (what == "TPSPlayer") {
            // The player object remains, so "Player=on" after getting in means that nobody could
            // hide it, and "player.at=0,0" after getting out means that nobody moved it.
            manager->TPSPlayer = nullptr;
        } else if (what == "TpsCamera") {
            manager->TpsCamera = nullptr;
        } else if (what == "VehicleCamera") {
            // With this reference cleared, getting into the car leaves DefaultCamera and the
            // camera of the hud at "none", while the switch reports no further error.
            manager->VehicleCamera = nullptr;
        } else if (what == "bikeCamera") {
            manager->bikeCamera = nullptr;
        } else if (what == "canvasController") {
            manager->canvasController = nullptr;
        } else if (what == "System") {
            // The facts that depend on this reference are the hud's player and camera: for the car
            // they are the only two that change.
            manager->System = nullptr;
        } else if (what == "CurrentCar") {
            // Overwrites what Run has set a moment earlier, so removal has to come after that
            // assignment. The switch then finds no vehicle, while Facts still examines the real
            // one.
            manager->CurrentCar = nullptr;
        } else if (what == "Damage") {
            // Takes the component off the vehicle; the health bar then has nothing to point at,
            // and "healthBar.vehicle=none" appears in these cases.
            destroy(vehicle->GetComponent<kit::Damage>());
        } else if (what == "MinimapItem") {
            destroy(vehicle->GetComponent<kit::MinimapItem>());
        } else if (what == "VehicleProperties") {
            // Destroys the whole component with everything it refers to, whereas the three names
            // that clear one field of it leave the rest in use.
            destroy(vehicle->GetComponent<VehicleProperties>());
        } else if (what == "CarEnterTrigger") {
            // Clears the reference but not the trigger, so the trigger keeps the state it had:
            // still on after getting in, still off after getting out.
            vehicle->GetComponent<VehicleProperties>()->CarEnterTrigger = nullptr;
        } else if (what == "TpsPosition") {
            // Without this place to step out to, the player and the dog are not moved when leaving
            // the car, and both positions stay at 0,0.
            vehicle->GetComponent<VehicleProperties>()->TpsPosition = nullptr;
        } else if (what == "WeaponLauncher") {
            // Only the link is cut; the launcher stays on the turret. Getting in then brings up
            // the drift, brake and meter screens of a plain car instead of the fire button.
            vehicle->GetComponent<VehicleProperties>()->_WeaponLauncher = nullptr;
        } else if (what == "CarSkidMarks") {
            // The reference names the whole strip object, and Facts tests it before use, so the
            // fact disappears and is reported as "skids=(gone)".
            destroy(skids.Get());
        } else if (what == "BikeControl") {
            // This is the drive component on the two-wheeler, not the controls on the screen. Both
            // the "drive" and the "engineSound" facts vanish with it, as the sounds are read
            // through it.
            destroy(drive.Get());
        } else if (what == "BikeComponents") {
            destroy(vehicle->GetComponent<BikeComponents>());
        } else if (what == "BikeCheckonGround") {
            destroy(vehicle->GetComponent<BikeCheckonGround>());
        } else if (what == "DriverTransform") {
            // The component survives, so "seat" is still reported. Getting off then gives the same
            // error as without the whole component, that there is no place to step off.
            vehicle->GetComponent<BikeComponents>()->DriverTransform = nullptr;
        } else if (what == "BikeEnterTrigger") {
            // The field is called BikeEnterTrigger but the child it refers to is called
            // EnterTrigger, which is the key to look for in the expected differences.
            vehicle->GetComponent<BikeCheckonGround>()->BikeEnterTrigger = nullptr;
        } else if (what == "ConeEffect") {
            vehicle->GetComponent<BikeCheckonGround>()->ConeEffect = nullptr;
        } else if (what == "Padel") {
            // Only the bicycle cases use this name. The pedals are on a child of the bike, so the
            // stored reference is used instead of a search on the vehicle.
            destroy(pedals.Get());
        } else if (what == "HeliController") {
            // All four facts read from this component go with it: "flight", "heliSound",
            // "mainRotor" and "tailRotor" become "(gone)" together.
            destroy(vehicle->GetComponent<kit::HeliController>());
        } else if (what == "HeliTrigger") {
            destroy(vehicle->GetComponent<HeliTrigger>());
        } else if (what == "TPSPositionForHeli") {
            // Has the same visible effect as destroying HeliTrigger: the player and the dog are
            // not moved when getting out.
            vehicle->GetComponent<HeliTrigger>()->TPSPositionForHeli = nullptr;
        } else if (what == "ConeEffectForHeli" || what == "HeliEnterTrigger") {
            // Here the case's text is also the name of the child object. The child must exist,
            // because the result of Find is used without a check, and it is destroyed outright, so
            // its own fact turns into "(gone)".
            destroy(&vehicle->transform().Find(what)->gameObject());
        } else if (what == "mainRotor") {
            // The rotor is only unlinked. Facts reads it through this field and skips it when
            // empty, so it counts as gone just as a destroyed one would.
            vehicle->GetComponent<kit::HeliController>()->mainRotor = nullptr;
        } else if (what != "nothing") {
            // Catches a misspelt name, which would otherwise run as a complete scene. "nothing" is
            // the one name that passes through without removing anything.
            FAIL() << "no way to take away " << what;
        }
        // Stepped for "nothing" as well, so both runs of a case spend the same number of frames
        // before the switch and differ in the removed object alone.
        StepFrame();
    }

    // Runs the switch of `c` (getting in first, with everything there, for a get-out) with
    // `missing` taken away just before it, and returns what can be seen afterwards.
    std::map<std::string, std::string> Run(const Case& c, std::string_view missing) {
        // The kind and direction come from the case's name, while what is removed comes from the
        // second argument; the case's own missing field is not read here. That lets the same case
        // serve for the full run.
        const Kind kind = KindOf(c.name);
        GameObject* vehicle = Vehicle(kind);
        // Must happen before any switch, since this link is what makes the manager handle the car
        // as a tank on the way in and on the way out.
        if (kind == Kind::Tank)
            car->GetComponent<VehicleProperties>()->_WeaponLauncher = launcher.Get();
        // The switch methods take no vehicle, so it is set here, and before Remove, which may
        // clear it again.
        manager->CurrentCar = vehicle;
        // A get-out needs someone inside. The get-in is done with nothing missing, so that the
        // differences found later belong to the get-out alone.
        if (GetsOut(c.name)) {
            Switch(kind, false);
            Wait(1.6);  // the entering cover lifted
            // Makes sure the preparation itself worked. An error here would be wiped by the next
            // step and could otherwise distort the result unseen.
            EXPECT_THAT(Errors(), ::testing::IsEmpty()) << "getting in with everything there";
            // Drops what getting in recorded, and the next line drops the statuses it raised, so
            // the facts describe the get-out only. A get-in case has no such first half and skips
            // this.
            kit::analytics::AnalyticsServices::Of(*engine).sink().ClearRecorded();
            raised.clear();
        }
        // The object goes away only now, with the player already inside for a get-out. Removing it
        // earlier would test a broken get-in instead.
        Remove(missing, kind);
        Switch(kind, GetsOut(c.name));
        // The moment is part of the expected values. With a longer wait the covers would have
        // lifted in the full run too, and differences such as "screens.FadeImage=off" would
        // disappear.
        Wait(1.1);  // past every switch's wait, before the covers lift
        // The vehicle is handed over because the manager's CurrentCar may be empty by now, either
        // removed by the case or cleared by the switch.
        return Facts(vehicle);
    }

    // Turns the scene into text so that two runs can be compared key by key. A part that no longer
    // exists adds no key at all, instead of "off", and that is what the test later reports as
    // "(gone)". Objects a case may unlink are read through the world's own pointers, so they can
    // still be examined.
    std::map<std::string, std::string> Facts(GameObject* vehicle) {
        std::map<std::string, std::string> facts;
        // Stores a yes or no as "on" or "off", the form in which the table spells it. Setting the
        // same key twice would keep only the last value.
        auto flag = [&facts](const std::string& key, bool on) { facts[key] = on ? "on" : "off"; };
        // Names whatever a reference points to, with "none" for an empty one. For a component it
        // is the name of the object that carries it, so "hud.camera=BikeCamera" tells on which
        // object the camera sits.
        auto name = [](const engine::Object* object) -> std::string {
            if (!object)
                return "none";
            // Components have to be sorted out first, because everything else is cast to
            // GameObject without a check. An object of a third type must not be passed in.
            if (auto* component = dynamic_cast<const engine::Component*>(object))
                return component->gameObject().name();
            return static_cast<const GameObject*>(object)->name();
        };
        facts["mode"] = ToString(manager->TpsStatus);
        std::string events;
        // Joins the statuses with commas and without a leading one. When nothing was raised the
        // text is empty, and the table shows that as "raised=".
        for (PlayerStatus status : raised)
            events += std::string(events.empty() ? "" : ",") + std::string(ToString(status));
        facts["raised"] = events;
        std::string errors;
        // Joins the messages with " | " in the order they were reported. The whole text is one
        // fact, so a single changed message, or a different order, changes the one "errors" entry
        // of a case.
        for (const std::string& error : Errors())
            errors += (errors.empty() ? "" : " | ") + error;
        facts["errors"] = errors;
        // What follows are names, read after the switch. The car reads as "Car" in cases without
        // VehicleProperties and as "PlayerCar" in others, so these facts also depend on the name
        // the object has at that moment.
        facts["DefaultCamera"] = name(manager->DefaultCamera.Get());
        facts["CurrentCar"] = name(manager->CurrentCar.Get());
        facts["minimap.player"] = name(minimap->player.Get());
        // Together with the camera on the next line, this shows whom the hud follows. When a
        // switch stops early, both still have their value from before, for example "Motorbike" and
        // "BikeCamera" after a failed get-off.
        facts["hud.player"] = name(hud->PlayerController.Get());
        facts["hud.camera"] = name(hud->PlayerCamera.Get());
        // The object's own name is the key, so these names have to differ from one another and
        // from the fixed keys. The activeSelf flag is the object's own and says nothing about an
        // inactive parent.
        for (GameObject* object : {player, tpsCamera, carRig, bikeRig, heliRig, dog, rider, lamp})
            flag(object->name(), object->activeSelf());
        // Walks the direct children of the screens object, so a screen added there becomes a fact
        // of its own. The prefix keeps the child "BikeControl" apart from facts of the vehicle.
        for (engine::Transform* child : screensRoot->transform().children())
            flag("screens." + child->gameObject().name(), child->gameObject().activeSelf());
        // The meter's transparency is recorded besides its active state. std::to_string prints six
        // decimals, so the table must say "1.000000" and not "1". The child and its CanvasGroup
        // have to exist, as neither is checked.
        facts["MetterForBike.alpha"] = std::to_string(screensRoot->transform()
                                                          .Find("MetterForBike")
                                                          ->gameObject()
                                                          .GetComponent<engine::CanvasGroup>()
                                                          ->alpha);
        // The bar is looked up through the scene and not through the screens component, so its
        // link can be read even when the case has cleared the reference or destroyed the
        // component.
        auto* bar =
            screensRoot->transform().Find("CarHealthBar")->gameObject().GetComponent<CarHealthUI>();
        // Shows which vehicle the bar displays. It gives "none" both when the bar has no vehicle
        // and when the child has no such component.
        facts["healthBar.vehicle"] = bar ? name(bar->carHealthController.Get()) : "none";
        // A vehicle whose map item was destroyed adds no key, so the difference reads
        // "marker=(gone)" rather than "marker=off".
        if (auto* item = vehicle->GetComponent<kit::MinimapItem>())
            flag("marker", item->markerOn());
        // One list covers all the vehicles: each has some of these children, and names not found
        // are skipped. Children whose reference was cleared are still found here by name, which is
        // how an untouched trigger shows up as "EnterTrigger=on".
        for (const char* part : {"CarEnterTrigger", "EnterTrigger", "ConeEffect",
                                 "HeliEnterTrigger", "ConeEffectForHeli"})
            if (engine::Transform* found = vehicle->transform().Find(part))
                flag(part, found->gameObject().activeSelf());
        // Only a vehicle with a rigid body has this fact. It tells whether the switch freed the
        // body: bike and helicopter cases that stop early on the way in list "kinematic=on".
        if (auto* body = vehicle->GetComponent<engine::Rigidbody>())
            flag("kinematic", body->isKinematic());
        // Adds the fact only if the component exists. Passing null is the normal way to leave a
        // key out, used below for parts that belong to another vehicle.
        auto enabled = [&](const std::string& key, const engine::Behaviour* behaviour) {
            if (behaviour)
                flag(key, behaviour->enabled());
        };
        enabled("VehicleProperties", vehicle->GetComponent<VehicleProperties>());
        // Launcher and turret are reported for the car only. They exist in every world, so without
        // this test they would also turn up among the facts of a bike or helicopter.
        enabled("launcher", vehicle == car ? launcher.Get() : nullptr);
        enabled("turret", vehicle == car ? turning.Get() : nullptr);
        // The argument true includes inactive children. It is needed because the effect is still
        // reported as "off" in cases where the car camera itself is off.
        enabled("cameraEffect", carRig->GetComponentInChildren<kit::CarCameraEffect>(true));
        // The strip is tested before it is used, because one case destroys it. The vehicle plays
        // no part here, so this fact is present for bikes and the helicopter too.
        enabled("skids", skids ? skids->GetComponent<kit::CarSkidMarks>() : nullptr);
        // The search on the vehicle finds a drive only on the two-wheeler, so for the car and the
        // helicopter these keys are simply absent from both runs.
        enabled("drive", vehicle->GetComponent<BikeControl>());
        enabled("seat", vehicle->GetComponent<BikeComponents>());
        enabled("parking", vehicle->GetComponent<BikeCheckonGround>());
        // Once the pedals have been destroyed the reference yields null and the key is left out,
        // which gives "pedals=(gone)".
        enabled("pedals", vehicle == bike ? pedals.Get() : nullptr);
        // The sound is read through the stored drive reference, so the component must be known to
        // exist first. Checking the vehicle also keeps the line from running after a case has
        // destroyed the drive.
        if (vehicle == bike && vehicle->GetComponent<BikeControl>())
            flag("engineSound", drive->bikeSounds.IdleEngine->isPlaying());
        // Groups everything read through the flight component, so destroying that component
        // removes the whole group at once.
        if (auto* flight = vehicle->GetComponent<kit::HeliController>()) {
            flag("flight", flight->enabled());
            // A case may clear this field, hence the test. The tail rotor has no such case and is
            // used directly, so it must be present in the scene.
            if (flight->mainRotor)
                flag("mainRotor", flight->mainRotor->enabled());
            flag("tailRotor", flight->tailRotor->enabled());
            // A missing sound counts as "off" here and does not drop the key, unlike the main
            // rotor above.
            flag("heliSound", flight->engineSound && flight->engineSound->enabled());
        }
        // Taken from the camera's own object and not from the level, so the target can be read
        // when the level is gone or its reference is cleared.
        auto* follow = heliRig->GetComponent<kit::HeliCamera>();
        facts["heliCamera.target"] = name(follow->Target.Get());
        // Both follow targets are recorded in every run, whichever vehicle is used, so a switch
        // that touched the wrong camera would show as a difference between runs.
        facts["bikeCamera.target"] = name(bikeRig->GetComponent<kit::BikeCamera>()->target.Get());
        // Three significant digits, not three decimals: 12.345 becomes 12.3. Small numeric
        // differences between two runs therefore mostly vanish. Height is left out, so a change in
        // y alone never shows.
        std::ostringstream at;
        at.precision(3);
        at << player->transform().position().x << "," << player->transform().position().z;
        facts["player.at"] = at.str();
        // A second stream is used because the first one still holds the player's text and would
        // put it in front of the dog's.
        std::ostringstream dogAt;
        dogAt.precision(3);
        dogAt << dog->transform().position().x << "," << dog->transform().position().z;
        // In most get-out cases the dog's position changes together with the player's, but without
        // a dog or level only this one stays at "0,0".
        facts["dog.at"] = dogAt.str();
        return facts;
    }

    // Filled by the listener from the constructor on and emptied in Run after the preparing
    // get-in, so at the end it holds what the tested switch raised.
    std::vector<PlayerStatus> raised;
    // A plain pointer, like the other plain pointers here, because Remove never destroys the
    // object behind it.
    GameObject* screensRoot = nullptr;
    GameObject* dog = nullptr;
    // Held as a Ref because Remove can destroy the strip. The same goes for the drive and the
    // pedals: each is checked for existence before its state is read.
    Ref<GameObject> skids;
    // Carries both the launcher and the turning component, which are switched separately: the
    // plain car turns on only the second.
    GameObject* turret = nullptr;
    // Present even when the car's properties do not refer to it, so that "launcher=off" can be
    // stated for a tank that was handled as a plain car.
    Ref<kit::WeaponLauncher> launcher;
    Ref<kit::TankTurret> turning;
    Ref<BikeControl> drive;
    GameObject* rider = nullptr;
    GameObject* lamp = nullptr;
    Ref<Padel> pedals;
};

// Carries no scene of its own, since each test needs two of them, one after the other.
class ModeSwitchPartsTest : public ::testing::TestWithParam<Case> {};

// The full run is made anew for each case instead of being stored, so the expected differences
// stay valid when a change affects both runs equally.
TEST_P(ModeSwitchPartsTest, DoesWhatItCanAndReportsWhatTheSwitchReports) {
    const Case& c = GetParam();
    std::map<std::string, std::string> full, facts;
    {
        // The inner block ends the first world before the second is built. Only the map of texts
        // survives it, so no pointer into the destroyed scene is used later.
        SwitchWorld world;
        full = world.Run(c, "nothing");
    }
    {
        SwitchWorld world;
        // Same case and same steps, with only the removed object differing, so each difference
        // between the maps can be traced to that object.
        facts = world.Run(c, c.missing);
    }
    std::vector<std::string> differs;
    // Collects facts that are new or have another value. If the full run says "Rider=on" and this
    // one "Rider=off", the entry becomes "Rider=off". Equal facts are dropped.
    for (const auto& [key, value] : facts) {
        auto it = full.find(key);
        if (it == full.end() || it->second != value)
            differs.push_back(key + "=" + value);
    }
    // The loop above walks only the keys of the reduced run, so keys found in the full run alone
    // need this second pass: "marker=off" there and no marker here gives "marker=(gone)".
    for (const auto& [key, value] : full)
        if (!facts.count(key))
            differs.push_back(key + "=(gone)");
    // The match is exact apart from the order. A difference missing from the table fails, and so
    // does a listed one that no longer occurs, so a switch that copes better with a missing object
    // also needs its case updated.
    EXPECT_THAT(differs, ::testing::UnorderedElementsAreArray(c.differs));
}

// What each switch still does with one object missing, as differences from its full run.
std::vector<Case> Cases() {
    // Grouped by switch, with the tank as a group of its own. Error texts are compared letter by
    // letter, including double spaces and joined words such as "Firstdereferenced", so they must
    // not be tidied up here alone. How much differs shows how far a switch got: getting into the
    // helicopter without the dog changes one fact, while without the level it stops before the
    // camera, the hud and the raised status. An empty list, as for "screens.GetInCarOnVideo",
    // means the switch gives the same facts without that object.
    return {
        {"GetInForBiCycle",
         "CurrentCar",
         {"BikeCamera=off",
          "ConeEffect=on",
          "CurrentCar=none",
          "DefaultCamera=TpsCamera",
          "EnterTrigger=on",
          "MetterForBike.alpha=0.000000",
          "Player=on",
          "Rider=off",
          "TpsCamera=on",
          "bikeCamera.target=none",
          "drive=off",
          "healthBar.vehicle=none",
          "hud.camera=none",
          "hud.player=none",
          "kinematic=on",
          "marker=on",
          "minimap.player=Player",
          "mode=ThirdPerson",
          "parking=off",
          "pedals=off",
          "raised=",
          "screens.BiCycleControls=off",
          "screens.CarHealthBar=off",
          "screens.CharacterHelathBar=on",
          "screens.FadeImage=off",
          "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on",
          "seat=off"}},
        {"GetInForBiCycle",
         "screens",
         {"BikeCamera=off",
          "ConeEffect=on",
          "DefaultCamera=TpsCamera",
          "EnterTrigger=on",
          "MetterForBike.alpha=0.000000",
          "Player=on",
          "TpsCamera=on",
          "drive=off",
          "errors=Exception at GetInForBicycle the gameplay screens are missing | Exception at "
          "GetInForBicycle 2 the gameplay screens are missing",
          "healthBar.vehicle=none",
          "kinematic=on",
          "minimap.player=Player",
          "parking=off",
          "pedals=off",
          "screens.BiCycleControls=off",
          "screens.CarHealthBar=off",
          "screens.CharacterHelathBar=on",
          "screens.FadeImage=off",
          "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on",
          "seat=off"}},
        {"GetInForBiCycle", "level", {"Dog=on"}},
        {"GetInForBiCycle", "Dog", {"Dog=on"}},
        {"GetInForBiCycle",
         "TPSPlayer",
         {"ConeEffect=on", "EnterTrigger=on", "Player=on", "drive=off",
          "errors=Exception at GetInForBicycle dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "pedals=off", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBiCycle",
         "TpsCamera",
         {"DefaultCamera=TpsCamera", "TpsCamera=on",
          "errors=Exception at GetInForBicycle 2 dereferenced an empty or destroyed reference",
          "minimap.player=Player", "screens.BiCycleControls=off",
          "screens.ThirdPersonControls=on"}},
        {"GetInForBiCycle",
         "canvasController",
         {"errors=Exception at GetInForBicycle 2 dereferenced an empty or destroyed reference",
          "minimap.player=Player"}},
        {"GetInForBiCycle", "System", {"hud.camera=none", "hud.player=none"}},
        {"GetInForBiCycle",
         "screens.CarHealthBar",
         {"healthBar.vehicle=none", "screens.CarHealthBar=off"}},
        {"GetInForBiCycle", "screens.CharacterHelathBar", {"screens.CharacterHelathBar=on"}},
        {"GetInForBiCycle", "Damage", {"healthBar.vehicle=none"}},
        {"GetInForBiCycle", "MinimapItem", {"marker=(gone)"}},
        {"GetInForBiCycle",
         "bikeCamera",
         {"BikeCamera=off", "DefaultCamera=TpsCamera", "Rider=off", "TpsCamera=on",
          "bikeCamera.target=none",
          "errors=Exception at GetInForBicycle 2 dereferenced an empty or destroyed reference",
          "hud.camera=none", "hud.player=none", "minimap.player=Player",
          "screens.BiCycleControls=off", "screens.ThirdPersonControls=on"}},
        {"GetInForBiCycle",
         "screens.MetterForBike",
         {"ConeEffect=on", "EnterTrigger=on", "MetterForBike.alpha=0.000000", "Player=on",
          "drive=off",
          "errors=Exception at GetInForBicycle dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "pedals=off", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBiCycle",
         "screens.GetInBiCycle",
         {"ConeEffect=on", "EnterTrigger=on", "Player=on", "drive=off",
          "errors=Exception at GetInForBicycle dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "pedals=off", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBiCycle",
         "screens.GetInBiCycleOnVideo",
         {"ConeEffect=on", "EnterTrigger=on", "Player=on", "drive=off",
          "errors=Exception at GetInForBicycle dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "pedals=off", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBiCycle",
         "screens.FadeImage",
         {"ConeEffect=on", "EnterTrigger=on", "drive=off",
          "errors=Exception at GetInForBicycle dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "pedals=off", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBiCycle",
         "screens.BiCycleControls",
         {"errors=Exception at GetInForBicycle 2 dereferenced an empty or destroyed reference",
          "minimap.player=Player", "screens.BiCycleControls=off",
          "screens.ThirdPersonControls=on"}},
        {"GetInForBiCycle",
         "screens.ThirdPersonControls",
         {"errors=Exception at Else dereferenced an empty or destroyed reference | Exception at "
          "GetInForBicycle 2 dereferenced an empty or destroyed reference",
          "minimap.player=Player", "screens.ThirdPersonControls=on"}},
        {"GetInForBiCycle",
         "BikeControl",
         {"Rider=off", "pedals=off", "drive=(gone)", "engineSound=(gone)"}},
        {"GetInForBiCycle", "BikeComponents", {"seat=(gone)"}},
        {"GetInForBiCycle",
         "BikeCheckonGround",
         {"ConeEffect=on", "EnterTrigger=on", "parking=(gone)"}},
        {"GetInForBiCycle", "BikeEnterTrigger", {"EnterTrigger=on"}},
        {"GetInForBiCycle", "ConeEffect", {"ConeEffect=on"}},
        {"GetInForBiCycle", "Padel", {"pedals=(gone)"}},
        {"GetInForBike",
         "CurrentCar",
         {"BikeCamera=off",
          "BrakeLight=off",
          "ConeEffect=on",
          "CurrentCar=none",
          "DefaultCamera=TpsCamera",
          "EnterTrigger=on",
          "MetterForBike.alpha=0.000000",
          "Player=on",
          "Rider=off",
          "TpsCamera=on",
          "bikeCamera.target=none",
          "drive=off",
          "engineSound=off",
          "healthBar.vehicle=none",
          "hud.camera=none",
          "hud.player=none",
          "kinematic=on",
          "marker=on",
          "minimap.player=Player",
          "mode=ThirdPerson",
          "parking=off",
          "raised=",
          "screens.BikeControl=off",
          "screens.CarHealthBar=off",
          "screens.CharacterHelathBar=on",
          "screens.FadeImage=off",
          "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on",
          "seat=off"}},
        {"GetInForBike",
         "screens",
         {"BikeCamera=off",
          "ConeEffect=on",
          "DefaultCamera=TpsCamera",
          "EnterTrigger=on",
          "MetterForBike.alpha=0.000000",
          "Player=on",
          "TpsCamera=on",
          "drive=off",
          "engineSound=off",
          "errors=Exception at GetInBike the gameplay screens are missing | Exception at GetInBike "
          "2 the gameplay screens are missing",
          "healthBar.vehicle=none",
          "hud.camera=none",
          "hud.player=none",
          "kinematic=on",
          "minimap.player=Player",
          "parking=off",
          "raised=",
          "screens.BikeControl=off",
          "screens.CarHealthBar=off",
          "screens.CharacterHelathBar=on",
          "screens.FadeImage=off",
          "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on",
          "seat=off"}},
        {"GetInForBike", "level", {"Dog=on"}},
        {"GetInForBike", "Dog", {"Dog=on"}},
        {"GetInForBike",
         "TPSPlayer",
         {"ConeEffect=on", "EnterTrigger=on", "Player=on", "drive=off", "engineSound=off",
          "errors=Exception at GetInBike dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "raised=", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBike",
         "TpsCamera",
         {"DefaultCamera=TpsCamera", "TpsCamera=on",
          "errors=Exception at GetInBike 2 dereferenced an empty or destroyed reference",
          "hud.camera=none", "hud.player=none", "minimap.player=Player", "screens.BikeControl=off",
          "screens.ThirdPersonControls=on"}},
        {"GetInForBike",
         "canvasController",
         {"errors=Exception at GetInBike 2 dereferenced an empty or destroyed reference",
          "hud.camera=none", "hud.player=none", "minimap.player=Player"}},
        {"GetInForBike",
         "System",
         {"errors=Exception at GetInBike 2 dereferenced an empty or destroyed reference",
          "hud.camera=none", "hud.player=none"}},
        {"GetInForBike",
         "screens.CarHealthBar",
         {"healthBar.vehicle=none", "screens.CarHealthBar=off"}},
        {"GetInForBike", "screens.CharacterHelathBar", {"screens.CharacterHelathBar=on"}},
        {"GetInForBike", "Damage", {"healthBar.vehicle=none"}},
        {"GetInForBike", "MinimapItem", {"marker=(gone)"}},
        {"GetInForBike",
         "bikeCamera",
         {"BikeCamera=off", "BrakeLight=off", "DefaultCamera=TpsCamera", "Rider=off",
          "TpsCamera=on", "bikeCamera.target=none",
          "errors=Exception at GetInBike 2 dereferenced an empty or destroyed reference",
          "hud.camera=none", "hud.player=none", "minimap.player=Player", "screens.BikeControl=off",
          "screens.ThirdPersonControls=on"}},
        {"GetInForBike",
         "screens.MetterForBike",
         {"ConeEffect=on", "EnterTrigger=on", "MetterForBike.alpha=0.000000", "Player=on",
          "drive=off", "engineSound=off",
          "errors=Exception at GetInBike dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "raised=", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBike",
         "screens.GetInBike",
         {"ConeEffect=on", "EnterTrigger=on", "Player=on", "drive=off", "engineSound=off",
          "errors=Exception at GetInBike dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "raised=", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBike",
         "screens.GetInBikeOnVideo",
         {"ConeEffect=on", "EnterTrigger=on", "Player=on", "drive=off", "engineSound=off",
          "errors=Exception at GetInBike dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "raised=", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBike",
         "screens.FadeImage",
         {"ConeEffect=on", "EnterTrigger=on", "drive=off", "engineSound=off",
          "errors=Exception at GetInBike dereferenced an empty or destroyed reference",
          "kinematic=on", "parking=off", "raised=", "screens.FadeImage=off", "seat=off"}},
        {"GetInForBike",
         "screens.BikeControl",
         {"errors=Exception at GetInBike 2 dereferenced an empty or destroyed reference",
          "hud.camera=none", "hud.player=none", "minimap.player=Player", "screens.BikeControl=off",
          "screens.ThirdPersonControls=on"}},
        {"GetInForBike",
         "screens.ThirdPersonControls",
         {"errors=Exception at Else dereferenced an empty or destroyed reference | Exception at "
          "GetInBike 2 dereferenced an empty or destroyed reference",
          "hud.camera=none", "hud.player=none", "minimap.player=Player",
          "screens.ThirdPersonControls=on"}},
        {"GetInForBike",
         "BikeControl",
         {"BrakeLight=off", "Rider=off", "drive=(gone)", "engineSound=(gone)"}},
        {"GetInForBike", "BikeComponents", {"seat=(gone)"}},
        {"GetInForBike",
         "BikeCheckonGround",
         {"ConeEffect=on", "EnterTrigger=on", "parking=(gone)"}},
        {"GetInForBike", "BikeEnterTrigger", {"EnterTrigger=on"}},
        {"GetInForBike", "ConeEffect", {"ConeEffect=on"}},
        {"GetInHeli",
         "CurrentCar",
         {"ConeEffectForHeli=on",
          "CurrentCar=none",
          "DefaultCamera=TpsCamera",
          "HeliCamera=off",
          "HeliEnterTrigger=on",
          "Player=on",
          "TpsCamera=on",
          "flight=off",
          "healthBar.vehicle=none",
          "heliCamera.target=none",
          "heliSound=off",
          "hud.camera=none",
          "hud.player=none",
          "kinematic=on",
          "mainRotor=off",
          "marker=on",
          "minimap.player=Player",
          "mode=ThirdPerson",
          "raised=",
          "screens.CarHealthBar=off",
          "screens.CharacterHelathBar=on",
          "screens.HeliCanvas=off",
          "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on",
          "tailRotor=off"}},
        {"GetInHeli",
         "screens",
         {"ConeEffectForHeli=on",
          "DefaultCamera=TpsCamera",
          "HeliCamera=off",
          "HeliEnterTrigger=on",
          "Player=on",
          "TpsCamera=on",
          "errors=Exception at current car Firstthe gameplay screens are missing",
          "flight=off",
          "healthBar.vehicle=none",
          "heliCamera.target=none",
          "heliSound=off",
          "hud.camera=none",
          "hud.player=none",
          "kinematic=on",
          "mainRotor=off",
          "minimap.player=Player",
          "mode=ThirdPerson",
          "raised=",
          "screens.CarHealthBar=off",
          "screens.CharacterHelathBar=on",
          "screens.FadeImage=off",
          "screens.HeliCanvas=off",
          "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on",
          "tailRotor=off"}},
        {"GetInHeli",
         "level",
         {"DefaultCamera=TpsCamera", "Dog=on", "HeliCamera=off", "Player=on", "TpsCamera=on",
          "errors=Exception at LevelManager  the level manager is missing", "flight=off",
          "heliCamera.target=none", "hud.camera=none", "hud.player=none", "mainRotor=off",
          "minimap.player=Player", "mode=ThirdPerson", "raised=", "screens.HeliCanvas=off",
          "screens.MobileOnBtn=on", "screens.ThirdPersonControls=on", "tailRotor=off"}},
        {"GetInHeli", "Dog", {"Dog=on"}},
        {"GetInHeli",
         "TPSPlayer",
         {"Player=on", "TpsCamera=on", "flight=off", "heliCamera.target=none", "hud.camera=none",
          "hud.player=none", "mainRotor=off", "minimap.player=Player", "mode=ThirdPerson",
          "raised=", "screens.MobileOnBtn=on", "screens.ThirdPersonControls=on", "tailRotor=off"}},
        {"GetInHeli",
         "TpsCamera",
         {"Player=on", "TpsCamera=on", "flight=off", "heliCamera.target=none", "hud.camera=none",
          "hud.player=none", "mainRotor=off", "minimap.player=Player", "mode=ThirdPerson",
          "raised=", "screens.MobileOnBtn=on", "screens.ThirdPersonControls=on", "tailRotor=off"}},
        {"GetInHeli",
         "canvasController",
         {"errors=Exception at CanvasController  dereferenced an empty or destroyed reference",
          "flight=off", "heliCamera.target=none", "hud.camera=none", "hud.player=none",
          "mainRotor=off", "minimap.player=Player", "tailRotor=off"}},
        {"GetInHeli",
         "System",
         {"errors=Exception at CanvasController  dereferenced an empty or destroyed reference",
          "flight=off", "heliCamera.target=none", "hud.camera=none", "hud.player=none",
          "mainRotor=off", "tailRotor=off"}},
        {"GetInHeli",
         "screens.CarHealthBar",
         {"healthBar.vehicle=none", "screens.CarHealthBar=off"}},
        {"GetInHeli", "screens.CharacterHelathBar", {"screens.CharacterHelathBar=on"}},
        {"GetInHeli", "Damage", {"healthBar.vehicle=none"}},
        {"GetInHeli", "MinimapItem", {"marker=(gone)"}},
        {"GetInHeli",
         "HeliCamera",
         {"DefaultCamera=TpsCamera", "HeliCamera=off", "Player=on", "TpsCamera=on",
          "errors=Exception at LevelManager  dereferenced an empty or destroyed reference",
          "flight=off", "heliCamera.target=none", "hud.camera=none", "hud.player=none",
          "mainRotor=off", "minimap.player=Player", "mode=ThirdPerson",
          "raised=", "screens.HeliCanvas=off", "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on", "tailRotor=off"}},
        {"GetInHeli", "screens.FadeImage", {"screens.FadeImage=off"}},
        {"GetInHeli",
         "screens.MetterForBike",
         {"ConeEffectForHeli=on",
          "DefaultCamera=TpsCamera",
          "HeliCamera=off",
          "HeliEnterTrigger=on",
          "Player=on",
          "TpsCamera=on",
          "errors=Exception at current car Firstdereferenced an empty or destroyed reference",
          "flight=off",
          "heliCamera.target=none",
          "heliSound=off",
          "hud.camera=none",
          "hud.player=none",
          "kinematic=on",
          "mainRotor=off",
          "minimap.player=Player",
          "mode=ThirdPerson",
          "raised=",
          "screens.HeliCanvas=off",
          "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on",
          "tailRotor=off"}},
        {"GetInHeli",
         "screens.HeliCanvas",
         {"DefaultCamera=TpsCamera", "Player=on", "TpsCamera=on",
          "errors=Exception at LevelManager  dereferenced an empty or destroyed reference",
          "flight=off", "heliCamera.target=none", "hud.camera=none", "hud.player=none",
          "mainRotor=off", "minimap.player=Player", "mode=ThirdPerson",
          "raised=", "screens.HeliCanvas=off", "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on", "tailRotor=off"}},
        {"GetInHeli",
         "screens.HeliGetIn",
         {"DefaultCamera=TpsCamera", "Player=on", "TpsCamera=on",
          "errors=Exception at LevelManager  dereferenced an empty or destroyed reference",
          "flight=off", "heliCamera.target=none", "hud.camera=none", "hud.player=none",
          "mainRotor=off", "minimap.player=Player", "mode=ThirdPerson",
          "raised=", "screens.MobileOnBtn=on", "screens.ThirdPersonControls=on", "tailRotor=off"}},
        {"GetInHeli",
         "screens.HeliGetInOnVideo",
         {"DefaultCamera=TpsCamera", "Player=on", "TpsCamera=on",
          "errors=Exception at LevelManager  dereferenced an empty or destroyed reference",
          "flight=off", "heliCamera.target=none", "hud.camera=none", "hud.player=none",
          "mainRotor=off", "minimap.player=Player", "mode=ThirdPerson",
          "raised=", "screens.MobileOnBtn=on", "screens.ThirdPersonControls=on", "tailRotor=off"}},
        {"GetInHeli",
         "HeliController",
         {"DefaultCamera=TpsCamera", "HeliCamera=off", "Player=on", "TpsCamera=on",
          "errors=Exception at current car Firstdereferenced an empty or destroyed reference",
          "heliCamera.target=none", "hud.camera=none", "hud.player=none", "minimap.player=Player",
          "mode=ThirdPerson", "raised=", "screens.HeliCanvas=off", "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on", "flight=(gone)", "heliSound=(gone)", "mainRotor=(gone)",
          "tailRotor=(gone)"}},
        {"GetInHeli",
         "ConeEffectForHeli",
         {"DefaultCamera=TpsCamera",
          "HeliCamera=off",
          "HeliEnterTrigger=on",
          "Player=on",
          "TpsCamera=on",
          "errors=Exception at current car FirstHelicopter has no ConeEffectForHeli",
          "flight=off",
          "heliCamera.target=none",
          "heliSound=off",
          "hud.camera=none",
          "hud.player=none",
          "mainRotor=off",
          "minimap.player=Player",
          "mode=ThirdPerson",
          "raised=",
          "screens.HeliCanvas=off",
          "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on",
          "tailRotor=off",
          "ConeEffectForHeli=(gone)"}},
        {"GetInHeli",
         "HeliEnterTrigger",
         {"DefaultCamera=TpsCamera", "HeliCamera=off", "Player=on", "TpsCamera=on",
          "errors=Exception at current car FirstHelicopter has no HeliEnterTrigger", "flight=off",
          "heliCamera.target=none", "heliSound=off", "hud.camera=none", "hud.player=none",
          "mainRotor=off", "minimap.player=Player", "mode=ThirdPerson",
          "raised=", "screens.HeliCanvas=off", "screens.MobileOnBtn=on",
          "screens.ThirdPersonControls=on", "tailRotor=off", "HeliEnterTrigger=(gone)"}},
        {"GetInHeli", "mainRotor", {"mainRotor=(gone)"}},
        {"GetInVehicle",
         "CurrentCar",
         {"CarCamera=off",
          "CarEnterTrigger=on",
          "ConeEffect=on",
          "CurrentCar=none",
          "DefaultCamera=TpsCamera",
          "Dog=on",
          "Player=on",
          "TpsCamera=on",
          "healthBar.vehicle=none",
          "hud.camera=none",
          "hud.player=none",
          "marker=on",
          "minimap.player=Player",
          "mode=ThirdPerson",
          "raised=",
          "screens.CarDriftBtn=off",
          "screens.CarHealthBar=off",
          "screens.CarMetter=off",
          "screens.CharacterHelathBar=on",
          "screens.FadeImage=off",
          "screens.GetOutCar=off",
          "screens.HandBrake=off",
          "screens.MobileOnBtn=on",
          "screens.NosBtnInCar=off",
          "screens.ThirdPersonControls=on",
          "turret=off"}},
        {"GetInVehicle",
         "screens",
         {"healthBar.vehicle=none", "screens.CarDriftBtn=off", "screens.CarHealthBar=off",
          "screens.CarMetter=off", "screens.CharacterHelathBar=on", "screens.FadeImage=off",
          "screens.GetOutCar=off", "screens.HandBrake=off", "screens.MobileOnBtn=on",
          "screens.NosBtnInCar=off", "screens.ThirdPersonControls=on"}},
        {"GetInVehicle", "level", {"Dog=on"}},
        {"GetInVehicle", "Dog", {"Dog=on"}},
        {"GetInVehicle", "TPSPlayer", {"Player=on"}},
        {"GetInVehicle", "TpsCamera", {"TpsCamera=on"}},
        {"GetInVehicle", "canvasController", {"minimap.player=Player"}},
        {"GetInVehicle", "System", {"hud.camera=none", "hud.player=none"}},
        {"GetInVehicle",
         "screens.CarHealthBar",
         {"healthBar.vehicle=none", "screens.CarHealthBar=off"}},
        {"GetInVehicle", "screens.CharacterHelathBar", {"screens.CharacterHelathBar=on"}},
        {"GetInVehicle",
         "Damage",
         {"healthBar.vehicle=none", "screens.CarHealthBar=off", "screens.CharacterHelathBar=on"}},
        {"GetInVehicle", "MinimapItem", {"marker=(gone)"}},
        {"GetInVehicle", "VehicleCamera", {"DefaultCamera=none", "hud.camera=none"}},
        {"GetInVehicle",
         "screens.GetInCar",
         {"errors=Exception at Car Driving dereferenced an empty or destroyed reference"}},
        {"GetInVehicle", "screens.GetInCarOnVideo", {}},
        {"GetInVehicle",
         "screens.GetOutCar",
         {"errors=Exception at Car Driving dereferenced an empty or destroyed reference",
          "screens.GetOutCar=off"}},
        {"GetInVehicle", "screens.FadeImage", {"screens.FadeImage=off"}},
        {"GetInVehicle", "screens.MetterForBike", {}},
        {"GetInVehicle", "screens.TankFireBtn", {}},
        {"GetInVehicle",
         "VehicleProperties",
         {"CarEnterTrigger=on", "ConeEffect=on", "CurrentCar=Car", "healthBar.vehicle=Car",
          "hud.player=Car", "minimap.player=Car", "VehicleProperties=(gone)"}},
        {"GetInVehicle", "CarEnterTrigger", {"CarEnterTrigger=on"}},
        {"GetInVehicle/tank",
         "CurrentCar",
         {"CarCamera=off",
          "CarEnterTrigger=on",
          "ConeEffect=on",
          "CurrentCar=none",
          "DefaultCamera=TpsCamera",
          "Dog=on",
          "Player=on",
          "TpsCamera=on",
          "healthBar.vehicle=none",
          "hud.camera=none",
          "hud.player=none",
          "launcher=off",
          "marker=on",
          "minimap.player=Player",
          "mode=ThirdPerson",
          "raised=",
          "screens.CarHealthBar=off",
          "screens.CharacterHelathBar=on",
          "screens.FadeImage=off",
          "screens.GetOutCar=off",
          "screens.MobileOnBtn=on",
          "screens.TankFireBtn=off",
          "screens.ThirdPersonControls=on",
          "skids=on",
          "cameraEffect=off",
          "turret=off"}},
        {"GetInVehicle/tank",
         "screens",
         {"healthBar.vehicle=none", "screens.CarHealthBar=off", "screens.CharacterHelathBar=on",
          "screens.FadeImage=off", "screens.GetOutCar=off", "screens.MobileOnBtn=on",
          "screens.TankFireBtn=off", "screens.ThirdPersonControls=on"}},
        {"GetInVehicle/tank", "level", {"Dog=on"}},
        {"GetInVehicle/tank", "Dog", {"Dog=on"}},
        {"GetInVehicle/tank", "TPSPlayer", {"Player=on"}},
        {"GetInVehicle/tank", "TpsCamera", {"TpsCamera=on"}},
        {"GetInVehicle/tank", "canvasController", {"minimap.player=Player"}},
        {"GetInVehicle/tank", "System", {"hud.camera=none", "hud.player=none"}},
        {"GetInVehicle/tank",
         "screens.CarHealthBar",
         {"healthBar.vehicle=none", "screens.CarHealthBar=off"}},
        {"GetInVehicle/tank", "screens.CharacterHelathBar", {"screens.CharacterHelathBar=on"}},
        {"GetInVehicle/tank",
         "Damage",
         {"healthBar.vehicle=none", "screens.CarHealthBar=off", "screens.CharacterHelathBar=on"}},
        {"GetInVehicle/tank", "MinimapItem", {"marker=(gone)"}},
        {"GetInVehicle/tank",
         "VehicleCamera",
         {"DefaultCamera=none", "hud.camera=none", "cameraEffect=off"}},
        {"GetInVehicle/tank", "screens.TankFireBtn", {"screens.TankFireBtn=off"}},
        {"GetInVehicle/tank",
         "VehicleProperties",
         {"CarEnterTrigger=on", "ConeEffect=on", "CurrentCar=Car", "healthBar.vehicle=Car",
          "hud.player=Car", "launcher=off", "minimap.player=Car", "screens.CarDriftBtn=on",
          "screens.CarMetter=on", "screens.HandBrake=on", "screens.NosBtnInCar=on",
          "screens.TankFireBtn=off", "skids=on", "VehicleProperties=(gone)", "cameraEffect=off"}},
        {"GetInVehicle/tank",
         "WeaponLauncher",
         {"launcher=off", "screens.CarDriftBtn=on", "screens.CarMetter=on", "screens.HandBrake=on",
          "screens.NosBtnInCar=on", "screens.TankFireBtn=off", "skids=on", "cameraEffect=off"}},
        {"GetInVehicle/tank", "CarSkidMarks", {"skids=(gone)"}},
        {"GetOutForBiCycle",
         "CurrentCar",
         {"CurrentCar=none", "Dog=off", "EnterTrigger=off", "MetterForBike.alpha=1.000000",
          "Player=off", "Rider=on", "dog.at=0,0", "drive=on",
          "errors=Exception at GetOutForBicycle no two-wheeler to get off", "marker=off",
          "pedals=on", "player.at=0,0", "screens.CarHealthBar=on", "screens.CharacterHelathBar=off",
          "screens.FadeImageForTPS=off", "screens.GetInBike=off", "seat=on"}},
        {"GetOutForBiCycle",
         "screens",
         {"BikeCamera=on",
          "DefaultCamera=BikeCamera",
          "Dog=off",
          "EnterTrigger=off",
          "MetterForBike.alpha=1.000000",
          "Player=off",
          "Rider=on",
          "TpsCamera=off",
          "dog.at=0,0",
          "drive=on",
          "errors=Exception at GetOutForBicycle the gameplay screens are missing | Exception at "
          "GetOutForBicycle2 the gameplay screens are missing",
          "hud.camera=BikeCamera",
          "hud.player=Motorbike",
          "marker=off",
          "minimap.player=Motorbike",
          "pedals=on",
          "player.at=0,0",
          "screens.BiCycleControls=on",
          "screens.CarHealthBar=on",
          "screens.CharacterHelathBar=off",
          "screens.FadeImageForTPS=off",
          "screens.GetInBike=off",
          "screens.MobileOnBtn=off",
          "screens.ThirdPersonControls=off",
          "seat=on"}},
        {"GetOutForBiCycle", "level", {"Dog=off", "dog.at=0,0"}},
        {"GetOutForBiCycle", "Dog", {"Dog=off", "dog.at=0,0"}},
        {"GetOutForBiCycle",
         "TPSPlayer",
         {"Player=off", "dog.at=0,0",
          "errors=Exception at GetOutForBicycle dereferenced an empty or destroyed reference | "
          "Exception at GetOutForBicycle2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike",
          "player.at=0,0", "screens.GetInBike=off"}},
        {"GetOutForBiCycle",
         "TpsCamera",
         {"DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at GetOutForBicycle2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike"}},
        {"GetOutForBiCycle",
         "canvasController",
         {"errors=Exception at GetOutForBicycle2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike"}},
        {"GetOutForBiCycle",
         "System",
         {"errors=Exception at GetOutForBicycle2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike"}},
        {"GetOutForBiCycle",
         "screens.CarHealthBar",
         {"Dog=off", "EnterTrigger=off", "MetterForBike.alpha=1.000000", "Player=off", "Rider=on",
          "dog.at=0,0", "drive=on",
          "errors=Exception at GetOutForBicycle dereferenced an empty or destroyed reference",
          "marker=off", "pedals=on", "player.at=0,0", "screens.CarHealthBar=on",
          "screens.CharacterHelathBar=off", "screens.FadeImageForTPS=off", "screens.GetInBike=off",
          "seat=on"}},
        {"GetOutForBiCycle",
         "screens.CharacterHelathBar",
         {"Dog=off", "EnterTrigger=off", "MetterForBike.alpha=1.000000", "Player=off", "Rider=on",
          "dog.at=0,0", "drive=on",
          "errors=Exception at GetOutForBicycle dereferenced an empty or destroyed reference",
          "marker=off", "pedals=on", "player.at=0,0", "screens.CharacterHelathBar=off",
          "screens.FadeImageForTPS=off", "screens.GetInBike=off", "seat=on"}},
        {"GetOutForBiCycle", "Damage", {"healthBar.vehicle=none"}},
        {"GetOutForBiCycle", "MinimapItem", {"marker=(gone)"}},
        {"GetOutForBiCycle",
         "bikeCamera",
         {"BikeCamera=on", "DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at GetOutForBicycle2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike"}},
        {"GetOutForBiCycle",
         "screens.MetterForBike",
         {"EnterTrigger=off", "MetterForBike.alpha=1.000000", "Player=off", "Rider=on",
          "dog.at=0,0", "drive=on",
          "errors=Exception at GetOutForBicycle dereferenced an empty or destroyed reference",
          "pedals=on", "player.at=0,0", "screens.FadeImageForTPS=off", "screens.GetInBike=off",
          "seat=on"}},
        {"GetOutForBiCycle",
         "screens.FadeImageForTPS",
         {"Player=off", "dog.at=0,0",
          "errors=Exception at GetOutForBicycle dereferenced an empty or destroyed reference",
          "player.at=0,0", "screens.FadeImageForTPS=off", "screens.GetInBike=off"}},
        {"GetOutForBiCycle",
         "screens.MobileOnBtn",
         {"BikeCamera=on", "DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at GetOutForBicycle2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike",
          "screens.BiCycleControls=on", "screens.MobileOnBtn=off"}},
        {"GetOutForBiCycle",
         "screens.BiCycleControls",
         {"BikeCamera=on", "DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at GetOutForBicycle2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike",
          "screens.BiCycleControls=on"}},
        {"GetOutForBiCycle",
         "screens.ThirdPersonControls",
         {"BikeCamera=on", "DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at Else dereferenced an empty or destroyed reference | Exception at "
          "GetOutForBicycle2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike",
          "screens.ThirdPersonControls=off"}},
        {"GetOutForBiCycle", "BikeControl", {"Rider=on", "drive=(gone)", "engineSound=(gone)"}},
        {"GetOutForBiCycle",
         "BikeComponents",
         {"dog.at=0,0", "errors=Exception at GetOutForBicycle Motorbike has no place to step off",
          "player.at=0,0", "screens.GetInBike=off", "seat=(gone)"}},
        {"GetOutForBiCycle",
         "BikeCheckonGround",
         {"EnterTrigger=off", "screens.GetInBike=off", "parking=(gone)"}},
        {"GetOutForBiCycle", "BikeEnterTrigger", {"EnterTrigger=off", "screens.GetInBike=off"}},
        {"GetOutForBiCycle",
         "DriverTransform",
         {"dog.at=0,0", "errors=Exception at GetOutForBicycle Motorbike has no place to step off",
          "player.at=0,0", "screens.GetInBike=off"}},
        {"GetOutForBiCycle", "Padel", {"pedals=(gone)"}},
        {"GetOutForBike",
         "CurrentCar",
         {"BrakeLight=on", "CurrentCar=none", "Dog=off", "EnterTrigger=off",
          "MetterForBike.alpha=1.000000", "Player=off", "Rider=on", "dog.at=0,0", "drive=on",
          "engineSound=on", "errors=Exception at GetOutForBike no two-wheeler to get off",
          "marker=off", "player.at=0,0", "screens.CarHealthBar=on",
          "screens.CharacterHelathBar=off", "screens.FadeImageForTPS=off", "screens.GetInBike=off",
          "seat=on"}},
        {"GetOutForBike",
         "screens",
         {"BikeCamera=on",
          "BrakeLight=on",
          "DefaultCamera=BikeCamera",
          "Dog=off",
          "EnterTrigger=off",
          "MetterForBike.alpha=1.000000",
          "Player=off",
          "Rider=on",
          "TpsCamera=off",
          "dog.at=0,0",
          "drive=on",
          "engineSound=on",
          "errors=Exception at GetOutForBike the gameplay screens are missing | Exception at "
          "GetOutForBike2 the gameplay screens are missing",
          "hud.camera=BikeCamera",
          "hud.player=Motorbike",
          "marker=off",
          "minimap.player=Motorbike",
          "player.at=0,0",
          "screens.BikeControl=on",
          "screens.CarHealthBar=on",
          "screens.CharacterHelathBar=off",
          "screens.FadeImageForTPS=off",
          "screens.GetInBike=off",
          "screens.MobileOnBtn=off",
          "screens.ThirdPersonControls=off",
          "seat=on"}},
        {"GetOutForBike", "level", {"Dog=off", "dog.at=0,0"}},
        {"GetOutForBike", "Dog", {"Dog=off", "dog.at=0,0"}},
        {"GetOutForBike",
         "TPSPlayer",
         {"BrakeLight=on", "Player=off", "dog.at=0,0",
          "errors=Exception at GetOutForBike dereferenced an empty or destroyed reference | "
          "Exception at GetOutForBike2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike",
          "player.at=0,0", "screens.GetInBike=off"}},
        {"GetOutForBike",
         "TpsCamera",
         {"DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at GetOutForBike2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike"}},
        {"GetOutForBike",
         "canvasController",
         {"errors=Exception at GetOutForBike2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike"}},
        {"GetOutForBike",
         "System",
         {"errors=Exception at GetOutForBike2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike"}},
        {"GetOutForBike",
         "screens.CarHealthBar",
         {"BrakeLight=on", "Dog=off", "EnterTrigger=off", "MetterForBike.alpha=1.000000",
          "Player=off", "Rider=on", "dog.at=0,0", "drive=on", "engineSound=on",
          "errors=Exception at GetOutForBike dereferenced an empty or destroyed reference",
          "marker=off", "player.at=0,0", "screens.CarHealthBar=on",
          "screens.CharacterHelathBar=off", "screens.FadeImageForTPS=off", "screens.GetInBike=off",
          "seat=on"}},
        {"GetOutForBike",
         "screens.CharacterHelathBar",
         {"BrakeLight=on", "Dog=off", "EnterTrigger=off", "MetterForBike.alpha=1.000000",
          "Player=off", "Rider=on", "dog.at=0,0", "drive=on", "engineSound=on",
          "errors=Exception at GetOutForBike dereferenced an empty or destroyed reference",
          "marker=off", "player.at=0,0", "screens.CharacterHelathBar=off",
          "screens.FadeImageForTPS=off", "screens.GetInBike=off", "seat=on"}},
        {"GetOutForBike", "Damage", {"healthBar.vehicle=none"}},
        {"GetOutForBike", "MinimapItem", {"marker=(gone)"}},
        {"GetOutForBike",
         "bikeCamera",
         {"BikeCamera=on", "DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at GetOutForBike2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike"}},
        {"GetOutForBike",
         "screens.MetterForBike",
         {"BrakeLight=on", "EnterTrigger=off", "MetterForBike.alpha=1.000000", "Player=off",
          "Rider=on", "dog.at=0,0", "drive=on", "engineSound=on",
          "errors=Exception at GetOutForBike dereferenced an empty or destroyed reference",
          "player.at=0,0", "screens.FadeImageForTPS=off", "screens.GetInBike=off", "seat=on"}},
        {"GetOutForBike",
         "screens.FadeImageForTPS",
         {"BrakeLight=on", "Player=off", "dog.at=0,0",
          "errors=Exception at GetOutForBike dereferenced an empty or destroyed reference",
          "player.at=0,0", "screens.FadeImageForTPS=off", "screens.GetInBike=off"}},
        {"GetOutForBike",
         "screens.MobileOnBtn",
         {"BikeCamera=on", "DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at GetOutForBike2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike",
          "screens.BikeControl=on", "screens.MobileOnBtn=off"}},
        {"GetOutForBike",
         "screens.BikeControl",
         {"BikeCamera=on", "DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at GetOutForBike2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike",
          "screens.BikeControl=on"}},
        {"GetOutForBike",
         "screens.ThirdPersonControls",
         {"BikeCamera=on", "DefaultCamera=BikeCamera", "TpsCamera=off",
          "errors=Exception at Else dereferenced an empty or destroyed reference | Exception at "
          "GetOutForBike2 dereferenced an empty or destroyed reference",
          "hud.camera=BikeCamera", "hud.player=Motorbike", "minimap.player=Motorbike",
          "screens.ThirdPersonControls=off"}},
        {"GetOutForBike",
         "BikeControl",
         {"BrakeLight=on", "Rider=on", "drive=(gone)", "engineSound=(gone)"}},
        {"GetOutForBike",
         "BikeComponents",
         {"BrakeLight=on", "dog.at=0,0",
          "errors=Exception at GetOutForBike Motorbike has no place to step off", "player.at=0,0",
          "screens.GetInBike=off", "seat=(gone)"}},
        {"GetOutForBike",
         "BikeCheckonGround",
         {"EnterTrigger=off", "screens.GetInBike=off", "parking=(gone)"}},
        {"GetOutForBike", "BikeEnterTrigger", {"EnterTrigger=off", "screens.GetInBike=off"}},
        {"GetOutForBike",
         "DriverTransform",
         {"BrakeLight=on", "dog.at=0,0",
          "errors=Exception at GetOutForBike Motorbike has no place to step off", "player.at=0,0",
          "screens.GetInBike=off"}},
        {"GetOutHeli",
         "CurrentCar",
         {"ConeEffectForHeli=off", "HeliEnterTrigger=off", "dog.at=0,0", "flight=on",
          "heliSound=on", "mainRotor=on", "marker=off", "player.at=0,0", "tailRotor=on"}},
        {"GetOutHeli",
         "screens",
         {"screens.CarHealthBar=on", "screens.CharacterHelathBar=off",
          "screens.FadeImageForTPS=off", "screens.HeliCanvas=on", "screens.MobileOnBtn=off",
          "screens.ThirdPersonControls=off"}},
        {"GetOutHeli",
         "level",
         {"Dog=off", "HeliCamera=on", "dog.at=0,0", "heliCamera.target=Helicopter"}},
        {"GetOutHeli", "Dog", {"Dog=off", "dog.at=0,0"}},
        {"GetOutHeli",
         "TPSPlayer",
         {"Player=off", "dog.at=0,0", "hud.camera=HeliCamera", "hud.player=Helicopter",
          "minimap.player=Helicopter", "player.at=0,0"}},
        {"GetOutHeli",
         "TpsCamera",
         {"DefaultCamera=none", "TpsCamera=off", "hud.camera=HeliCamera", "hud.player=Helicopter",
          "minimap.player=Helicopter"}},
        {"GetOutHeli", "canvasController", {"minimap.player=Helicopter"}},
        {"GetOutHeli", "System", {"hud.camera=HeliCamera", "hud.player=Helicopter"}},
        {"GetOutHeli", "screens.CarHealthBar", {"screens.CarHealthBar=on"}},
        {"GetOutHeli", "screens.CharacterHelathBar", {"screens.CharacterHelathBar=off"}},
        {"GetOutHeli", "Damage", {"healthBar.vehicle=none"}},
        {"GetOutHeli", "MinimapItem", {"marker=(gone)"}},
        {"GetOutHeli", "HeliCamera", {"HeliCamera=on", "heliCamera.target=Helicopter"}},
        {"GetOutHeli", "screens.FadeImageForTPS", {"screens.FadeImageForTPS=off"}},
        {"GetOutHeli", "screens.HeliCanvas", {"screens.HeliCanvas=on"}},
        {"GetOutHeli", "screens.MobileOnBtn", {"screens.MobileOnBtn=off"}},
        {"GetOutHeli",
         "HeliController",
         {"flight=(gone)", "heliSound=(gone)", "mainRotor=(gone)", "tailRotor=(gone)"}},
        {"GetOutHeli", "HeliTrigger", {"dog.at=0,0", "player.at=0,0"}},
        {"GetOutHeli", "TPSPositionForHeli", {"dog.at=0,0", "player.at=0,0"}},
        {"GetOutHeli", "ConeEffectForHeli", {"ConeEffectForHeli=(gone)"}},
        {"GetOutHeli", "HeliEnterTrigger", {"HeliEnterTrigger=(gone)"}},
        {"GetOutHeli", "mainRotor", {"mainRotor=(gone)"}},
        {"GetOutVehicle",
         "CurrentCar",
         {"CarEnterTrigger=off", "ConeEffect=off", "CurrentCar=none", "VehicleProperties=on",
          "dog.at=0,0", "marker=off", "player.at=0,0", "screens.GetInCar=off", "turret=on"}},
        {"GetOutVehicle",
         "screens",
         {"screens.CarHealthBar=on", "screens.CharacterHelathBar=off",
          "screens.FadeImageForTPS=off", "screens.GetInCar=off", "screens.GetOutCar=on",
          "screens.MobileOnBtn=off", "screens.ThirdPersonControls=off"}},
        {"GetOutVehicle", "level", {"Dog=off", "dog.at=0,0"}},
        {"GetOutVehicle", "Dog", {"Dog=off", "dog.at=0,0"}},
        {"GetOutVehicle",
         "TPSPlayer",
         {"Player=off", "dog.at=0,0", "hud.camera=Camera", "hud.player=PlayerCar",
          "minimap.player=PlayerCar", "player.at=0,0", "screens.GetInCar=off"}},
        {"GetOutVehicle",
         "TpsCamera",
         {"DefaultCamera=none", "TpsCamera=off", "hud.camera=Camera", "hud.player=PlayerCar",
          "minimap.player=PlayerCar"}},
        {"GetOutVehicle", "canvasController", {"minimap.player=PlayerCar"}},
        {"GetOutVehicle", "System", {"hud.camera=Camera", "hud.player=PlayerCar"}},
        {"GetOutVehicle", "screens.CarHealthBar", {"screens.CarHealthBar=on"}},
        {"GetOutVehicle", "screens.CharacterHelathBar", {"screens.CharacterHelathBar=off"}},
        {"GetOutVehicle", "Damage", {"healthBar.vehicle=none"}},
        {"GetOutVehicle", "MinimapItem", {"marker=(gone)"}},
        {"GetOutVehicle", "VehicleCamera", {}},
        {"GetOutVehicle",
         "screens.GetOutCar",
         {"errors=Exception at Else dereferenced an empty or destroyed reference",
          "screens.GetOutCar=on"}},
        {"GetOutVehicle", "screens.FadeImageForTPS", {"screens.FadeImageForTPS=off"}},
        {"GetOutVehicle", "screens.MobileOnBtn", {"screens.MobileOnBtn=off"}},
        {"GetOutVehicle",
         "VehicleProperties",
         {"CarEnterTrigger=off", "ConeEffect=off", "dog.at=0,0", "player.at=0,0",
          "screens.GetInCar=off", "VehicleProperties=(gone)"}},
        {"GetOutVehicle", "CarEnterTrigger", {"CarEnterTrigger=off", "screens.GetInCar=off"}},
        {"GetOutVehicle", "TpsPosition", {"dog.at=0,0", "player.at=0,0", "screens.GetInCar=off"}},
        {"GetOutVehicle/tank",
         "CurrentCar",
         {"CarEnterTrigger=off", "ConeEffect=off", "CurrentCar=none", "VehicleProperties=on",
          "dog.at=0,0", "launcher=on", "marker=off", "player.at=0,0", "screens.GetInCar=off",
          "skids=off", "cameraEffect=on", "turret=on"}},
        {"GetOutVehicle/tank",
         "screens",
         {"screens.CarHealthBar=on", "screens.CharacterHelathBar=off",
          "screens.FadeImageForTPS=off", "screens.GetInCar=off", "screens.GetOutCar=on",
          "screens.MobileOnBtn=off", "screens.ThirdPersonControls=off"}},
        {"GetOutVehicle/tank", "level", {"Dog=off", "dog.at=0,0"}},
        {"GetOutVehicle/tank", "Dog", {"Dog=off", "dog.at=0,0"}},
        {"GetOutVehicle/tank",
         "TPSPlayer",
         {"Player=off", "dog.at=0,0", "hud.camera=Camera", "hud.player=PlayerCar",
          "minimap.player=PlayerCar", "player.at=0,0", "screens.GetInCar=off"}},
        {"GetOutVehicle/tank",
         "TpsCamera",
         {"DefaultCamera=none", "TpsCamera=off", "hud.camera=Camera", "hud.player=PlayerCar",
          "minimap.player=PlayerCar"}},
        {"GetOutVehicle/tank", "canvasController", {"minimap.player=PlayerCar"}},
        {"GetOutVehicle/tank", "System", {"hud.camera=Camera", "hud.player=PlayerCar"}},
        {"GetOutVehicle/tank", "screens.CarHealthBar", {"screens.CarHealthBar=on"}},
        {"GetOutVehicle/tank", "screens.CharacterHelathBar", {"screens.CharacterHelathBar=off"}},
        {"GetOutVehicle/tank", "Damage", {"healthBar.vehicle=none"}},
        {"GetOutVehicle/tank", "MinimapItem", {"marker=(gone)"}},
        {"GetOutVehicle/tank",
         "VehicleProperties",
         {"CarEnterTrigger=off", "ConeEffect=off", "dog.at=0,0", "launcher=on", "player.at=0,0",
          "screens.GetInCar=off", "skids=off", "VehicleProperties=(gone)", "cameraEffect=on"}},
        {"GetOutVehicle/tank", "WeaponLauncher", {"launcher=on", "skids=off", "cameraEffect=on"}},
        {"GetOutVehicle/tank", "CarSkidMarks", {"skids=(gone)"}},
    };
}

// Each entry of the table becomes a test of its own, so one failing case does not hide the others
// and can be run alone by name.
INSTANTIATE_TEST_SUITE_P(Parts, ModeSwitchPartsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The name joins the switch and the missing object:
                             // "GetInVehicle/tank" without "screens.FadeImageForTPS" would give
                             // "GetInVehicle_tank_without_screens_FadeImageForTPS". GoogleTest
                             // demands unique names, so the same pair may not be listed twice.
                             std::string name =
                                 std::string(info.param.name) + "_without_" + info.param.missing;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so the slash and the dots are replaced. Two names
                             // that differed in nothing but such characters would collide.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             // The name is built from the switch and the object alone, so editing
                             // a case's expected differences does not rename its test.
                             return name;
                         });

// The tank's own steps: in, the turret turns and the car camera trembles; out, both stop. A
// plain car's turret (none in the scene's cars, one here) is switched the same way.
TEST(TankSwitch, TurnsTheTurretAndTheCameraEffectOnAndOff) {
    // Covers the tank in both directions and the plain car going in. The last one separates the
    // two effects: its turret comes on, but its camera effect has to stay off.
    for (const char* name : {"GetInVehicle/tank", "GetOutVehicle/tank", "GetInVehicle"}) {
        // A new world for each name, so the state left by getting into the tank cannot leak into
        // the next round, where the car has to start unlinked from the launcher.
        SwitchWorld world;
        // Builds a case on the spot; its list of differences stays empty because nothing here
        // compares two runs. The second argument is what keeps the scene complete.
        std::map<std::string, std::string> facts = world.Run({name, "nothing", {}}, "nothing");
        // For "GetOutVehicle/tank" this is false, and since Run gets in first, an "off" there
        // means the switch turned the part off and not merely that it was never on.
        const bool in = !GetsOut(name);
        const bool tank = KindOf(name) == Kind::Tank;
        // The turret depends on direction alone, whether or not the car counts as a tank. Were the
        // fact absent, the map would return an empty text and the check would fail.
        EXPECT_EQ(facts["turret"], in ? "on" : "off") << name;
        // The condition groups as (in and tank), then the choice. It gives "on" for
        // "GetInVehicle/tank" and "off" for the two other names.
        EXPECT_EQ(facts["cameraEffect"], in && tank ? "on" : "off") << name;
        // Looks at the errors themselves. The comparison of two runs cannot do this, because an
        // error reported in both would cancel out.
        EXPECT_EQ(facts["errors"], "") << name;
    }
}

}  // namespace
}  // namespace citydrive
