/*
 * Plays parsed commands against a running engine and checks what comes of them. Run hands each
 * command to Execute, which sets input, performs writes or passes expectations on to Expect;
 * frames advance only through Step, which sets stopped_ when the run must end. An empty optional
 * means success and a text is a failure, which Run logs and turns into the Outcome. Stopping is
 * not a failure: waits return early and Run sees stopped_ before the next command. ApplyWrite and
 * StartSceneLoad need only the engine, not a Runner.
 */
#include "app/script/ScriptRunner.h"

#include "engine/app/DeveloperActions.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspectable.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Visibility.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/sceneloader/SceneLoader.h"

#include <cmath>

namespace citydrive::script {
namespace {

using engine::Engine;
using engine::GameObject;

// A scene load (the loader's bar included) that takes longer than this has stuck.
constexpr double kLoadSceneSeconds = 60.0;

const char* OpText(Op op) {
    switch (op) {
        case Op::Eq:
            return "==";
        case Op::Ne:
            return "!=";
        case Op::Lt:
            return "<";
        case Op::Le:
            return "<=";
        case Op::Gt:
            return ">";
        case Op::Ge:
            return ">=";
    }
    return "?";
}

// Builds all six operators from == and < alone, so a type needs only those two. Tolerant depends
// on this: its equality and its order then agree for every operator.
template <typename T>
bool Apply(const T& a, Op op, const T& b) {
    switch (op) {
        case Op::Eq:
            return a == b;
        case Op::Ne:
            return !(a == b);
        case Op::Lt:
            return a < b;
        case Op::Le:
            return a < b || a == b;
        case Op::Gt:
            return b < a;
        case Op::Ge:
            return b < a || a == b;
    }
    return false;
}

// Equal means at most 0.0001 apart, and less-than leaves such values out. So 1.00005 equals 1, is
// not greater than 1, and passes both <= and >=. This equality does not chain from value to value,
// so the type is unfit for sorting.
struct Tolerant {
    double v;
    bool operator==(const Tolerant& o) const { return std::fabs(v - o.v) <= 1e-4; }
    bool operator<(const Tolerant& o) const { return v < o.v && !(*this == o); }
};

bool IsNumber(const Literal& l) {
    return l.kind == Literal::Kind::Int || l.kind == Literal::Kind::Float;
}

std::string Quote(const Literal& l) {
    return l.kind == Literal::Kind::String ? "\"" + l.text + "\"" : l.text;
}

// f is set for an int too, which Compare needs when an int pref is checked against a float. The
// last branch takes whatever is left to be a string; std::get would throw for another type.
Literal FromPref(const engine::PrefStore::KeyValue& v) {
    Literal l;
    if (auto* i = std::get_if<int32_t>(&v)) {
        l.kind = Literal::Kind::Int;
        l.i = *i;
        l.f = *i;
        l.text = std::to_string(*i);
    } else if (auto* f = std::get_if<float>(&v)) {
        l.kind = Literal::Kind::Float;
        // A float widened to double is not quite the decimal a script wrote: 0.1f is about
        // 0.1000000015. Compare's tolerance absorbs a gap this small.
        l.f = *f;
        l.text = engine::StateValues::ToText(static_cast<double>(*f));
    } else {
        l.kind = Literal::Kind::String;
        l.text = std::get<std::string>(v);
    }
    return l;
}

// A state or field value as a literal: numbers as numbers, a text as `textKind`, the rest as
// words.
template <class Value>
Literal FromValue(const Value& v, std::string text, Literal::Kind textKind) {
    Literal l;
    l.text = std::move(text);
    if (auto* i = std::get_if<int64_t>(&v)) {
        l.kind = Literal::Kind::Int;
        l.i = *i;
        l.f = static_cast<double>(*i);
    } else if (auto* d = std::get_if<double>(&v)) {
        l.kind = Literal::Kind::Float;
        l.f = *d;
    } else if (std::holds_alternative<std::string>(v)) {
        // The kind given to a text only changes how messages quote it. Compare asks no more than
        // whether both sides are numbers, so a String and a Word with the same text are equal.
        l.kind = textKind;
    } else {
        l.kind = Literal::Kind::Word;
    }
    return l;
}

Literal FromState(const engine::StateValues::Value& v) {
    return FromValue(v, engine::StateValues::ToText(v), Literal::Kind::Word);
}

Literal FromField(const engine::FieldValue& v) {
    return FromValue(v, engine::inspect::ToText(v), Literal::Kind::String);
}

// An event parameter as a literal: numbers as numbers, texts as strings, the rest as written.
Literal FromJson(const nlohmann::ordered_json& v) {
    Literal l;
    if (v.is_number_integer()) {
        l.kind = Literal::Kind::Int;
        // An unsigned value above INT64_MAX is held at INT64_MAX; a plain cast would turn it
        // negative and reverse the comparisons.
        l.i = v.is_number_unsigned()
                  ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), uint64_t(INT64_MAX)))
                  : v.get<int64_t>();
        l.f = static_cast<double>(l.i);
        l.text = std::to_string(l.i);
    } else if (v.is_number()) {
        l.kind = Literal::Kind::Float;
        l.f = v.get<double>();
        l.text = engine::StateValues::ToText(l.f);
    } else if (v.is_string()) {
        l.kind = Literal::Kind::String;
        l.text = v.get<std::string>();
    } else {
        l.kind = Literal::Kind::Word;
        // Booleans, null, arrays and objects become compact JSON, so a script can compare a
        // parameter with the word true. The replace handler keeps dump from throwing on invalid
        // UTF-8.
        l.text = v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    return l;
}

