#pragma once
// An asset that supplies a type-name mapper for reading save files.
#include "engine/assets/Asset.h"
#include "saving/SerializationBinder.h"

namespace tether {

class SerializationBinderObject : public Asset {
    TETHER_TYPE(SerializationBinderObject, Asset)

public:
    // The mapper to install; owned by this asset.
    virtual const SerializationBinder& Binder() const = 0;
};

}  // namespace tether
