/*
 * Builds each record as one ordered JSON object, stamped with UTC time and frame number, and
 * passes its text to the JsonLinesFile, which opens the file on the first append.
 */
#include "engine/services/EventsFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace tether {
namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Taken from the same `now` as the seconds, so both describe one instant; 7 ms prints as
    // ".007Z".
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
    return text;
}

}  // namespace

EventsFile::EventsFile() : _file(std::filesystem::path(Application::PersistentDataPath()) / kRelativePath) {}

void EventsFile::Record(std::string_view service, std::string_view event, const nlohmann::ordered_json& fields) {
    if (!Application::OwnsPersistentDataPath()) return;
    nlohmann::ordered_json line{{"time", UtcNow()}, {"frame", Time::FrameCount()}, {"service", service}, {"event", event}};
    // Assignment by key overwrites: a field called "time" or "event" would replace the stamped
    // value in its place, not add a second member.
    for (const auto& [key, value] : fields.items()) line[key] = value;
    // Replace, not throw, on text that is not UTF-8: an identifier from a remote file must not
    // cost the record.
    _file.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace tether
