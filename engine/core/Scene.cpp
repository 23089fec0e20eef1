/*
 * Keeps a scene's roots in order, with each root storing its own index so that removal needs no
 * search. RemoveRoot leaves null holes for Compact to close, and MoveRoot compacts first so that
 * its target index counts real roots only.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace tether {

void Scene::AddRoot(GameObject& root) {
    root._rootIndex = _roots.size();
    _roots.push_back(&root);
}

void Scene::RemoveRoot(GameObject& root) {
    const std::size_t i = root._rootIndex;
    // A root that is not at its stored index in this list is left alone.
    if (i >= _roots.size() || _roots[i] != &root) return;
    _roots[i] = nullptr;
    ++_holes;
    // The last root's hole needs no pass: teardown from the back stays at no cost.
    while (!_roots.empty() && !_roots.back()) {
        _roots.pop_back();
        --_holes;
    }
}

void Scene::MoveRoot(GameObject& root, std::size_t index) {
    Compact();
    auto it = std::find(_roots.begin(), _roots.end(), &root);
    if (it == _roots.end()) return;
    _roots.erase(it);
    _roots.insert(_roots.begin() + std::ptrdiff_t(std::min(index, _roots.size())), &root);
    for (std::size_t i = 0; i < _roots.size(); ++i) _roots[i]->_rootIndex = i;
}

void Scene::Compact() const {
    if (_holes == 0) return;
    std::erase(_roots, nullptr);
    for (std::size_t i = 0; i < _roots.size(); ++i) _roots[i]->_rootIndex = i;
    _holes = 0;
}

}  // namespace tether
