/*
 * Reads a whole log into memory, splits it at newlines and sorts each line into parsed events, bad
 * line numbers or the cut-tail flag. A damaged line does not stop the reading of later ones.
 */
#include "kit/analytics/AnalyticsLogReader.h"

#include "kit/common/Namespaces.h"

#include <fstream>
#include <sstream>

namespace kit::analytics {
namespace {

std::optional<AnalyticsEvent> ParseLine(const std::string& line) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(line, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return AnalyticsEvent::FromJson(value);
}

}  // namespace

AnalyticsLog ReadAnalyticsLog(const std::filesystem::path& file) {
    AnalyticsLog log;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return log;
    log.readable = true;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();

    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        const size_t newline = text.find('\n', start);
        const bool terminated = newline != std::string::npos;
        const std::string line =
            text.substr(start, terminated ? newline - start : std::string::npos);
        start = terminated ? newline + 1 : text.size();
        std::optional<AnalyticsEvent> event = ParseLine(line);
        // An unterminated last line that still parses counts as an event. A good line, then "xx"
        // with its newline, then a final "{" give one event, badLines {2} and cutLastLine.
        if (event)
            log.events.push_back(std::move(*event));
        else if (!terminated)
            log.cutLastLine = true;  // the writer never finished this line
        else
            log.badLines.push_back(lineNumber);
    }
    return log;
}

}  // namespace kit::analytics
