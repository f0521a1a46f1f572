/*
 * Turns script text into a list of Command values without running anything. Parse goes line by
 * line: Tokenize splits a line into words and quoted texts, a LineParser hands them out from left
 * to right with type and range checks, and ParseCommand picks the kind from the verb and fills the
 * fields, passing expect lines on to ParseExpectation. The first bad line throws ScriptError with
 * its number, so no partial list is returned. The order in which numbers are pushed is a contract
 * with ScriptRunner.cpp, which reads them by index.
 */
#include "app/script/Script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace citydrive::script {
namespace {

// quoted is kept beside the text because it decides the meaning later: 5 is an int but "5" is a
// string, and a quoted first token is refused as a command.
struct Token {
    std::string text;
    bool quoted = false;
};

// A # starts a comment only where a token could start, so a#b is one word and "#1" in quotes is a
// text. A quote inside a word is likewise an ordinary character. A blank or comment-only line
// gives no tokens.
std::vector<Token> Tokenize(const std::string& line, int number) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Counting \r as a blank lets text with Windows line endings parse, since getline leaves
        // it at the end of the line.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char ch = line[i++];
                if (ch == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text += line[i++];
                } else if (ch == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += ch;
                }
            }
            if (!closed)
                throw ScriptError(number, "a quoted text is not closed");
            tokens.push_back(std::move(t));
        } else {
            Token t;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                t.text += line[i++];
            tokens.push_back(std::move(t));
        }
    }
    return tokens;
}

// Succeeds only when the whole text is an integer that fits 64 bits. from_chars stores what it
// managed to read, so 12abc returns false but leaves 12 in out.
bool ParseInt(const std::string& s, int64_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// The classic locale keeps the decimal mark a point whatever the machine's settings. Reaching the
// end of the stream proves that nothing was left over: 1.5 passes, 1.5s does not.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty())
        return false;
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    in >> out;
    return !in.fail() && in.eof();
}

// A limit as a plain figure: 86400, 0.5, never 1e+05.
std::string Plain(double d) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(d == std::floor(d) ? 0 : 3) << d;
    return out.str();
}

// A cursor over one line's tokens. Each reading method takes the next token and moves on, so the
// calls must follow the order of the words on the line; a missing or unfit token ends the parse
// through Fail.
class LineParser {
  public:
    LineParser(std::vector<Token> tokens, int line) : tokens_(std::move(tokens)), line_(line) {}

    size_t Left() const { return tokens_.size() - next_; }
    [[noreturn]] void Fail(const std::string& message) const { throw ScriptError(line_, message); }

