/*
 * Uploads a batch's vertices into one buffer and issues one draw per run, in run order, so later
 * shapes blend over earlier ones. Init must succeed first: it links the program and records the
 * vertex layout in the vertex array, and without a program Draw returns at once. The shader
 * chooses solid, distance-field or image colouring from a value in each vertex, which is why one
 * run can mix all three. Atlas textures are created on first use and kept until the pass is
 * destroyed.
 */
#include "engine/render/UIBatchPass.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <string>

#include "engine/render/DistanceFieldAtlas.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/UIBatch.h"

namespace tether {

namespace {

// The attribute locations must match the pointers set in Init. Dividing by uScreen maps pixels to
// clip space: on a screen 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives 1.
const char* kVertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aParams;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec3 vParams;
void main() {
    vUV = aUV;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vParams: softness and dilation in pixels, then the fill (0 solid, 1 distance field, 2 texture).
const char* kFragmentBody = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vParams;
uniform sampler2D uAtlas;
uniform sampler2D uImage;
uniform vec2 uAtlasSize;
uniform float uSpread;
out vec4 fragColor;
void main() {
    if (vParams.z < 0.5) {
        fragColor = vColor;
        return;
    }
    if (vParams.z > 1.5) {
        fragColor = texture(uImage, vUV) * vColor;
        return;
    }
    // Signed distance in atlas texels, then in screen pixels through the texels one pixel spans.
    float texels = (texture(uAtlas, vUV).r * 255.0 - 128.0) * uSpread / 128.0;
    vec2 span = fwidth(vUV) * uAtlasSize;
    float pixels = texels / max(0.5 * (span.x + span.y), 1e-4) + vParams.y;
    // Over one pixel centred on the edge, widened by the softness.
    float coverage = clamp(pixels / (1.0 + vParams.x) + 0.5, 0.0, 1.0);
    if (coverage <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace

// The ids stay 0 until Init creates them, and the atlas map stays empty until a Draw gets past its
// program check, so a pass that was never initialised makes no GL calls here.
UIBatchPass::~UIBatchPass() {
    for (auto& [atlas, id] : _atlasTextures) glDeleteTextures(1, &id);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

bool UIBatchPass::Init(bool gles) {
    // The shader bodies carry no version line because it differs by platform; GLES also needs a
    // default float precision, which fragment shaders there do not have.
    const std::string header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    _program = LinkGLProgram(header, kVertexBody, kFragmentBody);
    // Leaves before any buffer exists; _program stays 0, which turns later Draw calls into no-ops.
    if (!_program) return false;
    _uScreen = glGetUniformLocation(_program, "uScreen");
    _uAtlas = glGetUniformLocation(_program, "uAtlas");
    _uImage = glGetUniformLocation(_program, "uImage");
    _uAtlasSize = glGetUniformLocation(_program, "uAtlasSize");
    _uSpread = glGetUniformLocation(_program, "uSpread");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const auto stride = GLsizei(sizeof(UIVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0 and undoes the packing done
    // by UIBatch.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(3);
    // Reads three floats in a row, so softness, dilate and fill must stay adjacent and in this
    // order in UIVertex to arrive as vParams.x, y and z.
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, softness)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

unsigned UIBatchPass::AtlasTexture(DistanceFieldAtlas& atlas) {
    // One lookup both finds and reserves the slot: a new serial gets 0, which glGenTextures below
    // overwrites in place. The upload happens once per serial; later calls return the stored id
    // without binding it, so the caller binds.
    auto [it, added] = _atlasTextures.try_emplace(atlas.Serial(), 0u);
    if (!added) return it->second;
    const auto& texels = atlas.Texels();
    glGenTextures(1, &it->second);
    glBindTexture(GL_TEXTURE_2D, it->second);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are one byte per texel and tightly packed. With the default alignment of 4, an atlas
    // 510 wide would be read as if each row took 512 bytes, which skews the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An unreadable image leaves a 1x1 "outside" texture: the shapes vanish, nothing crashes.
    const std::uint8_t outside = 0;
    if (texels.empty()) glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &outside);
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return it->second;
}

void UIBatchPass::Draw(const UIBatch& batch, int width, int height, GLRenderer& renderer) {
    // Reset before the early return, so a frame with nothing to draw reports 0.
    _drawCalls = 0;
    const auto& vertices = batch.Vertices();
    if (!_program || vertices.empty() || width <= 0 || height <= 0) return;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const long bytes = long(vertices.size() * sizeof(UIVertex));
    if (bytes > _capacity) {
        // Half as much again as needed, so a UI that grows a little each frame does not reallocate
        // each time: 3000 bytes needed reserves 4500.
        _capacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, _capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());

    // Depth test and culling are remembered and put back at the end. Culling must be off because
    // SolidTriangle accepts its corners in either winding.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a 0.5 alpha shape over 1.0
    // leaves 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glUseProgram(_program);
    glUniform2f(_uScreen, float(width), float(height));
    glUniform1i(_uAtlas, 0);
    glUniform1i(_uImage, 1);
    // Both samplers always hold a plain colour texture: left as they were, a unit could still hold
    // the shadow map (a depth texture with compare mode), which WebGL refuses to draw with even
    // where the shader does not read it.
    const unsigned plain = renderer.TextureId(nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, plain);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, plain);
    const DistanceFieldAtlas* boundAtlas = nullptr;
    unsigned boundImage = plain;
    for (const UIBatch::Run& run : batch.Runs()) {
        // A run without an atlas keeps the previous one bound, since none of its vertices sample
        // it. Size and spread are set together with the texture because the shader needs them to
        // turn texel values into pixel distances.
        if (run.atlas && run.atlas != boundAtlas) {
            boundAtlas = run.atlas;
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, AtlasTexture(*run.atlas));
            glUniform2f(_uAtlasSize, float(run.atlas->Width()), float(run.atlas->Height()));
            glUniform1f(_uSpread, run.atlas->Spread());
        }
        // A null texture goes through the same lookup as `plain`, so unit 1 holds a colour texture
        // for these runs too.
        const unsigned image = renderer.TextureId(run.texture);
        if (image != boundImage) {
            boundImage = image;
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, image);
        }
        glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
        ++_drawCalls;
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace tether
