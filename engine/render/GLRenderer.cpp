/*
 * Draws a frame through OpenGL, camera by camera: a depth pass from the light when shadows are on,
 * the clear and sky, the opaque sub-meshes, the blended ones from far to near, and last the
 * particles. Init has to succeed, with a GL context current, before RenderFrame draws. Meshes and
 * textures are copied to the GPU when first drawn and again when their version changes, in tables
 * keyed by object index; entries of dead objects go every 120 frames. The shadow pass leaves its
 * matrix and texel size in members that the camera pass reads next.
 */
#include "engine/render/GLRenderer.h"

// Has to stand before the GL headers: glext.h declares the functions beyond GL 1.x only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShadowFit.h"

namespace tether {

namespace {

// Written once for both dialects: the version line and precision are prepended at run time.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
out float vDepth;
out vec3 vShadowCoord;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vWorld = world.xyz;
    vUV = aUV;
    vColor = aColor;
    vDepth = -(uView * world).z;
    // Looked up a little off the surface, so a surface never shadows itself (acne).
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
    vShadowCoord = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
    gl_Position = uViewProj * world;
}
)";

// The main pass, lit or unlit. Worked values: wrapped diffuse gives 0.2 where the surface is
// edge-on to the light and reaches 0 at a dot product of -0.25. Glossiness 0, 0.5 and 1 give
// highlight powers of 2, 64 and 2048. Linear fog from 10 to 50 leaves a point at depth 20 with (50
// - 20) / 40 = 0.75 of its own colour. Emission is added after lighting but before fog, so glowing
// surfaces fade into the distance too.
const char* kFragmentBody = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
in float vDepth;
in vec3 vShadowCoord;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uSpecColor;
uniform float uGlossiness;
uniform int uLit;
uniform int uRound;
uniform int uReceiveShadows;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uShadowParams;  // strength, texel size in map units, distance where shadows end
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
float Shadow() {
    if (uReceiveShadows == 0 || uShadowParams.x <= 0.0) return 1.0;
    if (any(lessThan(vShadowCoord, vec3(0.0))) || any(greaterThan(vShadowCoord, vec3(1.0)))) return 1.0;
    // 3 x 3 taps, each filtered over 2 x 2 texels by the compare sampler: soft, stable edges.
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vShadowCoord + vec3(vec2(x, y) * uShadowParams.y, 0.0));
    lit /= 9.0;
    // Fades out before the map's edge, so the end of the shadows is no line across the arena.
    float fade = smoothstep(uShadowParams.z * 0.8, uShadowParams.z, vDepth);
    return mix(1.0, lit, uShadowParams.x * (1.0 - fade));
}
void main() {
    vec4 base = texture(uMainTex, vUV) * uColor * vColor;
    if (uRound == 1) {
        float r = length(vUV * 2.0 - 1.0);
        base.a *= 1.0 - smoothstep(0.6, 1.0, r);
        if (base.a <= 0.003) discard;
    }
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        vec3 toLight = -uLightDir;
        float shadow = Shadow();
        // Wrapped diffuse keeps the shadow side readable on a phone screen.
        float d = max(dot(n, toLight) * 0.8 + 0.2, 0.0);
        vec3 h = normalize(toLight + normalize(uCameraPos - vWorld));
        float power = exp2(uGlossiness * 10.0 + 1.0);
        // Normalised so a tight highlight is as bright in total as a broad one.
        float s = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.0 * step(0.0, dot(n, toLight));
        c = base.rgb * (uAmbient + uLightColor * d * shadow) + uSpecColor * uLightColor * s * shadow;
    }
    c += uEmission;
    if (uFogMode == 1) {
        float f = clamp((uFogParams.z - vDepth) / max(uFogParams.z - uFogParams.y, 0.0001), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    } else if (uFogMode == 2) {
        float f = exp(-uFogParams.x * vDepth);
        c = mix(uFogColor, c, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(c, base.a);
}
)";

// The shadow pass: depth only, from the light.
const char* kDepthVertexBody = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";
// Empty but needed: a GLES 3 program does not link without a fragment stage. The rasteriser writes
// the depth by itself.
const char* kDepthFragmentBody = R"(
void main() {}
)";

