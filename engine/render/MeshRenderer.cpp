/*
 * Keeps a renderer's materials and per-material property blocks, and lists the enabled renderers
 * in one shared registry. OnEnable adds to that registry; OnDisable and the destructor both remove
 * from it, so All() holds no pointer to a destroyed renderer. Materials are shared until
 * GetMaterial swaps a private copy into the first slot.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Transform.h"

namespace tether {

TETHER_REGISTER(MeshRenderer) {
    type.Field("mesh", &MeshRenderer::_mesh);
    type.Field("materials", &MeshRenderer::_materials);
    type.Field("visible", &MeshRenderer::_visible);
    type.Field("castShadows", &MeshRenderer::_castShadows);
}

namespace {
InstanceList<MeshRenderer>& Registry() {
    static InstanceList<MeshRenderer> all;
    return all;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry().All(); }

MeshRenderer::~MeshRenderer() { Registry().Remove(this); }

void MeshRenderer::OnEnable() { Registry().Add(this); }

void MeshRenderer::OnDisable() { Registry().Remove(this); }

void MeshRenderer::SetSharedMaterial(Material* m) {
    if (_materials.empty()) _materials.emplace_back(m);
    else _materials.front() = m;
}

// An index past the end falls back to the last material: with two materials, index 5 gives the
// second. Property blocks have no such fallback.
Material* MeshRenderer::GetSharedMaterial(std::size_t index) const {
    if (_materials.empty()) return nullptr;
    return _materials[std::min(index, _materials.size() - 1)].Get();
}

// The copy is reused only while it still sits in the first slot. After SetSharedMaterial puts
// another material there, the next call clones that one instead.
Material& MeshRenderer::GetMaterial() {
    if (Material* own = _ownMaterial.Get(); own && GetSharedMaterial() == own) return *own;
    const Material* shared = GetSharedMaterial();
    auto copy = shared ? shared->Clone() : std::make_unique<Material>();
    Material& ref = *copy;
    Engine::Current().Adopt(std::move(copy));
    _ownMaterial = &ref;
    SetSharedMaterial(&ref);
    return ref;
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block, std::size_t materialIndex) {
    if (_blocks.size() <= materialIndex) _blocks.resize(materialIndex + 1);
    if (block.IsEmpty()) _blocks[materialIndex].reset();
    else _blocks[materialIndex] = std::make_unique<MaterialPropertyBlock>(block);
}

bool MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& out, std::size_t materialIndex) const {
    out.Clear();
    const MaterialPropertyBlock* b = PropertyBlock(materialIndex);
    if (b) out = *b;
    return b != nullptr;
}

// The block lives on the heap, so the reference survives a later resize of _blocks, but not a
// SetPropertyBlock on the same index. A block made here counts as present even while it is empty.
MaterialPropertyBlock& MeshRenderer::EditPropertyBlock(std::size_t materialIndex) {
    if (_blocks.size() <= materialIndex) _blocks.resize(materialIndex + 1);
    if (!_blocks[materialIndex]) _blocks[materialIndex] = std::make_unique<MaterialPropertyBlock>();
    return *_blocks[materialIndex];
}

bool MeshRenderer::HasPropertyBlock(std::size_t materialIndex) const { return PropertyBlock(materialIndex) != nullptr; }

const MaterialPropertyBlock* MeshRenderer::PropertyBlock(std::size_t materialIndex) const {
    return materialIndex < _blocks.size() ? _blocks[materialIndex].get() : nullptr;
}

Matrix4x4 MeshRenderer::RenderMatrix() const { return GetTransform().GetLocalToWorldMatrix(); }

}  // namespace tether
