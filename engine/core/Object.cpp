#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectDB::Entry>& ObjectDB::entries() {
    // Slot 0 stays empty so that a zeroed handle never resolves.
    static std::vector<Entry> table(1);
    return table;
}

std::vector<uint32_t>& ObjectDB::freeSlots() {
    static std::vector<uint32_t> slots;
    return slots;
}

Handle ObjectDB::Register(Object* object) {
    auto& table = entries();
    auto& free = freeSlots();
    uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(table.size());
        table.emplace_back();
    }
    table[slot].object = object;
    return Handle{slot, table[slot].generation};
}

void ObjectDB::Unregister(Handle handle) {
    auto& table = entries();
    if (handle.slot == 0 || handle.slot >= table.size())
        return;
    Entry& e = table[handle.slot];
    if (e.generation != handle.generation)
        return;
    e.object = nullptr;
    // Skip generation 0 on wrap so no live handle can ever look like a fresh one.
    if (++e.generation == 0)
        e.generation = 1;
    freeSlots().push_back(handle.slot);
    ++destructions();
}

uint64_t& ObjectDB::destructions() {
    static uint64_t count = 0;
    return count;
}

size_t ObjectDB::LiveCount() {
    return entries().size() - 1 - freeSlots().size();
}

}  // namespace engine
