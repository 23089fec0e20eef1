// One physics step of a scene of 12 ragdolls (15 bodies, 14 six-degree joints with slerp drives
// each, the rig's colliders excluded from colliding with each other as the active ragdoll does)
// and 5 ropes (11 segments joined by springs) lying on a floor: through the engine's physics
// layer, and in a bare Bullet world with the same bodies and constraints built directly. Both
// keep every body awake, so the step does the full work every time. The argument is the number
// of ragdolls: 12, and 24 to see how the cost grows.
//
//   physics_bench --benchmark_filter=Ratio
//
// BM_StepRatio alternates one layer step and one bare step and reports the median of each and
// their ratio as counters; BM_LayerStep and BM_BareStep time each world alone. BM_SettledStep is
// the layer's scene with sleeping on, as a level runs: the ragdolls and ropes settled on the
// floor are debris that has gone to sleep.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace {

using namespace tether;

constexpr float kStep = 0.02f;
constexpr int kRopes = 5;
constexpr int kRopeSegments = 11;
constexpr int kSolverIterations = 12;  // the ragdolls' solver settings
constexpr float kDriveSpring = 1500.0f, kDriveDamper = 10.0f;
constexpr float kRopeSpring = 200.0f, kRopeDamper = 50.0f;

// A ragdoll lying on its back along +z, in its own frame (y up from the floor).
enum class Shape { Box, CapsuleX, CapsuleZ, Sphere };
struct Bone {
    int parent;
    Vector3 position;
    Shape shape;
    Vector3 size;  // box: edges; capsule: (radius, height, -); sphere: (radius, -, -)
    float mass;
};
const Bone kBones[15] = {
    {-1, {0.0f, 0.12f, 0.0f}, Shape::Box, {0.34f, 0.2f, 0.24f}, 3.0f},           // pelvis
    {0, {0.0f, 0.13f, 0.3f}, Shape::CapsuleZ, {0.13f, 0.36f, 0}, 3.0f},          // spine
    {1, {0.0f, 0.12f, 0.64f}, Shape::Sphere, {0.12f, 0, 0}, 1.5f},               // head
    {1, {-0.33f, 0.07f, 0.38f}, Shape::CapsuleX, {0.06f, 0.3f, 0}, 1.0f},        // left upper arm
    {3, {-0.62f, 0.07f, 0.38f}, Shape::CapsuleX, {0.05f, 0.28f, 0}, 0.8f},       // left lower arm
    {4, {-0.83f, 0.04f, 0.38f}, Shape::Box, {0.12f, 0.06f, 0.09f}, 0.3f},        // left hand
    {1, {0.33f, 0.07f, 0.38f}, Shape::CapsuleX, {0.06f, 0.3f, 0}, 1.0f},         // right upper arm
    {6, {0.62f, 0.07f, 0.38f}, Shape::CapsuleX, {0.05f, 0.28f, 0}, 0.8f},        // right lower arm
    {7, {0.83f, 0.04f, 0.38f}, Shape::Box, {0.12f, 0.06f, 0.09f}, 0.3f},         // right hand
    {0, {-0.12f, 0.08f, -0.34f}, Shape::CapsuleZ, {0.08f, 0.44f, 0}, 2.0f},      // left upper leg
    {9, {-0.12f, 0.07f, -0.8f}, Shape::CapsuleZ, {0.07f, 0.44f, 0}, 1.5f},       // left lower leg
    {10, {-0.12f, 0.05f, -1.1f}, Shape::Box, {0.1f, 0.1f, 0.2f}, 0.5f},          // left foot
    {0, {0.12f, 0.08f, -0.34f}, Shape::CapsuleZ, {0.08f, 0.44f, 0}, 2.0f},       // right upper leg
    {12, {0.12f, 0.07f, -0.8f}, Shape::CapsuleZ, {0.07f, 0.44f, 0}, 1.5f},       // right lower leg
    {13, {0.12f, 0.05f, -1.1f}, Shape::Box, {0.1f, 0.1f, 0.2f}, 0.5f},           // right foot
};

// Rows of four; ragdolls past the twelfth lie beyond the ropes.
Vector3 RagdollOrigin(int i) {
    return Vector3(3.0f * float(i % 4) - 4.5f, 0.02f, 3.0f * float(i / 4) - 3.0f + (i >= 12 ? 9.0f : 0.0f));
}
Vector3 RopeOrigin(int i) { return Vector3(-6.0f, 0.06f, 6.0f + 1.0f * float(i)); }
constexpr float kRopeSpacing = 0.3f, kRopeRadius = 0.05f;

// ---- the scene through the engine's layer -------------------------------------------------

