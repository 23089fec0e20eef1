#pragma once
// Bends a renderer's mesh with a lattice of control points.
//
// The lattice is a box in the deformer's local space split into (X - 1) x (Y - 1) x (Z - 1)
// cells; at rest its control points sit on the grid corners. Each vertex is bound to its cell
// once (where it lies in the box at rest) and follows that cell's eight control points by
// trilinear blending, so moving the control points moves the mesh. Vertices outside the box
// extrapolate from the nearest cell. Control point (x, y, z) is index x + X * (y + Y * z).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace tether {

class LatticeDeformer final : public Component {
    TETHER_TYPE(LatticeDeformer, Component)

public:
    LatticeDeformer();
    ~LatticeDeformer() override;

    // The renderer whose mesh is bent; the renderer on the same object when not set.
    MeshRenderer* Target() const;
    void SetTarget(MeshRenderer* renderer);

    // Control points per axis, each at least 1. Changing it puts the points back at rest.
    Vector3Int Resolution() const { return _resolution; }
    void SetResolution(Vector3Int resolution);

    // The lattice box at rest, in the deformer's local space. A zero size fits it to the mesh
    // when the deformer binds.
    Vector3 BoxCenter() const { return _boxCenter; }
    Vector3 BoxSize() const { return _boxSize; }
    void SetBox(Vector3 center, Vector3 size);

    Vector3 GetControlPoint(int x, int y, int z) const;
    // A position in the deformer's local space; out-of-range indices are ignored.
    void SetControlPoint(int x, int y, int z, const Vector3& localPosition);
    Vector3 GetRestPoint(int x, int y, int z) const;
    void ResetControlPoints();

    // Applies the control points to the mesh now (LateUpdate does it when they changed).
    void Deform();
    // The bent mesh the target renderer draws, or null before the first bind.
    const Mesh* DeformedMesh() const { return _deformed.get(); }
    // Forgets the binding: the next Deform binds the target's mesh afresh.
    void Rebind();

    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Binding {
        int cell[3];
        float frac[3];
    };
    int Index(int x, int y, int z) const { return x + _resolution.x * (y + _resolution.y * z); }
    bool Bind();
    Matrix4x4 RendererToDeformer() const;

    Ref<MeshRenderer> _target;
    Vector3Int _resolution{2, 2, 2};
    Vector3 _boxCenter{0.0f};
    Vector3 _boxSize{0.0f};
    std::vector<Vector3> _controlPoints;

    Ref<Mesh> _source;
    std::unique_ptr<Mesh> _deformed;
    std::vector<Binding> _bindings;
    std::uint64_t _sourceVersion = 0;
    bool _dirty = true;
    bool _pointsEdited = false;
};

}  // namespace tether
