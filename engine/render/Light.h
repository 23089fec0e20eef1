#pragma once
// The directional light that shades lit materials and casts the shadow map, and the
// environment's ambient light, fog and sky gradient.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace tether {

// A light shining along its transform's forward axis (+Z).
class Light final : public Component {
    TETHER_TYPE(Light, Component)

public:
    Light() = default;
    ~Light() override;

    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    // How much of the light a shadow takes away, 0 (no shadow pass at all) to 1 (only ambient
    // light is left in shadow).
    float ShadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float s) { _shadowStrength = s; }
    // Direction the light travels, in world space.
    Vector3 Direction() const;

    // The first enabled light, or null (the renderer then uses a soft light from above).
    static Light* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color{1.0f, 0.96f, 0.9f, 1.0f};
    float _intensity = 1.0f;
    float _shadowStrength = 0.75f;
};

enum class FogMode { Linear, Exponential };

// The look of the environment, shared by every camera. Written by EnvironmentSettings.
struct RenderSettings {
    TETHER_VALUE_TYPE(RenderSettings)

    Color ambientColor{0.36f, 0.38f, 0.42f, 1.0f};
    // Cameras that clear to the sky draw a gradient from the horizon (`skyColor`) up to the
    // zenith; below the horizon stays the horizon colour.
    Color skyColor{0.55f, 0.70f, 0.85f, 1.0f};
    Color skyZenithColor{0.30f, 0.48f, 0.78f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::Exponential;
    Color fogColor{0.6f, 0.65f, 0.7f, 1.0f};
    float fogDensity = 0.02f;
    float fogStartDistance = 10.0f;
    float fogEndDistance = 100.0f;

    static RenderSettings& Current();
};

// Applies its settings whenever it is enabled (an environment scene carries one).
class EnvironmentSettings final : public Component {
    TETHER_TYPE(EnvironmentSettings, Component)

public:
    const RenderSettings& Settings() const { return _settings; }
    void SetSettings(const RenderSettings& s);
    void OnEnable() override { RenderSettings::Current() = _settings; }

private:
    RenderSettings _settings;
};

}  // namespace tether
