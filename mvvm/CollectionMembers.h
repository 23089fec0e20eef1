/*
 * Declares one final class per item type through a macro; the classes differ in name and item type
 * and take their behaviour from DataModelCollectionProperty.
 */
#pragma once
// The concrete collection members a model can hold.
#include <string>

#include "engine/core/Object.h"
#include "mvvm/DataModelCollectionProperty.h"

namespace tether {

// The name is enough for Ref<Sprite> here; the .cpp file includes the full type.
class Sprite;

#define TETHER_COLLECTION_MEMBER(Name, ItemT)                \
    class Name final : public DataModelCollectionProperty<ItemT> { \
        TETHER_TYPE(Name, DataModelCollectionProperty<ItemT>)      \
        TETHER_MEMBER_CLONE(Name)                                  \
    };

TETHER_COLLECTION_MEMBER(BoolCollectionProperty, bool)
TETHER_COLLECTION_MEMBER(IntCollectionProperty, int)
TETHER_COLLECTION_MEMBER(StringCollectionProperty, std::string)
TETHER_COLLECTION_MEMBER(ObjectCollectionProperty, Ref<Object>)
TETHER_COLLECTION_MEMBER(SpriteCollectionProperty, Ref<Sprite>)

}  // namespace tether