struct LayerScene {
    std::unique_ptr<Engine> engine;

    explicit LayerScene(int ragdolls, bool sleeping = false) {
        engine = std::make_unique<Engine>();
        PhysicsSettings settings;
        if (!sleeping) settings.sleepLinearThreshold = settings.sleepAngularThreshold = 0.0f;  // measure awake bodies
        Physics::SetSettings(settings);
        GameObject& floor = GameObject::Create("floor");
        floor.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<BoxCollider>().SetSize(Vector3(40.0f, 1.0f, 40.0f));
        for (int r = 0; r < ragdolls; ++r) BuildRagdoll(RagdollOrigin(r));
        for (int r = 0; r < kRopes; ++r) BuildRope(RopeOrigin(r));
    }
    ~LayerScene() {
        engine.reset();
        Physics::ResetSettings();
    }

    static void BuildRagdoll(const Vector3& origin) {
        Rigidbody* bodies[15];
        for (int i = 0; i < 15; ++i) {
            const Bone& b = kBones[i];
            GameObject& g = GameObject::Create("bone");
            if (b.parent >= 0) g.GetTransform().SetParent(&bodies[b.parent]->GetTransform());
            g.GetTransform().SetPosition(origin + b.position);
            switch (b.shape) {
                case Shape::Box: g.AddComponent<BoxCollider>().SetSize(b.size); break;
                case Shape::Sphere: g.AddComponent<SphereCollider>().SetRadius(b.size.x); break;
                case Shape::CapsuleX:
                case Shape::CapsuleZ: {
                    auto& c = g.AddComponent<CapsuleCollider>();
                    c.SetRadius(b.size.x);
                    c.SetHeight(b.size.y);
                    c.SetDirection(b.shape == Shape::CapsuleX ? CapsuleCollider::Direction::X : CapsuleCollider::Direction::Z);
                    break;
                }
            }
            Rigidbody& rb = g.AddComponent<Rigidbody>();
            rb.SetMass(b.mass);
            rb.SetSolverIterations(kSolverIterations);
            rb.SetSolverVelocityIterations(kSolverIterations);
            rb.SetMaxAngularVelocity(30.0f);
            bodies[i] = &rb;
            if (b.parent < 0) continue;
            auto& j = g.AddComponent<ConfigurableJoint>();
            j.SetConnectedBody(bodies[b.parent]);
            j.SetAnchor((kBones[b.parent].position - b.position) * 0.5f);
            j.SetXMotion(ConfigurableJointMotion::Locked);
            j.SetYMotion(ConfigurableJointMotion::Locked);
            j.SetZMotion(ConfigurableJointMotion::Locked);
            j.SetAngularXMotion(ConfigurableJointMotion::Limited);
            j.SetAngularYMotion(ConfigurableJointMotion::Limited);
            j.SetAngularZMotion(ConfigurableJointMotion::Limited);
            j.SetLowAngularXLimit(SoftJointLimit{-30.0f});
            j.SetHighAngularXLimit(SoftJointLimit{30.0f});
            j.SetAngularYLimit(SoftJointLimit{30.0f});
            j.SetAngularZLimit(SoftJointLimit{30.0f});
            j.SetRotationDriveMode(RotationDriveMode::Slerp);
            j.SetSlerpDrive(JointDrive{kDriveSpring, kDriveDamper, std::numeric_limits<float>::max()});
        }
        // As the active ragdoll does: the rig's own colliders never collide with each other.
        for (int a = 0; a < 15; ++a)
            for (int b = a + 1; b < 15; ++b)
                Physics::IgnoreCollision(*bodies[a]->GetGameObject().GetComponent<Collider>(),
                                         *bodies[b]->GetGameObject().GetComponent<Collider>());
    }

    static void BuildRope(const Vector3& origin) {
        Rigidbody* previous = nullptr;
        for (int i = 0; i < kRopeSegments; ++i) {
            GameObject& g = GameObject::Create("rope_segment");
            g.GetTransform().SetPosition(origin + Vector3(kRopeSpacing * float(i), 0.0f, 0.0f));
            g.AddComponent<SphereCollider>().SetRadius(kRopeRadius);
            Rigidbody& rb = g.AddComponent<Rigidbody>();
            rb.SetDrag(1.0f);
            rb.SetAngularDrag(1.0f);
            if (previous) {
                auto& s = g.AddComponent<SpringJoint>();
                s.SetConnectedBody(previous);
                s.SetAnchor(Vector3(-kRopeSpacing * 0.5f, 0.0f, 0.0f));
                s.SetSpring(kRopeSpring);
                s.SetDamper(kRopeDamper);
            }
            previous = &rb;
        }
    }

