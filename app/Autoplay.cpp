/*
 * Holds the game's scripted play sessions as text, one command a line. AutoplayScript is a whole
 * session that starts by clearing saved keys and ends with quit. IntoTheCarScript is only a
 * beginning: it has no quit, and BenchmarkScript puts it in front of ten driving laps built from
 * the header's constants. The commands share one world and one clock, so a timed walk or ride
 * starts from where the earlier ones left the player; changing a wait or a key time shifts what
 * comes after it.
 */
#include "app/Autoplay.h"

namespace citydrive {

// A raw string, so the quotes in commands stand unescaped, and the pointer stays valid for the
// whole run. Some checks guard the routes: player.vehicle == Car is tested before GetInCar is
// clicked, so a walk that ended in the wrong place shows up there and not several steps later. The
// mission's money check adds up as the 500 set beforehand plus the 1000 reward, hence COINSEARNED
// >= 1500.
const char* AutoplayScript() {
    return R"(# citydrive autoplay
# It plays as a new player: onboarding, the privacy acceptance and a daily reward waiting.
delete-pref ProfileFill
delete-pref policy
delete-pref DailyRewardLastClaim
delete-pref DailyRewardDays
# The splash plays the menu music, marks the splash as passed and loads "Screen Selection".
wait 0.5
expect pref ComeSplash == 1
wait 2
expect scene "Screen Selection"
# Onboarding: a flag, then a name, an age and a gender.
click Canvas/Country/Country0
frames 2
click Canvas/Country/Next
frames 2
type Canvas/Profile/Name "Autoplay"
type Canvas/Profile/Age "21"
click Canvas/Profile/Female
click Canvas/Profile/Save
frames 3
expect scene MainMenu
expect pref PlayerName == "Autoplay"
expect text Canvas/PlayerName "Autoplay"
# The menu: the privacy note, the daily reward shown after the splash, then play.
click PrivacyCanvas/Privacy/Card/Accept
frames 2
expect pref policy == 1
expect active DailyRewardCanvas/DailyReward
click DailyRewardCanvas/DailyReward/Card/Close
frames 2
click Canvas/Play
frames 2
frames 2
# The timed walks and rides below were laid out from a start on this frame of the physics
# step's cycle.
frames 5
click LevelCanvas/OpenWorld
frames 2
expect scene GamePlay_ZQ
expect pref GameMode == "missionmode"
# Its timed walks, drives and rides cannot steer round a mission portal's offer either.
dev PortalsOff
# A first visit plays the intro flight over the city; the player skips it.
wait 1
expect active "Timeline intro"
click "Timeline intro/CutSceneOverlay/Skip"
# (with the click's two frames, the 2.5 s the walk below is timed from)
wait 1.466
expect pref Cutseen == 1
expect inactive "Timeline intro"
# On foot along the kerb to the car at the head of the parked row, then in.
hold key D 5.8
hold key W 0.9
wait 0.5
expect state player.vehicle == Car
click GameplayCanvas/GetInCar
wait 0.5
expect state player.mode == CarDriving
# A hundred metres down the road and stop.
hold key W 6
hold key S 1.5
wait 1
expect state player.z < -65
click GameplayCanvas/GetOutCar
wait 1
expect state player.mode == ThirdPerson
# Onto the pavement, back up it (clear of the parked row) and across the road to the
# helicopter's pad.
hold key S 4.5
hold key A 40
hold key S 1.5
hold key A 10.3
hold key W 5
hold key A 2.8
hold key W 7
wait 0.5
expect state player.vehicle == Helicopter
click GameplayCanvas/HeliGetIn
wait 0.5
expect state player.mode == Heli
# Up twenty metres and back down.
hold key Space 4
expect state player.y > 18
wait 1
hold key LeftShift 5
wait 2
expect state player.y < 1
click GameplayCanvas/HeliCanvas/GetOutHeli
wait 0.5
expect state player.mode == ThirdPerson
# Back across the road to the motorbike in the parked row and on.
hold key A 1.9
hold key S 10
wait 0.3
expect state player.vehicle == Motorbike
click GameplayCanvas/GetInBike
wait 0.5
expect state player.mode == BikeDriving
expect active GameplayCanvas/BikeControl/Throttle
# Round the block west of the start, turning right at each corner with throttle and steering
# held together (two thumbs on the on-screen buttons): out round the tank, south to the
# corner, west, north, and east along the block's north side, then brake to a stop.
pinch 970 160 1640 1640 0.35
pinch 1090 160 1400 1400 0.5
hold key W 1.1
hold key S 0.5
expect near Motorbike -1.5 0.6 5 4
pinch 1090 160 1400 1400 0.65
hold key W 1.45
hold key S 0.6
expect near Motorbike -50 0.6 2 6
pinch 1090 160 1400 1400 0.8
hold key W 1.1
hold key S 0.6
expect near Motorbike -64 0.6 48 6
pinch 1090 160 1400 1400 0.7
hold key W 1.05
hold key S 0.8
wait 0.5
expect near Motorbike -20 0.6 58.5 6
expect state player.mode == BikeDriving
click GameplayCanvas/BikeControl/GetOutBike
wait 1.2
expect state player.mode == ThirdPerson
expect active Motorbike/ConeEffect
# A checkpoint mission: a portal on the pavement ahead, walked into; its offer accepted (which
# puts the player in the car), placed at its start, every gate driven through, paid and
# continued.
set-pref COINSEARNED 500
dev PortalAhead
frames 2
hold key W 12
expect active GameplayCanvas/CallManager
expect state time.scale == 0.1
click GameplayCanvas/CallManager/Accept
expect state time.scale == 1
wait 6
wait 2.5
expect state mission.on == true
expect state mission.name == "Mission Bridge Run"
expect state player.mode == CarDriving
expect state player.x < -230
expect state mission.gate == 0
expect text GameplayCanvas/CheckPointBar/displayText "CECK = 0/8"
hold key W 25
expect state mission.gate > 2
hold key W 30
expect state mission.gate == 8
expect event-count "Player_Enter_In_Second_City" == 1
wait 7
expect active GameplayCanvas/MissionComplete
expect text GameplayCanvas/MissionComplete/Card/TimeReward "1000"
expect pref COINSEARNED >= 1500
click GameplayCanvas/MissionComplete/Card/Continue
frames 2
expect pref CheckPointMission == 1
expect state mission.on == false
expect inactive GameplayCanvas/MissionComplete
click GameplayCanvas/PauseButton
frames 2
expect state time.scale == 0
click GameplayCanvas/Pause/Card/Home
# The loading panel shows for a second before the menu.
wait-real 1.5
frames 2
expect scene MenuScene_ZQ
click DailyRewardCanvas/DailyReward/Card/Close
frames 2
click Canvas/Play
frames 6
click LevelCanvas/FreeDrive
frames 2
expect scene GamePlay
expect pref GameMode == "free"
wait 2
click GameplayCanvas/PauseButton
frames 2
expect state time.scale == 0
click GameplayCanvas/Pause/Card/Home
# The loading panel shows for a second before the menu.
wait-real 1.5
frames 2
expect scene MenuScene_ZQ
quit
)";
}

