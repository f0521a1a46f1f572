#include "app/script/ScriptRunner.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "kit/analytics/AnalyticsServices.h"

#include <cmath>

namespace citydrive::script {
namespace {

using engine::Engine;
using engine::GameObject;

// A wait that has not ended after a day of the game's real time is a script that hangs.
constexpr double kWatchdogSeconds = 24 * 3600.0;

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

Literal FromPref(const engine::PrefStore::KeyValue& v) {
    Literal l;
    if (auto* i = std::get_if<int32_t>(&v)) {
        l.kind = Literal::Kind::Int;
        l.i = *i;
        l.f = *i;
        l.text = std::to_string(*i);
    } else if (auto* f = std::get_if<float>(&v)) {
        l.kind = Literal::Kind::Float;
        l.f = *f;
        l.text = engine::StateValues::ToText(static_cast<double>(*f));
    } else {
        l.kind = Literal::Kind::String;
        l.text = std::get<std::string>(v);
    }
    return l;
}

Literal FromState(const engine::StateValues::Value& v) {
    Literal l;
    l.text = engine::StateValues::ToText(v);
    if (auto* i = std::get_if<int64_t>(&v)) {
        l.kind = Literal::Kind::Int;
        l.i = *i;
        l.f = static_cast<double>(*i);
    } else if (auto* d = std::get_if<double>(&v)) {
        l.kind = Literal::Kind::Float;
        l.f = *d;
    } else {
        l.kind = Literal::Kind::Word;
    }
    return l;
}

// Looks a path up from a scene root, inactive objects included (the first match).
GameObject* FindPath(Engine& engine, const std::string& path) {
    std::string_view rest = path;
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    size_t slash = rest.find('/');
    std::string_view rootName = rest.substr(0, slash);
    std::string_view below = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
    for (engine::Scene* scene : engine.loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (root->name() != rootName || root->IsPendingDestroy())
                continue;
            if (below.empty())
                return root;
            if (engine::Transform* t = root->transform().Find(below))
                return &t->gameObject();
        }
    return nullptr;
}

}  // namespace

bool Compare(const Literal& found, Op op, const Literal& expected) {
    if (IsNumber(found) && IsNumber(expected)) {
        if (found.kind == Literal::Kind::Int && expected.kind == Literal::Kind::Int)
            return Apply(found.i, op, expected.i);
        return Apply(Tolerant{found.f}, op, Tolerant{expected.f});
    }
    return Apply(found.text, op, expected.text);
}

bool Runner::Step() {
    if (stopped_)
        return false;
    host_.step();
    if (engine_.application().QuitRequested() || !host_.keepRunning())
        stopped_ = true;
    if (maxSeconds_ && engine_.time().time >= *maxSeconds_) {
        engine::log::Info("script: stopping after {} s of game time", *maxSeconds_);
        stopped_ = true;
    }
    return !stopped_;
}

bool Runner::StepFor(double gameSeconds) {
    const double until = engine_.time().time + gameSeconds;
    const double watchdog = engine_.time().realtimeSinceStartup + kWatchdogSeconds;
    while (engine_.time().time + 1e-9 < until) {
        if (!Step())
            return false;
        if (engine_.time().realtimeSinceStartup > watchdog)
            return false;
    }
    return true;
}

bool Runner::StepForReal(double realSeconds) {
    const double until = engine_.time().realtimeSinceStartup + realSeconds;
    while (engine_.time().realtimeSinceStartup + 1e-9 < until)
        if (!Step())
            return false;
    return true;
}

void Runner::Gesture(const std::vector<std::array<double, 4>>& fingers, double seconds) {
    engine::Input& input = engine_.input();
    auto place = [&](double t, bool down) {
        for (size_t i = 0; i < fingers.size(); ++i) {
            const auto& f = fingers[i];
            const engine::Vec2 reference(f[0] + (f[2] - f[0]) * t, f[1] + (f[3] - f[1]) * t);
            input.SetTouch(static_cast<int>(i), engine::ReferenceToScreen(engine_, reference),
                           down);
        }
    };
    place(0.0, true);
    if (!Step())
        return;
    const double start = engine_.time().time;
    while (seconds > 0.0 && engine_.time().time + 1e-9 < start + seconds) {
        place(std::min(1.0, (engine_.time().time - start) / seconds), true);
        if (!Step())
            return;
    }
    place(1.0, true);
    if (!Step())
        return;
    place(1.0, false);
    Step();
}

Outcome Runner::Run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        if (stopped_)
            break;
        if (c.kind == Command::Kind::Quit)
            return Outcome{0, "", true};
        if (auto error = Execute(c)) {
            std::string message =
                "line " + std::to_string(c.line) + " (" + c.source + "): " + *error;
            engine::log::Error("script: {}", message);
            return Outcome{1, message};
        }
    }
    return Outcome{};
}

