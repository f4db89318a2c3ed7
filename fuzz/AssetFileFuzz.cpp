// The readers of the game's other JSON files, one fuzz target each (ERRANDS_FUZZ_<READER> picks which): build
// settings, cutscenes, animators, materials, the scene build list, the autoplay script, the ad-network file, and the
// glTF model reader (.glb bytes).
#include "FuzzInput.h"

#include "app/Autoplay.h"
#include "platform/adnetworks/MediationAdNetwork.h"
#include "platform/adnetworks/PlacementAdNetwork.h"
#include "platform/adnetworks/VideoAdNetwork.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/CutsceneAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Settings.h"
#include "platform/graphics/Material.h"
#include "platform/model/Model.h"

namespace {

using namespace errands;

void read(const std::uint8_t* data, std::size_t size) {
    std::string error;
#if defined(ERRANDS_FUZZ_SETTINGS)
    Settings settings;
    settings.load(fuzz::asFile(data, size, "settings.json"));
#elif defined(ERRANDS_FUZZ_CUTSCENE)
    AssetLoader<CutsceneAsset>::load(fuzz::asFile(data, size, "cutscene.json"), error);
#elif defined(ERRANDS_FUZZ_ANIMATOR)
    AssetLoader<AnimatorController>::load(fuzz::asFile(data, size, "animator.json"), error);
#elif defined(ERRANDS_FUZZ_MATERIAL)
    AssetLoader<Material>::load(fuzz::asFile(data, size, "material.json"), error);
#elif defined(ERRANDS_FUZZ_BUILDLIST)
    SceneCatalog catalog;
    catalog.loadBuildList(fuzz::asFile(data, size, "scenes/build.json"));
#elif defined(ERRANDS_FUZZ_AUTOPLAY)
    Autoplay::loadScript(fuzz::asFile(data, size, "autoplay.json"), error);
#elif defined(ERRANDS_FUZZ_ADNETWORKS)
    // Each network reads its own section when it is created.
    fuzz::asFile(data, size, "assets/adnetworks.json");
    EngineConfig config;
    config.assetRoot = fuzz::workFolder() / "assets";
    Engine engine(config);
    engine.ensureSystem<VideoAdNetwork>();
    engine.ensureSystem<PlacementAdNetwork>();
    engine.ensureSystem<MediationAdNetwork>();
#elif defined(ERRANDS_FUZZ_MODEL)
    Model::read(std::string(reinterpret_cast<const char*>(data), size), "fuzz.glb", fuzz::workFolder(), error);
#else
#error "define ERRANDS_FUZZ_<READER> for one reader"
#endif
    (void)error;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    read(data, size);
    return 0;
}
