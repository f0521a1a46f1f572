#pragma once

#include "app/Recording.h"
#include "engine/time/Clock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace citydrive {

// The headless program's frame: a steady sixtieth of a second of virtual time.
inline constexpr double kSteadyFrameSeconds = 1.0 / 60.0;
// How often a recording keeps a digest of the game's state, in frames.
inline constexpr uint64_t kCheckEveryFrames = 30;

// A digest of the engine's state values and saved keys, exact to the bit.
uint32_t StateDigest(engine::Engine& engine);

// The engine's real time, moved only at the start of a frame, so everything the game reads in
// a frame sees one time and a replay can give it the very same values.
class FrameClock final : public engine::Clock {
  public:
    double Now() const override { return now_; }
    void Set(const FrameTime& time) {
        if (time.steadyStep)
            now_ += kSteadyFrameSeconds;
        else
            now_ = static_cast<double>(time.micros) / 1e6;
    }

  private:
    double now_ = 0.0;
};

// Where each frame's time comes from when the session is played rather than replayed.
class FrameTimeSource {
  public:
    enum class Kind {
        Steady,   // headless: the steady step
        Wall,     // windowed: the system clock
        Varying,  // headless, with the varying times of a window (seeded, for tests)
    };
    FrameTimeSource(Kind kind, uint32_t seed);
    // The time of the frame about to run.
    FrameTime Next();
    // After each frame: whether it loaded a scene, whose loading time is not the game's.
    void FrameDone(bool loadedScene);

  private:
    Kind kind_;
    int64_t micros_ = 0;
    std::minstd_rand random_;
    double wallStart_ = 0.0, lastWall_ = 0.0;
};

// Keeps the session as it is played: the start and, frame by frame, the frame's time and
// every write into the game since the last frame (the engine's input, as the desktop and
// scripts wrote it, and the script's own writes). The session is kept in memory from its
// start (when `keepInMemory`), so a recording begun halfway (from the developer overlay) still
// replays from the start; while a file is open each frame is appended to it whole, as it begins.
// Without `keepInMemory` only a file started before the first frame holds the whole session.
class SessionRecorder {
  public:
    SessionRecorder(engine::Engine& engine, SessionStart start, bool keepInMemory);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Writes the session so far to `path` and goes on writing each frame; an error text on
    // failure (nothing is then being written).
    std::optional<std::string> StartFile(const std::filesystem::path& path);
    // Ends the file properly; false when the disk refused it.
    bool StopFile();
    bool writingFile() const { return fd_ >= 0; }
    const std::filesystem::path& filePath() const { return path_; }

    // A script's write that is not input (set-pref, delete-pref, type).
    void NoteScriptWrite(const script::Command& command);
    // Called just before the engine runs a frame of time `time`, and just after it ran.
    void BeginFrame(const FrameTime& time);
    void EndFrame();

    uint64_t frameCount() const { return frames_; }
    // The frames so far, and the start once a file was begun.
    uint64_t sizeBytes() const { return headerBytes_ + bytes_; }
    double seconds() const { return static_cast<double>(lastMicros_) / 1e6 + steadySeconds_; }

  private:
    void Add(SessionEvent event);
    bool WriteAll(const char* data, size_t size);
    void FileFailed(const char* what);

    engine::Engine& engine_;
    SessionStart start_;
    std::string tape_;  // the frames so far (when kept), as they go into a file
    bool keepInMemory_;
    uint64_t bytes_ = 0, headerBytes_ = 0;
    std::vector<SessionEvent> pending_;
    std::optional<uint32_t> pendingCheck_;
    uint64_t frames_ = 0;
    int64_t lastMicros_ = 0;
    double steadySeconds_ = 0.0;
    int fd_ = -1;
    std::filesystem::path path_;
};

// Plays a recording's frames into an engine that was set up from its start.
class SessionReplay {
  public:
    explicit SessionReplay(Recording recording) : recording_(std::move(recording)) {}
    const SessionStart& start() const { return recording_.start; }
    const Recording& recording() const { return recording_; }

    // Makes the next frame's writes and moves the clock to its time; false when the recording
    // is over, or when the frame would start after `untilSeconds`.
    bool Next(engine::Engine& engine, FrameClock& clock, std::optional<double> untilSeconds);
    size_t framesPlayed() const { return next_; }
    // The last frame after which the game still was as recorded, once it no longer was.
    std::optional<size_t> wentAnotherWayAfter() const { return wentAnotherWayAfter_; }

  private:
    Recording recording_;
    size_t next_ = 0;
    std::optional<size_t> wentAnotherWayAfter_;
    double steadySeconds_ = 0.0;
};

}  // namespace citydrive
