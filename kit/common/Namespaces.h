#pragma once

// The service stand-ins are written against the engine's names; one directive per namespace
// holds for every later opening of it.
namespace engine {}
namespace kit::ads {
using namespace ::engine;
}
namespace kit::analytics {
using namespace ::engine;
}
namespace kit::remoteconfig {
using namespace ::engine;
}
namespace kit::services {
using namespace ::engine;
}
