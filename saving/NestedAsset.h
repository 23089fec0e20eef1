#pragma once
// An asset that the authoring tools may show nested inside another. The names serve those
// tools only.
#include <string>

#include "engine/assets/Asset.h"

namespace tether {

class NestedAsset : public Asset {
    TETHER_TYPE(NestedAsset, Asset)

public:
    const std::string& selfName() const { return _editorName; }

protected:
    std::string _editorName;
};

}  // namespace tether
