/*
 * Bends a mesh by blending the control points of a box lattice laid around it. Bind records where
 * each source vertex lies in the resting box, as a cell and a fraction per axis, and puts a
 * private copy of the mesh on the renderer. Deform blends the current control points with those
 * fractions and writes the positions into that copy, so the source mesh is never changed. Edits to
 * the points only set a dirty flag, and LateUpdate does the work at most once per frame.
 */
#include "engine/render/LatticeDeformer.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace tether {

TETHER_REGISTER(LatticeDeformer) {
    type.Field("target", &LatticeDeformer::_target);
    type.Field("resolution", &LatticeDeformer::_resolution);
    type.Field("boxCenter", &LatticeDeformer::_boxCenter);
    type.Field("boxSize", &LatticeDeformer::_boxSize);
    type.Field("controlPoints", &LatticeDeformer::_controlPoints);
}

LatticeDeformer::LatticeDeformer() = default;
LatticeDeformer::~LatticeDeformer() = default;

MeshRenderer* LatticeDeformer::Target() const {
    if (MeshRenderer* t = _target.Get()) return t;
    return GetGameObject().GetComponent<MeshRenderer>();
}

void LatticeDeformer::SetTarget(MeshRenderer* renderer) {
    // Hands the old renderer its own mesh back while Target() still finds it; after the assignment
    // below it could no longer be reached from here.
    if (MeshRenderer* old = Target(); old && old != renderer && _source) old->SetMesh(_source.Get());
    _target = renderer;
    Rebind();
}

void LatticeDeformer::SetResolution(Vector3Int r) {
    _resolution = glm::max(r, Vector3Int(1));
    ResetControlPoints();
}

void LatticeDeformer::SetBox(Vector3 center, Vector3 size) {
    _boxCenter = center;
    _boxSize = size;
    ResetControlPoints();
    Rebind();
}

// Maps grid indices to the box: with 3 points on an axis, index 1 gives t = 0.5, the box centre,
// and index 2 gives t = 1, the far face. An axis with a single point puts it at the centre, which
// also avoids dividing by zero.
Vector3 LatticeDeformer::GetRestPoint(int x, int y, int z) const {
    const Vector3 t(_resolution.x > 1 ? float(x) / float(_resolution.x - 1) : 0.5f,
                    _resolution.y > 1 ? float(y) / float(_resolution.y - 1) : 0.5f,
                    _resolution.z > 1 ? float(z) / float(_resolution.z - 1) : 0.5f);
    return _boxCenter + (t - 0.5f) * _boxSize;
}

void LatticeDeformer::ResetControlPoints() {
    _controlPoints.resize(std::size_t(_resolution.x * _resolution.y * _resolution.z));
    for (int z = 0; z < _resolution.z; ++z)
        for (int y = 0; y < _resolution.y; ++y)
            for (int x = 0; x < _resolution.x; ++x) _controlPoints[std::size_t(Index(x, y, z))] = GetRestPoint(x, y, z);
    // Points at rest may be laid out again when Bind fits the box to the mesh; edited ones may
    // not.
    _pointsEdited = false;
    _dirty = true;
}

Vector3 LatticeDeformer::GetControlPoint(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= _resolution.x || y >= _resolution.y || z >= _resolution.z) return Vector3(0.0f);
    const auto i = std::size_t(Index(x, y, z));
    // Before the list has been filled, the answer is the point's resting place.
    return i < _controlPoints.size() ? _controlPoints[i] : GetRestPoint(x, y, z);
}

void LatticeDeformer::SetControlPoint(int x, int y, int z, const Vector3& p) {
    if (x < 0 || y < 0 || z < 0 || x >= _resolution.x || y >= _resolution.y || z >= _resolution.z) return;
    if (_controlPoints.size() != std::size_t(_resolution.x * _resolution.y * _resolution.z)) ResetControlPoints();
    _controlPoints[std::size_t(Index(x, y, z))] = p;
    // Set after the possible reset above, which clears this flag.
    _pointsEdited = true;
    _dirty = true;
}

// Goes from the renderer's local space through world space to the deformer's. Without a target, or
// when both share one transform, the result is the identity.
Matrix4x4 LatticeDeformer::RendererToDeformer() const {
    const MeshRenderer* r = Target();
    if (!r || &r->GetTransform() == &GetTransform()) return Matrix4x4(1.0f);
    return GetTransform().GetWorldToLocalMatrix() * r->GetTransform().GetLocalToWorldMatrix();
}

// Emptying the bindings is what makes the next Deform call Bind; the source and the bent copy are
// kept.
void LatticeDeformer::Rebind() {
    _bindings.clear();
    _sourceVersion = 0;
    _dirty = true;
}

