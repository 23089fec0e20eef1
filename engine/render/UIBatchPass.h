#pragma once
// Draws a UIBatch over the frame with one shader: solid shapes, plain textures and distance
// fields, whose edge is smoothed over one screen pixel at any scale (the texels a pixel spans
// come from the screen-space derivative), grown and softened as each vertex asks. Blended, no depth; GL 3.3 core
// or GLES 3. Needs a current context; the vertex buffer grows to the largest frame seen and is
// reused, so steady frames allocate nothing.
#include <cstdint>
#include <unordered_map>

namespace tether {

class DistanceFieldAtlas;
class GLRenderer;
class UIBatch;

class UIBatchPass {
public:
    UIBatchPass() = default;
    ~UIBatchPass();
    UIBatchPass(const UIBatchPass&) = delete;
    UIBatchPass& operator=(const UIBatchPass&) = delete;

    // Compiles the shader for the current context; false (logged) when that fails.
    bool Init(bool gles);
    // Draws `batch` into the bound framebuffer of the given pixel size. Plain textures come
    // from `renderer`, which keeps their GPU copies.
    void Draw(const UIBatch& batch, int width, int height, GLRenderer& renderer);
    // Draw calls of the last Draw.
    int DrawCalls() const { return _drawCalls; }

private:
    unsigned AtlasTexture(DistanceFieldAtlas& atlas);

    unsigned _program = 0, _vao = 0, _vbo = 0;
    long _capacity = 0;  // bytes of the vertex buffer
    int _uScreen = -1, _uAtlas = -1, _uImage = -1, _uAtlasSize = -1, _uSpread = -1;
    std::unordered_map<std::uint64_t, unsigned> _atlasTextures;  // by atlas serial
    int _drawCalls = 0;
};

}  // namespace tether