    std::string Word(const char* what) {
        if (next_ >= tokens_.size())
            Fail(std::string("missing ") + what);
        return tokens_[next_++].text;
    }
    std::string Text(const char* what) {
        if (next_ >= tokens_.size())
            Fail(std::string("missing ") + what);
        return tokens_[next_++].text;
    }
    // Every number a script gives is checked against its range here, before anything runs.
    double Number(const char* what, double min, double max) {
        std::string w = Word(what);
        double d;
        if (!ParseDouble(w, d) || !std::isfinite(d))
            Fail(std::string(what) + " must be a number, not '" + w + "'");
        // Tested before the range so that wait -3 says "seconds cannot be negative" instead of
        // quoting the limits; axis Steer 2 gets "a value must be from -1 to 1, not 2".
        if (d < 0 && min >= 0)
            Fail(std::string(what) + " cannot be negative");
        if (d < min || d > max)
            Fail(std::string(what) + " must be from " + Plain(min) + " to " + Plain(max) +
                 ", not " + w);
        return d;
    }
    double Seconds(const char* what) { return Number(what, 0.0, kMaxScriptSeconds); }
    // The runner casts these to int64_t, so a fraction is refused here instead of being cut off:
    // 2.5 fails, 2 and 2.0 pass.
    double Whole(const char* what, double max) {
        double d = Number(what, 0.0, max);
        if (d != std::floor(d))
            Fail(std::string(what) + " must be a whole number");
        return d;
    }
    Literal Value(const char* what) {
        if (next_ >= tokens_.size())
            Fail(std::string("missing ") + what);
        const Token& t = tokens_[next_++];
        Literal lit;
        lit.text = t.text;
        // The order of the tests fixes the type: quotes win, then a full integer, then a number
        // with a point. So "5" is a string, 5 an int, 5.0 a float, and 1e5, having no point, a
        // word.
        if (t.quoted) {
            lit.kind = Literal::Kind::String;
        } else if (ParseInt(t.text, lit.i)) {
            lit.kind = Literal::Kind::Int;
            // An int fills f as well, so that it can be compared with a float.
            lit.f = static_cast<double>(lit.i);
        } else if (t.text.find('.') != std::string::npos && ParseDouble(t.text, lit.f)) {
            // Only f counts for a float: for 1.5 the failed ParseInt has left 1 in i.
            lit.kind = Literal::Kind::Float;
        } else {
            lit.kind = Literal::Kind::Word;
        }
        return lit;
    }
    Op Operator() {
        std::string w = Word("an operator");
        static const std::array<std::pair<const char*, Op>, 6> ops{{{"==", Op::Eq},
                                                                    {"!=", Op::Ne},
                                                                    {"<", Op::Lt},
                                                                    {"<=", Op::Le},
                                                                    {">", Op::Gt},
                                                                    {">=", Op::Ge}}};
        for (const auto& [text, op] : ops)
            if (w == text)
                return op;
        Fail("unknown operator '" + w + "' (use == != < <= > >=)");
    }
    // Refuses leftover words, so one argument too many is an error and not silently ignored.
    void End() const {
        if (next_ < tokens_.size())
            Fail("unexpected '" + tokens_[next_].text + "' at the end");
    }

  private:
    std::vector<Token> tokens_;
    size_t next_ = 0;
    int line_;
};

// Reads an operator and then a count: >= 3 returns Op::Ge and puts 3 in numbers[0]. The limit
// converts to double exactly, so no allowed count is rounded.
Op Counted(LineParser& p, Command& c) {
    const Op op = p.Operator();
    c.numbers.push_back(p.Whole("a count", static_cast<double>(kMaxCount)));
    return op;
}

std::string KeyName(LineParser& p) {
    std::string key = p.Word("a key name");
    if (!IsKnownKey(key))
        p.Fail("unknown key '" + key + "'");
    return key;
}

// A pref is stored with a type, so the literal has to show one: 5, 5.0 and "5" are three different
// values, and a bare word such as true is refused.
Literal SavedValue(LineParser& p) {
    Literal value = p.Value("a value");
    if (value.kind == Literal::Kind::Word)
        p.Fail("a saved value is an int, a float with a point, or a \"string\"");
    return value;
}

