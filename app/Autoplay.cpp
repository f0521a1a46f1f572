#include "app/Autoplay.h"

namespace citydrive {

const char* AutoplayScript() {
    return R"(# citydrive autoplay
# The splash plays the menu music, marks the splash as passed and loads "Screen Selection".
wait 0.5
expect pref ComeSplash == 1
wait 2
expect scene "Screen Selection"
click "Canvas/Continue"
frames 2
expect scene MainMenu
click Canvas/OpenWorld
frames 2
expect scene GamePlay_ZQ
expect pref GameMode == "missionmode"
wait 2.5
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
# Onto the pavement, back up it and across the road to the helicopter's pad.
hold key S 4.5
hold key A 56.8
hold key W 12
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
click GameplayCanvas/PauseButton
frames 2
expect state time.scale == 0
click GameplayCanvas/Pause/Card/Home
# The loading panel shows for a second before the menu.
wait-real 1.5
frames 2
expect scene MenuScene_ZQ
click Canvas/FreeDrive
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

}  // namespace citydrive
