// The scene loader on arbitrary scene files: parse, build, wake and enable, then one frame.
#include "FuzzInput.h"

#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace errands;
    fuzz::quietLog();
    static Engine* engine = [] {
        registerGameTypes(TypeRegistry::global());
        auto* e = new Engine(); // the build's assets, so prefabs, cutscenes and animators resolve
        e->scenes().addText("Empty", R"({"objects": []})");
        return e;
    }();
    engine->scenes().addText("Fuzz", std::string(reinterpret_cast<const char*>(data), size));
    engine->loadScene("Fuzz");
    engine->step(1.0f / 60.0f);
    // Back to nothing, so one input's objects never meet the next.
    engine->loadScene("Empty");
    return 0;
}