// Fills c from the words after expect. Each branch reads its tokens in the order they are written,
// and c.op keeps its default Eq where no operator is read.
void ParseExpectation(LineParser& p, Command& c) {
    using K = Command::Kind;
    std::string what = p.Word("what to expect");
    if (what == "pref") {
        c.kind = K::ExpectPref;
        c.name = p.Word("a key");
        c.op = p.Operator();
        c.value = SavedValue(p);
    } else if (what == "pref-absent") {
        c.kind = K::ExpectPrefAbsent;
        c.name = p.Word("a key");
    } else if (what == "active" || what == "inactive") {
        c.kind = what == "active" ? K::ExpectActive : K::ExpectInactive;
        c.name = p.Text("a path");
    } else if (what == "visible") {
        c.kind = K::ExpectVisible;
        c.name = p.Text("a path");
    } else if (what == "text") {
        c.kind = K::ExpectText;
        c.name = p.Text("a path");
        // The runner looks only at the text of this literal, so 5 and "5" ask for the same label.
        c.value = p.Value("a text");
    } else if (what == "scene") {
        c.kind = K::ExpectScene;
        c.name = p.Text("a scene name");
    } else if (what == "state") {
        c.kind = K::ExpectState;
        c.name = p.Word("a state name");
        c.op = p.Operator();
        c.value = p.Value("a value");
    } else if (what == "field") {
        c.kind = K::ExpectField;
        c.name = p.Text("a path");
        c.detail = p.Word("a Component.field");
        if (c.detail.find('.') == std::string::npos)
            p.Fail("a field is written Component.field, not '" + c.detail + "'");
        c.op = p.Operator();
        c.value = p.Value("a value");
    } else if (what == "log" || what == "no-log") {
        c.kind = what == "log" ? K::ExpectLog : K::ExpectNoLog;
        c.name = p.Text("a log text");
    } else if (what == "log-count") {
        c.kind = K::ExpectLogCount;
        c.name = p.Text("a log text");
        c.op = Counted(p, c);
    } else if (what == "event") {
        c.kind = K::ExpectEvent;
        c.name = p.Text("an event name");
        // The parameter check is optional but whole: once a word follows the event name, an
        // operator and a value must follow too. An empty detail tells the runner that only the
        // event itself matters.
        if (p.Left() > 0) {
            c.detail = p.Text("a parameter");
            c.op = p.Operator();
            c.value = p.Value("a value");
        }
    } else if (what == "no-event") {
        c.kind = K::ExpectNoEvent;
        c.name = p.Text("an event name");
    } else if (what == "event-count") {
        c.kind = K::ExpectEventCount;
        c.name = p.Text("an event name");
        c.op = Counted(p, c);
    } else if (what == "near") {
        c.kind = K::ExpectNear;
        c.name = p.Text("a path");
        // numbers becomes x, y, z, distance; the runner reads them as 0 to 3.
        for (const char* axis : {"x", "y", "z"})
            c.numbers.push_back(p.Number(axis, -kMaxWorldCoordinate, kMaxWorldCoordinate));
        c.numbers.push_back(p.Number("a distance", 0.0, kMaxWorldCoordinate));
    } else {
        p.Fail("unknown expectation '" + what + "'");
    }
}