// The sky behind everything: one triangle over the screen, coloured by the height of the
// direction each pixel looks along.
const char* kSkyVertexBody = R"(
out vec2 vNdc;
void main() {
    vNdc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";
// Unprojects the pixel on the near and the far plane; the difference is the view direction,
// wherever the camera stands. A direction with y = 0.25 gets t = 0.5, halfway to the zenith, and
// those below the horizon clamp to the horizon's colour.
const char* kSkyFragmentBody = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProj;
uniform vec3 uHorizon;
uniform vec3 uZenith;
void main() {
    vec4 nearP = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    // A square root keeps the horizon's colour low and lets the zenith take most of the sky.
    float t = sqrt(clamp(dir.y, 0.0, 1.0));
    fragColor = vec4(mix(uHorizon, uZenith, t), 1.0);
}
)";

// The stride of meshes and particles alike, 48 bytes. It must agree with the sizes {3, 3, 2, 4} in
// both attribute loops and with locations 0 to 3 in the vertex shader.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
constexpr int kShadowMapSize = 2048;
// Shadows reach this far from the camera: the arena, not the scenery beyond it.
constexpr float kShadowDistance = 30.0f;
// How far above the fitted box casters may stand and still shadow it.
constexpr float kShadowCasterReach = 40.0f;

}  // namespace

// Uniform locations of the three programs, filled by position in Init, so a field added or moved
// here must be added or moved there in step. The depth and sky fields belong to their own programs
// and are valid only while those are in use. A location of -1 (a name the linker dropped) is
// ignored by glUniform calls.
struct GLRenderer::Uniforms {
    GLint model, view, viewProj, normalMatrix, mainTex, color, emission, lit, round, lightDir, lightColor, ambient,
        fogMode, fogColor, fogParams, specColor, glossiness, receiveShadows, cameraPos, shadowMap, shadowMatrix,
        shadowParams, shadowNormalOffset;
    GLint depthModel, depthLightViewProj;
    GLint skyInverseViewProj, skyHorizon, skyZenith;
};

// Defined here, below Uniforms, as the smart pointer holding it needs the complete type to destroy
// it.
GLRenderer::GLRenderer() = default;

GLRenderer::~GLRenderer() {
    // Init leaves the program at 0 when it fails, before any other GL object is made, so 0 means
    // there is nothing to delete. Otherwise the context that Init used must still be current.
    if (!_program) return;
    for (auto& [k, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : _textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &_whiteTexture);
    glDeleteTextures(1, &_shadowTexture);
    glDeleteFramebuffers(1, &_shadowFbo);
    glDeleteVertexArrays(1, &_particleVao);
    glDeleteVertexArrays(1, &_skyVao);
    glDeleteBuffers(1, &_particleVbo);
    glDeleteProgram(_program);
    glDeleteProgram(_depthProgram);
    glDeleteProgram(_skyProgram);
}

// Fails only when a program does not build; a shadow frame buffer that cannot be completed just
// turns shadows off.
bool GLRenderer::Init(bool gles) {
    const std::string header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    _program = LinkGLProgram(header, kVertexBody, kFragmentBody);
    _depthProgram = LinkGLProgram(header, kDepthVertexBody, kDepthFragmentBody);
    _skyProgram = LinkGLProgram(header, kSkyVertexBody, kSkyFragmentBody);
    if (!_program || !_depthProgram || !_skyProgram) {
        // glDeleteProgram ignores 0, so the programs that did link are freed without asking which.
        // Zeroing all three is what makes RenderFrame and the destructor do nothing afterwards.
        glDeleteProgram(_program);
        glDeleteProgram(_depthProgram);
        glDeleteProgram(_skyProgram);
        _program = _depthProgram = _skyProgram = 0;
        return false;
    }
    _u = std::make_unique<Uniforms>();
    auto at = [&](const char* n) { return glGetUniformLocation(_program, n); };
    *_u = Uniforms{at("uModel"), at("uView"), at("uViewProj"), at("uNormalMatrix"), at("uMainTex"), at("uColor"),
                   at("uEmission"), at("uLit"), at("uRound"), at("uLightDir"), at("uLightColor"), at("uAmbient"),
                   at("uFogMode"), at("uFogColor"), at("uFogParams"), at("uSpecColor"), at("uGlossiness"),
                   at("uReceiveShadows"), at("uCameraPos"), at("uShadowMap"), at("uShadowMatrix"), at("uShadowParams"),
                   at("uShadowNormalOffset"),
                   glGetUniformLocation(_depthProgram, "uModel"), glGetUniformLocation(_depthProgram, "uLightViewProj"),
                   glGetUniformLocation(_skyProgram, "uInverseViewProj"), glGetUniformLocation(_skyProgram, "uHorizon"),
                   glGetUniformLocation(_skyProgram, "uZenith")};

    // One white texel stands in for a missing texture: the shader multiplies by it, so the
    // material's colour comes through unchanged and needs no untextured variant.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The shadow map: a depth texture read through the compare sampler (GLES 3 has both).
    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear filtering together with the compare mode below makes each lookup a blend of four
    // depth tests, from 0 (shadowed) to 1 (lit), rather than a blend of four depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Taps that step over the map's edge repeat the border texel instead of reading the opposite
    // side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The caller's frame buffer need not be 0, so the one found bound is put back once the shadow
    // map is set up.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // There is no colour attachment. On desktop GL 3.3 a draw or read buffer that names a missing
    // one makes the frame buffer incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("shadow map frame buffer incomplete: drawing without shadows");
        glDeleteFramebuffers(1, &_shadowFbo);
        // The 0 is the signal RenderCamera tests: shadow strength then stays 0 and the depth pass
        // is skipped.
        _shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));

    // The sky has no vertex attributes, but a core profile still refuses to draw without a vertex
    // array bound.
    glGenVertexArrays(1, &_skyVao);
    glGenVertexArrays(1, &_particleVao);
    glGenBuffers(1, &_particleVbo);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    // Offsets run 0, 3, 6, 8 floats, or 0, 12, 24, 32 bytes; the offset moves on by the current
    // size before the index does. The vertex array records the buffer bound here, so DrawParticles
    // can refill that buffer without describing the layout again.
    for (int a = 0, offset = 0, sizes[4] = {3, 3, 2, 4}; a < 4; offset += sizes[a], ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                              reinterpret_cast<void*>(std::size_t(offset) * sizeof(float)));
    }
    glBindVertexArray(0);
    return true;
}

