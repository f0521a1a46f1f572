/*
 * Turns a played session into a stream of frame chunks and drives an engine through them again.
 * For each frame a time is drawn, BeginFrame bundles it with the writes gathered since the last
 * frame, the engine runs, and EndFrame may take a digest that travels with the following frame.
 * Chunks go to an in-memory tape, an open file or both, which is how a file begun late can still
 * hold earlier frames. Replay takes the frames in the same order: digest check, writes, then
 * clock, before the caller runs the engine.
 */
#include "app/Session.h"

#include "app/script/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace citydrive {
namespace {

// Only differences between two readings mean anything; the steady clock does not jump when the
// system time is changed.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// T must be trivially copyable. Sizes and byte order are the machine's own, so the bytes suit a
// digest, not a portable file.
template <typename T>
void AppendBits(std::string& out, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

}  // namespace

uint32_t StateDigest(engine::Engine& engine) {
    std::string bytes;
    auto text = [&bytes](std::string_view s) {
        // The length goes first so that neighbouring texts cannot run together: "ab","c" and
        // "a","bc" give different bytes.
        AppendBits(bytes, s.size());
        bytes.append(s);
    };
    // A name, then which alternative its value is and the value's bytes.
    auto entry = [&](std::string_view name, const auto& value) {
        text(name);
        bytes.push_back(static_cast<char>(value.index()));
        std::visit(
            [&](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    text(v);
                else
                    AppendBits(bytes, v);
            },
            value);
    };
    for (const auto& [name, value] : engine.states().Snapshot())
        entry(name, value);
    for (const auto& [key, value] : engine.prefs().Entries())
        entry(key, value);
    return Checksum(bytes);
}

// ---- Frame times ------------------------------------------------------------------------

FrameTimeSource::FrameTimeSource(Kind kind, uint32_t seed)
    : kind_(kind),
      random_(seed == 0 ? 1u : seed),
      wallStart_(WallSeconds()),
      lastWall_(wallStart_) {}

// Matters to Wall alone, the one kind that reads lastWall_. If a load ends at 12.5 s and the next
// frame starts at 12.516 s, that frame adds 16000 microseconds, however long the load took.
void FrameTimeSource::FrameDone(bool loadedScene) {
    // The time a scene load takes is not the game's: the next frame counts from here.
    if (loadedScene)
        lastWall_ = WallSeconds();
}

FrameTime FrameTimeSource::Next() {
    switch (kind_) {
        case Kind::Steady:
            return FrameTime{.steadyStep = true};
        case Kind::Varying: {
            // What a window sees: mostly its display's pace, now and then a slow frame.
            std::uniform_int_distribution<int64_t> pace(6900, 17500), hitch(30000, 90000);
            std::uniform_int_distribution<int> chance(0, 19);
            // One draw in twenty is a slow frame. Times add up: steps of 10000 and 12000 give
            // frames at 10000 and 22000.
            micros_ += chance(random_) == 0 ? hitch(random_) : pace(random_);
            return FrameTime{.micros = micros_};
        }
        case Kind::Wall: {
            const double wall = WallSeconds();
            const double since = std::max(0.0, wall - lastWall_);
            lastWall_ = wall;
            // Adds up the gaps instead of subtracting the session's start, so that time skipped by
            // FrameDone stays out for good.
            micros_ += static_cast<int64_t>(std::llround(since * 1e6));
            return FrameTime{.micros = micros_};
        }
    }
    return FrameTime{.steadyStep = true};
}

// ---- Recording --------------------------------------------------------------------------

SessionRecorder::SessionRecorder(engine::Engine& engine, SessionStart start, bool keepInMemory)
    : engine_(engine), start_(std::move(start)), keepInMemory_(keepInMemory) {
    // The listener holds this object's address, so the destructor has to take it off again.
    engine_.input().SetListener([this](const engine::InputEvent& e) { Add(e); });
}

SessionRecorder::~SessionRecorder() {
    engine_.input().SetListener({});
    if (fd_ >= 0)
        StopFile();
}

// Merges only with the newest pending event, so a write in between keeps both touches and their
// order. BeginFrame empties the list, so a move never merges into an earlier frame.
void SessionRecorder::Add(SessionEvent event) {
    // Moving a finger that is already up or down only moves where it is: keep the last place.
    if (!pending_.empty()) {
        auto* last = std::get_if<engine::InputEvent>(&pending_.back());
        auto* now = std::get_if<engine::InputEvent>(&event);
        if (last && now && last->kind == engine::InputEvent::Kind::Touch &&
            now->kind == engine::InputEvent::Kind::Touch && last->id == now->id &&
            last->down == now->down) {
            last->position = now->position;
            return;
        }
    }
    pending_.push_back(std::move(event));
}

// Copies just the three fields a replayed write is recorded with; the others keep their defaults.
void SessionRecorder::NoteScriptWrite(const script::Command& command) {
    script::Command kept;
    kept.kind = command.kind;
    kept.name = command.name;
    kept.value = command.value;
    Add(std::move(kept));
}

void SessionRecorder::BeginFrame(const FrameTime& time) {
    RecordedFrame frame{time, pendingCheck_, std::move(pending_)};
    // A moved-from vector has no promised contents, so it is emptied before it gathers the next
    // frame's events.
    pending_.clear();
    pendingCheck_.reset();
    // Encoded against the previous frame's micros, so this must come before lastMicros_ is moved
    // on.
    const std::string chunk = EncodeFrame(frame, lastMicros_);
    if (time.steadyStep)
        steadySeconds_ += kSteadyFrameSeconds;
    else
        lastMicros_ = time.micros;
    ++frames_;
    bytes_ += chunk.size();
    // The tape grows before the file is tried, so a failed write costs the file but not the kept
    // session.
    if (keepInMemory_)
        tape_ += chunk;
    if (fd_ >= 0 && !WriteAll(chunk.data(), chunk.size()))
        FileFailed("a frame could not be written");
}

// The digest waits for the next BeginFrame: the one taken after frame 30 is stored in frame 31,
// ahead of that frame's own writes.
void SessionRecorder::EndFrame() {
    if (frames_ % kCheckEveryFrames == 0)
        pendingCheck_ = StateDigest(engine_);
}

// write may take only part of the data or be interrupted by a signal, so it is repeated until
// nothing is left.
bool SessionRecorder::WriteAll(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Closes without an end chunk and clears fd_, so later frames skip the file while the session goes
// on being counted.
void SessionRecorder::FileFailed(const char* what) {
    engine::log::Error("Recording to {} stopped: {} ({})", path_.string(), what,
                       std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
}

std::optional<std::string> SessionRecorder::StartFile(const std::filesystem::path& path) {
    if (fd_ >= 0)
        StopFile();
    if (path.has_parent_path()) {
        // The error is not looked at here: if the folder could not be made, open fails below and
        // gives the reason.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return "the recording " + path.string() + " cannot be written: " + std::strerror(errno);
    fd_ = fd;
    path_ = path;
    // Who we are is only worked out (a checksum of the program) once a file wants it.
    if (start_.build.empty())
        start_.build = BuildIdentity();
    const std::string header = EncodeHeader(start_);
    headerBytes_ = header.size();
    // The tape brings the file up to the present: begun after frame 100 with the tape kept, it
    // gets those 100 chunks and BeginFrame appends the next. Events still pending go with that
    // frame.
    if (!WriteAll(header.data(), header.size()) || !WriteAll(tape_.data(), tape_.size())) {
        const std::string error =
            "the recording " + path.string() + " cannot be written: " + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return error;
    }
    return std::nullopt;
}

bool SessionRecorder::StopFile() {
    if (fd_ < 0)
        return false;
    const std::string end = EncodeEnd(frames_);
    const bool written = WriteAll(end.data(), end.size());
    // close can report a write failure that came late, so its result counts too. The descriptor is
    // given up either way.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!written || !closed) {
        engine::log::Error("The recording {} could not be finished ({})", path_.string(),
                           std::strerror(errno));
        return false;
    }
    return true;
}

// ---- Replay -----------------------------------------------------------------------------

bool SessionReplay::Next(engine::Engine& engine, FrameClock& clock,
                         std::optional<double> untilSeconds) {
    if (next_ >= recording_.frames.size())
        return false;
    const RecordedFrame& frame = recording_.frames[next_];
    const double at = frame.time.steadyStep ? steadySeconds_ + kSteadyFrameSeconds
                                            : static_cast<double>(frame.time.micros) / 1e6;
    // Sixtieths added up can land a hair past a round limit, hence the small tolerance. Stopping
    // here changes nothing, so a later call with a higher limit plays this same frame.
    if (untilSeconds && at > *untilSeconds + 1e-9)
        return false;
    if (frame.time.steadyStep)
        steadySeconds_ = at;
    // Compared before this frame's writes, since the digest was taken as the previous frame ended.
    // Only the first difference is reported; after it no more digests are computed.
    if (frame.check && !wentAnotherWayAfter_ && StateDigest(engine) != *frame.check) {
        wentAnotherWayAfter_ = next_;
        engine::log::Error("replay: after frame {} the game is no longer as it was recorded",
                           next_);
    }
    for (const SessionEvent& event : frame.events) {
        if (const auto* input = std::get_if<engine::InputEvent>(&event)) {
            // A pause goes through the engine itself, the other input events through its input.
            if (input->kind == engine::InputEvent::Kind::AppPause)
                engine.SetApplicationPaused(input->down);
            else
                engine.input().Apply(*input);
        } else if (auto error = script::ApplyWrite(engine, std::get<script::Command>(event))) {
            engine::log::Warn("replay: frame {}: a script write did not apply again: {}", next_ + 1,
                              *error);
        }
    }
    clock.Set(frame.time);
    ++next_;
    return true;
}

}  // namespace citydrive