// Reads the arguments that belong to the verb. For example hold key W 2 gives HoldKey with name W
// and numbers {2}, while hold axis Steer 0.5 2 gives HoldAxis with numbers {0.5, 2}.
Command ParseCommand(LineParser& p, const std::string& verb) {
    using K = Command::Kind;
    Command c;
    // Points on the reference canvas.
    auto screen = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            c.numbers.push_back(p.Number(n, -kMaxScreenCoordinate, kMaxScreenCoordinate));
    };
    if (verb == "wait") {
        c.kind = K::Wait;
        c.numbers.push_back(p.Seconds("seconds"));
    } else if (verb == "wait-real") {
        c.kind = K::WaitReal;
        c.numbers.push_back(p.Seconds("seconds"));
    } else if (verb == "frames") {
        c.kind = K::Frames;
        c.numbers.push_back(p.Whole("a frame count", kMaxScriptFrames));
    } else if (verb == "click") {
        c.kind = K::Click;
        c.name = p.Text("a path");
    } else if (verb == "dev") {
        c.kind = K::Dev;
        c.name = p.Word("a developer action");
    } else if (verb == "press" || verb == "hold") {
        std::string what = p.Word("'key' or 'axis'");
        if (what == "key") {
            c.kind = verb == "press" ? K::PressKey : K::HoldKey;
            c.name = KeyName(p);
            if (verb == "hold")
                c.numbers.push_back(p.Seconds("seconds"));
        } else if (what == "axis" && verb == "hold") {
            c.kind = K::HoldAxis;
            c.name = p.Word("an axis name");
            c.numbers.push_back(p.Number("a value", -1.0, 1.0));
            c.numbers.push_back(p.Seconds("seconds"));
        } else {
            p.Fail("'" + verb + "' takes " + (verb == "press" ? "'key'" : "'key' or 'axis'") +
                   ", not '" + what + "'");
        }
    } else if (verb == "key-down" || verb == "key-up") {
        c.kind = verb == "key-down" ? K::KeyDown : K::KeyUp;
        c.name = KeyName(p);
    } else if (verb == "axis") {
        c.kind = K::Axis;
        c.name = p.Word("an axis name");
        c.numbers.push_back(p.Number("a value", -1.0, 1.0));
    } else if (verb == "touch") {
        c.kind = K::Touch;
        screen({"x", "y"});
    } else if (verb == "touch-down" || verb == "touch-move") {
        c.kind = verb == "touch-down" ? K::TouchDown : K::TouchMove;
        screen({"x", "y"});
    } else if (verb == "touch-up") {
        c.kind = K::TouchUp;
    } else if (verb == "drag") {
        c.kind = K::Drag;
        // numbers ends up as x1, y1, x2, y2, seconds, and Execute relies on these positions.
        screen({"x1", "y1", "x2", "y2"});
        c.numbers.push_back(p.Seconds("seconds"));
    } else if (verb == "pinch") {
        c.kind = K::Pinch;
        screen({"x", "y"});
        for (const char* n : {"start distance", "end distance"})
            c.numbers.push_back(p.Number(n, 0.0, kMaxScreenCoordinate));
        c.numbers.push_back(p.Seconds("seconds"));
    } else if (verb == "type") {
        c.kind = K::Type;
        c.name = p.Text("a path");
        c.value = p.Value("a text");
    } else if (verb == "pause") {
        c.kind = K::Pause;
    } else if (verb == "resume") {
        c.kind = K::Resume;
    } else if (verb == "set-pref") {
        c.kind = K::SetPref;
        c.name = p.Word("a key");
        c.value = SavedValue(p);
        // The literal holds 64 bits but the store takes an int32_t, so 3000000000 is refused here,
        // with its line, before the run begins.
        if (c.value->kind == Literal::Kind::Int &&
            (c.value->i < INT32_MIN || c.value->i > INT32_MAX))
            p.Fail("a saved int must be from -2147483648 to 2147483647");
    } else if (verb == "delete-pref") {
        c.kind = K::DeletePref;
        c.name = p.Word("a key");
    } else if (verb == "load-scene") {
        c.kind = K::LoadScene;
        c.name = p.Text("a scene name");
    } else if (verb == "screenshot") {
        c.kind = K::Screenshot;
        c.name = p.Text("a file name");
    } else if (verb == "quit") {
        c.kind = K::Quit;
    } else if (verb == "expect") {
        ParseExpectation(p, c);
    } else {
        p.Fail("unknown command '" + verb + "'");
    }
    p.End();
    return c;
}

}  // namespace

// Case matters: W and 7 are known, w is not.
bool IsKnownKey(const std::string& name) {
    if (name.size() == 1) {
        char c = name[0];
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    static const std::array<const char*, 12> named{"Space",    "LeftShift", "RightShift", "Up",
                                                   "Down",     "Left",      "Right",      "PageUp",
                                                   "PageDown", "Escape",    "Return",     "F1"};
    for (const char* n : named)
        if (name == n)
            return true;
    return false;
}

std::vector<Command> Parse(const std::string& text) {
    std::vector<Command> commands;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so messages name the line an editor shows.
        ++number;
        std::vector<Token> tokens = Tokenize(line, number);
        if (tokens.empty())
            continue;
        if (tokens[0].quoted)
            throw ScriptError(number, "a line starts with a command");
        // The verb is copied out first because the erase removes its token, leaving the parser
        // with the arguments only.
        std::string verb = tokens[0].text;
        tokens.erase(tokens.begin());
        LineParser parser(std::move(tokens), number);
        Command c = ParseCommand(parser, verb);
        c.line = number;
        c.source = line;
        commands.push_back(std::move(c));
    }
    return commands;
}

}  // namespace citydrive::script
