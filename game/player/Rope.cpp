/*
 * Simulates a chain of spring-jointed segments between two anchors and feeds its shape to a
 * deformed model. Awake builds the chain; MakeConnection creates the anchors, joins the first and
 * last segments to them and tells the agents; DestroyConnection undoes this through
 * ReleaseConnection and then calls the listeners. FixedUpdate chooses the spring forces, applies
 * them, copies body positions into _renderPositions and hands path and widths to the deformer.
 * _currentConnection marks the rope as attached, and while it is set a length change or a second
 * connection is refused.
 */
#include "game/player/Rope.h"

#include <stdexcept>
#include <string>

#include "core/RandomExt.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Rotation.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/LatticeDeformer.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/AnchorPoint.h"
#include "game/player/RopeSegment.h"
#include "game/player/StaticRopeMesh.h"
#include "game/player/StaticRopeMeshSpawner.h"
#include "game/player/ThreeDRopeUtility.h"

namespace tether {

TETHER_REGISTER(Rope) {
    type.Field("ropeDeformer", &Rope::_ropeDeformer);
    type.Field("startSegment", &Rope::_startSegment);
    type.Field("ropeModel", &Rope::_ropeModel);
    type.Field("segmentTemplate", &Rope::_segmentTemplate);
    type.Field("3dWidthMutliplier", &Rope::_3dWidthMutliplier);
    type.Field("startLength", &Rope::_startLength, FieldLimits::Count(Rope::kMaxStartLength));
    type.Field("distanceBetweenSegments", &Rope::_distanceBetweenSegments);
    type.Field("ropeWidthAtCenter", &Rope::_ropeWidthAtCenter);
    type.Field("endPointsDefaultDepth", &Rope::_endPointsDefaultDepth);
    type.Field("attractionConfig", &Rope::_attractionConfig);
    type.Field("noAttractionConfig", &Rope::_noAttractionConfig);
    type.Field("useContiniousAttraction", &Rope::_useContiniousAttraction);
    type.Field("continiousAttractionLerpSpeed", &Rope::_continiousAttractionLerpSpeed);
    type.Field("continiousAttractionCurve", &Rope::_continiousAttractionCurve);
    type.Field("defaultSkin", &Rope::_defaultSkin);
}

// The listener list is static and outlives single ropes, so it is emptied with the engine's reset.
TETHER_ENGINE_RESET_CLASS(Rope) { Rope::sConnectionMade.Clear(); }

float Rope::Point::GetFinalWidth(const Rope& rope) const {
    const RopeSkin* skin = rope.GetCurrentSkin();
    return skin && skin->UseConstantWidth() ? skin->ConstantWidth() : Width;
}

float Rope::Point::GetFinalConnectionDepth(const Rope& rope) const {
    const RopeSkin* skin = rope.GetCurrentSkin();
    return skin && skin->DontUseConnectionsDepth() ? 0.0f : ConnectionDepth;
}

Rope::Rope() {
    // Three keys, moved in place every step rather than rebuilt.
    _ropeWidthCurve.SetKeys({Keyframe(0.0f, 1.0f), Keyframe(0.5f, 1.0f), Keyframe(1.0f, 1.0f)});
}

Rope::~Rope() = default;

void Rope::SetParts(const Parts& parts) {
    _startSegment = parts.startSegment;
    _segmentTemplate = parts.segmentTemplate;
    _defaultSkin = parts.defaultSkin;
    _ropeModel = parts.ropeModel;
    _ropeDeformer = parts.ropeDeformer;
}

void Rope::Awake() {
    if (Transform* model = _ropeModel.Get()) _ropeRenderer = model->GetGameObject().GetComponentInChildren<MeshRenderer>(true);
    if (LatticeDeformer* deformer = _ropeDeformer.Get()) _deformerRestRotation = deformer->GetTransform().GetLocalRotation();
    // The points find their render entries by end, not by a stored index, so they stay valid when
    // the length changes.
    _pointA = std::make_unique<Point>(*this, false, 1.0f, _endPointsDefaultDepth);
    _pointB = std::make_unique<Point>(*this, true, 1.0f, _endPointsDefaultDepth);
    _segments.clear();
    // Three entries fit a length of 0: end A, the start segment and end B.
    _renderPositions.assign(3, Vector3(0.0f));
    if (_startLength != _length) {
        _length = std::max(_startLength, 0);
        UpdateRopeLength();
    }
    // Free until its first connection: end A holds nothing.
    if (RopeSegment* start = _startSegment.Get())
        if (SpringJoint* joint = start->GetJoint()) RopeSegment::Disconnect(*joint);
    // Has to follow the renderer lookup above, because the skin's material is put on that
    // renderer.
    SetCurrentSkin(_defaultSkin.Get());
}

void Rope::OnDestroy() {
    // A rope that goes with its scene still lets go of its agents and anchors. Its listeners
    // may be going with the same scene, so they are not called.
    if (_currentConnection) ReleaseConnection();
}

// Visits from end A to end B, the start segment first and then the clones, skipping destroyed
// ones. ResetChainPose and FixedUpdate rely on this order.
template <typename F>
void Rope::EnumerateSegments(F&& visit) const {
    if (RopeSegment* start = _startSegment.Get()) visit(*start);
    for (const Ref<RopeSegment>& segment : _segments)
        if (RopeSegment* s = segment.Get()) visit(*s);
}

RopeSegment* Rope::LastSegment() const {
    return _segments.empty() ? _startSegment.Get() : _segments.back().Get();
}

void Rope::SetLength(int length) {
    length = std::max(length, 0);
    if (length == _length) return;
    if (_currentConnection) {
        // End B's joint and segment are part of the connection the agents were given.
        Log::Error("Rope: can't change the length of a connected rope; destroy its connection first", this);
        return;
    }
    _length = length;
    UpdateRopeLength();
}

// Adds or removes clones until _segments matches _length, then raises RopeLengthChanged. When the
// count already matches, nothing is raised and the render path is kept.
void Rope::UpdateRopeLength() {
    const std::size_t wanted = std::size_t(_length);
    if (_segments.size() == wanted) return;
    // One entry for the start segment, one for each clone and one for each end: 10 clones give 13.
    // They stay at zero until FixedUpdate writes them.
    _renderPositions.assign(wanted + 3, Vector3(0.0f));
    const Vector3 offset(0.0f, 0.0f, -_distanceBetweenSegments);
    if (_segments.size() < wanted) {
        Template* segmentTemplate = _segmentTemplate.Get();
        if (!segmentTemplate) throw std::runtime_error("Rope segment template is not assigned");
        for (std::size_t i = _segments.size(); i < wanted; ++i) {
            // Looked up anew on each pass, so every clone is linked to the one added just before
            // it.
            RopeSegment* previous = LastSegment();
            GameObject* clone = Instantiate(*segmentTemplate, &GetTransform());
            RopeSegment* segment = clone ? clone->GetComponent<RopeSegment>() : nullptr;
            if (!segment) throw std::runtime_error("Rope segment template has no RopeSegment on its root");
            clone->SetName("rope_segment_" + std::to_string(i));
            if (previous) {
                const Transform& p = previous->GetTransform();
                // Posed before it is connected, one spacing along the previous segment's negative
                // Z: with a spacing of 1, at local (0, 0, -1).
                clone->GetTransform().SetPositionAndRotation(p.TransformPoint(offset), p.GetRotation());
                segment->Connect(previous->GetRigidbody(), offset);
            }
            _segments.emplace_back(segment);
        }
    }
    // Shortening takes clones off the end B side, so the start segment and the front of the chain
    // are kept.
    while (_segments.size() > wanted) {
        RopeSegment* segment = _segments.back().Get();
        _segments.pop_back();
        if (segment) Engine::Current().Destroy(segment->GetGameObject());
    }
    _ropeLengthChanged.Invoke();
}

void Rope::SetCurrentSkin(RopeSkin* skin) {
    // A null skin, or one without a rope material, is still stored but leaves the renderer's
    // material as it was. CreateAnchor throws for a skin with no anchor template, so such a rope
    // can't connect.
    _currentSkin = skin;
    if (MeshRenderer* renderer = _ropeRenderer.Get(); renderer && skin && skin->RopeMaterial())
        renderer->SetSharedMaterial(skin->RopeMaterial());
}

std::shared_ptr<const Connection> Rope::MakeConnection(const ConnectionPoint& a, const ConnectionPoint& b,
                                                       bool isFinite) {
    // Both checks come before the anchors are created, so a call refused here has spawned nothing.
    if (_currentConnection) throw std::logic_error("Can't create new connection while previous is active");
    RopeSegment* start = _startSegment.Get();
    if (!start) throw std::runtime_error("Rope start segment is not assigned");

    AnchorPoint& anchorA = CreateAnchor(a);
    AnchorPoint& anchorB = CreateAnchor(b);
    Rigidbody* bodyA = anchorA.GetRigidbody();
    Rigidbody* bodyB = anchorB.GetRigidbody();

    start->GetTransform().SetPosition(bodyA->GetPosition());
    start->Connect(bodyA, Vector3(0.0f));
    // With a length of 0 this is the start segment again, which then holds end A by GetJoint and
    // end B by GetLastJoint.
    RopeSegment* last = LastSegment();
    last->GetTransform().SetPosition(bodyB->GetPosition());
    last->ConnectToLastJoint(bodyB, Vector3(0.0f));

    ConnectedPoint endA{a, &anchorA, start->GetJoint(), start, this};
    ConnectedPoint endB{b, &anchorB, last->GetLastJoint(), last, this};
    // Held here too: an agent may destroy the connection from inside RegisterRope.
    auto connection = std::make_shared<const Connection>(std::move(endA), std::move(endB), isFinite);
    _currentConnection = connection;

    // Turned from the saved rest rotation, not the current one, so the random turns don't add up
    // when a pooled rope connects again.
    if (LatticeDeformer* deformer = _ropeDeformer.Get())
        deformer->GetTransform().SetLocalRotation(_deformerRestRotation *
                                                  AngleAxis(RandomExt::NextFloat(0.0f, 360.0f), kVector3Up));

    ProcessEnd(*_pointA, *connection, connection->pointA());
    // No longer equal when end A's agent destroyed the connection inside RegisterRope; end B's
    // agent is then not registered with a connection that is already gone.
    if (_currentConnection == connection) ProcessEnd(*_pointB, *connection, connection->pointB());
    sConnectionMade.Invoke(*this, *connection);
    return connection;
}

AnchorPoint& Rope::CreateAnchor(const ConnectionPoint& p) {
    const RopeSkin* skin = _currentSkin.Get();
    Template* anchorTemplate = skin ? skin->AnchorPoint() : nullptr;
    if (!anchorTemplate) throw std::runtime_error("Rope skin has no anchor point template");
    GameObject* object = Instantiate(*anchorTemplate);
    AnchorPoint* anchor = object ? object->GetComponent<AnchorPoint>() : nullptr;
    if (!anchor || !anchor->GetRigidbody()) {
        // The clone can't serve as an anchor, so it is removed before the throw instead of staying
        // in the scene.
        if (object) Engine::Current().Destroy(*object);
        throw std::runtime_error("Rope anchor template needs an AnchorPoint and a Rigidbody on its root");
    }
    Transform& t = object->GetTransform();
    t.SetPositionAndRotation(p.worldPoint(), LookRotation(p.normal()));
    // A movable body is tied to the anchor by a joint, so physics acts between the two. Anything
    // else, including a dynamic point without a rigidbody, gets a kinematic anchor that follows
    // its parent.
    if (p.isDynamic() && p.rigidbody()) {
        FixedJoint& joint = object->AddComponent<FixedJoint>();
        joint.SetAnchor(p.localPoint());
        joint.SetConnectedBody(p.rigidbody());
    } else {
        anchor->GetRigidbody()->SetKinematic(true);
        t.SetParent(p.parent(), true);
    }
    if (Transform* model = anchor->GetModel())
        model->SetLocalRotation(AngleAxis(RandomExt::NextFloat(0.0f, 360.0f), kVector3Forward));
    return *anchor;
}

void Rope::ProcessEnd(Point& point, const Connection& connection, const ConnectedPoint& end) {
    ConnectionConfig config = ConnectionConfig::Default();
    if (IRopeAgent* agent = end.originalPoint.agent()) {
        // The agent learns of the rope before it is asked for its config. An end without an agent
        // keeps the default config.
        agent->RegisterRope(*this, connection, end);
        config = agent->GetConnectionConfig();
    }
    point.Width = config.Width;
    point.ConnectionDepth = config.OverrideConnectionDepth ? config.ConnectionDepth : _endPointsDefaultDepth;
    const RopeSkin* skin = _currentSkin.Get();
    // ForceHideAnchorPoint wins over both others: a skin that shows its anchors still has this one
    // hidden when the agent's config forces it.
    const bool show = ((skin && skin->AlwaysShowAnchorPoint()) || config.ShowAnchorPoint) && !config.ForceHideAnchorPoint;
    if (AnchorPoint* anchor = end.connectedAnchor.Get())
        if (Transform* model = anchor->GetModel()) model->GetGameObject().SetActive(show);
}

void Rope::DestroyConnection() {
    if (!_currentConnection) throw std::logic_error("Can't destroy connection, no current connection");
    ReleaseConnection();
    // Raised after the release, so listeners find GetCurrentConnection() null and the joints
    // already free.
    _connectionDestroyed.Invoke(*this);
}

void Rope::ReleaseConnection() {
    // Moving the pointer out empties _currentConnection before the agents are called, so an agent
    // that calls DestroyConnectionAndReturnToPool from UnregisterRope returns at once instead of
    // starting a second release. The local pointer keeps the connection alive until both ends are
    // done.
    const std::shared_ptr<const Connection> connection = std::move(_currentConnection);
    for (const ConnectedPoint* end : {&connection->pointA(), &connection->pointB()}) {
        // The agent is told first, while this end's joint and anchor are still in place.
        if (IRopeAgent* agent = end->originalPoint.agent()) agent->UnregisterRope(*this, *connection, *end);
        if (SpringJoint* joint = end->connectedJoint.Get()) RopeSegment::Disconnect(*joint);
        if (AnchorPoint* anchor = end->connectedAnchor.Get()) {
            // Out of the simulation now; the object itself goes at the end of the frame.
            GameObject& object = anchor->GetGameObject();
            object.SetActive(false);
            Engine::Current().Destroy(object);
        }
    }
}

void Rope::DestroyConnectionAndReturnToPool() {
    if (!_currentConnection) return;
    DestroyConnection();
    ReturnToPool();
}

Component* Rope::SpawnEndMesh(const Template& mesh, const ConnectedPoint& point) {
    StaticRopeMesh* instance = nullptr;
    return Extenstions::TrySpawn(mesh, point, instance) ? instance : nullptr;
}

Component* Rope::SpawnSkinnedMesh(const Template& mesh, Transform& parent) {
    GameObject* clone = Instantiate(mesh, &parent);
    StaticRopeMesh* instance = clone ? clone->GetComponent<StaticRopeMesh>() : nullptr;
    // A template without a StaticRopeMesh on its root yields null, and its clone is not left under
    // the parent.
    if (!instance) {
        if (clone) Engine::Current().Destroy(*clone);
        return nullptr;
    }
    instance->ApplySkin(*this);
    return instance;
}

const Template* Rope::SawWindingMesh(const Template* sawMesh) const {
    const RopeSkin* skin = _currentSkin.Get();
    // With the override on, the skin's mesh is returned as it is; otherwise the caller's mesh
    // passes through unchanged.
    return skin && skin->OverrideSawStaticMesh() ? skin->SawStaticMesh() : sawMesh;
}

Vector3 Rope::AttachedAt(const ConnectedPoint& point) const {
    return point.originalPoint.worldPoint();
}

void Rope::OnGetInPool() {
    // Each use starts the pull from the beginning; without this a reused rope would carry on with
    // the progress of its last use.
    _attractionProgress = 0.0f;
}

void Rope::OnReleaseInPool() {
    // A rope released with its ends still attached would come back unable to connect.
    if (_currentConnection) DestroyConnection();
    ResetChainPose();
}

// Lays the chain out straight in local space, the start segment at 0 and each next one a spacing
// further along negative Z: 0, -1, -2 with a spacing of 1. Velocities are cleared so that motion
// from the last use doesn't carry over.
void Rope::ResetChainPose() {
    const Vector3 offset(0.0f, 0.0f, -_distanceBetweenSegments);
    const RopeSegment* previous = nullptr;
    EnumerateSegments([&](RopeSegment& segment) {
        Transform& t = segment.GetTransform();
        t.SetLocalPositionAndRotation(previous ? previous->GetTransform().GetLocalPosition() + offset : Vector3(0.0f),
                                      kQuaternionIdentity);
        if (Rigidbody* body = segment.GetRigidbody()) {
            body->SetVelocity(Vector3(0.0f));
            body->SetAngularVelocity(Vector3(0.0f));
        }
        previous = &segment;
    });
}

void Rope::UpdateAttraction() {
    // Without continuous attraction the forces switch in one step between the two configs, and the
    // progress is left alone.
    if (!_useContiniousAttraction) {
        _currentForcesConfig = _attractionEnabled ? _attractionConfig : _noAttractionConfig;
        return;
    }
    // At the default speed of 0.5 the progress grows from 0 to 1 in two seconds. Disabling
    // attraction halts it but doesn't take it back, so the springs keep the strength reached so
    // far.
    if (_attractionEnabled) _attractionProgress += Time::FixedDeltaTime() * _continiousAttractionLerpSpeed;
    _attractionProgress = std::clamp(_attractionProgress, 0.0f, 1.0f);
    // An authored curve may leave the range 0 to 1; the clamp keeps the blend between the two
    // configs.
    const float blend = std::clamp(_continiousAttractionCurve.Evaluate(_attractionProgress), 0.0f, 1.0f);
    _currentForcesConfig = ForcesConfig::Lerp(_noAttractionConfig, _attractionConfig, blend);
}

void Rope::UpdateWidth() {
    const RopeSkin* skin = _currentSkin.Get();
    const float widthA = _pointA->GetFinalWidth(*this);
    const float widthB = _pointB->GetFinalWidth(*this);
    // A constant-width skin replaces the centre as well as both ends, which makes the curve flat.
    const float center = skin && skin->UseConstantWidth() ? skin->ConstantWidth() : _ropeWidthAtCenter;
    _ropeWidthCurve.MoveKey(0, Keyframe(0.0f, widthA));
    _ropeWidthCurve.MoveKey(1, Keyframe(0.5f, center));
    _ropeWidthCurve.MoveKey(2, Keyframe(1.0f, widthB));
    if (!_currentConnection) return;
    // The anchor models are scaled to the same final width as the rope end they belong to, so the
    // two match.
    for (Point* point : EnumeratePoints()) {
        AnchorPoint* anchor = point->GetConnectedPoint(*_currentConnection).connectedAnchor.Get();
        if (Transform* model = anchor ? anchor->GetModel() : nullptr)
            model->SetLocalScale(Vector3(point->GetFinalWidth(*this)));
    }
}

// Needs the segment positions of the current step, since the direction comes from the neighbouring
// render point. With a length of 0 both ends share the middle entry as neighbour.
void Rope::PlaceRenderEnd(Point& point, const ConnectedPoint& end) {
    const AnchorPoint* anchor = end.connectedAnchor.Get();
    const Rigidbody* body = anchor ? anchor->GetRigidbody() : nullptr;
    if (!body) return;  // its parent went, and took it along
    const Vector3 at = body->GetPosition();
    const Vector3 toNext = point.NextRenderPoint() - at;
    // The test is on the squared distance, so 0.01 means 0.1 units. Closer than that the direction
    // is unreliable, and a zero vector has none, so the identity rotation is used.
    const Quaternion direction = glm::dot(toNext, toNext) > 0.01f ? LookRotation(toNext) : kQuaternionIdentity;
    // Shifts the end from the anchor along the look direction's Z axis. With the identity rotation
    // and a depth of 0.25 it lands 0.25 below the anchor in Z; a depth of 0 leaves it on the
    // anchor.
    point.RenderPoint() = at + direction * Vector3(0.0f, 0.0f, -point.GetFinalConnectionDepth(*this));
}

void Rope::FixedUpdate() {
    // Forces and widths come first, because the loop below applies _currentForcesConfig and the
    // deformer at the end reads the width curve.
    UpdateAttraction();
    UpdateWidth();

    const Vector3 offset(0.0f, 0.0f, -_distanceBetweenSegments);
    std::size_t renderIndex = 1;
    EnumerateSegments([&](RopeSegment& segment) {
        Rigidbody* body = segment.GetRigidbody();
        if (!body) return;
        if (SpringJoint* joint = segment.GetJoint()) {
            _currentForcesConfig.Apply(*body, *joint);
            // Written every step, so a changed spacing reaches a chain that is already built.
            joint->SetAnchor(offset);
        }
        if (SpringJoint* last = segment.GetLastJoint()) _currentForcesConfig.Apply(*body, *last);
        // Index 0 and the last index belong to the ends, so segments fill what lies between: 1 to
        // 11 of 13 entries for a length of 10. A segment without a body is skipped and takes no
        // entry.
        if (renderIndex + 1 < _renderPositions.size()) _renderPositions[renderIndex++] = body->GetPosition();
    });

    // On a free rope the two end entries keep their earlier values.
    if (_currentConnection) {
        PlaceRenderEnd(*_pointA, _currentConnection->pointA());
        PlaceRenderEnd(*_pointB, _currentConnection->pointB());
    }
    // Comes last, when the segments and both ends are in the path, so the model is bent along this
    // step's positions.
    if (LatticeDeformer* deformer = _ropeDeformer.Get(); deformer && _ropeModel)
        ThreeDRopeUtility::UpdateDeformer(_renderPositions, *_ropeModel, *deformer, _ropeWidthCurve, _3dWidthMutliplier);
}

}  // namespace tether