std::optional<std::string> ApplyWrite(engine::Engine& engine, const Command& c) {
    using K = Command::Kind;
    switch (c.kind) {
        case K::SetPref:
            switch (c.value->kind) {
                case Literal::Kind::Int:
                    if (c.value->i < INT32_MIN || c.value->i > INT32_MAX)
                        return "the value does not fit a 32-bit int";
                    engine.prefs().SetInt(c.name, static_cast<int32_t>(c.value->i));
                    break;
                case Literal::Kind::Float:
                    engine.prefs().SetFloat(c.name, static_cast<float>(c.value->f));
                    break;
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
        default:
            return "not a write";
    }
}

std::optional<std::string> Runner::Execute(const Command& c) {
    using K = Command::Kind;
    engine::Input& input = engine_.input();
    switch (c.kind) {
        case K::Wait:
            StepFor(c.numbers[0]);
            return std::nullopt;
        case K::WaitReal:
            StepForReal(c.numbers[0]);
            return std::nullopt;
        case K::Frames:
            for (int i = 0; i < static_cast<int>(c.numbers[0]); ++i)
                if (!Step())
                    break;
            return std::nullopt;
        case K::PressKey:
            input.SetKey(c.name, true);
            Step();
            input.SetKey(c.name, false);
            Step();
            return std::nullopt;
        case K::HoldKey:
            input.SetKey(c.name, true);
            StepFor(c.numbers[0]);
            input.SetKey(c.name, false);
            return std::nullopt;
        case K::HoldAxis:
            input.SetAxis(c.name, static_cast<float>(c.numbers[0]));
            StepFor(c.numbers[1]);
            input.SetAxis(c.name, 0.0f);
            return std::nullopt;
        case K::Pause:
            engine_.SetApplicationPaused(true);
            return std::nullopt;
        case K::Resume:
            engine_.SetApplicationPaused(false);
            return std::nullopt;
        case K::SetPref:
        case K::DeletePref:
        case K::Type: {
            auto error = ApplyWrite(engine_, c);
            if (!error && writeListener_)
                writeListener_(c);
            return error;
        }
        case K::Screenshot:
            if (!host_.screenshot) {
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
            Gesture({{c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]}}, c.numbers[4]);
            return std::nullopt;
        case K::Pinch: {
            // Two fingers on a horizontal line through the centre, moving apart or together.
            const double x = c.numbers[0], y = c.numbers[1];
            const double from = c.numbers[2] / 2, to = c.numbers[3] / 2;
            Gesture({{x - from, y, x - to, y}, {x + from, y, x + to, y}}, c.numbers[4]);
            return std::nullopt;
        }
        case K::Quit:
            return std::nullopt;
        default:
            return Expect(c);
    }
}

std::optional<std::string> Runner::Expect(const Command& c) {
    using K = Command::Kind;
    switch (c.kind) {
        case K::ExpectPref: {
            const auto entries = engine_.prefs().Entries();
            for (const auto& [key, value] : entries) {
                if (key != c.name)
                    continue;
                Literal found = FromPref(value);
                const bool stringWanted = c.value->kind == Literal::Kind::String;
                if (stringWanted != (found.kind == Literal::Kind::String))
                    return "expected " + c.name + " " + OpText(c.op) + " " + Quote(*c.value) +
                           ", found " + Quote(found) + " of another type";
                if (Compare(found, c.op, *c.value))
                    return std::nullopt;
                return "expected " + c.name + " " + OpText(c.op) + " " + Quote(*c.value) +
                       ", found " + Quote(found);
            }
            return "expected " + c.name + " " + OpText(c.op) + " " + Quote(*c.value) +
                   ", found no such key";
        }
        case K::ExpectPrefAbsent:
            if (!engine_.prefs().HasKey(c.name))
                return std::nullopt;
            return "expected no key " + c.name + ", found one";
        case K::ExpectActive:
        case K::ExpectInactive: {
            GameObject* go = FindPath(engine_, c.name);
            if (!go)
                return "expected " + c.name + " to exist, found nothing there";
            const bool wantActive = c.kind == K::ExpectActive;
            if (go->activeInHierarchy() == wantActive)
                return std::nullopt;
            return "expected " + c.name + (wantActive ? " active" : " inactive") + ", found it " +
                   (wantActive ? "inactive" : "active");
        }
        case K::ExpectVisible: {
            const engine::UiResult seen = engine::CheckVisible(engine_, c.name);
            if (seen)
                return std::nullopt;
            return "expected " + c.name + " visible, found " + seen.message;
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
            if (engine::log::Contains(c.name))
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
            if (!text)
                text = go->GetComponentInChildren<engine::Text>(true);
            if (!text)
                return "expected a text at " + c.name + ", found none";
            if (text->text() == c.value->text || text->plainText() == c.value->text)
                return std::nullopt;
            return "expected " + c.name + " to read \"" + c.value->text + "\", found \"" +
                   text->text() + "\"";
        }
        case K::ExpectEvent:
        case K::ExpectNoEvent: {
            const size_t count =
                kit::analytics::AnalyticsServices::Of(engine_).sink().CountOf(c.name);
            if ((count > 0) == (c.kind == K::ExpectEvent))
                return std::nullopt;
            return c.kind == K::ExpectEvent
                       ? "expected an analytics event \"" + c.name + "\", found none"
                       : "expected no analytics event \"" + c.name + "\", found " +
                             std::to_string(count);
        }
        default:
            return "unknown command";
    }
}

}  // namespace citydrive::script
