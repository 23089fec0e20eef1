#include "engine/render/GLRenderer.h"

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
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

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
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out float vDepth;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV;
    vColor = aColor;
    vDepth = -(uView * world).z;
    gl_Position = uViewProj * world;
}
)";

const char* kFragmentBody = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in float vDepth;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform int uRound;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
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
        // Wrapped diffuse keeps the shadow side readable on a phone screen.
        float d = max(dot(n, -uLightDir) * 0.8 + 0.2, 0.0);
        c = base.rgb * (uAmbient + uLightColor * d);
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

unsigned Compile(GLenum kind, const std::string& source) {
    const GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("shader compile failed: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4

}  // namespace

struct GLRenderer::Uniforms {
    GLint model, view, viewProj, normalMatrix, mainTex, color, emission, lit, round, lightDir, lightColor, ambient,
        fogMode, fogColor, fogParams;
};

GLRenderer::GLRenderer() = default;

GLRenderer::~GLRenderer() {
    if (!_program) return;
    for (auto& [k, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : _textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &_whiteTexture);
    glDeleteVertexArrays(1, &_particleVao);
    glDeleteBuffers(1, &_particleVbo);
    glDeleteProgram(_program);
}

bool GLRenderer::Init(bool gles) {
    const std::string header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const unsigned vs = Compile(GL_VERTEX_SHADER, header + kVertexBody);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, header + kFragmentBody);
    if (!vs || !fs) return false;
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(_program, sizeof log, nullptr, log);
        Log::Error(std::string("shader link failed: ") + log);
        return false;
    }
    _u = std::make_unique<Uniforms>();
    auto at = [&](const char* n) { return glGetUniformLocation(_program, n); };
    *_u = Uniforms{at("uModel"), at("uView"), at("uViewProj"), at("uNormalMatrix"), at("uMainTex"), at("uColor"),
                   at("uEmission"), at("uLit"), at("uRound"), at("uLightDir"), at("uLightColor"), at("uAmbient"),
                   at("uFogMode"), at("uFogColor"), at("uFogParams")};

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &_particleVao);
    glGenBuffers(1, &_particleVbo);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    for (int a = 0, offset = 0, sizes[4] = {3, 3, 2, 4}; a < 4; offset += sizes[a], ++a) {
        glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(GLuint(a), sizes[a], GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                              reinterpret_cast<void*>(std::size_t(offset) * sizeof(float)));
    }
    glBindVertexArray(0);
    return true;
}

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
    const GLint filter = texture->GetFilterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return g.id;
}

void GLRenderer::SetMaterial(const Material* m, const MaterialPropertyBlock* block) {
    // A renderer without a material draws light grey and lit.
    Color c = m ? m->GetColor("_Color") : Color(0.8f, 0.8f, 0.8f, 1.0f);
    Color e = m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : Color(0, 0, 0, 0);
    Texture* tex = m ? m->GetTexture("_MainTex") : nullptr;
    if (block) {
        c = block->GetColor("_Color", c);
        e = block->GetColor("_EmissionColor", e);
        if (block->HasTexture("_MainTex")) tex = block->GetTexture("_MainTex");
    }
    glUniform4f(_u->color, c.r, c.g, c.b, c.a);
    glUniform3f(_u->emission, e.r, e.g, e.b);
    glUniform1i(_u->lit, !m || m->GetShader() == ShaderKind::Lit ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(tex));
}

void GLRenderer::RenderFrame(int width, int height) {
    ++_frame;
    _drawCalls = 0;
    if (!_program) return;
    const auto& cameras = Camera::AllCameras();
    if (cameras.empty()) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras) RenderCamera(*c, width, height);
    if (_frame % 120 == 0) ReleaseStale();
}

void GLRenderer::RenderCamera(Camera& camera, int width, int height) {
    // The camera's rectangle in framebuffer pixels (the framebuffer may differ from Screen).
    const Rect vr = camera.ViewportRect();
    const GLint x = GLint(vr.x * float(width)), y = GLint(vr.y * float(height));
    const GLsizei w = GLsizei(vr.width * float(width)), h = GLsizei(vr.height * float(height));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const RenderSettings& env = RenderSettings::Current();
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
    glUseProgram(_program);
    glUniformMatrix4fv(_u->view, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(_u->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(_u->mainTex, 0);
    glUniform1i(_u->round, 0);
    const Light* light = Light::Main();
    const Vector3 dir = light ? glm::normalize(light->Direction()) : glm::normalize(Vector3(0.3f, -1.0f, 0.5f));
    const Color lc = light ? light->GetColor() : Color(1, 1, 1, 1);
    const float li = light ? light->Intensity() : 1.0f;
    glUniform3f(_u->lightDir, dir.x, dir.y, dir.z);
    glUniform3f(_u->lightColor, lc.r * li, lc.g * li, lc.b * li);
    glUniform3f(_u->ambient, env.ambientColor.r, env.ambientColor.g, env.ambientColor.b);
    glUniform1i(_u->fogMode, !env.fog ? 0 : (env.fogMode == FogMode::Linear ? 1 : 2));
    glUniform3f(_u->fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform3f(_u->fogParams, env.fogDensity, env.fogStartDistance, env.fogEndDistance);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Mirrored and open meshes are common in authored content; depth testing alone is enough.
    glDisable(GL_CULL_FACE);

    _transparent.clear();
    auto draw = [&](MeshRenderer& r, const Mesh& mesh, std::size_t sub) {
        GpuMesh* g = Upload(mesh);
        if (!g) return;
        const Matrix4x4 model = r.RenderMatrix();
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
            const Material* m = r->GetSharedMaterial(sub);
            const MaterialPropertyBlock* b = r->PropertyBlock(sub);
            const float alpha = b && b->HasColor("_Color") ? b->GetColor("_Color").a : (m ? m->GetColor().a : 1.0f);
            if ((m && m->IsTransparent()) || alpha < 0.999f) {
                const Vector4 eye = view * Vector4(r->GetTransform().GetPosition(), 1.0f);
                _transparent.push_back(Transparent{r, mesh, sub, eye.z});
            } else {
                draw(*r, *mesh, sub);
            }
        }
    }
    // Farthest first: eye-space z is negative in front of the camera.
    std::sort(_transparent.begin(), _transparent.end(), [](const Transparent& a, const Transparent& b) { return a.depth < b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Transparent& it : _transparent) draw(*it.renderer, *it.mesh, it.sub);
    DrawParticles(camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GLRenderer::DrawParticles(Camera& camera) {
    const Transform& ct = camera.GetTransform();
    const Vector3 right = ct.Right(), up = ct.Up();
    const Matrix4x4 identity(1.0f);
    const glm::mat3 normal(1.0f);
    glUniformMatrix4fv(_u->model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(_u->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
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
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order) {
                const float vals[kFloatsPerVertex] = {corners[k].x, corners[k].y, corners[k].z, 0, 0, -1, uvs[k].x, uvs[k].y,
                                                      col.r, col.g, col.b, col.a};
                _particleScratch.insert(_particleScratch.end(), vals, vals + kFloatsPerVertex);
            }
        }
        SetMaterial(ps->material.Get(), nullptr);
        glUniform1i(_u->lit, 0);
        glBindVertexArray(_particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, _particleVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_particleScratch.size() * sizeof(float)), _particleScratch.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(_particleScratch.size() / kFloatsPerVertex));
        ++_drawCalls;
    }
    glUniform1i(_u->round, 0);
}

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
