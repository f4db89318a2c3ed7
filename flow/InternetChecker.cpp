/*
 * Asks the device about the network in each update and sets the panel to match, so it closes by
 * itself once the connection returns.
 */
#include "flow/InternetChecker.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace errands {

void InternetChecker::update() {
    internetCheckerPanel->setActive(!engine().device().isNetworkReachable());
}

void InternetChecker::ExitGame() {
    engine().device().quit();
}

void InternetChecker::describe(TypeBuilder<InternetChecker>& t) {
    t.field("internetCheckerPanel", &InternetChecker::internetCheckerPanel).op("ExitGame", &InternetChecker::ExitGame);
}

} // namespace errands
