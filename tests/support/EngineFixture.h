/*
 * Gives each test its own engine and log capture, plus lookups that turn a missing object or
 * component into a failed test. A test adds scene text, loads it by name and then runs frames, by
 * default at a sixtieth of a second each.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/modules/EngineTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace errands::testing {

// A headless engine with an in-memory store; scenes come from inline JSON.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    EngineFixture() {
        Log::setEchoToStderr(false);
        registerPlatformTypes(TypeRegistry::global());
    }
    ~EngineFixture() override { Log::setEchoToStderr(true); }

    void addScene(const std::string& name, const std::string& json) { engine.scenes().addText(name, json); }
    void loadNow(const std::string& name) { engine.loadScene(name); }
    void frames(int n, float dt = kFrame) { engine.runFrames(n, dt); }

    SceneObject& object(const std::string& path) {
        SceneObject* o = engine.findPath(path);
        if (!o) {
            // Throwing lets the helper return a reference, and the message names the path that
            // failed.
            throw std::runtime_error("no object at " + path);
        }
        return *o;
    }
    template <class T> T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) {
            throw std::runtime_error("no such component on " + path);
        }
        return *c;
    }
    std::vector<std::string> errors() const { return log.texts(LogLevel::Error); }

    // Declared before the engine, so it is built first and destroyed after it.
    Log::Capture log;
    Engine engine;
};

} // namespace errands::testing
