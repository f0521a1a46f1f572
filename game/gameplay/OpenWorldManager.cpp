#include "game/gameplay/OpenWorldManager.h"

namespace citydrive {

engine::Ref<OpenWorldManager> OpenWorldManager::Instance;

}  // namespace citydrive