// Returns the GPU copy of a mesh, or null when it has no vertices or no triangles. The table is
// keyed by index alone, so the generation tells a new object in a reused slot from the old one,
// and the version tells edited data from current. Either difference refills the same GL buffers
// rather than making new ones.
GLRenderer::GpuMesh* GLRenderer::Upload(const Mesh& mesh) {
    if (mesh.VertexCount() == 0 || mesh.Triangles().empty()) return nullptr;
    GpuMesh& g = _meshes[mesh.GetId().index];
    if (g.vao && g.generation == mesh.GetId().generation && g.version == mesh.Version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.generation = mesh.GetId().generation;
    g.version = mesh.Version();
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    const auto& uv = mesh.UV();
    const auto& col = mesh.Colors();
    std::vector<float> data(v.size() * kFloatsPerVertex);
    // Normals, UVs and colours may be absent or shorter than the positions: a vertex without one
    // gets an up normal, UV (0, 0) or white, so the stride stays fixed.
    for (std::size_t i = 0; i < v.size(); ++i) {
        float* d = &data[i * kFloatsPerVertex];
        const Vector3 nn = i < n.size() ? n[i] : kVector3Up;
        const Vector2 t = i < uv.size() ? uv[i] : Vector2(0.0f);
        const Color c = i < col.size() ? col[i] : Color(1, 1, 1, 1);
        const float vals[kFloatsPerVertex] = {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a};
        std::copy(vals, vals + kFloatsPerVertex, d);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so it must be made while this
    // array is bound. Unbinding the array at the end keeps later index buffer bindings from
    // changing it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Triangles().size() * sizeof(std::uint32_t)), mesh.Triangles().data(),
                 GL_DYNAMIC_DRAW);
    for (int a = 0, offset = 0, sizes[4] = {3, 3, 2, 4}; a < 4; offset += sizes[a], ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                              reinterpret_cast<void*>(std::size_t(offset) * sizeof(float)));
    }
    glBindVertexArray(0);
    g.indexCount = int(mesh.Triangles().size());
    return &g;
}

