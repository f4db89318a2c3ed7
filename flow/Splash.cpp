/*
 * Sets the stored rating flag, restores normal time scale and hands over to the loading sequence
 * for the main menu.
 */
#include "flow/Splash.h"

#include "flow/LoadingSequence.h"
#include "flow/PlayerPrefsManager.h"
#include "platform/core/Engine.h"

namespace errands {

void Splash::start() {
    PrefsStore& prefs = engine().prefs();
    // Zero becomes 1; another stored value is kept.
    if (prefs.getInt(PrefKeys::ShowRating) == 0) {
        prefs.setInt(PrefKeys::ShowRating, 1);
    }
    engine().time().setTimeScale(1);
    Load();
    engine().device().setNeverSleep(true);
}

void Splash::Load() {
    LoadingSequence::start(*this, loading, "Main Menu");
}

void Splash::describe(TypeBuilder<Splash>& t) {
    t.field("loading", &Splash::loading).op("Load", &Splash::Load);
}

} // namespace errands
