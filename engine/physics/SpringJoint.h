#pragma once
#include "engine/physics/Joint.h"

namespace tether {

// Keeps the distance between the two anchors within [minDistance, maxDistance] with a spring:
// beyond a limit it pulls (or pushes) back with `spring` newtons per metre, damped by `damper`
// newtons per metre per second. Rotation is free. The spring is solved implicitly, so stiff
// settings stay stable.
class SpringJoint : public Joint {
    TETHER_TYPE(SpringJoint, Joint)

public:
    float GetSpring() const { return _spring; }
    void SetSpring(float spring);
    float GetDamper() const { return _damper; }
    void SetDamper(float damper);
    float GetMinDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);
    // Slack allowed around the limits before the spring acts.
    float GetTolerance() const { return _tolerance; }
    void SetTolerance(float tolerance);

protected:
    void CreateConstraints(const Frames& frames, std::vector<std::unique_ptr<btTypedConstraint>>& out) override;
    void ApplySettings() override;

private:
    float _spring = 10.0f;
    float _damper = 0.2f;
    float _minDistance = 0.0f;
    float _maxDistance = 0.0f;
    float _tolerance = 0.025f;
};

}  // namespace tether
