/*
 * Looks up the bound store on each call, throwing instead of dereferencing null.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <stdexcept>

namespace engine {

PrefStore& PlayerPrefs::Store() {
    PrefStore* store = bound();
    if (!store)
        throw std::logic_error("saved progress used with no game running");
    return *store;
}

}  // namespace engine