    void Step() { Physics::Simulate(kStep); }
};

btDynamicsWorld* PhysicsWorldOf() { return &PhysicsWorld::Find()->Bullet(); }

// ---- the same scene in bare Bullet --------------------------------------------------------

struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;

    explicit BareScene(int ragdolls) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = Physics::Settings().defaultSolverIterations;
        // The layer's friction: both directions, anchors on bodies that cannot roll.
        world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
        AddBody(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0.0f, btVector3(0, -0.5f, 0));
        for (int r = 0; r < ragdolls; ++r) BuildRagdoll(RagdollOrigin(r));
        for (int r = 0; r < kRopes; ++r) BuildRope(RopeOrigin(r));
    }
    ~BareScene() {
        for (auto& c : constraints) world.removeConstraint(c.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    btRigidBody* AddBody(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        auto body = std::make_unique<btRigidBody>(info);
        body->setSleepingThresholds(0, 0);
        if (mass > 0 && shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    void BuildRagdoll(const Vector3& origin) {
        btRigidBody* made[15];
        for (int i = 0; i < 15; ++i) {
            const Bone& b = kBones[i];
            std::unique_ptr<btCollisionShape> shape;
            switch (b.shape) {
                case Shape::Box: shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f); break;
                case Shape::Sphere: shape = std::make_unique<btSphereShape>(b.size.x); break;
                case Shape::CapsuleX: shape = std::make_unique<btCapsuleShapeX>(b.size.x, b.size.y - 2 * b.size.x); break;
                case Shape::CapsuleZ: shape = std::make_unique<btCapsuleShapeZ>(b.size.x, b.size.y - 2 * b.size.x); break;
            }
            const Vector3 p = origin + b.position;
            btRigidBody* body = AddBody(std::move(shape), b.mass, btVector3(p.x, p.y, p.z));
            made[i] = body;
            if (b.parent < 0) continue;
            const Vector3 pivot = (kBones[b.parent].position - b.position) * 0.5f;
            const btTransform frameA(btQuaternion::getIdentity(), btVector3(pivot.x, pivot.y, pivot.z));
            const Vector3 pb = b.position + pivot - kBones[b.parent].position;
            const btTransform frameB(btQuaternion::getIdentity(), btVector3(pb.x, pb.y, pb.z));
            auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*body, *made[b.parent], frameA, frameB, RO_XYZ);
            j->setLinearLowerLimit(btVector3(0, 0, 0));
            j->setLinearUpperLimit(btVector3(0, 0, 0));
            const btScalar limit = btRadians(30.0f);
            j->setAngularLowerLimit(btVector3(-limit, -limit, -limit));
            j->setAngularUpperLimit(btVector3(limit, limit, limit));
            for (int axis = 3; axis < 6; ++axis) {  // the drive: angular springs toward the rest pose
                j->enableSpring(axis, true);
                j->setStiffness(axis, kDriveSpring);
                j->setDamping(axis, kDriveDamper);
                j->setEquilibriumPoint(axis, 0);
            }
            j->setOverrideNumSolverIterations(kSolverIterations);
            world.addConstraint(j.get(), true);
            constraints.push_back(std::move(j));
        }
        for (int a = 0; a < 15; ++a)
            for (int b = a + 1; b < 15; ++b) {
                made[a]->setIgnoreCollisionCheck(made[b], true);
                made[b]->setIgnoreCollisionCheck(made[a], true);
            }
    }

    void BuildRope(const Vector3& origin) {
        btRigidBody* previous = nullptr;
        for (int i = 0; i < kRopeSegments; ++i) {
            const Vector3 p = origin + Vector3(kRopeSpacing * float(i), 0.0f, 0.0f);
            btRigidBody* body = AddBody(std::make_unique<btSphereShape>(kRopeRadius), 1.0f, btVector3(p.x, p.y, p.z));
            const float damping = 1.0f - std::pow(1.0f - 1.0f * kStep, 1.0f / kStep);  // drag 1 per second
            body->setDamping(damping, damping);
            if (previous) {
                const btTransform frameA(btQuaternion::getIdentity(), btVector3(-kRopeSpacing * 0.5f, 0, 0));
                const btTransform frameB(btQuaternion::getIdentity(), btVector3(kRopeSpacing * 0.5f, 0, 0));
                auto s = std::make_unique<btGeneric6DofSpring2Constraint>(*body, *previous, frameA, frameB, RO_XYZ);
                s->setLinearLowerLimit(btVector3(1, 1, 1));  // free, held by the springs
                s->setLinearUpperLimit(btVector3(-1, -1, -1));
                s->setAngularLowerLimit(btVector3(1, 1, 1));
                s->setAngularUpperLimit(btVector3(-1, -1, -1));
                for (int axis = 0; axis < 3; ++axis) {
                    s->enableSpring(axis, true);
                    s->setStiffness(axis, kRopeSpring);
                    s->setDamping(axis, kRopeDamper);
                    s->setEquilibriumPoint(axis, 0);
                }
                world.addConstraint(s.get(), true);
                constraints.push_back(std::move(s));
            }
            previous = body;
        }
    }

    void Step() { world.stepSimulation(kStep, 0, kStep); }
};

constexpr int kSettleSteps = 150;  // 3 s: everything has come to rest on the floor

void BM_LayerStep(benchmark::State& state) {
    LayerScene scene(int(state.range(0)));
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_LayerStep)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareStep(benchmark::State& state) {
    BareScene scene(int(state.range(0)));
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_BareStep)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The scene as a level leaves it: sleeping on, everything settled and gone to sleep after the
// settling steps. The counter says how many bodies are still awake.
void BM_SettledStep(benchmark::State& state) {
    LayerScene scene(int(state.range(0)), true);
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    for (auto _ : state) scene.Step();
    btDiscreteDynamicsWorld& world = static_cast<btDiscreteDynamicsWorld&>(*PhysicsWorldOf());
    int awake = 0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i)
        if (btRigidBody::upcast(world.getCollisionObjectArray()[i]) && world.getCollisionObjectArray()[i]->isActive()) ++awake;
    state.counters["awake_bodies"] = awake;
}
BENCHMARK(BM_SettledStep)->Arg(12)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

