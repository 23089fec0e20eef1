#pragma once
// Which scenes follow which: one node per scene handle, each with ordered connections from one
// of its passages to a passage of another scene, and one entry passage where the graph starts.
//
// Authored chains of first connections must end (a node without connections) or lead back to
// the entry scene; the resolvers report and stop at a chain that loops elsewhere.
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "scenes/SceneHandle.h"

namespace tether {

class WorldGraph final : public Asset {
    TETHER_TYPE(WorldGraph, Asset)

public:
    struct Connection {
        TETHER_VALUE_TYPE(Connection)
    public:
        Ref<SceneHandlePassage> _from;
        Ref<SceneHandlePassage> _to;

        SceneHandlePassage* From() const { return _from.Get(); }
        SceneHandlePassage* To() const { return _to.Get(); }
        // The connected scene.
        SceneHandle* ToHandle() const { return _to ? _to->Handle() : nullptr; }
    };

    // Common base of the two node kinds; never made on its own.
    class NodeBase {
    protected:
        NodeBase() = default;
    };

    class Node final : public NodeBase {
        TETHER_VALUE_TYPE(Node)
    public:
        Node() = default;
        Node(SceneHandle* handle, std::vector<Connection> connections)
            : _sceneHandle(handle), _connections(std::move(connections)) {}

        SceneHandle* Handle() const { return _sceneHandle.Get(); }
        const std::vector<Connection>& Connections() const { return _connections; }
        std::size_t ConnectionsCount() const { return _connections.size(); }
        const Connection& operator[](std::size_t connectionIndex) const { return _connections.at(connectionIndex); }

    private:
        Ref<SceneHandle> _sceneHandle;
        std::vector<Connection> _connections;
    };

    class EntryNode final : public NodeBase {
        TETHER_VALUE_TYPE(EntryNode)
    public:
        EntryNode() = default;
        explicit EntryNode(SceneHandlePassage* passage) : _connection(passage) {}
        SceneHandlePassage* Connection() const { return _connection.Get(); }

    private:
        Ref<SceneHandlePassage> _connection;
    };

    WorldGraph() = default;

    bool ForceIncludeScenesToBuild() const { return _forceIncludeScenesToBuild; }

    // The node's connections in authored order; empty when the graph has no node for `handle`.
    const std::vector<Connection>& GetConnections(const SceneHandle* handle) const;
    bool ContainsNode(const SceneHandle* handle) const { return _connectionsDictonary.contains(handle); }
    const Node* FindNode(const SceneHandle* handle) const;
    bool TryGetEntryPoint(SceneHandlePassage*& passage) const;
    // The indexed handles, in node order.
    std::vector<SceneHandle*> GetAllSceneHandles() const;

    // For graphs made in code; the index is rebuilt.
    void SetEntry(SceneHandlePassage* passage) { _entryNode = EntryNode(passage); }
    void SetNodes(std::vector<Node> nodes);
    // Runs after the asset has loaded; graphs edited in code call it themselves.
    void RebuildIndex();

protected:
    void OnLoaded() override { RebuildIndex(); }

private:
    bool _forceIncludeScenesToBuild = true;
    EntryNode _entryNode;
    std::vector<Node> _nodes;
    // Handle identity -> index into _nodes; not authored.
    std::unordered_map<const SceneHandle*, std::size_t> _connectionsDictonary;
    std::vector<SceneHandle*> _indexOrder;
};

}  // namespace tether
