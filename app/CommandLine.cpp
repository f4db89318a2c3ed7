/*
 * Builds a CLI11 parser for the program, lets an entry point hang the autoplay options on it, and
 * turns argc and argv into either "go on" or an exit code. The option callbacks write through
 * references to the caller's variables, and they run inside parse(), not when the option is added.
 * So addAutoplay() has to come before parse(), and the flag and plan given to it must still be
 * alive when parse() runs.
 */
#include "app/CommandLine.h"

#include "app/Autoplay.h"
#include "platform/core/Log.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

namespace errands {

CommandLine::CommandLine(std::string program)
    : program_(std::move(program)),
      app_(std::make_unique<CLI::App>("Family Errands: a mother's day of errands in a small town.", program_)) {
    app_->set_version_flag("--version", versionLine(program_));
    app_->get_formatter()->column_width(30);
}

// Defined here because the header only forward-declares CLI::App, and the unique_ptr needs the
// complete type to delete it.
CommandLine::~CommandLine() = default;

std::string CommandLine::versionLine(const std::string& program) {
    // ERRANDS_VERSION has to be a string literal: it is joined to the literal before it at compile
    // time.
    return program + " (Family Errands) " ERRANDS_VERSION;
}

void CommandLine::addAutoplay(bool& autoplay, AutoplayPlan& plan) {
    auto& app = *app_;
    // Both ends are included, so 0 and 9 pass and 10 is a parse error, which parse() turns into
    // exit code 2.
    const auto activity = CLI::Range(0, 9);
    app.add_flag_callback(
        "--autoplay", [&autoplay] { autoplay = true; },
        "play from the saved activity to the end as a player would (headless unless --window or "
        "--screenshot asks for a window; on a store of its own unless --prefs names one)");
    // Each use of the option takes one value, and TakeAll gathers the uses: "--autoplay-skip 2
    // --autoplay-skip 5" arrives as one call with {2, 5}.
    app.add_option_function<std::vector<int>>(
           "--autoplay-skip",
           [&](const std::vector<int>& ks) {
               autoplay = true;
               plan.skip.insert(ks.begin(), ks.end());
           },
           "... skipping activity K (repeatable)")
        ->type_name("K")
        ->type_size(1)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(activity);
    app.add_option_function<std::vector<int>>(
           "--autoplay-fail",
           [&](const std::vector<int>& ks) {
               autoplay = true;
               plan.failFirst.insert(ks.begin(), ks.end());
           },
           "... first letting timed activity K run out, then restarting it (repeatable)")
        ->type_name("K")
        ->type_size(1)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(activity);
    app.add_option_function<int>(
           "--autoplay-last",
           [&](int k) {
               autoplay = true;
               plan.stopAfter = k;
           },
           "... stopping after activity K")
        ->type_name("K")
        ->check(activity);
    app.add_flag_callback(
        "--sloppy",
        [&] {
            autoplay = true;
            plan.sloppy = true;
        },
        "... as a careless player: heads for the markers it sees, stops anywhere near them, taps the keys late and a "
        "little off");
    app.add_option_function<unsigned>(
           "--seed", [&plan](unsigned seed) { plan.seed = seed; },
           "what --sloppy's carelessness is drawn from (default 1)")
        ->type_name("N");
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
    error_.clear();
    try {
        // CLI::Success derives from CLI::ParseError, so its handler must stay first; otherwise
        // --help would end as a bad option with code 2.
        app_->parse(argc, argv);
    } catch (const CLI::Success& e) {
        // --help, --version: printed to stdout, exit code 0.
        return app_->exit(e);
    } catch (const CLI::ParseError& e) {
        error_ = program_ + ": " + Log::oneLine(e.what()) + " (" + program_ + " --help lists the options)";
        std::fprintf(stderr, "%s\n", error_.c_str());
        return 2;
    }
    return std::nullopt;
}

} // namespace errands
