#pragma once

#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct Time;

// Calls scheduled by operation name in game time (a paused clock holds them).
class Invoker {
  public:
    explicit Invoker(const Time& time) : time_(time) {}

    // repeatRate < 0 calls once.
    void Schedule(Handle owner, std::string method, double delay, double repeatRate = -1.0);
    void Cancel(Handle owner);
    void Cancel(Handle owner, std::string_view method);
    bool IsScheduled(Handle owner) const;
    bool IsScheduled(Handle owner, std::string_view method) const;
    size_t Count() const;

    // Calls every due operation, earliest first; those scheduled meanwhile wait a pass.
    void RunDue();

  private:
    struct Entry {
        uint64_t seq;
        Handle owner;
        std::string method;
        double due;
        double repeatRate;
        bool dead = false;
    };
    const Time& time_;
    std::vector<Entry> entries_;
    std::vector<std::pair<double, uint64_t>> due_;  // RunDue's list, kept for its room
    uint64_t nextSeq_ = 1;
};

}  // namespace engine
