/*
 * Registers the common part of a property entry and clones entries whose concrete kind is known
 * only at run time, by way of the reflection registry.
 */
#include "game/services/PropertyOverride.h"

#include "engine/core/Assert.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER_NAMED(PropertyOverride<>, "PropertyOverride") {
    type.Field("shaderPropertyPath", &PropertyOverride<>::_shaderPropertyPath);
}

std::unique_ptr<PropertyOverride<>> PropertyOverride<>::Copy() const {
    std::unique_ptr<Reflected> made = GetType().Create();
    auto* copy = dynamic_cast<PropertyOverride<>*>(made.get());
    TETHER_ASSERT(copy != nullptr, "a property override kind cannot be made by its registry entry");
    if (!copy) return nullptr;
    made.release();
    copy->_shaderPropertyPath = _shaderPropertyPath;
    // The new object has the same kind, so the std::any from Value() holds the type that SetValue
    // casts to.
    copy->SetValue(Value());
    return std::unique_ptr<PropertyOverride<>>(copy);
}

}  // namespace tether
