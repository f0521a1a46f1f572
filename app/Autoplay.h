#pragma once

namespace citydrive {

// The built-in script of --autoplay (and of a headless run with nothing else to do): for now
// start-up, the menus and both gameplay scenes and back.
const char* AutoplayScript();

}  // namespace citydrive