// The GL name for a texture, or the white texel for null and for one that still has no size after
// loading. Like Upload, it sends the pixels again only when generation or version differ. An
// upload binds to the active texture unit, so callers select unit 0 first to leave the shadow map
// on unit 1 alone.
unsigned GLRenderer::TextureId(Texture* texture) {
    if (!texture) return _whiteTexture;
    texture->EnsureLoaded();
    if (texture->Width() == 0 || texture->Height() == 0) return _whiteTexture;
    GpuTexture& g = _textures[texture->GetId().index];
    if (g.id && g.generation == texture->GetId().generation && g.version == texture->Version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.generation = texture->GetId().generation;
    g.version = texture->Version();
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->Pixels().data());
    // No mipmaps are made, so the minifying filter has to be one that needs none; with GL's
    // default the texture would be incomplete and could not be sampled properly.
    const GLint filter = texture->GetFilterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return g.id;
}

// Sets the per-draw uniforms and the main texture; the main program must be in use, since
// glUniform writes to the current one. Values come in layers: defaults, then the material, then
// the block, which is handed the value so far as its fallback. With glossiness 0.5 in the
// material, a block that sets 0.9 sends 0.9 and one that does not mention it sends 0.5.
void GLRenderer::SetMaterial(const Material* m, const MaterialPropertyBlock* block) {
    // A renderer without a material draws light grey and lit.
    Color c = m ? m->GetColor("_Color") : Color(0.8f, 0.8f, 0.8f, 1.0f);
    Color e = m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : Color(0, 0, 0, 0);
    Color spec = m && m->HasProperty("_SpecColor") ? m->GetColor("_SpecColor") : Material::kDefaultSpecColor;
    float gloss = m && m->HasProperty("_Glossiness") ? m->GetFloat("_Glossiness") : Material::kDefaultGlossiness;
    Texture* tex = m ? m->GetTexture("_MainTex") : nullptr;
    if (block) {
        c = block->GetColor("_Color", c);
        e = block->GetColor("_EmissionColor", e);
        spec = block->GetColor("_SpecColor", spec);
        gloss = block->GetFloat("_Glossiness", gloss);
        if (block->HasTexture("_MainTex")) tex = block->GetTexture("_MainTex");
    }
    glUniform4f(_u->color, c.r, c.g, c.b, c.a);
    glUniform3f(_u->emission, e.r, e.g, e.b);
    glUniform3f(_u->specColor, spec.r, spec.g, spec.b);
    glUniform1f(_u->glossiness, std::clamp(gloss, 0.0f, 1.0f));
    glUniform1i(_u->lit, !m || m->GetShader() == ShaderKind::Lit ? 1 : 0);
    glUniform1i(_u->receiveShadows, !m || m->ReceivesShadows() ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(tex));
}

void GLRenderer::RenderFrame(int width, int height) {
    // Counters are reset before the early return, so they read 0 for a frame that draws nothing.
    ++_frame;
    _drawCalls = 0;
    _shadowDrawCalls = 0;
    if (!_program) return;
    const auto& cameras = Camera::AllCameras();
    GLint target = 0;
    // The caller chooses where the frame goes by what it has bound; RenderShadowMap needs the name
    // to come back to it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    _targetFramebuffer = unsigned(target);
    if (cameras.empty()) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras) RenderCamera(*c, width, height);
    if (_frame % 120 == 0) ReleaseStale();
}

// Whether a mesh drawn with `model` can reach the shadow box: scenery off to the side, or
// beyond the box away from the light, would only cost a draw.
static bool InShadowBox(const Mesh& mesh, const Matrix4x4& model, const ShadowFit& fit) {
    const Vector3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
    const Vector4 centre = fit.viewProj * (model * Vector4((lo + hi) * 0.5f, 1.0f));
    // The longest axis wins, so the sphere still encloses the mesh under uneven scale: (1, 3, 1)
    // uses 3.
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    // The bounding sphere's radius in the box's clip units (x and y span 2 * fit.radius).
    const float r = glm::length(hi - lo) * 0.5f * scale / fit.radius;
    // With a fit radius of 15, a sphere of world radius 3 has r = 0.2: a centre at x = 1.1 is
    // kept, one at 1.3 is dropped. Depth is tested at the far end only, so casters between the
    // light and the box stay in.
    return std::abs(centre.x) <= 1.0f + r && std::abs(centre.y) <= 1.0f + r && centre.z <= 1.0f + r;
}

