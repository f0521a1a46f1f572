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
wait 2
click Canvas/Home
frames 2
expect scene MenuScene_ZQ
click Canvas/FreeDrive
frames 2
expect scene GamePlay
expect pref GameMode == "free"
wait 2
click Canvas/Home
frames 2
expect scene MenuScene_ZQ
quit
)";
}

}  // namespace citydrive
