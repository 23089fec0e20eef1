#pragma once
// The local services' record: analytics/events.jsonl in the data folder, one JSON object a line.
//
//     {"time":"2026-12-26T00:25:51.123Z","frame":42,"service":"analytics","event":"progression",
//      "status":"start","progression":"level_1"}
//
// docs/analytics.md lists every record. A game that only reads the data folder (another game
// holds it) records nothing.
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/services/JsonLinesFile.h"

namespace tether {

class EventsFile {
public:
    static constexpr std::string_view kRelativePath = "analytics/events.jsonl";

    // The file of the data folder set now.
    EventsFile();

    // Appends one line: time (UTC), frame, service and event, then the members of `fields`.
    void Record(std::string_view service, std::string_view event, const nlohmann::ordered_json& fields);

private:
    JsonLinesFile _file;
};

}  // namespace tether