// Whether the renderer's sub-mesh is drawn blended (after the opaque ones, without depth writes).
static bool IsBlended(const MeshRenderer& r, std::size_t sub) {
    const Material* m = r.GetSharedMaterial(sub);
    const MaterialPropertyBlock* b = r.PropertyBlock(sub);
    // The block's colour hides the material's, as in SetMaterial, so a block with alpha 0.5 makes
    // an opaque material blended. A transparent material stays blended whatever the alpha. Both
    // passes ask this function, so a part stops casting a shadow as soon as it is drawn blended.
    const float alpha = b && b->HasColor("_Color") ? b->GetColor("_Color").a : (m ? m->GetColor().a : 1.0f);
    return (m && m->IsTransparent()) || alpha < 0.999f;
}

// Fills the shadow map for one camera's view and keeps the matrix and texel size for the lookup in
// RenderCamera. It changes the viewport, the program and the depth state, so it has to run before
// the camera sets its own.
void GLRenderer::RenderShadowMap(const Camera& camera, Vector3 lightDir) {
    const ShadowFit fit = FitShadowToView(camera, lightDir, kShadowMapSize, kShadowDistance, kShadowCasterReach);
    _shadowViewProj = fit.viewProj;
    _shadowTexel = fit.texelSize;
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // glClear obeys the depth mask: with writes off, the old depths would stay in the map.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Slope-scaled: surfaces at a grazing angle to the light get the larger push they need.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(_depthProgram);
    glUniformMatrix4fv(_u->depthLightViewProj, 1, GL_FALSE, glm::value_ptr(_shadowViewProj));
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->CastShadows() || !r->IsVisible() || !r->IsActiveAndEnabled()) continue;
        const Mesh* mesh = r->RenderMesh();
        if (!mesh) continue;
        const Matrix4x4 model = r->RenderMatrix();
        // Tested before Upload, so a mesh outside the box is not copied to the GPU for this pass.
        if (!InShadowBox(*mesh, model, fit)) continue;
        GpuMesh* g = Upload(*mesh);
        if (!g) continue;
        glUniformMatrix4fv(_u->depthModel, 1, GL_FALSE, glm::value_ptr(model));
        glBindVertexArray(g->vao);
        for (std::size_t sub = 0; sub < mesh->SubMeshCount(); ++sub) {
            const Material* m = r->GetSharedMaterial(sub);
            // Fading, see-through parts and unlit marks (prompts, glows) leave no shadow.
            if (IsBlended(*r, sub) || (m && m->GetShader() == ShaderKind::Unlit)) continue;
            // GL takes the start as a byte offset into the index buffer: an indexStart of 36
            // becomes 144.
            const SubMesh s = mesh->GetSubMesh(sub);
            glDrawElements(GL_TRIANGLES, GLsizei(s.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::size_t(s.indexStart) * sizeof(std::uint32_t)));
            ++_shadowDrawCalls;
        }
    }
    // Left on, the offset would also push back the depths of the camera pass.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, _targetFramebuffer);
}

// Paints the sky with depth test and writes off, so whatever is drawn later covers it. It leaves
// the depth test off and its own program current; RenderCamera sets both again right after.
void GLRenderer::DrawSky(const Matrix4x4& viewProj, const RenderSettings& env) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(_skyProgram);
    const Matrix4x4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(_u->skyInverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(_u->skyHorizon, env.skyColor.r, env.skyColor.g, env.skyColor.b);
    glUniform3f(_u->skyZenith, env.skyZenithColor.r, env.skyZenithColor.g, env.skyZenithColor.b);
    glBindVertexArray(_skyVao);
    // The corners come from gl_VertexID: (-1, -1), (3, -1) and (-1, 3), a triangle that covers the
    // whole viewport with no diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++_drawCalls;
}