bool LatticeDeformer::Bind() {
    MeshRenderer* renderer = Target();
    if (!renderer) return false;
    // The renderer usually already shows the bent copy, and taking that as the source would bend
    // it twice. Only a mesh that is neither the copy nor the known source replaces the source.
    if (!_source || (renderer->GetMesh() != _deformed.get() && renderer->GetMesh() != _source.Get()))
        _source = renderer->GetMesh();
    const Mesh* src = _source.Get();
    if (!src) return false;

    const Matrix4x4 toDeformer = RendererToDeformer();
    std::vector<Vector3> rest(src->VertexCount());
    for (std::size_t i = 0; i < rest.size(); ++i) rest[i] = Vector3(toDeformer * Vector4(src->Vertices()[i], 1.0f));
    if (_boxSize == Vector3(0.0f) && !rest.empty()) {
        Vector3 lo = rest.front(), hi = rest.front();
        for (const auto& p : rest) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        _boxCenter = (lo + hi) * 0.5f;
        _boxSize = glm::max(hi - lo, Vector3(1e-4f));  // a flat mesh still gets a usable box
        if (!_pointsEdited) ResetControlPoints();  // points placed before binding stay
    }
    if (_controlPoints.size() != std::size_t(_resolution.x * _resolution.y * _resolution.z)) ResetControlPoints();

    _bindings.resize(rest.size());
    const Vector3 lo = _boxCenter - _boxSize * 0.5f;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        for (int a = 0; a < 3; ++a) {
            const int cells = _resolution[a] - 1;
            // A single control point leaves no cell to measure in; cell 0 with fraction 0 makes
            // Deform read that point alone.
            if (cells <= 0) {
                _bindings[i].cell[a] = 0;
                _bindings[i].frac[a] = 0.0f;
                continue;
            }
            // With 3 points (2 cells) on a box from -1 to 1, a vertex at 0.5 gives u = 1.5: cell
            // 1, fraction 0.5. At 1 it gives u = 2, clamped to cell 1 with fraction 1. At 2 it
            // keeps cell 1 with fraction 2, which extrapolates past the box.
            const float u = _boxSize[a] > 0.0f ? (rest[i][a] - lo[a]) / _boxSize[a] * float(cells) : 0.0f;
            const int c = std::clamp(int(std::floor(u)), 0, cells - 1);
            _bindings[i].cell[a] = c;
            _bindings[i].frac[a] = u - float(c);
        }
    }
    if (!_deformed) {
        _deformed = std::make_unique<Mesh>();
        _deformed->SetName(src->GetName() + " (Deformed)");
    }
    _deformed->CopyFrom(*src);
    // Deform compares this with the source's version to notice later edits and bind again.
    _sourceVersion = src->Version();
    renderer->SetMesh(_deformed.get());
    return true;
}

void LatticeDeformer::Deform() {
    const Mesh* src = _source.Get();
    if (_bindings.empty() || !src || src->Version() != _sourceVersion || !_deformed) {
        if (!Bind()) return;
        // Bind may have picked another source, so the pointer is read again.
        src = _source.Get();
    }
    const Matrix4x4 fromDeformer = glm::inverse(RendererToDeformer());
    std::vector<Vector3>& out = _deformed->EditVertices();
    out.resize(_bindings.size());
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        const Binding& b = _bindings[i];
        const int x0 = b.cell[0], y0 = b.cell[1], z0 = b.cell[2];
        // On an axis with one point the neighbour is the point itself, which keeps the index in
        // range.
        const int x1 = std::min(x0 + 1, _resolution.x - 1), y1 = std::min(y0 + 1, _resolution.y - 1),
                  z1 = std::min(z0 + 1, _resolution.z - 1);
        const float fx = b.frac[0], fy = b.frac[1], fz = b.frac[2];
        auto P = [&](int x, int y, int z) { return _controlPoints[std::size_t(Index(x, y, z))]; };
        // Blends along x on four cell edges, then along y, then z. glm::mix does not clamp, so
        // fractions outside 0 to 1 extrapolate.
        const Vector3 c00 = glm::mix(P(x0, y0, z0), P(x1, y0, z0), fx);
        const Vector3 c10 = glm::mix(P(x0, y1, z0), P(x1, y1, z0), fx);
        const Vector3 c01 = glm::mix(P(x0, y0, z1), P(x1, y0, z1), fx);
        const Vector3 c11 = glm::mix(P(x0, y1, z1), P(x1, y1, z1), fx);
        const Vector3 p = glm::mix(glm::mix(c00, c10, fy), glm::mix(c01, c11, fy), fz);
        out[i] = Vector3(fromDeformer * Vector4(p, 1.0f));
    }
    // Without triangles RecalculateNormals would turn every normal to up, so such a mesh is only
    // marked changed.
    if (!src->Triangles().empty()) _deformed->RecalculateNormals();
    else _deformed->MarkChanged();
    // Reached only after a successful pass: when Bind fails the flag stays set and LateUpdate
    // tries again next frame.
    _dirty = false;
}

void LatticeDeformer::OnEnable() {
    if (_controlPoints.size() != std::size_t(_resolution.x * _resolution.y * _resolution.z)) ResetControlPoints();
    _dirty = true;
}

void LatticeDeformer::LateUpdate() {
    if (_dirty) Deform();
}

void LatticeDeformer::OnDestroy() {
    // The bent copy dies with this component, so a renderer still showing it gets the source back;
    // a mesh set by someone else is left alone.
    if (MeshRenderer* r = Target(); r && _source && r->GetMesh() == _deformed.get()) r->SetMesh(_source.Get());
}

}  // namespace tether
