#pragma once
// Treats a world graph as a chain: from each node it follows the node's first connection.
#include <cstddef>
#include <iterator>
#include <memory>
#include <unordered_set>

#include "scenes/WorldGraphResolver.h"

namespace tether {

class LinearResolver final : public WorldGraphResolver {
public:
    // The linear order of scenes, produced while it is read: the entry scene, then the chain of
    // first connections. Without infinite collection it stops before the entry would repeat;
    // with it, a chain that leads back to the entry repeats for as long as it is read. A chain
    // that revisits a scene other than the entry is logged as an error and ends there.
    class SceneSequence {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = SceneHandle*;
            using difference_type = std::ptrdiff_t;
            using pointer = SceneHandle* const*;
            using reference = SceneHandle* const&;

            iterator() = default;
            reference operator*() const { return _current; }
            iterator& operator++();
            void operator++(int) { ++*this; }
            bool operator==(const iterator& other) const { return _current == other._current; }

        private:
            friend class SceneSequence;
            iterator(const LinearResolver* resolver, bool infinite);

            const LinearResolver* _resolver = nullptr;
            bool _infinite = false;
            SceneHandle* _entry = nullptr;
            SceneHandle* _current = nullptr;
            // Scenes seen since the walk last left the entry; a repeat means a stray loop.
            std::unordered_set<const SceneHandle*> _visited;
        };

        iterator begin() const { return iterator(_resolver, _infinite); }
        iterator end() const { return {}; }

    private:
        friend class LinearResolver;
        SceneSequence(std::shared_ptr<const LinearResolver> owned, const LinearResolver* resolver, bool infinite)
            : _owned(std::move(owned)), _resolver(resolver), _infinite(infinite) {}

        std::shared_ptr<const LinearResolver> _owned;  // set when the sequence made its resolver
        const LinearResolver* _resolver;
        bool _infinite;
    };

    using WorldGraphResolver::WorldGraphResolver;

    ResolveResult ResolveNext(const SceneHandle* startFrom) const override;
    ResolveResult ResolvePrevious(const SceneHandle* startFrom) const override;

    // The sequence reads this resolver, which must outlive it.
    SceneSequence CollectScenes(bool allowInfiniteCollection) const { return {nullptr, this, allowInfiniteCollection}; }
    // Over a new resolver of `graph`, owned by the sequence.
    static SceneSequence CollectScenes(const WorldGraph& graph, bool allowInfiniteCollection);
};

}  // namespace tether
