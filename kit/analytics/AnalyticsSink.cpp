#include "kit/analytics/AnalyticsSink.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace kit::analytics {
namespace {

// The offset just past the last newline of the open file (0 when it has none).
off_t EndOfLastLine(int fd, off_t size) {
    char buffer[4096];
    off_t end = size;
    while (end > 0) {
        const off_t start = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
        const ssize_t got = ::pread(fd, buffer, size_t(end - start), start);
        if (got <= 0)
            return 0;
        for (ssize_t i = got - 1; i >= 0; --i)
            if (buffer[i] == '\n')
                return start + i + 1;
        end = start;
    }
    return 0;
}

std::string ReadRange(int fd, off_t from, off_t to) {
    std::string text(size_t(to - from), '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), from);
    text.resize(got > 0 ? size_t(got) : 0);
    return text;
}

}  // namespace

AnalyticsSink::AnalyticsSink(std::function<double()> now) : now_(std::move(now)) {}

AnalyticsSink::~AnalyticsSink() {
    CloseFile();
}

bool AnalyticsSink::OpenFile(const std::filesystem::path& dataDir) {
    CloseFile();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path path = dataDir / kFileName;
    // Never through a link planted in the data directory, and only into a regular file, as
    // the store's lock file is opened.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        log::Error("Analytics: {} could not be opened ({}); events are kept in memory only",
                   path.string(), errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        log::Error("Analytics: {} is not a regular file; events are kept in memory only",
                   path.string());
        return false;
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (info.st_size > 0) {
        const off_t lastLineEnd = EndOfLastLine(fd, info.st_size);
        if (lastLineEnd < info.st_size) {
            // An earlier run stopped in the middle of a line. A complete object only lost its
            // newline; anything else is a cut line, which would glue onto our first one.
            const std::string tail = ReadRange(fd, lastLineEnd, info.st_size);
            if (nlohmann::json::accept(tail)) {
                if (::write(fd, "\n", 1) != 1)
                    log::Warn("Analytics: could not end the last line of {}", path.string());
            } else if (::ftruncate(fd, lastLineEnd) == 0) {
                log::Warn("Analytics: dropped a cut last line from {}", path.string());
            } else {
                log::Error("Analytics: could not drop the cut last line of {} ({})", path.string(),
                           std::strerror(errno));
            }
        }
    }
    std::lock_guard lock(mutex_);
    fd_ = fd;
    path_ = path;
    writeFailed_ = false;
    return true;
}

void AnalyticsSink::CloseFile() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.reset();
}

std::optional<std::filesystem::path> AnalyticsSink::filePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void AnalyticsSink::Record(std::string_view service, std::string_view kind, std::string name,
                           nlohmann::ordered_json fields) {
    if (!fields.is_object()) {  // the line format always has an object here
        nlohmann::ordered_json wrapped = nlohmann::ordered_json::object();
        if (!fields.is_null())
            wrapped["value"] = std::move(fields);
        fields = std::move(wrapped);
    }
    AnalyticsEvent event{now_ ? now_() : 0.0, std::string(service), std::string(kind),
                         std::move(name), std::move(fields)};
    // Replace, not throw: a game text that is not valid UTF-8 must not cost the event.
    const std::string line =
        event.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    std::lock_guard lock(mutex_);
    if (fd_ >= 0 && !WriteLine(line) && !writeFailed_) {
        writeFailed_ = true;
        log::Error("Analytics: writing {} failed ({}); events are kept in memory only",
                   path_ ? path_->string() : std::string(), std::strerror(errno));
    }
    events_.push_back(std::move(event));
    if (events_.size() > kMaxRecorded)
        events_.pop_front();
}

bool AnalyticsSink::WriteLine(const std::string& line) {
    // One write per line: the system has the whole line or, if we are killed inside the call,
    // a prefix of it that the reader recognises as a cut last line.
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += size_t(n);
    }
    return true;
}

std::vector<AnalyticsEvent> AnalyticsSink::Events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

std::vector<AnalyticsEvent> AnalyticsSink::EventsNamed(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<AnalyticsEvent> named;
    for (const AnalyticsEvent& e : events_)
        if (e.name == name)
            named.push_back(e);
    return named;
}

size_t AnalyticsSink::CountOf(std::string_view name) const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const AnalyticsEvent& e : events_)
        count += e.name == name ? 1 : 0;
    return count;
}

void AnalyticsSink::ClearRecorded() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

nlohmann::ordered_json AnalyticsSink::ToJson() const {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const AnalyticsEvent& e : Events())
        all.push_back(e.ToJson());
    return all;
}

}  // namespace kit::analytics
