#pragma once
// Typed lookup of an owner's modules. It keeps no list of its own: every query searches the
// owner's subtree again (into the owner's reused list), so modules added or removed at any time
// are seen, and a search allocates nothing once that list has grown.
#include <cstddef>
#include <iterator>
#include <ranges>
#include <vector>

#include "core/IModulesOwner.h"

namespace tether {

template <typename OwnerType>
class ModulesContainer {
public:
    using ModuleList = std::vector<IModule<OwnerType>*>;

    explicit ModulesContainer(IModulesOwner<OwnerType>& owner) : _owner(&owner) {}

    // The owner's modules in search order (one search).
    const ModuleList& EnumerateAll() const { return _owner->FindAllModules(); }

    // The first module of kind M in search order, or null.
    template <typename M>
    M* Get() const {
        for (IModule<OwnerType>* m : EnumerateAll())
            if (M* typed = dynamic_cast<M*>(m)) return typed;
        return nullptr;
    }

    template <typename M>
    bool TryGet(M*& result) const {
        result = Get<M>();
        return result != nullptr;
    }

    // Every module of kind M in search order, as a lazy view over this search's list (valid
    // until the next search on the owner).
    template <typename M>
    auto GetAll() const {
        return EnumerateAll() | std::views::filter([](IModule<OwnerType>* m) { return dynamic_cast<M*>(m) != nullptr; }) |
               std::views::transform([](IModule<OwnerType>* m) { return dynamic_cast<M*>(m); });
    }

    // Range-for over the container searches once: begin() searches, the end is a sentinel.
    class Iterator {
    public:
        using value_type = IModule<OwnerType>*;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(const ModuleList* list) : _list(list) {}
        value_type operator*() const { return (*_list)[_index]; }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        void operator++(int) { ++_index; }
        bool operator==(std::default_sentinel_t) const { return _index >= _list->size(); }

    private:
        const ModuleList* _list = nullptr;
        std::size_t _index = 0;
    };
    Iterator begin() const { return Iterator(&EnumerateAll()); }
    std::default_sentinel_t end() const { return {}; }

private:
    IModulesOwner<OwnerType>* _owner;
};

}  // namespace tether
