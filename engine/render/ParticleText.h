#pragma once
// Shows a word as particles: the text is rasterised with a TrueType font and every covered
// cell of the glyphs becomes one particle of the emitter on the same object, laid out in the
// emitter's local XY plane and centred on it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace tether {

class ParticleText final : public Component {
    TETHER_TYPE(ParticleText, Component)

public:
    const std::string& GetText() const { return _text; }
    // Rebuilds the glyph particles at once (the emitter's live particles are replaced).
    void SetText(const std::string& text);

    // Height of a line of text in local units.
    float Height() const { return _height; }
    void SetHeight(float h) { _height = h; }
    // Particles per line height (the sampling density of the glyphs).
    int Resolution() const { return _resolution; }
    void SetResolution(int r) { _resolution = r; }

    void Awake() override;

private:
    ParticleSystem* System() const;

    std::string _text;
    std::string _fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    float _height = 1.0f;
    int _resolution = 16;
    std::vector<unsigned char> _bitmap;     // the rasterised line
    std::vector<Particle> _glyphParticles;  // one per covered cell
};

}  // namespace tether
