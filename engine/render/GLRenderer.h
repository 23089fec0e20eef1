#pragma once
// Draws the scene with OpenGL 3.3 core (or OpenGL ES 3): every enabled camera, lowest depth
// first, then its renderers (opaque, then transparent farthest first) and particles. Needs a
// current GL context; GPU copies of meshes and textures follow their Version().
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace tether {

class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
class MeshRenderer;
class Texture;

class GLRenderer {
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;

    // Compiles the shaders for the current context; false (logged) when that fails.
    bool Init(bool gles);
    // Draws every camera into the bound framebuffer of the given pixel size.
    void RenderFrame(int width, int height);
    // The GL texture showing `texture` (uploaded or refreshed when needed); white for null.
    unsigned TextureId(Texture* texture);
    // Counters of the last frame.
    int DrawCalls() const { return _drawCalls; }

private:
    struct GpuMesh {
        std::uint32_t generation = 0;
        std::uint64_t version = 0;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        std::uint32_t generation = 0;
        std::uint64_t version = 0;
        unsigned id = 0;
    };
    struct Uniforms;

    GpuMesh* Upload(const Mesh& mesh);
    void RenderCamera(Camera& camera, int width, int height);
    void SetMaterial(const Material* material, const MaterialPropertyBlock* block);
    void DrawParticles(Camera& camera);
    void ReleaseStale();

    unsigned _program = 0;
    std::unique_ptr<Uniforms> _u;
    unsigned _whiteTexture = 0;
    unsigned _particleVao = 0, _particleVbo = 0;
    std::vector<float> _particleScratch;  // reused every frame, so steady frames allocate nothing
    struct Transparent {
        MeshRenderer* renderer;
        const Mesh* mesh;
        std::size_t sub;
        float depth;
    };
    std::vector<Transparent> _transparent;
    std::unordered_map<std::uint32_t, GpuMesh> _meshes;
    std::unordered_map<std::uint32_t, GpuTexture> _textures;
    int _drawCalls = 0;
    std::uint64_t _frame = 0;
};

}  // namespace tether
