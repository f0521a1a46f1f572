/*
 * Reads a whole regular file into a string under a size limit, or returns the reason it could not.
 * The file is opened first and then examined through its descriptor, so the type and size checks
 * apply to the very file that is read.
 */
#include "engine/io/TextFile.h"

#include <spdlog/fmt/fmt.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Closes the descriptor on every return path. Keep it a single local, since a copy would close the
// same number twice.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

TextFileResult Refuse(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

}  // namespace

// Uses a larger unit only when it divides exactly, so nothing is rounded: 1048576 gives "1 MiB",
// but 1536 stays "1536 bytes".
std::string SizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return fmt::format("{} MiB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return fmt::format("{} KiB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

TextFileResult ReadTextFile(const std::filesystem::path& path, size_t maxBytes) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then refuses it.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return Refuse(std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return Refuse(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return Refuse("it is a directory");
    if (!S_ISREG(info.st_mode))
        return Refuse("it is not a regular file");
    if (static_cast<uintmax_t>(info.st_size) > maxBytes)
        return Refuse("it is larger than the limit of " + SizeText(maxBytes));
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR)
                continue;
            return Refuse(std::strerror(errno));
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        // The file may be growing while it is read.
        if (text.size() > maxBytes)
            return Refuse("it is larger than the limit of " + SizeText(maxBytes));
    }
    // An empty file succeeds with an empty string, which differs from the nullopt of a refusal.
    return {std::move(text), {}};
}

}  // namespace engine
