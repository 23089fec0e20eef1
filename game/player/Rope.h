#pragma once
// The pooled rope: a chain of spring-linked segments between two anchors. Once both ends are
// the player's choice (a finite connection) the springs stiffen over time and pull the ends
// together. Every physics step it writes its render path and bends its model along it.
#include <array>
#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/CallbackList.h"
#include "engine/core/EngineLifetime.h"
#include "engine/math/AnimationCurve.h"
#include "game/player/Connection.h"
#include "game/player/ForcesConfig.h"
#include "game/player/RopeSkin.h"
#include "game/roles/IRope.h"
#include "pooling/PoolElementBehaviour.h"

namespace tether {

class AnchorPoint;
class LatticeDeformer;
class MeshRenderer;
class RopeSegment;

class Rope : public PoolElementBehaviour, public IRope {
    TETHER_TYPE(Rope, PoolElementBehaviour)

public:
    // The most segments a rope may be authored to start with; each is a body and a joint.
    static constexpr int kMaxStartLength = 1000;

    // One render end of the rope: its width and depth, and its place in the render path.
    class Point {
    public:
        Point(Rope& rope, bool endB, float width, float connectionDepth)
            : Width(width), ConnectionDepth(connectionDepth), _rope(&rope), _endB(endB) {}

        // Set from the agent's connection config when the rope connects.
        float Width;
        float ConnectionDepth;

        const ConnectedPoint& GetConnectedPoint(const Connection& connection) const {
            return _endB ? connection.pointB() : connection.pointA();
        }
        // The end's own render position (first or last) and its neighbour in the path.
        Vector3& RenderPoint() const { return _rope->_renderPositions[RenderIndex()]; }
        Vector3& NextRenderPoint() const { return _rope->_renderPositions[_endB ? RenderIndex() - 1 : 1]; }

        // The skin's constant width when it asks for one, else Width.
        float GetFinalWidth(const Rope& rope) const;
        // 0 when the skin puts ends at the anchors, else ConnectionDepth.
        float GetFinalConnectionDepth(const Rope& rope) const;

    private:
        std::size_t RenderIndex() const { return _endB ? _rope->_renderPositions.size() - 1 : 0; }
        Rope* _rope;
        bool _endB;
    };

    using ConnectionCallback = CallbackList<Rope&, const Connection&>;

    Rope();
    ~Rope() override;

    // Attaches the rope between a and b (a becomes end A) and tells both ends' agents. Throws
    // while a connection is live.
    std::shared_ptr<const Connection> MakeConnection(const ConnectionPoint& a, const ConnectionPoint& b, bool isFinite);
    // Tells the agents (A, then B), frees the end joints (a free rope's end joints hold nothing)
    // and destroys both anchors. Throws without a connection.
    void DestroyConnection();
    // Destroys a live connection and goes back to the pool; without one, nothing.
    void DestroyConnectionAndReturnToPool() override;

    const Connection* GetCurrentConnection() const { return _currentConnection.get(); }
    bool IsFiniteConnection() const override { return _currentConnection && _currentConnection->isFinite(); }
    Component* SpawnEndMesh(const Template& mesh, const ConnectedPoint& point) override;
    Component* SpawnSkinnedMesh(const Template& mesh, Transform& parent) override;
    const Template* SawWindingMesh(const Template* sawMesh) const override;
    Vector3 AttachedAt(const ConnectedPoint& point) const override;
    Object& RopeObject() override { return *this; }

    bool GetAttractionEnabled() const { return _attractionEnabled; }
    void SetAttractionEnabled(bool enabled) { _attractionEnabled = enabled; }
    float GetAttractionProgress() const { return _attractionProgress; }
    const ForcesConfig& GetCurrentForcesConfig() const { return _currentForcesConfig; }

    // Cloned segments; the rope has Length + 1 segments and Length + 3 render positions.
    int GetLength() const { return _length; }
    // Rebuilds the chain to `length` cloned segments. A connected rope refuses, with a logged
    // error: its connection names the segment that holds end B.
    void SetLength(int length);
    int GetFullLength() const { return _length + 1; }
    int GetRenderLength() const { return _length + 3; }

    RopeSkin* GetCurrentSkin() const { return _currentSkin.Get(); }
    // Also puts the skin's rope material on the rope model.
    void SetCurrentSkin(RopeSkin* skin);

