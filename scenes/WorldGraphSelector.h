#pragma once
// Chooses which graph, with its resolver, a level-progression manager works with.
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "scenes/LinearResolver.h"

namespace tether {

class WorldGraphManager;

class WorldGraphSelector : public Asset {
    TETHER_TYPE(WorldGraphSelector, Asset)

public:
    // One graph and a linear resolver over it.
    class GraphContext {
    public:
        explicit GraphContext(const WorldGraph& graph) : graph(&graph), resolver(std::make_unique<LinearResolver>(graph)) {}
        const WorldGraph* const graph;
        const std::unique_ptr<const WorldGraphResolver> resolver;
    };

    virtual const GraphContext* CurrentContext() const = 0;
    void Init(WorldGraphManager& manager) {
        _graphManager = &manager;
        Init();
    }
    // Further graphs the selector may switch to.
    virtual std::vector<WorldGraph*> GetAdditionalGraphs() const = 0;

protected:
    WorldGraphSelector() = default;
    virtual void Init() = 0;
    WorldGraphManager* GraphManager() const { return _graphManager; }

private:
    WorldGraphManager* _graphManager = nullptr;
};

// Works with the manager's own graph.
class DefaultWorldGraphSelector final : public WorldGraphSelector {
    TETHER_TYPE(DefaultWorldGraphSelector, WorldGraphSelector)

public:
    DefaultWorldGraphSelector() = default;
    const GraphContext* CurrentContext() const override { return _context.get(); }
    std::vector<WorldGraph*> GetAdditionalGraphs() const override { return {}; }

protected:
    void Init() override;

private:
    std::unique_ptr<GraphContext> _context;
};

}  // namespace tether
