#pragma once
// Analytics into a local file: each progression event appends one JSON line to
// DATA_FOLDER/analytics.jsonl, {"time":1718000000.25,"status":"start","text":"Starting Level0"},
// time in seconds since the Unix epoch. The file is opened, appended and closed per event
// (a few events per level), so a crash loses nothing already reported.

#include "platform/services/analytics.hpp"

#include <functional>
#include <string>

namespace fr {

class Log;

class FileAnalytics final : public Analytics {
public:
    // `clock` gives the time of an event in seconds; the default reads the system clock.
    FileAnalytics(std::string dataFolder, Log& log, std::function<double()> clock = {});

    // Creates the data folder if it is missing.
    void initialize() override;
    // Appends the event; a failed write logs one line (once per sink) and drops the event.
    void progressionEvent(ProgressionStatus status, std::string_view text) override;

    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    Log& log_;
    std::function<double()> clock_;
    bool reportedFailure_ = false;
};

}  // namespace fr
