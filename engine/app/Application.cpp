#include "engine/app/Application.h"

#include "engine/log/Log.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace engine {
namespace {

// Far above any link the game writes; stops a runaway string from reaching the desktop.
constexpr size_t kMaxUrlLength = 8192;
// How much of a refused link the warning shows.
constexpr size_t kMaxLoggedUrl = 200;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] - 'A' + 'a') : s[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Why url may not be opened, or nothing when it may.
std::optional<std::string_view> RefusalReason(std::string_view url) {
    if (url.size() > kMaxUrlLength)
        return "too long";
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return "contains whitespace or control characters";

    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return "only http and https links are opened";

    // Authority ends at the path, query or fragment; the host follows any user info and
    // precedes any port (an IPv6 host is bracketed).
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return "malformed host";
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty())
        return "no host";
    return std::nullopt;
}

}  // namespace

Application::Application(DeviceFacts deviceFacts) : device(std::move(deviceFacts)) {}

bool Application::OpenURL(std::string_view url) {
    if (const auto reason = RefusalReason(url)) {
        log::Warn("OpenURL refused {:?}: {}", url.substr(0, kMaxLoggedUrl), *reason);
        return false;
    }
    std::string link(url);
    log::Info("OpenURL: {}", link);
    if (windowed && desktopLinks)
        LaunchOpener(link);
    openedUrls.push_back(std::move(link));
    return true;
}

bool Application::LaunchOpener(const std::string& url) const {
    // An argv array and no shell: the link can never be read as a command.
    std::string program = urlOpenerProgram;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};

    // The browser should not inherit whatever signals the game blocks on its threads.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        log::Warn("OpenURL: could not start {}: {}", program,
                  std::error_code(rc, std::generic_category()).message());
        return false;
    }
    // Reap it off the main thread so it never lingers as a zombie and the frame never waits.
    // Leaves SIGCHLD alone; if someone ignores it, waitpid just returns early.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void Application::ShowToast(std::string text, float seconds) {
    log::Info("Toast: {}", text);
    toastText = std::move(text);
    // A zero, negative or NaN duration still shows for the current frame, then goes.
    toastRemaining = seconds > 0.0f ? seconds : 0.0f;
}

void Application::Update(float unscaledDeltaTime) {
    if (!toastText || !(unscaledDeltaTime > 0.0f))
        return;
    toastRemaining -= unscaledDeltaTime;
    if (toastRemaining <= 0.0f)
        toastText.reset();
}

void Application::SetDisplayRefreshRate(int hz) {
    if (hz <= 0) {
        log::Warn("Display reported refresh rate {} Hz; keeping {} Hz", hz, device.refreshRate);
        return;
    }
    device.refreshRate = hz;
}

}  // namespace engine
