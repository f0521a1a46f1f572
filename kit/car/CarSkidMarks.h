#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
}

namespace kit {

// The scene's skid marks: one strip mesh, flat on the ground, of up to maxMarks pieces that
// the wheels lay while they slide (the cars' wheels and the two-wheelers' SkidMarks alike);
// the oldest pieces are reused when it is full. The object
// needs a MeshFilter and a MeshRenderer (added on Awake when missing). Disabled, it lays
// nothing and its marks are not drawn.
class CarSkidMarks : public engine::Behaviour {
  public:
    float markWidth = 0.28f;
    float groundOffset = 0.02f;  // above the ground, so the strip never flickers into it
    float minDistance = 0.15f;   // shorter pieces are skipped

    // Lays the next piece of a trail, from the point of mark `lastIndex` to `position`, or
    // starts a new trail when `lastIndex` is -1. Returns the index to pass next time: the new
    // mark, `lastIndex` when the step was too short, or -1 while disabled.
    int AddSkidMark(engine::Vec3 position, engine::Vec3 normal, int lastIndex);
    // Removes every mark.
    void Clear();

    int maxMarks() const { return static_cast<int>(marks_.size()); }
    // Marks laid so far and still kept (the ring's fill).
    int markCount() const { return count_; }
    const engine::Mesh& mesh() const { return *mesh_; }

    explicit CarSkidMarks(int maxMarks = 1024);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Mark {
        engine::Vec3 position{0.0f};
        engine::Vec3 left{0.0f};
        engine::Vec3 right{0.0f};
        bool used = false;
        bool start = false;  // the first point of a trail
    };
    void WriteQuad(int index, const Mark* from, const Mark& to);
    void ShowRenderer(bool show);

    std::vector<Mark> marks_;
    std::shared_ptr<engine::Mesh> mesh_;
    int next_ = 0;
    int count_ = 0;
    bool dirty_ = false;
};

}  // namespace kit
