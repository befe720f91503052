/*
 * Gives each test a fresh temporary folder holding a four-entry lexicon and an empty defaults
 * directory, and builds a simulator over it when first asked. options() points the simulator at
 * that folder; simulator(o) builds one with chosen options, while simulator() and run() build one
 * with the default options if none exists yet. TearDown destroys the simulator before it waits on
 * the defaults and deletes the folder.
 */
#pragma once

// A simulator over the real keyboard module (built beside zerapi-sim), a small lexicon and user defaults
// in a temporary folder, on virtual time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/foundation/UserDefaults.h"
#include "platform/script/ScriptRunner.h"
#include "platform/sim/Simulator.h"

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep concurrent test processes and different tests in
        // separate folders; the remove_all below clears what an earlier run with the same id and
        // name may have left.
        folder_ = std::filesystem::temp_directory_path() /
                  ("zk-sim-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "defaults");
        std::ofstream(folder_ / "lexicon.json") << R"({"entries": [
            {"z": "kelo", "e": "lamp"},
            {"z": "kelomi", "e": "small lamp"},
            {"z": "sɔ́ra", "e": "sun"},
            {"z": "kpana", "e": "bread"}
        ]})";
    }
    void TearDown() override {
        // The simulator goes first, so nothing that uses the folder outlives it.
        simulator_.reset();
        // The defaults are written in the background: let the last write finish before the folder goes.
        foundation::UserDefaults::synchronize();
        std::filesystem::remove_all(folder_);
    }

    sim::SimulatorOptions options() const {
        sim::SimulatorOptions o;
        o.bundleFolder = std::filesystem::path(ZK_BIN_DIR) / "ZerapiKeyboardKeyboard.bundle";
        o.lexicon = folder_ / "lexicon.json";
        o.defaultsDirectory = folder_ / "defaults";
        return o;
    }

    sim::Simulator& simulator(sim::SimulatorOptions o) {
        std::string error;
        // Each call replaces any simulator made before; a failed create is reported with the text
        // it wrote into error.
        simulator_ = sim::Simulator::create(o, error);
        EXPECT_TRUE(simulator_) << error;
        return *simulator_;
    }
    // Lets a test call run() with no setup of its own.
    sim::Simulator& simulator() { return simulator_ ? *simulator_ : simulator(options()); }

    struct Result {
        int status;
        std::string out;
        std::string err;
    };
    // The status and both output streams come back separately; the runner is given "test.zks" as
    // the script's name.
    Result run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        script::ScriptRunner runner(simulator(), out, err);
        int status = runner.run(in, "test.zks");
        return {status, out.str(), err.str()};
    }

    std::filesystem::path folder_;
    std::unique_ptr<sim::Simulator> simulator_;
};
