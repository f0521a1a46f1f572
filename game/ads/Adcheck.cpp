/*
 * Switches an indicator object on or off from the ad manager's timer at each enable; without a
 * MyFirebase instance it goes off.
 */
#include "game/ads/Adcheck.h"

#include "engine/core/GameObject.h"
#include "game/ads/MyFirebase.h"

namespace citydrive {

void Adcheck::OnEnable() {
    if (!adtxt)
        adtxt = &gameObject();
    const MyFirebase* firebase = MyFirebase::Instance.Get();
    const bool due =
        firebase && firebase->ServerAds &&
        (firebase->AdFrequency == 0.0f || firebase->CurrentTime >= firebase->AdFrequency);
    adtxt->SetActive(due);
}

}  // namespace citydrive