void GLRenderer::RenderCamera(Camera& camera, int width, int height) {
    // The camera's rectangle in framebuffer pixels (the framebuffer may differ from Screen).
    const Rect vr = camera.ViewportRect();
    // The rectangle is in fractions of the frame: x = 0.5 and width = 0.5 of 1280 pixels give 640
    // and 640. Fractions of a pixel are cut off, and a rectangle that ends up empty draws nothing.
    const GLint x = GLint(vr.x * float(width)), y = GLint(vr.y * float(height));
    const GLsizei w = GLsizei(vr.width * float(width)), h = GLsizei(vr.height * float(height));
    if (w <= 0 || h <= 0) return;

    const RenderSettings& env = RenderSettings::Current();
    const Light* light = Light::Main();
    const Vector3 dir = light ? glm::normalize(light->Direction()) : glm::normalize(Vector3(0.3f, -1.0f, 0.5f));
    const Color lc = light ? light->GetColor() : Color(1, 1, 1, 1);
    const float li = light ? light->Intensity() : 1.0f;
    // Zero without a light, without a complete frame buffer or with shadows disabled. The depth
    // pass is then skipped, and the shader returns fully lit before reading the map, so a matrix
    // left from an earlier pass does no harm.
    const float shadowStrength = light && _shadowFbo && _shadowsEnabled ? std::clamp(light->ShadowStrength(), 0.0f, 1.0f) : 0.0f;
    // Before the camera's own target is touched: the pass draws into the shadow map.
    if (shadowStrength > 0.0f) RenderShadowMap(camera, dir);

    glViewport(x, y, w, h);
    // A viewport does not limit glClear, only the scissor does; without it one camera's clear
    // would wipe the rectangles of the others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    switch (camera.ClearFlags()) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            const Color bg = camera.ClearFlags() == CameraClearFlags::Skybox ? env.skyColor : camera.BackgroundColor();
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);

    const Matrix4x4 view = camera.WorldToCameraMatrix();
    const Matrix4x4 viewProj = camera.ProjectionMatrix() * view;
    if (camera.ClearFlags() == CameraClearFlags::Skybox) DrawSky(viewProj, env);
    glUseProgram(_program);
    glUniformMatrix4fv(_u->view, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(_u->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The two samplers need different units: GL rejects a draw in which samplers of different
    // types share one.
    glUniform1i(_u->mainTex, 0);
    glUniform1i(_u->shadowMap, 1);
    glUniform1i(_u->round, 0);
    glUniform3f(_u->lightDir, dir.x, dir.y, dir.z);
    glUniform3f(_u->lightColor, lc.r * li, lc.g * li, lc.b * li);
    glUniform3f(_u->ambient, env.ambientColor.r, env.ambientColor.g, env.ambientColor.b);
    const Vector3 eye = camera.GetTransform().GetPosition();
    glUniform3f(_u->cameraPos, eye.x, eye.y, eye.z);
    // 0 is no fog, 1 linear, and any other mode is drawn as exponential.
    glUniform1i(_u->fogMode, !env.fog ? 0 : (env.fogMode == FogMode::Linear ? 1 : 2));
    glUniform3f(_u->fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform3f(_u->fogParams, env.fogDensity, env.fogStartDistance, env.fogEndDistance);
    // Map coordinates in 0..1: the light's clip space, halved and shifted.
    const Matrix4x4 toMap = glm::translate(Matrix4x4(1.0f), Vector3(0.5f)) * glm::scale(Matrix4x4(1.0f), Vector3(0.5f));
    const Matrix4x4 shadowMatrix = toMap * _shadowViewProj;
    glUniformMatrix4fv(_u->shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    // Shadows end at 30 or at the far plane if that is nearer: with a far plane of 20 they fade
    // out between 16 and 20.
    glUniform3f(_u->shadowParams, shadowStrength, 1.0f / float(kShadowMapSize), std::min(kShadowDistance, camera.FarClipPlane()));
    // A texel and a half along the normal, in world units: with texels of 0.02 the lookup moves by
    // 0.03.
    glUniform1f(_u->shadowNormalOffset, _shadowTexel * 1.5f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Mirrored and open meshes are common in authored content; depth testing alone is enough.
    glDisable(GL_CULL_FACE);

    // Holds plain pointers to renderers and meshes, so it is emptied and filled again for each
    // camera.
    _transparent.clear();
    auto draw = [&](MeshRenderer& r, const Mesh& mesh, std::size_t sub) {
        // Upload may leave no vertex array bound, so it has to come before the bind below.
        GpuMesh* g = Upload(mesh);
        if (!g) return;
        const Matrix4x4 model = r.RenderMatrix();
        // The inverse transpose keeps normals at right angles to the surface under uneven scale:
        // stretching x by 2 halves the normal's x. The shader normalises the length.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(_u->model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(_u->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        SetMaterial(r.GetSharedMaterial(sub), r.PropertyBlock(sub));
        const SubMesh s = mesh.GetSubMesh(sub);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(s.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(std::size_t(s.indexStart) * sizeof(std::uint32_t)));
        ++_drawCalls;
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsVisible() || !r->IsActiveAndEnabled()) continue;
        const Mesh* mesh = r->RenderMesh();
        if (!mesh) continue;
        for (std::size_t sub = 0; sub < mesh->SubMeshCount(); ++sub) {
            if (IsBlended(*r, sub)) {
                // The sort key is the renderer's position, so all its blended sub-meshes share one
                // depth; its opaque ones are drawn at once in the other branch.
                const Vector4 eyePos = view * Vector4(r->GetTransform().GetPosition(), 1.0f);
                _transparent.push_back(Transparent{r, mesh, sub, eyePos.z});
            } else {
                draw(*r, *mesh, sub);
            }
        }
    }
    // Farthest first: eye-space z is negative in front of the camera.
    std::sort(_transparent.begin(), _transparent.end(), [](const Transparent& a, const Transparent& b) { return a.depth < b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by the opaque ones but write no depth, or a near one would
    // cut out what is drawn behind it later. The list runs from z = -20 to z = -5, for instance.
    glDepthMask(GL_FALSE);
    for (const Transparent& it : _transparent) draw(*it.renderer, *it.mesh, it.sub);
    DrawParticles(camera);
    // Writes must be on again before the next camera, whose depth clear would otherwise have no
    // effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws each system as quads facing the camera, in one call per system. It depends on what
// RenderCamera has set: the main program with its camera and fog uniforms, blending on and depth
// writes off. Corners are computed in world space, hence the identity model matrix.
void GLRenderer::DrawParticles(Camera& camera) {
    const Transform& ct = camera.GetTransform();
    const Vector3 right = ct.Right(), up = ct.Up();
    const Matrix4x4 identity(1.0f);
    const glm::mat3 normal(1.0f);
    glUniformMatrix4fv(_u->model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(_u->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    // Makes the shader fade each quad from 0.6 of its half-width to nothing at the edge, so
    // particles look round even without a texture.
    glUniform1i(_u->round, 1);
    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (!ps->IsActiveAndEnabled() || ps->ParticleCount() == 0) continue;
        _particleScratch.clear();
        for (const Particle& p : ps->Particles()) {
            const Vector3 c = ps->WorldPosition(p);
            const float s = ps->CurrentSize(p) * 0.5f;
            const Color col = ps->CurrentColor(p);
            const Vector3 corners[4] = {c - right * s - up * s, c + right * s - up * s, c + right * s + up * s, c - right * s + up * s};
            const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles sharing the diagonal from corner 0 to corner 2. Without an index
            // buffer those corners are written twice, six vertices a particle.
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order) {
                const float vals[kFloatsPerVertex] = {corners[k].x, corners[k].y, corners[k].z, 0, 0, -1, uvs[k].x, uvs[k].y,
                                                      col.r, col.g, col.b, col.a};
                _particleScratch.insert(_particleScratch.end(), vals, vals + kFloatsPerVertex);
            }
        }
        SetMaterial(ps->material.Get(), nullptr);
        // Must follow SetMaterial, which turns lighting on for a lit or missing material. With it
        // off, the placeholder normal in the vertices has no effect on the colour.
        glUniform1i(_u->lit, 0);
        glBindVertexArray(_particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_particleScratch.size() * sizeof(float)), _particleScratch.data(), GL_STREAM_DRAW);
        // Ten particles give 720 floats, which makes 60 vertices.
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(_particleScratch.size() / kFloatsPerVertex));
        ++_drawCalls;
    }
    glUniform1i(_u->round, 0);
}

// Frees the GPU copies of objects that no longer exist. The id is rebuilt with the generation
// stored at upload, so a slot taken over by a new object does not keep the old entry alive. The GL
// names go before the entry that holds them, and erase returns the next entry, so the loop steps
// forward only when it keeps one.
void GLRenderer::ReleaseStale() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (!Object::IsAlive(ObjectId{it->first, it->second.generation})) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (!Object::IsAlive(ObjectId{it->first, it->second.generation})) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tether
