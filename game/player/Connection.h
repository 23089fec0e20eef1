#pragma once
// A rope's two attached ends, as the rope made them.
#include "engine/core/Object.h"
#include "game/player/ConnectionPoint.h"

namespace tether {

class AnchorPoint;
class Rope;
class RopeSegment;
class SpringJoint;

struct ConnectedPoint {
    ConnectionPoint originalPoint;
    Ref<AnchorPoint> connectedAnchor;
    Ref<SpringJoint> connectedJoint;  // the segment joint that holds this end
    Ref<RopeSegment> connectedSegment;
    Ref<Rope> rope;
};

class Connection {
public:
    Connection(ConnectedPoint a, ConnectedPoint b, bool finite)
        : _isFinite(finite), _pointA(std::move(a)), _pointB(std::move(b)) {}

    // Both ends were chosen by the player (the second shot), so the rope pulls.
    bool isFinite() const { return _isFinite; }
    // The end made from the first argument of the rope's MakeConnection.
    const ConnectedPoint& pointA() const { return _pointA; }
    const ConnectedPoint& pointB() const { return _pointB; }

private:
    bool _isFinite;
    ConnectedPoint _pointA;
    ConnectedPoint _pointB;
};

}  // namespace tether
