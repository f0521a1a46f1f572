/*
 * Runs spawners in a small engine scene and checks how populations fill, empty and refill over
 * simulated time. The fixture holds one tagged player placed far off, a counter of the bodies its
 * person template has made, and a helper that wakes a spawner after its settings are in. A test
 * then steps frames, moves the player or kills members, and reads the result from the spawner's
 * public fields, member lists and events. A refill waits out a delay in frames and then a timer,
 * so many checks sit just before and just after the moment a batch is due.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/ui/Text.h"
#include "game/population/vObjectPooling.h"
#include "game/population/vSpawnerSettings.h"
#include "game/population/vZonePosition.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/Items.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

// A person without a body: health, death and a controller with a target to lose.
kit::SpawnTemplate PersonTemplate(int* built = nullptr) {
    // The object stays inactive until both components are on it and maxHealth is 80, so they wake
    // with that health in place; the loot test expects 80 at the start and again after a revival.
    // built may be null. Otherwise it is kept as a raw pointer and must outlive the spawners that
    // use the template.
    return {"Person",
            [built](engine::Engine& e, Vec3 at, engine::Quat r, engine::Transform* parent) {
                GameObject* go = e.CreateGameObject("Person", parent);
                go->SetActive(false);
                go->transform().SetPositionAndRotation(at, r);
                go->AddComponent<kit::AICharacter>()->maxHealth = 80;
                go->AddComponent<kit::AIController>();
                go->SetActive(true);
                if (built)
                    ++*built;
                return go;
            }};
}

// The container loot falls into.
kit::SpawnTemplate BagTemplate() {
    // The same factory serves as an item's dropObject and as a spawner's collectionObject. Only
    // the position is applied; the rotation passed in is ignored.
    return {"Bag", [](engine::Engine& e, Vec3 at, engine::Quat, engine::Transform* parent) {
                GameObject* go = e.CreateGameObject("Bag", parent);
                go->transform().SetPosition(at);
                go->AddComponent<kit::ItemCollection>();
                return go;
            }};
}

kit::ItemDefinition Cash() {
    // The loot test looks this item up by its id 3. Cash stacks, so one reference can hold an
    // amount above 1, unlike the badge in that test.
    kit::ItemDefinition cash{3, "Cash", true, {}};
    cash.dropObject = BagTemplate();
    return cash;
}

class PopulationTest : public engine::testing::EngineFixture {
  protected:
    PopulationTest() {
        // The fixed seed makes random places, batch sizes and loot amounts repeat from run to run.
        // The player starts out of range, so a test that needs them close has to call Near itself.
        engine::Random::InitState(kSeed);
        player = Create("Player");
        player->SetTag("Player");
        FarAway();
    }

    // A spawner built asleep, as a scene builds it, woken once `set` has filled it in.
    template <typename Set>
    vSpawnerSettings* Spawner(Set set) {
        GameObject* go = Create("Spawner");
        go->SetActive(false);
        auto* spawner = go->AddComponent<vSpawnerSettings>();
        // The default person goes in before set runs, so a test can clear or extend the list. The
        // template counts into the fixture's built, which outlives the spawner.
        spawner->AIPrefab.push_back(vFsmAI(PersonTemplate(&built), 1.0f));
        set(*spawner);
        go->SetActive(true);
        return spawner;
    }

    void Near(Vec3 at = Vec3(0.0f)) { player->transform().SetPosition(at); }
    // The detection radii set in these tests are 30 and 40, and their zones and points reach no
    // further than x = 200. At x = 1000 the player is at least 800 units from the nearest one.
    void FarAway() { player->transform().SetPosition(Vec3(1000.0f, 0.0f, 0.0f)); }

    // Living members of a population, and those of them on show.
    static int Alive(const std::vector<vFsmAI>& population, bool shownOnly = false) {
        int n = 0;
        for (const vFsmAI& e : population) {
            // The handle can be empty and an object can lack a character, so both are checked
            // before isDead. Pickups carry no AICharacter and would count as 0 here, which is why
            // the pickup test reads spawned instead.
            const GameObject* go = e.AIInst.Get();
            const auto* c = go ? go->GetComponent<kit::AICharacter>() : nullptr;
            if (c && !c->isDead() && (!shownOnly || go->activeInHierarchy()))
                ++n;
        }
        return n;
    }
    // Gives null when nobody is alive. The cap test checks for that; the other callers first
    // assert that a member was spawned and then use the result directly.
    static kit::AICharacter* FirstAlive(const std::vector<vFsmAI>& population) {
        for (const vFsmAI& e : population)
            if (GameObject* go = e.AIInst.Get())
                if (auto* c = go->GetComponent<kit::AICharacter>(); c && !c->isDead())
                    return c;
        return nullptr;
    }

    GameObject* player = nullptr;
    int built = 0;
};

// Members die one after another while the spawner refills: the count it keeps and the members
// really alive never pass the cap, whichever the refill and the supply, and refills do come.
TEST_F(PopulationTest, TheCapHoldsWhileMembersDieAndRefillInEveryRefillMode) {
    struct Case {
        const char* name;
        vSpawnerType refill;
        vGenerationSystem supply;
        bool keepMax;
        bool randomMax;
    };
    const Case cases[] = {
        {"continuous, kept at the cap, copies", vSpawnerType::ContinuousSpawner,
         vGenerationSystem::Instantiate_All_Objects_Stable, true, false},
        {"continuous, kept at the cap, pool", vSpawnerType::ContinuousSpawner,
         vGenerationSystem::Object_Pooling_Beta, true, false},
        {"continuous, refilled when empty, random batches", vSpawnerType::ContinuousSpawner,
         vGenerationSystem::Instantiate_All_Objects_Stable, false, true},
        {"waves, pool", vSpawnerType::WavesSpawner, vGenerationSystem::Object_Pooling_Beta, false,
         false},
        {"waves, copies", vSpawnerType::WavesSpawner,
         vGenerationSystem::Instantiate_All_Objects_Stable, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and is shared by all cases, so it restarts here.
        // Otherwise the pool check below would add up the bodies of several spawners.
        built = 0;
        // The wave listener holds a reference to this local, so the spawner has to be destroyed
        // before the iteration ends.
        int waveEnds = 0;
        vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
            s.SpawnPosition = vPositionType::Automatic;
            s.TypeSpawn = c.refill;
            s.UsePoolingsystem = c.supply;
            s.KeepMaxSpawn = c.keepMax;
            s.RandomMaxSpawner = c.randomMax;
            s.MaxSpawn = 4;
            s.WavesSpawnerAmount = 3;
            s.minutes = 0;
            s.seconds = 6;
            s.AutomaticPositionSpawnRadius = 10.0f;
            s.onWaveEnd.AddListener([&] { ++waveEnds; });
        });
        int deaths = 0;
        // At 60 frames a second this is 120 s. The kill comes after the checks, so a death has one
        // frame to be counted down before spawned is compared with the members alive. Kills can
        // fall on frames 0, 97, 194 and so on, which keeps them out of step with the 360 frames of
        // the 6 s timer.
        for (int frame = 0; frame < 60 * 120; ++frame) {
            StepFrame();
            ASSERT_LE(spawner->spawned, spawner->MaxSpawn) << "frame " << frame;
            ASSERT_LE(Alive(spawner->PoolingSpawnedList), spawner->MaxSpawn) << "frame " << frame;
            ASSERT_EQ(spawner->spawned, Alive(spawner->PoolingSpawnedList)) << "frame " << frame;
            if (frame % 97 == 0)
                if (kit::AICharacter* victim = FirstAlive(spawner->PoolingSpawnedList)) {
                    victim->Kill();
                    ++deaths;
                }
        }
        // No more than the cap can be alive at once, so more deaths than the cap need at least one
        // refill: with a cap of 4, the fifth death proves it.
        EXPECT_GT(deaths, spawner->MaxSpawn) << "members died and came back";
        if (c.supply == vGenerationSystem::Object_Pooling_Beta) {
            // built counts calls of the template, and reviving a body makes no such call. Four
            // bodies therefore serve the whole run, however many members die.
            EXPECT_EQ(built, spawner->MaxSpawn) << "the pool never grows";
        }
        // A wave arrives after at most 10 delay frames and 6 s, about 370 frames, and its 4
        // members fall within 4 x 97 = 388 more. Three waves take under 2300 of the 7200 frames,
        // so the rest of the run shows that nothing follows the last one.
        if (c.refill == vSpawnerType::WavesSpawner) {
            EXPECT_EQ(spawner->ControlWave, 3);
            EXPECT_EQ(waveEnds, 1);
            EXPECT_EQ(spawner->spawned, 0) << "after the last wave it stays empty";
        }
        engine->Destroy(&spawner->gameObject());
        StepFrame();
    }
}

// A wave's batch waits for its delay frames and then the timer's seconds, and the labels say
// which wave and how long is left.
TEST_F(PopulationTest, AWaveWaitsForItsCountdownAndTheLabelsFollowIt) {
    GameObject* labels = Create("Labels");
    auto* timeLabel = labels->AddComponent<engine::Text>();
    auto* waveLabel = Create("Wave")->AddComponent<engine::Text>();
    vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
        s.SpawnPosition = vPositionType::Automatic;
        s.TypeSpawn = vSpawnerType::WavesSpawner;
        s.WavesSpawnerAmount = 2;
        s.MaxSpawn = 2;
        s.minutes = 0;
        s.seconds = 20;
        s.TextTime = timeLabel;
        s.TextWave = waveLabel;
    });
    // The first wave: the timer starts once the 10 delay frames of the first refill ran out
    // (the delay starts at 0, so the first frame starts it), then 20 s.
    StepFrame();
    // InitGame is the sign used here that the delay is over and the timer has started. The label
    // shows the full 20 s in that same frame.
    EXPECT_TRUE(spawner->InitGame);
    EXPECT_EQ(timeLabel->text(), "0:20");
    RunFor(19.5);
    EXPECT_EQ(spawner->spawned, 0) << "not before the 20 s";
    // Half a second is left and the label reads 0:01, so a second already begun is rounded up. The
    // next second of running carries the timer past 20 s.
    EXPECT_EQ(timeLabel->text(), "0:01");
    RunFor(1.0);
    EXPECT_EQ(spawner->spawned, 2);
    EXPECT_EQ(waveLabel->text(), "Wave 1");
    // The second wave only once the first is cleared, then its own delay and timer.
    RunFor(30.0);
    // The 30 s just run are longer than the delay and the timer together, so a second wave that
    // did not wait for the first to be cleared would already show as wave 2.
    EXPECT_EQ(spawner->ControlWave, 1) << "wave 1 still stands";
    // Both members of the wave are in the list and nothing has killed them yet, so the handles are
    // used without a null check.
    for (const vFsmAI& e : spawner->PoolingSpawnedList)
        e.AIInst->GetComponent<kit::AICharacter>()->Kill();
    StepFrames(9);
    EXPECT_FALSE(spawner->InitGame) << "10 frames of delay first";
    // 9 + 2 = 11 frames, just past the 10 of the delay. Then the same 20 s countdown runs again,
    // checked at 19.5 s and 20.5 s.
    StepFrames(2);
    EXPECT_TRUE(spawner->InitGame);
    RunFor(19.5);
    EXPECT_EQ(spawner->ControlWave, 1);
    RunFor(1.0);
    EXPECT_EQ(spawner->ControlWave, 2);
    EXPECT_EQ(waveLabel->text(), "Wave 2");
}

// The default timer: 59 s a minute plus the seconds, so 1 minute 0 seconds is 64 s.
TEST_F(PopulationTest, TheDefaultTimerTakesSixtyFourSecondsAndShortTimersAreRaised) {
    struct Case {
        int minutes, seconds;
        vGenerationSystem supply;
        double wait;
    };
    // Seconds below a minimum are raised to it: 5 for copies, 10 for the pool. So 1:00 becomes 59
    // + 5 = 64, 0:20 stays 20, and 0:03 becomes 5 with copies but 10 with the pool.
    const Case cases[] = {
        {1, 0, vGenerationSystem::Instantiate_All_Objects_Stable, 64.0},
        {0, 20, vGenerationSystem::Instantiate_All_Objects_Stable, 20.0},
        {0, 3, vGenerationSystem::Instantiate_All_Objects_Stable, 5.0},
        {0, 3, vGenerationSystem::Object_Pooling_Beta, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + ":" + std::to_string(c.seconds));
        vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
            s.SpawnPosition = vPositionType::Automatic;
            s.UsePoolingsystem = c.supply;
            s.minutes = c.minutes;
            s.seconds = c.seconds;
        });
        StepFrame();
        if (c.supply == vGenerationSystem::Object_Pooling_Beta) {
            ASSERT_EQ(spawner->spawned, 1) << "the pool's members live from the start";
            // The pool starts full, so there is no place to refill until its member dies; the kill
            // is what sets the delay and the timer going. With copies the population starts empty
            // and the timer starts on the first frame.
            FirstAlive(spawner->PoolingSpawnedList)->Kill();
            // Ten frames at 60 a second. The tiny surplus keeps rounding from leaving out the
            // tenth one.
            RunFor(10.0 / 60.0 + 1e-6);  // the delay frames
        }
        ASSERT_TRUE(spawner->InitGame);
        // The two checks lie half a second either side of the expected wait, so a batch that comes
        // more than that early or late fails.
        RunFor(c.wait - 0.5);
        EXPECT_EQ(spawner->spawned, 0);
        RunFor(1.0);
        EXPECT_EQ(spawner->spawned, 1);
        engine->Destroy(&spawner->gameObject());
        StepFrame();
    }
}

// A spawner that refills only while the player is near spawns nothing while they are away;
// its zone's members are shown while the player is within the radius and hidden when they go.
TEST_F(PopulationTest, AZoneSpawnsOnlyWhileThePlayerIsNearAndCullsWhenTheyLeave) {
    GameObject* centre = Create("Zone");
    centre->transform().SetPosition(Vec3(0.0f, 0.0f, 0.0f));
    int enters = 0, exits = 0;
    vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
        s.SpawnPosition = vPositionType::MultipleZones;
        s.GenerateAIOnRadiusAreaSpawner = true;
        s.MaxSpawn = 10;
        s.minutes = 0;
        s.seconds = 5;
        s.AIDetectPlayerRadius = 40.0f;
        // The zone brings its own radius of 8 and its own cap of 3, which must win over the
        // spawner's MaxSpawn of 10.
        s.ZoneToSpawn.push_back({"Block", &centre->transform(), 8.0f, true, 3});
        s.onPlayerEnterRadiusAreaSpawner.AddListener([&] { ++enters; });
        s.onPlayerExitRadiusAreaSpawner.AddListener([&] { ++exits; });
    });
    StepFrame();
    // The test puts no vZonePosition on the centre. The component has to be there by the end of
    // the first frame, already carrying the zone's settings.
    auto* zone = centre->GetComponent<vZonePosition>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->MaxSpawn, 3) << "the zone's own cap";
    EXPECT_EQ(zone->AutomaticPositionSpawnRadius, 8.0f);
    // Six times the 5 s timer, so an empty zone here means the refill is held back and not merely
    // late.
    RunFor(30.0);
    EXPECT_EQ(zone->spawned, 0) << "the player is away";
    EXPECT_EQ(spawner->spawned, 0) << "the spawner itself spawns nothing in zones";

    Near(Vec3(10.0f, 0.0f, 0.0f));
    RunFor(6.0);
    EXPECT_EQ(zone->spawned, 3);
    EXPECT_EQ(Alive(zone->PoolingSpawnedListZone, true), 3);
    EXPECT_EQ(exits, 1) << "a zone raises the exit event as the player arrives";
    for (const vFsmAI& e : zone->PoolingSpawnedListZone) {
        EXPECT_EQ(e.AIInst->transform().parent(), &centre->transform());
        // The zone stands at the origin, so world coordinates equal offsets from its centre. The
        // axes are checked one by one: a spot at (7, 7) passes although it is about 9.9 from the
        // centre.
        const Vec3 at = e.AIInst->transform().position();
        EXPECT_LE(std::abs(at.x), 8.0f);
        EXPECT_LE(std::abs(at.z), 8.0f);
    }

    FarAway();
    StepFrame();
    // Hidden members stay in the list and in the count. If culling lowered spawned, the zone would
    // have places to refill and would pass its cap once the hidden ones came back.
    EXPECT_EQ(Alive(zone->PoolingSpawnedListZone, true), 0) << "culled, not destroyed";
    EXPECT_EQ(zone->spawned, 3);
    EXPECT_EQ(enters, 1);
    // A member killed while culled away is not shown again when the player returns.
    zone->PoolingSpawnedListZone[0].AIInst->GetComponent<kit::AICharacter>()->Kill();
    Near(Vec3(10.0f, 0.0f, 0.0f));
    StepFrame();
    EXPECT_EQ(Alive(zone->PoolingSpawnedListZone, true), 2);
}

// A pooled member killed with a target drops its loot once, is put away 5 s later and comes
// back at the next batch with full health, no target and a fresh drop for its next death.
TEST_F(PopulationTest, APooledMemberIsPutAwayAndRevivedWholeWithoutItsTargetAndLoot) {
    GameObject* target = Create("Target");
    Near();
    int containers = 0;
    vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
        s.SpawnPosition = vPositionType::Automatic;
        s.UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
        s.minutes = 0;
        s.seconds = 10;
        s.GenerateAIOnRadiusAreaSpawner = true;  // refills while the player is near
        s.EnableLootsystem = true;
        vLootType cash(Cash());
        // The upper bound is exclusive: 2 and 5 give 2, 3 or 4, which is the range checked further
        // down.
        cash.min = 2;
        cash.max = 5;
        s.table.push_back(cash);
        kit::ItemDefinition badge{4, "Badge", false, BagTemplate()};
        vLootType badges(badge);
        badges.min = 2;
        badges.max = 5;
        s.table.push_back(badges);
        s.collectionObject = BagTemplate();
        s.onCreate.AddListener([&] { ++containers; });
    });
    StepFrame();
    ASSERT_EQ(spawner->PoolingSpawnedList.size(), 1u);
    GameObject* member = spawner->PoolingSpawnedList[0].AIInst.Get();
    auto* pooling = member->GetComponent<vObjectPooling>();
    auto* character = member->GetComponent<kit::AICharacter>();
    auto* controller = member->GetComponent<kit::AIController>();
    // The lines below use all three pointers unchecked. They stay valid to the end of the test
    // because the pool reuses this body instead of destroying it.
    ASSERT_TRUE(pooling && character && controller);
    EXPECT_EQ(pooling->Health, 80);
    controller->target = &target->transform();

    // The first hit leaves 80 - 30 = 50, and the second takes more than that, so the member dies
    // on the second hit.
    character->TakeDamage(30.0f);
    character->TakeDamage(60.0f);
    ASSERT_TRUE(character->isDead());
    RunFor(1.0);
    EXPECT_TRUE(pooling->onDeadAI);
    EXPECT_EQ(spawner->spawned, 0) << "counted down once, though its health stays at 0";
    EXPECT_EQ(containers, 1) << "one container per death";
    // Templates are factories and not scene objects, so the one ItemCollection found is the
    // dropped container. Cash and badges share it, which is why two table entries still make one
    // container.
    auto bags = engine->FindObjectsOfType<kit::ItemCollection>();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_THAT(bags[0]->AmountOf(3), ::testing::AllOf(::testing::Ge(2), ::testing::Le(4)));
    int badgeRefs = 0;
    for (const kit::ItemReference& r : bags[0]->items)
        if (r.id == 4) {
            EXPECT_EQ(r.amount, 1) << "not stackable: one reference per item";
            ++badgeRefs;
        }
    EXPECT_THAT(badgeRefs, ::testing::AllOf(::testing::Ge(2), ::testing::Le(4)));
    EXPECT_TRUE(member->activeSelf()) << "the body lies for 5 s";
    // 1.0 + 4.1 = 5.1 s after the death, just past the 5 s put-away.
    RunFor(4.1);
    EXPECT_FALSE(member->activeSelf()) << "put away 5 s after its death";

    // The batch is due about 10.2 s after the death: 10 delay frames and then the 10 s timer. This
    // run goes from 5.1 s to 15.1 s and so covers it.
    RunFor(10.0);
    ASSERT_TRUE(member->activeSelf()) << "revived by the batch";
    EXPECT_FALSE(pooling->onDeadAI);
    EXPECT_FALSE(character->isDead());
    EXPECT_EQ(character->currentHealth(), 80.0f);
    EXPECT_FALSE(controller->target) << "its old target is gone";
    EXPECT_EQ(spawner->spawned, 1);
    EXPECT_EQ(spawner->PoolingSpawnedList.size(), 1u) << "reused, not rebuilt";
    EXPECT_EQ(built, 1);

    character->Kill();
    StepFrame();
    EXPECT_EQ(containers, 2) << "its next death drops loot again, once";
}

// A body revived before its put-away came is not put away under the living.
TEST_F(PopulationTest, AMemberRevivedEarlyIsNotHiddenByItsOldDeath) {
    Near();
    vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
        s.SpawnPosition = vPositionType::Automatic;
        s.UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
    });
    StepFrame();
    GameObject* member = spawner->PoolingSpawnedList[0].AIInst.Get();
    member->GetComponent<kit::AICharacter>()->Kill();
    StepFrame();
    spawner->spawnObjects();  // a batch at once, 1 s after the death
    ASSERT_FALSE(member->GetComponent<vObjectPooling>()->onDeadAI);
    // The direct batch came one frame after the kill, so the moment 5 s after that death falls
    // inside these 6 s. The timer settings are left alone and no second batch is asked for, so the
    // member has to stay up by itself.
    RunFor(6.0);
    EXPECT_TRUE(member->activeSelf());
    EXPECT_EQ(spawner->spawned, 1);
}

// A spawner with nothing to spawn says so when the scene wakes and spawns nothing: it never
// reads a first entry that is not there.
TEST_F(PopulationTest, AnEmptyTemplateListOrTableIsRefusedWithAClearMessage) {
    // A plain function pointer is enough because the case lambdas capture nothing.
    struct Case {
        const char* expected;
        void (*set)(vSpawnerSettings&);
    };
    const Case cases[] = {
        {"its template list (AIPrefab) is empty", [](vSpawnerSettings& s) { s.AIPrefab.clear(); }},
        {"its pickup table (table) is empty",
         [](vSpawnerSettings& s) { s.SpawnType = vTypeSpawner::Pickup_Item; }},
        {"its loot table (table) is empty",
         [](vSpawnerSettings& s) {
             // The container is given so that the empty table is the one thing at fault. The next
             // case is the reverse: a filled table without a container, where the dropObject of
             // Cash does not stand in for it.
             s.EnableLootsystem = true;
             s.collectionObject = BagTemplate();
         }},
        {"has no collectionObject",
         [](vSpawnerSettings& s) {
             s.EnableLootsystem = true;
             s.table.push_back(vLootType(Cash()));
         }},
        {"has no manual points",
         [](vSpawnerSettings& s) { s.SpawnPosition = vPositionType::Manual; }},
        {"has no zones",
         [](vSpawnerSettings& s) { s.SpawnPosition = vPositionType::MultipleZones; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Lines from the previous case would otherwise still be there to be matched.
        engine::log::ClearCaptured();
        vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
            s.SpawnPosition = vPositionType::Automatic;
            s.UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
            s.minutes = 0;
            s.seconds = 5;
            // The case runs last, so it can override the common settings, as the manual and zone
            // cases do with SpawnPosition.
            c.set(s);
        });
        EXPECT_FALSE(spawner->usable());
        bool said = false;
        for (const engine::log::Line& line : engine::log::Captured())
            said = said || (line.text.find("Spawner 'Spawner'") != std::string::npos &&
                            line.text.find(c.expected) != std::string::npos);
        EXPECT_TRUE(said);
        // The pool raises the 5 s timer to 10 s, so 12 s are needed to be sure that a batch would
        // have come.
        RunFor(12.0);
        EXPECT_EQ(spawner->spawned, 0);
        EXPECT_TRUE(spawner->PoolingSpawnedList.empty());
        engine->Destroy(&spawner->gameObject());
        StepFrame();
    }
}

// Pickups: one used goes away at once and frees its place; the pool brings it back.
TEST_F(PopulationTest, AUsedPickupFreesItsPlaceAndThePoolBringsItBack) {
    Near();
    vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
        s.SpawnPosition = vPositionType::Automatic;
        s.SpawnType = vTypeSpawner::Pickup_Item;
        s.UsePoolingsystem = vGenerationSystem::Object_Pooling_Beta;
        s.MaxSpawn = 2;
        s.KeepMaxSpawn = true;
        s.GenerateAIOnRadiusAreaSpawner = true;
        s.minutes = 0;
        s.seconds = 10;
        s.table.push_back(vLootType(Cash()));
    });
    StepFrame();
    ASSERT_EQ(spawner->spawned, 2);
    GameObject* pickup = spawner->PoolingSpawnedList[0].AIInst.Get();
    // The handle reads as null if the object is destroyed, so it is tested before the raw pointer
    // is used again.
    Ref<GameObject> kept = pickup;
    pickup->GetComponent<kit::ItemCollection>()->PressAction();
    StepFrame();
    ASSERT_TRUE(kept.Get()) << "kept for the pool";
    EXPECT_FALSE(pickup->activeSelf());
    EXPECT_EQ(spawner->spawned, 1);
    // Covers the 10 delay frames and the 10 s timer, about 10.2 s in all.
    RunFor(11.0);
    EXPECT_TRUE(pickup->activeSelf());
    EXPECT_EQ(spawner->spawned, 2);
}

// Manual points: point 0 twice as often as each other, members by their point, and a player
// near a point holds back the refill of a spawner that refills while the player is away.
TEST_F(PopulationTest, ManualPointsPlaceMembersAndHoldTheRefillWhileThePlayerIsNear) {
    std::vector<Ref<engine::Transform>> points;
    for (int i = 0; i < 3; ++i) {
        GameObject* p = Create("Point" + std::to_string(i));
        // Points 100 apart keep the player within the 30 unit radius of one point at a time.
        p->transform().SetPosition(Vec3(100.0f * float(i), 0.0f, 0.0f));
        points.push_back(&p->transform());
    }
    vSpawnerSettings* spawner = Spawner([&](vSpawnerSettings& s) {
        s.TransfornManualPositionSpawn = points;
        s.DisableAIOnRadiusDetection = false;
        s.MaxSpawn = 1;
        s.minutes = 0;
        s.seconds = 5;
        s.AIDetectPlayerRadius = 30.0f;
    });
    StepFrame();
    int hits[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        // Called directly to sample the choice without spawning. A place lies 0 to 3 units from
        // its point along x and z, and 0.2 above it.
        spawner->NewPosition();
        ++hits[spawner->indexOfDestination];
        const Vec3 off =
            spawner->objectPosition - points[size_t(spawner->indexOfDestination)]->position();
        ASSERT_TRUE(off.x >= 0.0f && off.x <= 3.0f && off.z >= 0.0f && off.z <= 3.0f);
        ASSERT_FLOAT_EQ(off.y, 0.2f);
    }
    // Weights of 2, 1 and 1 give shares of 0.5, 0.25 and 0.25. Over 4000 draws the standard
    // deviation is at most about 0.008, so a tolerance of 0.03 leaves ample room; the third share
    // follows from the other two.
    EXPECT_NEAR(hits[0] / 4000.0, 0.5, 0.03);
    EXPECT_NEAR(hits[1] / 4000.0, 0.25, 0.03);

    // The first refill's timer starts on the first frame; its batch comes whoever is near.
    Near(points[1]->position());
    RunFor(6.0);
    ASSERT_EQ(spawner->spawned, 1);
    FirstAlive(spawner->PoolingSpawnedList)->Kill();
    // Four times the 5 s timer, so an empty population means the refill is being held back.
    RunFor(20.0);
    EXPECT_TRUE(spawner->PlayerInArea) << "told by the point";
    EXPECT_EQ(spawner->spawned, 0) << "the refill is held back while the player is near";
    FarAway();
    // Once the player is gone, the delay and the 5 s timer need about 5.2 s.
    RunFor(6.0);
    EXPECT_FALSE(spawner->PlayerInArea);
    EXPECT_EQ(spawner->spawned, 1);
}

}  // namespace
}  // namespace citydrive
