#pragma once

namespace citydrive {

// Where a banner SDK view stands with its ad.
enum class LoadingStatus { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

}  // namespace citydrive
