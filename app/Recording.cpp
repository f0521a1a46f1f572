/*
 * Turns a session's start, frames and end into bytes and reads them back, refusing input that does
 * not decode exactly. Output is laid down as EncodeHeader's result, one EncodeFrame per frame,
 * then EncodeEnd, each wrapped in a checksummed chunk. Fields carry no names or tags, so each
 * writer and its reader must agree on order and width: a change to one side needs the same change
 * on the other. Out appends and In consumes the same primitives. In and the decoders throw
 * Malformed, which ParseRecording turns into the refusal text, so no decoding exception leaves it.
 */
#include "app/Recording.h"

#include "engine/input/Gamepad.h"

#include <zlib.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef CITYDRIVE_VERSION
// Used when the build defines no version; it becomes part of the build identity that recordings
// are matched against.
#define CITYDRIVE_VERSION "0"
#endif

namespace citydrive {
namespace {

// The length is given because the marker ends in a zero byte, which a view built from the plain
// literal would drop.
constexpr std::string_view kMagic{"CDREC\x1a\n\0", 8};
constexpr char kStartChunk = 'S', kFrameChunk = 'F', kEndChunk = 'E';
// Far beyond any real chunk; a larger length is damage, not data.
constexpr uint64_t kMaxChunk = 64u << 20;
// Script writes share the event's kind byte with input events, above every input kind.
constexpr uint8_t kScriptWrite = 0x80;

// ---- Bytes out --------------------------------------------------------------------------

struct Out {
    std::string bytes;
    void Byte(uint8_t b) { bytes.push_back(static_cast<char>(b)); }
    // Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
    // 0x02: the low seven bits, 0x2C, with the top bit added, then 300 >> 7 = 2.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit so small negative numbers stay short: 0, -1, 1, -2 become
    // 0, 1, 2, 3. A plain Varint would spend ten bytes on -1.
    void Signed(int64_t v) {
        Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    // Lowest byte first whatever the machine's own byte order, as In::Fixed32 expects.
    void Fixed32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Fixed64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    // The bit pattern is stored rather than a decimal text, so the value comes back exactly,
    // negative zero included.
    void Float(float f) { Fixed32(std::bit_cast<uint32_t>(f)); }
    void Double(double d) { Fixed64(std::bit_cast<uint64_t>(d)); }
    void String(std::string_view s) {
        Varint(s.size());
        bytes.append(s);
    }
};

// zlib's CRC-32, shared by chunk writing and chunk checking; both sides must keep the same
// starting value.
uint32_t Crc(std::string_view bytes) {
    return static_cast<uint32_t>(
        crc32_z(0L, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// type, payload length, payload, then the checksum of all three.
std::string Chunk(char type, const std::string& payload) {
    Out out;
    out.Byte(static_cast<uint8_t>(type));
    out.Varint(payload.size());
    out.bytes += payload;
    // Taken over everything written so far, so a damaged type or length is caught as well as a
    // damaged payload.
    out.Fixed32(Crc(out.bytes));
    // The move is needed: a member of a local is not moved from implicitly on return, and the
    // payload would be copied.
    return std::move(out.bytes);
}

// Writes the kind and then just the fields that kind uses; the others return as defaults.
// GetInputEvent must read them in the same order.
void PutEvent(Out& out, const engine::InputEvent& e) {
    using K = engine::InputEvent::Kind;
    out.Byte(static_cast<uint8_t>(e.kind));
    // There is no default case, so a new kind without one here would be written as its kind byte
    // alone and lose its data.
    switch (e.kind) {
        case K::Key:
            out.Byte(e.down);
            out.String(e.text);
            break;
        case K::Axis:
            out.String(e.text);
            out.Float(e.value);
            break;
        case K::Touch:
            out.Varint(e.id);
            out.Byte(e.down);
            out.Float(e.position.x);
            out.Float(e.position.y);
            break;
        case K::Click:
        case K::ScreenSize:
            out.Float(e.position.x);
            out.Float(e.position.y);
            break;
        case K::CancelTouches:
            break;
        case K::GamepadAxis:
            out.Varint(e.id);
            out.Float(e.value);
            break;
        case K::Text:
            out.String(e.text);
            break;
        case K::AppPause:
            out.Byte(e.down);
            break;
        case K::OverlayClose:
            out.Varint(e.id);
            break;
        case K::DeveloperAction:
            out.String(e.text);
            break;
    }
}

// The script-write mark takes the place of the input kind, then come the command's kind, name and
// value. The command's source is not stored.
void PutEvent(Out& out, const script::Command& c) {
    out.Byte(kScriptWrite);
    out.Byte(static_cast<uint8_t>(c.kind));
    out.String(c.name);
    // A command without a value still writes an empty literal, which keeps the layout the same for
    // all commands; GetScriptWrite decides by command kind whether to keep it.
    const script::Literal literal = c.value.value_or(script::Literal{});
    out.Byte(static_cast<uint8_t>(literal.kind));
    switch (literal.kind) {
        case script::Literal::Kind::Int:
            out.Signed(literal.i);
            break;
        case script::Literal::Kind::Float:
            out.Double(literal.f);
            break;
        // The remaining literal kinds have no numeric part; what they hold is in the text written
        // below, which is stored for numbers too.
        default:
            break;
    }
    out.String(literal.text);
}

// ---- Bytes in ---------------------------------------------------------------------------

struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A read position over bytes owned elsewhere, which must outlive it. Reads go through Byte or
// String, which check the end first, so `at` never passes bytes.size().
struct In {
    std::string_view bytes;
    size_t at = 0;
    bool done() const { return at == bytes.size(); }
    uint8_t Byte() {
        if (at >= bytes.size())
            throw Malformed("ends inside a field");
        return static_cast<uint8_t>(bytes[at++]);
    }
    // Stricter than a plain conversion: a byte such as 2 shows that reader and writer have lost
    // step.
    bool Bool() {
        const uint8_t b = Byte();
        if (b > 1)
            throw Malformed("holds a flag that is neither 0 nor 1");
        return b == 1;
    }
    uint64_t Varint() {
        uint64_t v = 0;
        // Shifts run 0, 7, ... 63, so ten bytes at most are taken; if the tenth still says more
        // follow, the number is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = Byte();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw Malformed("holds an overlong number");
    }
    // Undoes Out::Signed: 5 gives 2 with the low bit set, and 2 ^ -1 is -3.
    int64_t Signed() {
        const uint64_t v = Varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    uint32_t Fixed32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return v;
    }
    uint64_t Fixed64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(Byte()) << (8 * i);
        return v;
    }
    float Float() { return std::bit_cast<float>(Fixed32()); }
    double Double() { return std::bit_cast<double>(Fixed64()); }
    std::string String() {
        const uint64_t size = Varint();
        // Compared with what is left rather than as at + size, which a huge length could wrap
        // around.
        if (size > bytes.size() - at)
            throw Malformed("holds a text longer than what follows it");
        std::string s(bytes.substr(at, size));
        at += size;
        return s;
    }
    // Both bounds are inclusive and must themselves fit an int, or the cast at the end could
    // change the value. `what` completes the error message.
    int Int(int64_t lo, int64_t hi, const char* what) {
        const int64_t v = Signed();
        if (v < lo || v > hi)
            throw Malformed(std::string("holds an impossible ") + what);
        return static_cast<int>(v);
    }
};

// The caller has already consumed the kind byte, because it is what tells an input event from a
// script write.
engine::InputEvent GetInputEvent(In& in, uint8_t kind) {
    using K = engine::InputEvent::Kind;
    // Checked before the cast, so the switch below sees known kinds alone.
    if (kind >= engine::InputEvent::kKindCount)
        throw Malformed("holds an input of an unknown kind");
    engine::InputEvent e;
    e.kind = static_cast<K>(kind);
    switch (e.kind) {
        case K::Key:
            e.down = in.Bool();
            e.text = in.String();
            break;
        case K::Axis:
            e.text = in.String();
            e.value = in.Float();
            break;
        case K::Touch:
            // The field is wider than a finger's number may be, so the range is checked here
            // rather than cut down silently.
            e.id = in.Varint();
            if (e.id > UINT32_MAX)
                throw Malformed("holds an impossible finger");
            e.down = in.Bool();
            e.position.x = in.Float();
            e.position.y = in.Float();
            break;
        case K::Click:
        case K::ScreenSize:
            e.position.x = in.Float();
            e.position.y = in.Float();
            break;
        case K::CancelTouches:
            break;
        case K::GamepadAxis:
            e.id = in.Varint();
            if (e.id >= engine::kGamepadAxisCount)
                throw Malformed("holds an unknown gamepad axis");
            e.value = in.Float();
            break;
        case K::Text:
            e.text = in.String();
            break;
        case K::AppPause:
            e.down = in.Bool();
            break;
        case K::OverlayClose:
            e.id = in.Varint();
            break;
        case K::DeveloperAction:
            e.text = in.String();
            break;
    }
    return e;
}

// Reads what follows the script-write mark. Five command kinds are accepted; a script write of
// another kind must be added to this test or its recording is refused on reading.
script::Command GetScriptWrite(In& in) {
    using CK = script::Command::Kind;
    script::Command c;
    c.kind = static_cast<CK>(in.Byte());
    if (c.kind != CK::SetPref && c.kind != CK::DeletePref && c.kind != CK::Type &&
        c.kind != CK::LoadScene && c.kind != CK::Dev)
        throw Malformed("holds a script write of an unknown kind");
    c.name = in.String();
    script::Literal literal;
    const uint8_t kind = in.Byte();
    if (kind > static_cast<uint8_t>(script::Literal::Kind::Word))
        throw Malformed("holds a value of an unknown kind");
    literal.kind = static_cast<script::Literal::Kind>(kind);
    if (literal.kind == script::Literal::Kind::Int)
        literal.i = in.Signed();
    else if (literal.kind == script::Literal::Kind::Float)
        literal.f = in.Double();
    // Read for every literal kind because the writer always stores it; skipping it would leave the
    // next event starting inside this text.
    literal.text = in.String();
    // SetPref and Type keep their value; for the other three the literal was read just to move
    // past it.
    if (c.kind != CK::DeletePref && c.kind != CK::LoadScene && c.kind != CK::Dev)
        c.value = std::move(literal);
    c.source = "(recorded)";
    return c;
}

// `micros` is the running time, carried from frame to frame by the caller. A steady step leaves it
// alone, so the next timed frame counts from the last timed one.
RecordedFrame GetFrame(In& in, int64_t& micros) {
    RecordedFrame frame;
    const uint64_t time = in.Varint();
    if (time == 0) {
        frame.time.steadyStep = true;
    } else {
        // Tests the room left below INT64_MAX before adding, since signed overflow is undefined.
        // With micros at 1000000, a stored 16668 adds 16667 and gives 1016667.
        if (time - 1 > static_cast<uint64_t>(INT64_MAX - micros))
            throw Malformed("holds a frame time beyond any session");
        micros += static_cast<int64_t>(time - 1);
        frame.time.micros = micros;
    }
    // Zero means the frame has no check, so a real check is stored one higher and a check of 0
    // arrives as 1.
    if (const uint64_t check = in.Varint(); check > 0) {
        if (check - 1 > UINT32_MAX)
            throw Malformed("holds an impossible check");
        frame.check = static_cast<uint32_t>(check - 1);
    }
    // Every event takes at least one byte, so a count above the payload's size cannot be true and
    // is refused before the loop.
    const uint64_t count = in.Varint();
    if (count > in.bytes.size())
        throw Malformed("holds more writes than it has bytes");
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t kind = in.Byte();
        if (kind == kScriptWrite)
            frame.events.emplace_back(GetScriptWrite(in));
        else
            frame.events.emplace_back(GetInputEvent(in, kind));
    }
    return frame;
}

// Mirrors EncodeHeader field by field. The build is only read here; ParseRecording compares it
// once the whole start has decoded.
SessionStart GetStart(In& in) {
    SessionStart s;
    s.build = in.String();
    // Stored as a signed number, so a negative or too large value is possible in the bytes and
    // must be refused before narrowing.
    const int64_t seed = in.Signed();
    if (seed < 0 || seed > int64_t{UINT32_MAX})
        throw Malformed("holds an impossible seed");
    s.seed = static_cast<uint32_t>(seed);
    s.device.memoryMB = in.Int(0, INT32_MAX, "device memory");
    s.device.model = in.String();
    s.device.refreshRate = in.Int(1, 1000, "refresh rate");
    s.screenSize.x = in.Float();
    s.screenSize.y = in.Float();
    s.windowed = in.Bool();
    const uint64_t prefCount = in.Varint();
    if (prefCount > in.bytes.size())
        throw Malformed("holds more saved keys than it has bytes");
    for (uint64_t i = 0; i < prefCount; ++i) {
        std::string key = in.String();
        // These numbers are the value variant's index as EncodeHeader wrote it: integer, float,
        // text. Reordering the variant's alternatives would change their meaning.
        switch (in.Byte()) {
            case 0:
                s.prefs.emplace_back(std::move(key), static_cast<int32_t>(in.Int(
                                                         INT32_MIN, INT32_MAX, "saved number")));
                break;
            case 1:
                s.prefs.emplace_back(std::move(key), in.Float());
                break;
            case 2:
                s.prefs.emplace_back(std::move(key), in.String());
                break;
            default:
                throw Malformed("holds a saved key of an unknown type");
        }
    }
    // The ads file comes first, then the remote one, as in EncodeHeader. The flag keeps a missing
    // file distinct from a present one with empty text.
    for (auto* file : {&s.adsConfig, &s.remoteConfig})
        if (in.Bool()) {
            SettingsFile f;
            f.name = in.String();
            f.text = in.String();
            *file = std::move(f);
        }
    const uint8_t key = in.Byte();
    if (key > static_cast<uint8_t>(AttributionKeyKind::Malformed))
        throw Malformed("holds an unknown attribution key kind");
    s.attributionKey = static_cast<AttributionKeyKind>(key);
    s.trafficCars = in.Int(0, content::kMostTrafficCars, "traffic count");
    const uint64_t contentCount = in.Varint();
    if (contentCount > in.bytes.size())
        throw Malformed("holds more data files than it has bytes");
    for (uint64_t i = 0; i < contentCount; ++i) {
        SettingsFile f;
        f.name = in.String();
        f.text = in.String();
        s.content.push_back(std::move(f));
    }
    return s;
}

// Identifies the build by the running executable's size and checksum, through Linux's /proc. If it
// cannot be opened the loop never runs and the text ends in "0:00000000".
std::string ComputeBuildIdentity() {
    std::ifstream exe("/proc/self/exe", std::ios::binary);
    uLong crc = crc32_z(0L, nullptr, 0);
    uint64_t size = 0;
    std::vector<char> buffer(1 << 20);
    while (exe) {
        exe.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and fails the stream, yet its bytes are in the buffer;
        // gcount lets them be counted before the loop ends.
        const auto n = static_cast<size_t>(exe.gcount());
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), n);
        size += n;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%zu:%08lx", static_cast<size_t>(size),
                  static_cast<unsigned long>(crc));
    return std::string("citydrive ") + CITYDRIVE_VERSION + " " + text;
}

}  // namespace

uint32_t Checksum(std::string_view bytes) {
    return Crc(bytes);
}

// Reads the whole executable on the first call and reuses the result after that; the reference
// stays valid until the program's static objects are destroyed.
const std::string& BuildIdentity() {
    static const std::string identity = ComputeBuildIdentity();
    return identity;
}

std::string EncodeHeader(const SessionStart& s) {
    Out out;
    out.String(s.build);
    out.Signed(s.seed);
    out.Signed(s.device.memoryMB);
    out.String(s.device.model);
    out.Signed(s.device.refreshRate);
    out.Float(s.screenSize.x);
    out.Float(s.screenSize.y);
    out.Byte(s.windowed);
    out.Varint(s.prefs.size());
    for (const auto& [key, value] : s.prefs) {
        out.String(key);
        out.Byte(static_cast<uint8_t>(value.index()));
        if (const auto* i = std::get_if<int32_t>(&value))
            out.Signed(*i);
        else if (const auto* f = std::get_if<float>(&value))
            out.Float(*f);
        else
            out.String(std::get<std::string>(value));
    }
    for (const auto* file : {&s.adsConfig, &s.remoteConfig}) {
        out.Byte(file->has_value());
        if (*file) {
            out.String((*file)->name);
            out.String((*file)->text);
        }
    }
    out.Byte(static_cast<uint8_t>(s.attributionKey));
    out.Signed(s.trafficCars);
    out.Varint(s.content.size());
    for (const SettingsFile& file : s.content) {
        out.String(file.name);
        out.String(file.text);
    }

    Out header;
    // The marker and version stay outside the start chunk, so a reader can name a foreign file or
    // another format before it has to understand any chunk.
    header.bytes.append(kMagic);
    header.Varint(kRecordingVersion);
    return header.bytes + Chunk(kStartChunk, out.bytes);
}

// `previousMicros` must be the time of the last timed frame, or 0 before the first, and time must
// not run backwards: the difference is stored unsigned. From 1000000 to 1016667 it writes 16668.
std::string EncodeFrame(const RecordedFrame& frame, int64_t previousMicros) {
    Out out;
    // 0 is the steady step; otherwise one more than the microseconds since the last frame.
    out.Varint(
        frame.time.steadyStep ? 0 : static_cast<uint64_t>(frame.time.micros - previousMicros) + 1);
    // Widened to 64 bits before adding one, so the largest check does not wrap to 0, which means
    // none.
    out.Varint(frame.check ? uint64_t{*frame.check} + 1 : 0);
    out.Varint(frame.events.size());
    for (const SessionEvent& e : frame.events)
        std::visit([&out](const auto& x) { PutEvent(out, x); }, e);
    return Chunk(kFrameChunk, out.bytes);
}

// The count lets a reader tell a finished recording from one that lost whole frames. For 3 frames
// the chunk is seven bytes: type, length 1, the 3 and four of checksum.
std::string EncodeEnd(uint64_t frameCount) {
    Out out;
    out.Varint(frameCount);
    return Chunk(kEndChunk, out.bytes);
}

// Returns the recording, or the reason for refusing it as a phrase the caller puts after the
// file's name. A tail cut short after at least one whole frame is accepted with a notice; damage
// is refused wherever it lies.
std::variant<Recording, std::string> ParseRecording(std::string_view bytes,
                                                    std::string_view expectedBuild) {
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic)
        return std::string("it is not a citydrive recording");
    In file{bytes, kMagic.size()};
    uint64_t version = 0;
    try {
        version = file.Varint();
    } catch (const Malformed&) {
        return std::string("it is truncated: it ends inside its header");
    }
    if (version != kRecordingVersion)
        return "it was written in recording format " + std::to_string(version) +
               "; this build reads format " + std::to_string(kRecordingVersion);

