#pragma once

#include <cstdint>

namespace engine {

// One writer's hold on a piece of shared state (the time scale, a fade cover).
struct Claim {
    uint64_t id = 0;
    friend bool operator==(Claim, Claim) = default;
};

// Who holds a piece of shared state that many writers set. Every write takes a new claim and
// the latest claim holds the state. A write made later for a claim (after a wait) lands only
// while that claim still holds, so a writer never undoes a newer writer's write.
class ClaimSlot {
  public:
    // For a write made now.
    Claim Take() { return Claim{++latest_}; }
    // For a writer that writes nothing now but will later, if no one else has written since.
    Claim Current() const { return Claim{latest_}; }
    // An empty claim never holds.
    bool Holds(Claim claim) const { return claim.id == latest_; }

  private:
    uint64_t latest_ = 1;  // the state as it starts; 0 is the empty claim
};

}  // namespace engine
