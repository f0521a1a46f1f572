#include "game/core/VehicleHost.h"

#include "engine/core/Engine.h"

namespace citydrive {

namespace {

// Per engine, so a registration never outlives the engine it was made in.
class VehicleHostSlot final : public engine::EngineSystem {
  public:
    explicit VehicleHostSlot(engine::Engine& /*engine*/) {}
    engine::Ref<engine::Behaviour> owner;
    VehicleHost* host = nullptr;
};

}  // namespace

void VehicleHost::Register(engine::Behaviour& owner, VehicleHost& host) {
    auto& slot = owner.engine().GetOrCreateSystem<VehicleHostSlot>();
    slot.owner = &owner;
    slot.host = &host;
}

VehicleHost* VehicleHost::Of(engine::Engine& engine) {
    const auto* slot = engine.FindSystem<VehicleHostSlot>();
    return slot && slot->owner ? slot->host : nullptr;
}

}  // namespace citydrive