// Captured log lines holding the text; the runner's own lines ("script: ...", which quote the
// script) are not the game's and do not count.
size_t LogCount(const std::string& text) {
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    size_t count = 0;
    for (const engine::log::Line& line : engine::log::Captured())
        count += !line.text.starts_with("script: ") && line.text.find(text) != std::string::npos;
    return count;
}

GameObject* FindPath(Engine& engine, const std::string& path) {
    return engine::FindUiObject(engine, path);
}

}  // namespace

// Two ints are compared exactly; as soon as one side is a float, both use f with the tolerance. If
// either side is not a number the texts are compared as strings, so the number 5 differs from the
// string "5.0", and < and > follow string order, in which "10" comes before "9".
bool Compare(const Literal& found, Op op, const Literal& expected) {
    if (IsNumber(found) && IsNumber(expected)) {
        if (found.kind == Literal::Kind::Int && expected.kind == Literal::Kind::Int)
            return Apply(found.i, op, expected.i);
        return Apply(Tolerant{found.f}, op, Tolerant{expected.f});
    }
    return Apply(found.text, op, expected.text);
}

// Runs one frame and tells whether the run may go on. Once stopped_ is set, further calls return
// false without a frame, so callers need not test it before each step.
bool Runner::Step() {
    if (stopped_)
        return false;
    host_.step();
    if (engine_.application().QuitRequested() || !host_.keepRunning())
        stopped_ = true;
    const engine::Time& time = engine_.time();
    // The limit applies to whichever clock reaches it first, so a game clock that stands still
    // cannot outlast it.
    if (maxSeconds_ && (time.time >= *maxSeconds_ || time.realtimeSinceStartup >= *maxSeconds_)) {
        engine::log::Info("script: stopping after {} s (game clock {:.2f} s, real time {:.2f} s)",
                          *maxSeconds_, time.time, time.realtimeSinceStartup);
        stopped_ = true;
    }
    return !stopped_;
}

Runner::Progress Runner::StepFor(double seconds, const std::function<void(double)>& during) {
    const engine::Time& time = engine_.time();
    const double watchdog = time.realtimeSinceStartup + kWatchdogSeconds;
    double done = 0.0;
    bool toldStopped = false;
    // The small margin keeps a rounding error in the sum from costing an extra frame: ten frames
    // of 0.1 s add up to slightly less than 1.
    while (done + 1e-9 < seconds) {
        if (during)
            during(done / seconds);
        // time refers to the engine's live clocks, so both readings are copied before the step to
        // measure what it adds.
        const double game = time.time, real = time.realtimeSinceStartup;
        if (!Step())
            return Progress::Stopped;
        if (time.time > game) {
            done += time.time - game;
        } else {
            if (!toldStopped)
                engine::log::Info("script: the game clock stands still; counting real time");
            toldStopped = true;
            // Decided frame by frame: a frame that moved the game clock adds game time, and one
            // that did not adds real time. A wait therefore still ends while the game clock is
            // halted.
            done += time.realtimeSinceStartup - real;
        }
        // Catches a game clock that does move, but far too slowly to finish the wait.
        if (time.realtimeSinceStartup > watchdog)
            return Progress::Hung;
    }
    return Progress::Done;
}

