#include "engine/ui/UiEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// The listeners run from a copy: one may raise the same event again, add or remove listeners,
// and every call still reaches the listeners it began with, the changes counting from the next.
TEST(UiEvent, AListenerMayRaiseItsEventAgainAndChangeTheListeners) {
    UiEvent<int> event;
    std::vector<std::string> calls;
    UiEvent<int>::ListenerId last = 0;
    event.AddListener([&](int depth) {
        calls.push_back("first " + std::to_string(depth));
        if (depth == 0) {
            event.Invoke(1);
            event.RemoveListener(last);
            event.AddListener([&](int d) { calls.push_back("added " + std::to_string(d)); });
        }
    });
    last = event.AddListener([&](int depth) { calls.push_back("last " + std::to_string(depth)); });

    event.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "first 1", "last 1", "last 0"}));
    calls.clear();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "added 2"}));
    EXPECT_EQ(event.listenerCount(), 2u);
}

}  // namespace
}  // namespace engine
