#pragma once
// The roles of whatever a rope end can land on.
#include "engine/core/Object.h"
#include "game/roles/ConnectionConfig.h"

namespace tether {

class Character;
class Connection;
class IRope;
struct ConnectedPoint;

class IRopeAgent;

// Found upward from a hit object: names the agent that owns it.
class IRopeAgentProvider {
public:
    virtual ~IRopeAgentProvider() = default;
    // Spelled "Ropet" as the description names it, unlike ConnectionPoint::GetRopeAgent: keep both.
    virtual IRopeAgent* GetRopetAgent() = 0;
    // The character whose bone this provider is; only bone components answer one.
    virtual Ref<Character> GetRopeCharacter() const { return nullptr; }
};

// Told when rope ends attach to it and detach from it.
class IRopeAgent : public IRopeAgentProvider {
public:
    // How rope ends attached to this agent look.
    virtual ConnectionConfig GetConnectionConfig() const = 0;
    // Right after `rope` made `connection`, once per end on this agent (end A first).
    virtual void RegisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) = 0;
    // While `rope` destroys `connection`, once per end on this agent, before its anchor goes.
    virtual void UnregisterRope(IRope& rope, const Connection& connection, const ConnectedPoint& point) = 0;
};

}  // namespace tether
