#include "engine/render/Light.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace tether {

TETHER_ENUM_NAMES(FogMode, {FogMode::Linear, "Linear"}, {FogMode::Exponential, "Exponential"})

TETHER_REGISTER(Light) {
    type.Field("color", &Light::_color);
    type.Field("intensity", &Light::_intensity);
}
TETHER_REGISTER(RenderSettings) {
    type.Field("ambientColor", &RenderSettings::ambientColor);
    type.Field("skyColor", &RenderSettings::skyColor);
    type.Field("fog", &RenderSettings::fog);
    type.Field("fogMode", &RenderSettings::fogMode);
    type.Field("fogColor", &RenderSettings::fogColor);
    type.Field("fogDensity", &RenderSettings::fogDensity);
    type.Field("fogStartDistance", &RenderSettings::fogStartDistance);
    type.Field("fogEndDistance", &RenderSettings::fogEndDistance);
}
TETHER_REGISTER(EnvironmentSettings) { type.Field("settings", &EnvironmentSettings::_settings); }

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> all;
    return all;
}
}  // namespace

Light::~Light() { std::erase(Registry(), this); }
void Light::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}
void Light::OnDisable() { std::erase(Registry(), this); }
Light* Light::Main() { return Registry().empty() ? nullptr : Registry().front(); }
Vector3 Light::Direction() const { return GetTransform().Forward(); }

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

void EnvironmentSettings::SetSettings(const RenderSettings& s) {
    _settings = s;
    if (IsActiveAndEnabled()) RenderSettings::Current() = _settings;
}

}  // namespace tether
