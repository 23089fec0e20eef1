/*
 * Answers which connections leave a scene, through an index from handle to position in the node
 * list. RebuildIndex derives that index from _nodes, after loading and in SetNodes; until it has
 * run, lookups do not see a change to the nodes.
 */
#include "scenes/WorldGraph.h"

#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

const std::vector<WorldGraph::Connection>& WorldGraph::GetConnections(const SceneHandle* handle) const {
    // Lets an unknown handle be answered by reference; it is shared by all graphs and outlives
    // them.
    static const std::vector<Connection> kNone;
    const Node* node = FindNode(handle);
    return node ? node->Connections() : kNone;
}

const WorldGraph::Node* WorldGraph::FindNode(const SceneHandle* handle) const {
    auto it = _connectionsDictonary.find(handle);
    // Points into _nodes, so the result must not be kept across SetNodes.
    return it == _connectionsDictonary.end() ? nullptr : &_nodes[it->second];
}

bool WorldGraph::TryGetEntryPoint(SceneHandlePassage*& passage) const {
    passage = _entryNode.Connection();
    return passage != nullptr;
}

std::vector<SceneHandle*> WorldGraph::GetAllSceneHandles() const { return _indexOrder; }

void WorldGraph::SetNodes(std::vector<Node> nodes) {
    _nodes = std::move(nodes);
    RebuildIndex();
}

void WorldGraph::RebuildIndex() {
    _connectionsDictonary.clear();
    _indexOrder.clear();
    // The first node of a handle wins. Nodes A, none, B, A give A at 0, B at 2 and the order A, B;
    // the last node stays in _nodes but its connections are not found.
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        SceneHandle* handle = _nodes[i].Handle();
        if (!handle) continue;
        if (_connectionsDictonary.contains(handle)) {
            Log::Info("There is duplicate entries of SceneHandle's in nodes list, they will be ignored", this);
            continue;
        }
        _connectionsDictonary.emplace(handle, i);
        _indexOrder.push_back(handle);
    }
}

TETHER_REGISTER_NAMED(WorldGraph::Connection, "WorldGraph.Connection") {
    type.Field("from", &WorldGraph::Connection::_from);
    type.Field("to", &WorldGraph::Connection::_to);
}

TETHER_REGISTER_NAMED(WorldGraph::Node, "WorldGraph.Node") {
    type.Field("sceneHandle", &WorldGraph::Node::_sceneHandle);
    type.Field("connections", &WorldGraph::Node::_connections);
}

TETHER_REGISTER_NAMED(WorldGraph::EntryNode, "WorldGraph.EntryNode") {
    type.Field("connection", &WorldGraph::EntryNode::_connection);
}

TETHER_REGISTER(WorldGraph) {
    type.Field("forceIncludeScenesToBuild", &WorldGraph::_forceIncludeScenesToBuild);
    type.Field("entryNode", &WorldGraph::_entryNode);
    type.Field("nodes", &WorldGraph::_nodes);
}

}  // namespace tether
