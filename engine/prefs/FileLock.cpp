/*
 * Opens the lock file and takes a non-blocking flock on it; the descriptor then carries the lock
 * until the destructor closes it.
 */
#include "engine/prefs/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {

std::unique_ptr<FileLock> FileLock::TryAcquire(const std::filesystem::path& file) {
    // O_NOFOLLOW makes the open fail if the last path component is a symlink.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(),
                                "cannot open the lock file " + file.string());
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first because close() may overwrite errno.
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return nullptr;
        throw std::system_error(error, std::generic_category(), "cannot lock " + file.string());
    }
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
    ::close(fd);
}

}  // namespace engine
