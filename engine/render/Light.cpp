/*
 * Keeps the list of enabled lights, whose first entry is the main light, and the one
 * RenderSettings value shared by the whole process. An EnvironmentSettings component copies its
 * settings over that value when it is enabled, or when they change while it is active, so the last
 * writer wins.
 */
#include "engine/render/Light.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>

#include "engine/core/EngineLifetime.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Transform.h"

namespace tether {

TETHER_ENUM_NAMES(FogMode, {FogMode::Linear, "Linear"}, {FogMode::Exponential, "Exponential"})

TETHER_REGISTER(Light) {
    type.Field("color", &Light::_color);
    type.Field("intensity", &Light::_intensity);
    type.Field("shadowStrength", &Light::_shadowStrength);
}
TETHER_REGISTER(RenderSettings) {
    type.Field("ambientColor", &RenderSettings::ambientColor);
    type.Field("skyColor", &RenderSettings::skyColor);
    type.Field("skyZenithColor", &RenderSettings::skyZenithColor);
    type.Field("fog", &RenderSettings::fog);
    type.Field("fogMode", &RenderSettings::fogMode);
    type.Field("fogColor", &RenderSettings::fogColor);
    type.Field("fogDensity", &RenderSettings::fogDensity);
    type.Field("fogStartDistance", &RenderSettings::fogStartDistance);
    type.Field("fogEndDistance", &RenderSettings::fogEndDistance);
}
TETHER_REGISTER(EnvironmentSettings) { type.Field("settings", &EnvironmentSettings::_settings); }

namespace {
InstanceList<Light>& Registry() {
    // Built on first use, so it does not depend on the order in which source files initialise
    // their statics.
    static InstanceList<Light> all;
    return all;
}
}  // namespace

// Covers a light destroyed without OnDisable having run, which would otherwise leave a dangling
// pointer in the list.
Light::~Light() { Registry().Remove(this); }
void Light::OnEnable() { Registry().Add(this); }
void Light::OnDisable() { Registry().Remove(this); }
Light* Light::Main() { return Registry().First(); }
Vector3 Light::Direction() const { return GetTransform().Forward(); }

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

// An environment of the last run does not light the next one.
TETHER_ENGINE_RESET(RenderSettings) { RenderSettings::Current() = RenderSettings{}; }

void EnvironmentSettings::SetSettings(const RenderSettings& s) {
    _settings = s;
    // While inactive, the settings are only stored; OnEnable applies them later.
    if (IsActiveAndEnabled()) RenderSettings::Current() = _settings;
}

}  // namespace tether
