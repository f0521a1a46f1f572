#pragma once

#include "app/script/Script.h"
#include "content/Traffic.h"
#include "engine/app/Device.h"
#include "engine/core/Types.h"
#include "engine/input/InputEvent.h"
#include "engine/prefs/PrefStore.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace citydrive {

// A recording is a session's start (what the run began from) and its frames (each frame's real
// time and every write into the game that came before it), so a replay can drive the same
// game through the same frames. The file is a magic, a format version and a run of checked
// chunks: the start, one chunk per frame, and an end chunk once the session closed properly.
// Each frame chunk is written whole in one go, so a killed game leaves every frame before the
// kill intact.
inline constexpr uint32_t kRecordingVersion = 2;

// A frame's real time: the headless program's steady step, or the microseconds since the
// session began, as the clock read at the start of the frame.
struct FrameTime {
    bool steadyStep = false;
    int64_t micros = 0;
    bool operator==(const FrameTime&) const = default;
};

// What came into the game between two frames: an input write, or a script's direct write
// (set-pref, delete-pref, type).
using SessionEvent = std::variant<engine::InputEvent, script::Command>;

struct RecordedFrame {
    FrameTime time;
    // Now and then, a digest of the game's state values and saved keys as the frame before
    // ended, so a replay can tell when it went another way.
    std::optional<uint32_t> check;
    std::vector<SessionEvent> events;
};

// The attribution app key is a secret of the installation: a recording only says whether
// there was one and whether it had the right form, and a replay stands in a key of that form.
enum class AttributionKeyKind : uint8_t { None, WellFormed, Malformed };

struct SettingsFile {
    std::string name;  // the file's name, without its folder
    std::string text;
};

struct SessionStart {
    std::string build;  // BuildIdentity() of the program that recorded
    uint32_t seed = 1;
    engine::DeviceFacts device;
    engine::Vec2 screenSize{0.0f};
    bool windowed = false;
    std::vector<std::pair<std::string, engine::PrefStore::KeyValue>> prefs;  // the saved keys
    std::optional<SettingsFile> adsConfig, remoteConfig;
    AttributionKeyKind attributionKey = AttributionKeyKind::None;
    int trafficCars = content::kDefaultTrafficCars;  // the city's traffic as the session ran it
    // The game's data files the session was built from (the content folder's), so a replay
    // builds the same city whatever folder it is run with.
    std::vector<SettingsFile> content;
};

// Who this program is, closely enough that a recording made by another build is told apart:
// the version and the executable's size and checksum.
const std::string& BuildIdentity();
// The CRC-32 the file's chunks are checked with.
uint32_t Checksum(std::string_view bytes);

// ---- Writing ----------------------------------------------------------------------------
// The magic, the version and the start chunk.
std::string EncodeHeader(const SessionStart& start);
std::string EncodeFrame(const RecordedFrame& frame, int64_t previousMicros);
std::string EncodeEnd(uint64_t frameCount);

// ---- Reading ----------------------------------------------------------------------------
struct Recording {
    SessionStart start;
    std::vector<RecordedFrame> frames;
    // Set when the recording stops without its end (the game was killed or crashed): what the
    // replay says before it runs the whole frames there are.
    std::optional<std::string> notice;
};

// A recording, or why it is refused: not a recording, another format version, another
// build, cut short before its first whole frame, or damaged anywhere. Nothing of a refused
// recording is used.
std::variant<Recording, std::string> ParseRecording(std::string_view bytes,
                                                    std::string_view expectedBuild);
std::variant<Recording, std::string> LoadRecording(const std::filesystem::path& path,
                                                   std::string_view expectedBuild);

}  // namespace citydrive