    // The next chunk: its type and payload, "cut" when the file ends inside it, or damage.
    struct Next {
        char type = 0;
        // A view into the input, so a chunk is checked and decoded without copying its payload.
        std::string_view payload;
        bool cut = false;
        std::string damage;
    };
    auto next = [&file]() {
        Next n;
        const size_t begin = file.at;
        try {
            n.type = static_cast<char>(file.Byte());
            const uint64_t size = file.Varint();
            // Tested before the sum below, which also keeps size + 4 from wrapping round on a huge
            // length.
            if (size > kMaxChunk) {
                n.damage = "holds an impossible length";
                return n;
            }
            // The 4 is the stored checksum: with 10 bytes left, a payload of 7 needs 11 and counts
            // as cut.
            if (size + 4 > file.bytes.size() - file.at) {
                n.cut = true;
                return n;
            }
            n.payload = file.bytes.substr(file.at, size);
            file.at += size;
            const uint32_t stored = file.Fixed32();
            // Covers type, length and payload as Chunk did. A seven-byte chunk begun at 100 leaves
            // `at` at 107, so the three bytes from 100 are summed.
            if (stored != Crc(file.bytes.substr(begin, file.at - 4 - begin)))
                n.damage = "fails its check";
        } catch (const Malformed&) {
            n.cut = true;
        }
        return n;
    };