// Follows real time only, so a slow or halted game clock does not lengthen the wait.
Runner::Progress Runner::StepForReal(double realSeconds) {
    const double until = engine_.time().realtimeSinceStartup + realSeconds;
    while (engine_.time().realtimeSinceStartup + 1e-9 < until)
        if (!Step())
            return Progress::Stopped;
    return Progress::Done;
}

// Only Hung becomes an error. Stopped is passed over because Run checks stopped_ before the next
// command and ends without a failure.
std::optional<std::string> Runner::Ended(Progress progress) const {
    if (progress != Progress::Hung)
        return std::nullopt;
    return fmt::format(
        "still running after {} hours of real time (the game clock is at {:.1f} s, "
        "time scale {})",
        kWatchdogSeconds / 3600, engine_.time().time, engine_.time().timeScale);
}

// Each finger is start x, start y, end x, end y on the reference canvas, and all of them move in
// step along straight lines. The sequence is one frame down at the start, the movement, one frame
// held at the end point and one frame released.
Runner::Progress Runner::Gesture(const std::vector<std::array<double, 4>>& fingers,
                                 double seconds) {
    engine::Input& input = engine_.input();
    auto place = [&](double t, bool down) {
        for (size_t i = 0; i < fingers.size(); ++i) {
            const auto& f = fingers[i];
            // Linear between start and end: from x 100 to 300, t = 0.25 gives 150.
            const engine::Vec2 reference(f[0] + (f[2] - f[0]) * t, f[1] + (f[3] - f[1]) * t);
            input.SetTouch(static_cast<int>(i), engine::ReferenceToScreen(engine_, reference),
                           down);
        }
    };
    place(0.0, true);
    if (!Step())
        return Progress::Stopped;
    if (seconds > 0.0)
        if (Progress p = StepFor(seconds, [&](double t) { place(std::min(1.0, t), true); });
            p != Progress::Done)
            return p;
    // StepFor places the fingers before each frame with a share below 1, so the exact end point
    // has to be set here, while they are still down. With zero seconds this is the whole movement.
    place(1.0, true);
    if (!Step())
        return Progress::Stopped;
    place(1.0, false);
    Step();
    return Progress::Done;
}

// Runs the commands in order and ends at the first failure. Only an explicit quit sets the third
// Outcome field; reaching the end of the list or being stopped gives the default Outcome.
Outcome Runner::Run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        if (stopped_)
            break;
        if (c.kind == Command::Kind::Quit)
            return Outcome{0, "", true};
        if (auto error = Execute(c)) {
            std::string message =
                "line " + std::to_string(c.line) + " (" + c.source + "): " + *error;
            // The "script: " prefix matters: LogCount skips lines that start with it, so a logged
            // failure cannot satisfy a log expectation.
            engine::log::Error("script: {}", message);
            return Outcome{1, message};
        }
    }
    return Outcome{};
}

// Performs a command that changes the game and returns an error text or nothing. It does not step
// the game, so for LoadScene it only starts the load, while Runner::LoadScene also waits for it.
std::optional<std::string> ApplyWrite(engine::Engine& engine, const Command& c) {
    using K = Command::Kind;
    switch (c.kind) {
        case K::SetPref:
            // Relies on the parser, which gives each set-pref and type command a value.
            switch (c.value->kind) {
                case Literal::Kind::Int:
                    if (c.value->i < INT32_MIN || c.value->i > INT32_MAX)
                        return "the value does not fit a 32-bit int";
                    engine.prefs().SetInt(c.name, static_cast<int32_t>(c.value->i));
                    break;
                case Literal::Kind::Float:
                    engine.prefs().SetFloat(c.name, static_cast<float>(c.value->f));
                    break;
                // SavedValue refuses bare words, so a parsed command arrives here only with a
                // string.
                default:
                    engine.prefs().SetString(c.name, c.value->text);
                    break;
            }
            return std::nullopt;
        case K::DeletePref:
            engine.prefs().DeleteKey(c.name);
            return std::nullopt;
        case K::Type: {
            engine::UiResult result = engine::TypeText(engine, c.name, c.value->text);
            if (!result)
                return result.message;
            return std::nullopt;
        }
        case K::LoadScene:
            return StartSceneLoad(engine, c.name);
        case K::Dev:
            if (!engine::DeveloperActions::Run(engine, c.name)) {
                std::string offered;
                for (const std::string& name : engine::DeveloperActions::Names(engine))
                    offered += (offered.empty() ? "" : ", ") + name;
                return "no developer action " + c.name + " here (" +
                       (offered.empty() ? std::string("there are none") : "there are " + offered) +
                       ")";
            }
            return std::nullopt;
        default:
            return "not a write";
    }
}

