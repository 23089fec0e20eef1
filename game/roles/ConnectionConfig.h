#pragma once
// How a rope end attached to an agent looks: anchor model, end width and render depth.
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

struct ConnectionConfig {
    TETHER_VALUE_TYPE(ConnectionConfig)

    bool ShowAnchorPoint = true;
    float Width = 1.0f;
    // When set, ConnectionDepth replaces the rope's own default end depth.
    bool OverrideConnectionDepth = false;
    // How far behind the anchor the rope's render end lies.
    float ConnectionDepth = -1.0f;
    // Wins over ShowAnchorPoint and over a skin that always shows anchors.
    bool ForceHideAnchorPoint = false;

    ConnectionConfig() = default;
    ConnectionConfig(bool showAnchorPoint, float width, float connectionDepth)
        : ShowAnchorPoint(showAnchorPoint), Width(width), OverrideConnectionDepth(true), ConnectionDepth(connectionDepth) {}
    ConnectionConfig(bool showAnchorPoint, float width) : ShowAnchorPoint(showAnchorPoint), Width(width) {}

    static ConnectionConfig Default() { return ConnectionConfig{}; }

    bool operator==(const ConnectionConfig&) const = default;
};

}  // namespace tether