    std::array<Point*, 2> EnumeratePoints() { return {_pointA.get(), _pointB.get()}; }
    Point& PointA() const { return *_pointA; }
    Point& PointB() const { return *_pointB; }
    const std::vector<Vector3>& RenderPositions() const { return _renderPositions; }
    const AnimationCurve& RopeWidthCurve() const { return _ropeWidthCurve; }
    RopeSegment* StartSegment() const { return _startSegment.Get(); }
    const std::vector<Ref<RopeSegment>>& Segments() const { return _segments; }

    CallbackSink<Rope&>& ConnectionDestroyed() { return _connectionDestroyed; }
    CallbackSink<>& RopeLengthChanged() { return _ropeLengthChanged; }
    // Raised after any rope made a connection.
    static CallbackSink<Rope&, const Connection&>& ConnectionMade() { return sConnectionMade; }

    void OnGetInPool() override;
    void OnReleaseInPool() override;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Authoring in code.
    struct Parts {
        RopeSegment* startSegment = nullptr;
        Template* segmentTemplate = nullptr;
        RopeSkin* defaultSkin = nullptr;
        Transform* ropeModel = nullptr;
        LatticeDeformer* ropeDeformer = nullptr;
    };
    void SetParts(const Parts& parts);
    void SetStartLength(int length) { _startLength = length; }
    void SetDistanceBetweenSegments(float distance) { _distanceBetweenSegments = distance; }
    void SetForces(const ForcesConfig& attraction, const ForcesConfig& noAttraction) {
        _attractionConfig = attraction;
        _noAttractionConfig = noAttraction;
    }
    void SetContiniousAttraction(bool use, float lerpSpeed) {
        _useContiniousAttraction = use;
        _continiousAttractionLerpSpeed = lerpSpeed;
    }
    float EndPointsDefaultDepth() const { return _endPointsDefaultDepth; }

private:
    template <typename F>
    void EnumerateSegments(F&& visit) const;
    RopeSegment* LastSegment() const;
    void UpdateRopeLength();
    AnchorPoint& CreateAnchor(const ConnectionPoint& p);
    // Tells the agents, frees the end joints and destroys the anchors; raises nothing.
    void ReleaseConnection();
    void ProcessEnd(Point& point, const Connection& connection, const ConnectedPoint& end);
    void UpdateAttraction();
    void UpdateWidth();
    void PlaceRenderEnd(Point& point, const ConnectedPoint& end);
    void ResetChainPose();

    // Authored.
    Ref<LatticeDeformer> _ropeDeformer;
    Ref<RopeSegment> _startSegment;
    Ref<Transform> _ropeModel;
    Ref<Template> _segmentTemplate;
    // Authored as "3dWidthMutliplier": the spelling is the content's, keep it.
    float _3dWidthMutliplier = 0.5f;
    int _startLength = 10;
    float _distanceBetweenSegments = 1.0f;
    float _ropeWidthAtCenter = 0.5f;
    float _endPointsDefaultDepth = 0.25f;
    ForcesConfig _attractionConfig;
    ForcesConfig _noAttractionConfig;
    bool _useContiniousAttraction = true;
    float _continiousAttractionLerpSpeed = 0.5f;
    AnimationCurve _continiousAttractionCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Ref<RopeSkin> _defaultSkin;

    // Run time.
    Ref<MeshRenderer> _ropeRenderer;
    Quaternion _deformerRestRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the random turn is about this pose's up
    Ref<RopeSkin> _currentSkin;
    AnimationCurve _ropeWidthCurve;
    std::shared_ptr<const Connection> _currentConnection;
    int _length = 0;
    std::vector<Ref<RopeSegment>> _segments;
    std::vector<Vector3> _renderPositions;
    ForcesConfig _currentForcesConfig{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float _attractionProgress = 0.0f;
    bool _attractionEnabled = true;
    std::unique_ptr<Point> _pointA;
    std::unique_ptr<Point> _pointB;

    CallbackList<Rope&> _connectionDestroyed;
    CallbackList<> _ropeLengthChanged;

    friend struct ClassWideReset<Rope>;
    static inline ConnectionCallback sConnectionMade;
};

}  // namespace tether