    Recording recording;
    const Next start = next();
    if (start.cut)
        return std::string("it is truncated: it ends inside its start");
    if (!start.damage.empty() || start.type != kStartChunk)
        return std::string("it is damaged: its start ") +
               (start.damage.empty() ? "is missing" : start.damage);
    try {
        In in{start.payload};
        recording.start = GetStart(in);
        // Leftover bytes under a good checksum mean the writer stored something this reader does
        // not know.
        if (!in.done())
            throw Malformed("has bytes left over");
    } catch (const Malformed& e) {
        return std::string("it is damaged: its start ") + e.what();
    }
    // The identities must match exactly, so a recording is refused once the executable's size or
    // checksum changes. It is tested before any frame is decoded.
    if (recording.start.build != expectedBuild)
        return "it was recorded by another build (" + recording.start.build + "); this is " +
               std::string(expectedBuild) + ". Record it again with this build";

    // Starts at 0, so the first timed frame must have been encoded against 0.
    int64_t micros = 0;
    bool ended = false;
    while (!file.done()) {
        const size_t frameNumber = recording.frames.size() + 1;
        const Next chunk = next();
        // Not an error here: the frames already decoded are kept, and the checks after the loop
        // decide whether they suffice.
        if (chunk.cut)
            break;
        const std::string where = chunk.type == kEndChunk ? std::string("its end")
                                                          : "frame " + std::to_string(frameNumber);
        if (!chunk.damage.empty())
            return "it is damaged: " + where + " " + chunk.damage;
        try {
            In in{chunk.payload};
            if (chunk.type == kFrameChunk) {
                recording.frames.push_back(GetFrame(in, micros));
            } else if (chunk.type == kEndChunk) {
                // The count must equal the frames read so far, so a recording with a whole frame
                // chunk missing is refused even though each remaining chunk passes its own
                // checksum.
                if (in.Varint() != recording.frames.size())
                    throw Malformed("counts another number of frames");
                ended = true;
            } else {
                throw Malformed("is of an unknown kind");
            }
            if (!in.done())
                throw Malformed("has bytes left over");
        } catch (const Malformed& e) {
            return "it is damaged: " + where + " " + e.what();
        }
        if (ended) {
            if (!file.done())
                return std::string("it is damaged: bytes follow its end");
            break;
        }
    }
    // Catches a start with nothing after it, a first frame that was cut, and an end chunk that
    // counts 0 frames.
    if (recording.frames.empty())
        return std::string("it is truncated: it holds no whole frame");
    if (!ended)
        recording.notice = "the recording stops after frame " +
                           std::to_string(recording.frames.size()) +
                           " without its end (the game was killed or crashed); replaying its " +
                           std::to_string(recording.frames.size()) + " whole frames";
    return recording;
}

std::variant<Recording, std::string> LoadRecording(const std::filesystem::path& path,
                                                   std::string_view expectedBuild) {
    // The whole file is read into memory before parsing. An empty file opens normally, so it is
    // refused by ParseRecording for lacking the marker, not as unreadable.
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in)
        return std::string("it cannot be read");
    // The temporary string lives until the call returns, which is long enough because the
    // recording holds its own copies of every text.
    return ParseRecording(buffer.str(), expectedBuild);
}

}  // namespace citydrive
