#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace citydrive::script {

// A literal a script compares or writes: an int, a float (written with a point), a quoted
// string, or a bare word (for named states such as CarDriving).
struct Literal {
    enum class Kind { Int, Float, String, Word };
    Kind kind = Kind::Word;
    int64_t i = 0;
    double f = 0.0;
    std::string text;  // the string, the word, or the number as written
};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

struct Command {
    enum class Kind {
        Wait,
        WaitReal,
        Frames,
        Click,
        PressKey,
        HoldKey,
        HoldAxis,
        Touch,
        Drag,
        Pinch,
        Type,
        Pause,
        Resume,
        SetPref,
        DeletePref,
        ExpectPref,
        ExpectPrefAbsent,
        ExpectActive,
        ExpectVisible,
        ExpectInactive,
        ExpectText,
        ExpectScene,
        ExpectState,
        ExpectLog,
        ExpectEvent,
        ExpectNoEvent,
        ExpectNear,
        Screenshot,
        Quit,
        // Input that stays until changed, so checks can run while it is held.
        KeyDown,
        KeyUp,
        Axis,
        TouchDown,
        TouchMove,
        TouchUp,
        ExpectEventCount,
        ExpectNoLog,
        ExpectLogCount,
        ExpectField,
        LoadScene,
        Dev,  // after the others: recordings keep the kinds by number
    };
    Kind kind = Kind::Quit;
    int line = 0;
    std::string source;            // the line as written, for messages
    std::string name;              // path, key, axis, scene, state, text, file
    std::string detail;            // an event's parameter, a Component.field
    std::vector<double> numbers;   // seconds, coordinates, values
    std::optional<Literal> value;  // set-pref and the comparisons
    Op op = Op::Eq;
};

// Thrown for a malformed script; the text names the line.
class ScriptError : public std::runtime_error {
  public:
    ScriptError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line(line) {}
    int line;
};

// Limits of what a script may say: longer waits cannot end before the runner's watchdog, and
// anything past them is a typing slip.
inline constexpr double kMaxScriptSeconds = 86400.0;   // a day
inline constexpr double kMaxScriptFrames = 5184000.0;  // a day at 60 frames a second
inline constexpr double kMaxScreenCoordinate = 100000.0;
inline constexpr double kMaxWorldCoordinate = 1000000.0;
inline constexpr int64_t kMaxCount = 2147483647;
// Script files larger than this are refused unread.
inline constexpr size_t kMaxScriptBytes = 1u << 20;

// Parses the whole script before anything runs, so a bad line stops the run before it starts.
std::vector<Command> Parse(const std::string& text);

// The key names scripts may press and hold.
bool IsKnownKey(const std::string& name);

}  // namespace citydrive::script
