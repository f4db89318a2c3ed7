/*
 * Offers ShowAd as an op that forwards to AddsCalling, keeping no state.
 */
#include "ads/AdScene.h"

#include "ads/AddsCalling.h"

namespace errands {

void AdScene::ShowAd() {
    AddsCalling::Show_Ads();
}

void AdScene::describe(TypeBuilder<AdScene>& t) {
    t.op("ShowAd", &AdScene::ShowAd);
}

} // namespace errands
