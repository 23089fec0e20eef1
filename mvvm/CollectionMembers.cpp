/*
 * Registers the serialized fields of the concrete collection members, so that they share one
 * layout: save flag, current items and default items. A new collection kind needs a line in the
 * list below as well as its declaration in the header.
 */
#include "mvvm/CollectionMembers.h"

#include "engine/reflect/Serializer.h"
#include "engine/render/Sprite.h"

namespace tether {

// Authored as {"type": "IntCollectionProperty", "guid": "...", "saveState": true,
// "value": [1, 2], "defaultValue": []}.
#define TETHER_REGISTER_COLLECTION_MEMBER(Name)                    \
    TETHER_REGISTER(Name) {                                        \
        type.Field("saveState", &Name::_saveState)                 \
            .Field("value", &Name::_value)                         \
            .Field("defaultValue", &Name::_defaultValue);          \
    }

TETHER_REGISTER_COLLECTION_MEMBER(BoolCollectionProperty)
TETHER_REGISTER_COLLECTION_MEMBER(IntCollectionProperty)
TETHER_REGISTER_COLLECTION_MEMBER(StringCollectionProperty)
TETHER_REGISTER_COLLECTION_MEMBER(ObjectCollectionProperty)
TETHER_REGISTER_COLLECTION_MEMBER(SpriteCollectionProperty)

}  // namespace tether
