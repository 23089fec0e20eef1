/*
 * Ties the component's collider list, colour and draw mode to named serializer fields, with the
 * mode's values given text names.
 */
#include "components/ColliderFiller.h"

#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_ENUM_NAMES(ColliderFiller::DrawType, {ColliderFiller::DrawType::DontDraw, "DontDraw"},
                  {ColliderFiller::DrawType::Always, "Always"}, {ColliderFiller::DrawType::OnlyWhenSelected, "OnlyWhenSelected"})

TETHER_REGISTER(ColliderFiller) {
    type.Field("colliders", &ColliderFiller::colliders);
    type.Field("color", &ColliderFiller::color);
    type.Field("drawType", &ColliderFiller::drawType);
}

}  // namespace tether