Outcome Runner::PlayUntilQuit() {
    while (Step()) {
    }
    return Outcome{};
}

// Carries out one command, with as many frames as it needs. Commands that only set state, such as
// key-down, axis or pause, run no frame, so the game gets its next frame with that state from a
// later command that steps. Kinds without a case here go to Expect.
std::optional<std::string> Runner::Execute(const Command& c) {
    using K = Command::Kind;
    engine::Input& input = engine_.input();
    switch (c.kind) {
        case K::Wait:
            return Ended(StepFor(c.numbers[0]));
        case K::WaitReal:
            // The result is dropped because the only one besides Done is Stopped, which Run
            // notices by itself.
            StepForReal(c.numbers[0]);
            return std::nullopt;
        case K::Frames:
            for (int64_t i = 0, n = static_cast<int64_t>(c.numbers[0]); i < n; ++i)
                if (!Step())
                    break;
            return std::nullopt;
        case K::PressKey:
            // One frame with the key down and one with it up, so the press and the release fall in
            // different frames.
            input.SetKey(c.name, true);
            Step();
            input.SetKey(c.name, false);
            Step();
            return std::nullopt;
        case K::HoldKey: {
            input.SetKey(c.name, true);
            const Progress p = StepFor(c.numbers[0]);
            // Released whatever the result, so a wait that was stopped or hung does not leave the
            // key held.
            input.SetKey(c.name, false);
            return Ended(p);
        }
        case K::HoldAxis: {
            input.SetAxis(c.name, static_cast<float>(c.numbers[0]));
            const Progress p = StepFor(c.numbers[1]);
            // The axis goes back to 0, even if an earlier axis command had set another value.
            input.SetAxis(c.name, 0.0f);
            return Ended(p);
        }
        case K::KeyDown:
        case K::KeyUp:
            input.SetKey(c.name, c.kind == K::KeyDown);
            return std::nullopt;
        case K::Axis:
            input.SetAxis(c.name, static_cast<float>(c.numbers[0]));
            return std::nullopt;
        case K::TouchDown:
        case K::TouchMove:
            // touch_ has a value only between touch-down and touch-up, so it tells whether there
            // is a finger to move. A repeated touch-down is accepted and simply places the finger
            // anew.
            if (c.kind == K::TouchMove && !touch_)
                return "touch-move needs a finger down first (touch-down X Y)";
            // The position is remembered because touch-up takes no coordinates and lifts the
            // finger where it was last placed.
            touch_ = engine::ReferenceToScreen(engine_, {c.numbers[0], c.numbers[1]});
            input.SetTouch(0, *touch_, true);
            return std::nullopt;
        case K::TouchUp:
            if (!touch_)
                return "touch-up needs a finger down first (touch-down X Y)";
            input.SetTouch(0, *touch_, false);
            // Cleared so that a second touch-up, or a move after the lift, is reported as an
            // error.
            touch_.reset();
            return std::nullopt;
        case K::Pause:
            engine_.SetApplicationPaused(true);
            return std::nullopt;
        case K::Resume:
            engine_.SetApplicationPaused(false);
            return std::nullopt;
        case K::SetPref:
        case K::DeletePref:
        case K::Type:
        case K::Dev: {
            auto error = ApplyWrite(engine_, c);
            // The listener hears only of writes that succeeded; load-scene notifies it separately
            // in LoadScene.
            if (!error && writeListener_)
                writeListener_(c);
            return error;
        }
        case K::LoadScene:
            return LoadScene(c);
        case K::Screenshot:
            if (!host_.screenshot) {
                // Not a failure, so the same script can run with and without a window.
                engine::log::Info("script: screenshot {} skipped: there is no window", c.name);
                return std::nullopt;
            }
            return host_.screenshot(c.name);
        case K::Click: {
            engine::ClickResult result = engine::Click(engine_, c.name);
            if (!result)
                return result.message;
            Step();  // down
            Step();  // up: the click lands
            return std::nullopt;
        }
        case K::Touch: {
            const engine::Vec2 at =
                engine::ReferenceToScreen(engine_, {c.numbers[0], c.numbers[1]});
            input.SetTouch(0, at, true);
            Step();
            input.SetTouch(0, at, false);
            Step();
            return std::nullopt;
        }
        case K::Drag:
            return Ended(
                Gesture({{c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]}}, c.numbers[4]));
        case K::Pinch: {
            // Two fingers on a horizontal line through the centre, moving apart or together.
            const double x = c.numbers[0], y = c.numbers[1];
            const double from = c.numbers[2] / 2, to = c.numbers[3] / 2;
            // The distances are gaps between the fingers, so each finger sits half of one from the
            // centre: x 500 with distances 200 and 400 moves them from 400 and 600 to 300 and 700.
            return Ended(
                Gesture({{x - from, y, x - to, y}, {x + from, y, x + to, y}}, c.numbers[4]));
        }
        case K::Quit:
            return std::nullopt;
        default:
            return Expect(c);
    }
}

