#pragma once

#include <memory>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace errands {

struct AutoplayPlan;

// The game's command line (CLI11): --help, --version and the options each entry point adds. A bad option or value
// ends the run with one line on stderr that names it and says how to get help, and exit code 2.
class CommandLine {
public:
    // `program` is the name the lines use ("errands").
    explicit CommandLine(std::string program);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    CLI::App& app() { return *app_; }

    // --autoplay, --autoplay-skip K, --autoplay-fail K, --autoplay-last K, --sloppy and --seed N into `plan`;
    // any of the first five sets `autoplay`.
    void addAutoplay(bool& autoplay, AutoplayPlan& plan);

    // Reads the arguments. nullopt to go on; else the run ends with that exit code (0 after --help or --version,
    // which print to stdout; 2 after a bad option).
    std::optional<int> parse(int argc, char** argv);
    // The one line a bad option gave (empty when none did).
    const std::string& error() const { return error_; }

    // "errands (Family Errands) 1.0.0".
    static std::string versionLine(const std::string& program);

private:
    std::string program_;
    std::unique_ptr<CLI::App> app_;
    std::string error_;
};

} // namespace errands
