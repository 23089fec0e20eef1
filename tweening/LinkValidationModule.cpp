/*
 * Tests the link at every update, whatever the progress; a null link stops the tween just as a
 * destroyed one does.
 */
#include "tweening/LinkValidationModule.h"

#include "engine/reflect/Serializer.h"
#include "tweening/BindBlackboardFieldAttribute.h"
#include "tweening/Tween.h"

namespace tether {

void LinkValidationModule::OnUpdate(float) {
    if (!_link && tween) tween->Stop(false);
}

TETHER_REGISTER(LinkValidationModule) {
    type.Field("_link", &LinkValidationModule::_link, BindBlackboardFieldAttribute{"link"}.Tags());
}

}  // namespace tether