namespace {

// The scene loader that is at work (the splash's), else any in the loaded scenes, or null.
kit::SceneLoader* FindLoader(Engine& engine, bool loadingOnly) {
    for (engine::Scene* scene : engine.loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            for (kit::SceneLoader* l : root->GetComponentsInChildren<kit::SceneLoader>(true))
                if (!l->gameObject().IsPendingDestroy() && (!loadingOnly || l->loading()))
                    return l;
    return nullptr;
}

}  // namespace

// Starts a load without waiting for it. A loader already at work is preferred, then any loader,
// then the engine itself. The name is checked first, so an unknown scene starts nothing.
std::optional<std::string> StartSceneLoad(Engine& engine, const std::string& name) {
    if (engine.sceneRegistry().IndexOf(name) < 0)
        return "there is no scene called \"" + name + "\" in the build";
    if (kit::SceneLoader* loader = FindLoader(engine, true))
        loader->LoadScene(name);
    else if (kit::SceneLoader* any = FindLoader(engine, false))
        any->LoadScene(name);
    else
        engine.LoadScene(name);
    return std::nullopt;
}

std::optional<std::string> Runner::LoadScene(const Command& c) {
    // Tested before the splash wait, so a mistyped name fails at once and not after the splash has
    // run.
    if (engine_.sceneRegistry().IndexOf(c.name) < 0)
        return "there is no scene called \"" + c.name + "\" in the build";
    // As the game does: once the splash has made its persistent objects and handed over to its
    // loading screen, that loader is sent to the scene instead; elsewhere the scene's own
    // loader is used, or the scene is loaded directly when it has none.
    const engine::Time& time = engine_.time();
    // One deadline covers both the wait for the splash and the load itself.
    const double deadline = time.realtimeSinceStartup + kLoadSceneSeconds;
    // Build index 0 is taken to be the splash. The wait also ends if the game leaves that scene by
    // itself.
    if (engine_.activeScene().buildIndex() == 0)
        while (!FindLoader(engine_, true) && engine_.activeScene().buildIndex() == 0) {
            if (!Step())
                return std::nullopt;
            if (time.realtimeSinceStartup > deadline)
                return "the splash did not hand over to its loader within 60 s";
        }
    // An object of the scene being left: gone once the load has happened.
    engine::Ref<GameObject> leaving;
    if (!engine_.activeScene().GetRootGameObjects().empty())
        leaving = engine::Ref<GameObject>(engine_.activeScene().GetRootGameObjects().front());
    if (auto error = StartSceneLoad(engine_, c.name))
        return error;
    // Told after the load has started but before the wait, so a refused name is not reported,
    // while a load that later times out has been.
    if (writeListener_)
        writeListener_(c);
    // Both conditions are needed. If the scene asked for is already the active one, the name
    // matches from the start and only the vanished object shows that it was reloaded. If the old
    // scene had no root object, leaving is empty and the name decides alone.
    while (leaving.Get() || engine_.activeScene().name() != c.name) {
        if (!Step())
            return std::nullopt;
        if (time.realtimeSinceStartup > deadline)
            return "the scene \"" + c.name + "\" did not load within 60 s (the active scene is " +
                   engine_.activeScene().name() + ")";
    }
    Step();  // the new scene's first frame: its behaviours have started
    return std::nullopt;
}

// Checks the state as it is now, without running a frame, and returns nothing if it holds or a
// text with what was wanted and found. A script that expects a later state has to wait first.
std::optional<std::string> Runner::Expect(const Command& c) {
    using K = Command::Kind;
    switch (c.kind) {
        case K::ExpectPref: {
            const auto entries = engine_.prefs().Entries();
            for (const auto& [key, value] : entries) {
                if (key != c.name)
                    continue;
                Literal found = FromPref(value);
                // A string and a number are not compared with each other: "5" against a stored int
                // 5 fails as another type, even with !=. An int and a float may be compared.
                const bool stringWanted = c.value->kind == Literal::Kind::String;
                if (stringWanted != (found.kind == Literal::Kind::String))
                    return "expected " + c.name + " " + OpText(c.op) + " " + Quote(*c.value) +
                           ", found " + Quote(found) + " of another type";
                if (Compare(found, c.op, *c.value))
                    return std::nullopt;
                return "expected " + c.name + " " + OpText(c.op) + " " + Quote(*c.value) +
                       ", found " + Quote(found);
            }
            // A missing key fails with every operator, != included; pref-absent is the way to ask
            // for absence.
            return "expected " + c.name + " " + OpText(c.op) + " " + Quote(*c.value) +
                   ", found no such key";
        }
        case K::ExpectPrefAbsent:
            if (!engine_.prefs().HasKey(c.name))
                return std::nullopt;
            return "expected no key " + c.name + ", found one";
        case K::ExpectActive:
        case K::ExpectInactive: {
            // A path with nothing there fails inactive as well as active.
            GameObject* go = FindPath(engine_, c.name);
            if (!go)
                return "expected " + c.name + " to exist, found nothing there";
            const bool wantActive = c.kind == K::ExpectActive;
            if (go->activeInHierarchy() == wantActive)
                return std::nullopt;
            return "expected " + c.name + (wantActive ? " active" : " inactive") + ", found it " +
                   (wantActive ? "inactive" : "active");
        }
        case K::ExpectScene:
            if (engine_.activeScene().name() == c.name)
                return std::nullopt;
            return "expected scene " + c.name + ", found " + engine_.activeScene().name();
        case K::ExpectState: {
            auto value = engine_.states().Read(c.name);
            if (!value)
                return "expected state " + c.name + ", found no such state";
            Literal found = FromState(*value);
            if (Compare(found, c.op, *c.value))
                return std::nullopt;
            return "expected " + c.name + " " + OpText(c.op) + " " + Quote(*c.value) + ", found " +
                   found.text;
        }
        case K::ExpectLog:
            if (LogCount(c.name) > 0)
                return std::nullopt;
            return "expected a log line with \"" + c.name + "\", found none";
        case K::ExpectNear: {
            GameObject* go = FindPath(engine_, c.name);
            if (!go)
                return "expected " + c.name + " to exist, found nothing there";
            const engine::Vec3 target(c.numbers[0], c.numbers[1], c.numbers[2]);
            const engine::Vec3 at = go->transform().position();
            const double distance = glm::length(at - target);
            if (distance <= c.numbers[3])
                return std::nullopt;
            return fmt::format(
                "expected {} within {} m of ({}, {}, {}), found it at ({:.2f}, "
                "{:.2f}, {:.2f}), {:.2f} m away",
                c.name, c.numbers[3], target.x, target.y, target.z, at.x, at.y, at.z, distance);
        }
        case K::ExpectText: {
            GameObject* go = engine::FindUiObject(engine_, c.name);
            if (!go)
                return "expected " + c.name + " to exist, found nothing there";
            auto* text = go->GetComponent<engine::Text>();
            // Lets a script name a parent object, such as a button, and read the label below it.
            if (!text)
                text = go->GetComponentInChildren<engine::Text>(true);
            if (!text)
                return "expected a text at " + c.name + ", found none";
            if (text->text() == c.value->text || text->plainText() == c.value->text)
                return std::nullopt;
            return "expected " + c.name + " to read \"" + c.value->text + "\", found \"" +
                   text->text() + "\"";
        }
        case K::ExpectNoLog: {
            const size_t count = LogCount(c.name);
            if (count == 0)
                return std::nullopt;
            return "expected no log line with \"" + c.name + "\", found " + std::to_string(count);
        }
        case K::ExpectLogCount: {
            const int64_t count = static_cast<int64_t>(LogCount(c.name));
            // Both sides are whole numbers, so the comparison is exact and has no tolerance.
            if (Apply(count, c.op, static_cast<int64_t>(c.numbers[0])))
                return std::nullopt;
            return fmt::format("expected {} {} log lines with \"{}\", found {}", OpText(c.op),
                               static_cast<int64_t>(c.numbers[0]), c.name, count);
        }
        case K::ExpectEvent:
        case K::ExpectNoEvent:
        case K::ExpectEventCount:
            return ExpectEvent(c);
        case K::ExpectField: {
            GameObject* go = FindPath(engine_, c.name);
            if (!go)
                return "expected " + c.name + " to exist, found nothing there";
            engine::inspect::Lookup found = engine::inspect::Read(*go, c.detail);
            if (!found.value)
                return "expected " + c.name + " " + c.detail + ": " + found.error;
            const Literal value = FromField(*found.value);
            if (Compare(value, c.op, *c.value))
                return std::nullopt;
            return "expected " + c.name + " " + c.detail + " " + OpText(c.op) + " " +
                   Quote(*c.value) + ", found " + Quote(value);
        }
        case K::ExpectVisible:
            return ExpectVisible(c);
        default:
            return "unknown command";
    }
}

std::optional<std::string> Runner::ExpectEvent(const Command& c) {
    using K = Command::Kind;
    const auto& sink = kit::analytics::AnalyticsServices::Of(engine_).sink();
    const int64_t count = static_cast<int64_t>(sink.CountOf(c.name));
    const std::string quoted = "\"" + c.name + "\"";
    if (c.kind == K::ExpectEventCount) {
        if (Apply(count, c.op, static_cast<int64_t>(c.numbers[0])))
            return std::nullopt;
        return fmt::format("expected {} {} analytics events {}, found {}", OpText(c.op),
                           static_cast<int64_t>(c.numbers[0]), quoted, count);
    }
    if (c.kind == K::ExpectNoEvent)
        return count == 0 ? std::nullopt
                          : std::optional<std::string>("expected no analytics event " + quoted +
                                                       ", found " + std::to_string(count));
    if (count == 0)
        return "expected an analytics event " + quoted + ", found none";
    // No parameter was named, so c.value is not set and must not be read.
    if (c.detail.empty())
        return std::nullopt;
    // A parameter is checked on the last event of that name.
    const std::vector<kit::analytics::AnalyticsEvent> events = sink.EventsNamed(c.name);
    const auto& fields = events.back().fields;
    const auto it = fields.find(c.detail);
    if (it == fields.end()) {
        std::string known;
        for (auto f = fields.begin(); f != fields.end(); ++f)
            known += (known.empty() ? "" : ", ") + f.key();
        return "expected the last " + quoted + " event to have \"" + c.detail +
               "\", found only: " + (known.empty() ? "no parameters" : known);
    }
    // Unlike a pref, a text and a number can match here: the JSON string "5" equals 5, because
    // Compare falls back to the texts when one side is not a number.
    const Literal found = FromJson(*it);
    if (Compare(found, c.op, *c.value))
        return std::nullopt;
    return "expected the last " + quoted + " event's " + c.detail + " " + OpText(c.op) + " " +
           Quote(*c.value) + ", found " + Quote(found);
}

// There are two ways to be seen: an object with renderers and no RectTransform is judged by the
// cameras, and everything else by the UI check. An object with neither therefore also goes to
// CheckVisible, whose message becomes part of the failure.
std::optional<std::string> Runner::ExpectVisible(const Command& c) {
    GameObject* go = FindPath(engine_, c.name);
    if (!go)
        return "expected " + c.name + " visible, found nothing there";
    // A world object: one of its renderers is in a camera's view.
    const std::vector<engine::Renderer*> renderers =
        go->GetComponentsInChildren<engine::Renderer>();
    if (!go->GetComponent<engine::RectTransform>() && !renderers.empty()) {
        for (const engine::Renderer* r : renderers)
            if (engine::IsVisible(*r))
                return std::nullopt;
        return "expected " + c.name + " visible, found it outside every camera's view";
    }
    const engine::UiResult seen = engine::CheckVisible(engine_, c.name);
    if (seen)
        return std::nullopt;
    return "expected " + c.name + " visible, found " + seen.message;
}

}  // namespace citydrive::script
