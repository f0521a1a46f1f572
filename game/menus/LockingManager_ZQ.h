#pragma once

#include "engine/core/Component.h"

namespace citydrive {

// The unlock counter of the current challenge mode ("selectMode" 0, 1, 2), or `previous` for
// any other mode.
int ModeUnlockCounter(int previous);

// A level button that opens once its level is reached: child 1 is its lock.
class LockingManager_ZQ : public engine::Behaviour {
  public:
    int ID = 1;  // the level number, from 1
    int lockingValue() const { return LockingValue; }

  protected:
    void OnEnable() override;

  private:
    int LockingValue = 0;
};

// A level button marked played (child 0), current (child 1) or locked (child 2).
class LevelLockingCheck : public engine::Behaviour {
  public:
    int ID = 1;  // the level number, from 1
    int lockingValue() const { return LockingValue; }

  protected:
    void Start() override;

  private:
    int LockingValue = 0;
};

}  // namespace citydrive
