#pragma once
// Draws the scene with OpenGL 3.3 core (or OpenGL ES 3): every enabled camera, lowest depth
// first. Per camera: the main light's shadow map (a depth pass from the light over what the
// camera sees, when the light's shadow strength is above 0), the sky gradient for cameras that
// clear to the sky, then its renderers (opaque, then transparent farthest first) and
// particles. Needs a current GL context; GPU copies of meshes and textures follow their
// Version(). Steady frames allocate nothing.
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
struct RenderSettings;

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
    // Counters of the last frame: draws into the cameras' targets, and into the shadow map.
    int DrawCalls() const { return _drawCalls; }
    int ShadowDrawCalls() const { return _shadowDrawCalls; }
    // Turns the shadow pass off for every light (on by default), as for a low-power device.
    void SetShadowsEnabled(bool enabled) { _shadowsEnabled = enabled; }
    bool ShadowsEnabled() const { return _shadowsEnabled; }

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
    void RenderShadowMap(const Camera& camera, Vector3 lightDir);
    void DrawSky(const Matrix4x4& viewProj, const RenderSettings& env);
    void DrawParticles(Camera& camera);
    void ReleaseStale();

    unsigned _program = 0, _depthProgram = 0, _skyProgram = 0;
    unsigned _shadowTexture = 0, _shadowFbo = 0, _skyVao = 0;
    unsigned _targetFramebuffer = 0;  // what the frame draws into, bound again after the shadow pass
    Matrix4x4 _shadowViewProj{1.0f};
    float _shadowTexel = 0.0f;
    bool _shadowsEnabled = true;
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
    int _drawCalls = 0, _shadowDrawCalls = 0;
    std::uint64_t _frame = 0;
};

}  // namespace tether
