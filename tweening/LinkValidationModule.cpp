#include "tweening/LinkValidationModule.h"

#include "tweening/Tween.h"

namespace tether {

void LinkValidationModule::OnUpdate(float) {
    if (!_link && tween) tween->Stop(false);
}

TETHER_REGISTER(LinkValidationModule) {}

}  // namespace tether
