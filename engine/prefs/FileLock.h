#pragma once

#include <filesystem>
#include <memory>

namespace engine {

// An exclusive advisory lock (flock) on one file, held for the object's lifetime. The kernel
// drops it when the process dies, even on SIGKILL, so a crashed game never leaves a stale
// lock behind. The lock belongs to one open file description: a second TryAcquire on the same
// file fails even inside the same process. The descriptor is close-on-exec, so programs the
// game launches do not inherit it.
class FileLock {
  public:
    // nullptr when someone else holds the lock; throws std::system_error when the file
    // cannot be created or locked for another reason.
    static std::unique_ptr<FileLock> TryAcquire(const std::filesystem::path& file);

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    explicit FileLock(int fd) : fd(fd) {}

    int fd;
};

}  // namespace engine