double Median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_StepRatio(benchmark::State& state) {
    LayerScene layer(int(state.range(0)));
    BareScene bare(int(state.range(0)));
    for (int i = 0; i < kSettleSteps; ++i) {
        layer.Step();
        bare.Step();
    }
    std::vector<double> layerTimes, bareTimes;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        layer.Step();
        const auto t1 = Clock::now();
        bare.Step();
        const auto t2 = Clock::now();
        layerTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bareTimes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const double l = Median(layerTimes), b = Median(bareTimes);
    state.counters["layer_median_us"] = l;
    state.counters["bare_median_us"] = b;
    state.counters["ratio"] = l / b;
}
BENCHMARK(BM_StepRatio)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// How much is still moving after the scene settled, and how many contact manifolds each world
// holds: both worlds must be doing the same work for the ratio to mean anything.
void BM_SceneState(benchmark::State& state) {
    LayerScene layer(12);
    BareScene bare(12);
    for (int i = 0; i < kSettleSteps; ++i) {
        layer.Step();
        bare.Step();
    }
    for (auto _ : state) {
        layer.Step();
        bare.Step();
    }
    auto fastest = [](btDiscreteDynamicsWorld& w) {
        float v = 0;
        for (int i = 0; i < w.getNumCollisionObjects(); ++i)
            if (auto* b = btRigidBody::upcast(w.getCollisionObjectArray()[i])) v = std::max(v, b->getLinearVelocity().length());
        return v;
    };
    btDiscreteDynamicsWorld& lw = static_cast<btDiscreteDynamicsWorld&>(*PhysicsWorldOf());
    state.counters["layer_max_speed"] = fastest(lw);
    state.counters["bare_max_speed"] = fastest(bare.world);
    state.counters["layer_manifolds"] = lw.getDispatcher()->getNumManifolds();
    state.counters["bare_manifolds"] = bare.world.getDispatcher()->getNumManifolds();
    state.counters["layer_constraints"] = lw.getNumConstraints();
    state.counters["bare_constraints"] = bare.world.getNumConstraints();
    // Rows the solver works through on every iteration of a step (joints, then contact points).
    auto rows = [](btDiscreteDynamicsWorld& w) {
        int n = 0;
        for (int i = 0; i < w.getNumConstraints(); ++i) {
            btTypedConstraint::btConstraintInfo1 info;
            w.getConstraint(i)->getInfo1(&info);
            n += info.m_numConstraintRows;
        }
        return n;
    };
    auto points = [](btDiscreteDynamicsWorld& w) {
        int n = 0;
        for (int i = 0; i < w.getDispatcher()->getNumManifolds(); ++i)
            n += w.getDispatcher()->getManifoldByIndexInternal(i)->getNumContacts();
        return n;
    };
    state.counters["layer_joint_rows"] = rows(lw);
    state.counters["bare_joint_rows"] = rows(bare.world);
    state.counters["layer_contact_points"] = points(lw);
    state.counters["bare_contact_points"] = points(bare.world);
}
BENCHMARK(BM_SceneState)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