const char* IntoTheCarScript() {
    return R"(set-pref Cutseen 1
set-pref ProfileFill 1
set-pref policy 1
delete-pref DailyRewardLastClaim
delete-pref DailyRewardDays
wait 2.5
frames 3
click DailyRewardCanvas/DailyReward/Card/Close
frames 2
click Canvas/Play
frames 6
click LevelCanvas/OpenWorld
frames 2
expect scene GamePlay_ZQ
wait 2.5
hold key D 5.8
hold key W 0.9
wait 0.5
click GameplayCanvas/GetInCar
wait 0.5
expect state player.mode == CarDriving
)";
}

// Built at run time because the lap times come from the header's constants. The int casts keep
// decimals out of the commands: 5.0 becomes "hold key W 5", where to_string on the double would
// give 5.000000, and a fraction such as 5.5 would be cut to 5.
std::string BenchmarkScript() {
    // Every run drives the same drive: a full tank whatever the last run left in it, and no
    // offer from a portal or mission spot on the way (it would hold the drive at a tenth of
    // the clock). The portals and spots still come and go round the car.
    std::string script =
        std::string("# citydrive benchmark drive\ndelete-pref BlueRacerFuelCapacity\n") +
        IntoTheCarScript() + "dev OffersOff\n";
    // Twelve seconds a lap: away down the road, brake, and back in reverse.
    const std::string lap = "hold key W " + std::to_string(int(kLapThrottleSeconds)) +
                            "\nhold key S " + std::to_string(int(kLapReverseSeconds)) + "\n";
    // Ten laps of 5 s forward and 7 s back make the 120 s at the wheel; changing either constant
    // or this count changes the length of the drive.
    for (int i = 0; i < 10; ++i)
        script += lap;
    // AutoplayScript finds the time scale at 0.1 while an offer is open, so a scale of 1 here
    // shows that none is holding the clock. Quitting without a return to the menu matters to
    // FrameStats, which drops its samples at each scene load.
    script += "expect state player.mode == CarDriving\nexpect state time.scale == 1\nquit\n";
    return script;
}

}  // namespace citydrive
