#pragma once
// The pool of one module type. Released modules are reset to the configuration of a pristine
// instance that is never handed out; at most kMaxKept are kept, further releases are freed.
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace tether {

class ITweenModulePool {
public:
    virtual ~ITweenModulePool() = default;
    virtual std::size_t CountAll() const = 0;
    virtual std::size_t CountActive() const = 0;
    virtual std::size_t CountInactive() const = 0;
};

template <typename ModuleType>
class ModulePool final : public ITweenModulePool {
public:
    static constexpr std::size_t kInitialCapacity = 10;
    static constexpr std::size_t kMaxKept = 10000;

    ModulePool() { _innerPool.reserve(kInitialCapacity); }
    ~ModulePool() override {
        for (ModuleType* m : _innerPool) delete m;
    }
    ModulePool(const ModulePool&) = delete;
    ModulePool& operator=(const ModulePool&) = delete;

    ModuleType* Get() {
        ModuleType* m;
        if (_innerPool.empty()) {
            m = new ModuleType();
            ++_countAll;
        } else {
            m = _innerPool.back();
            _innerPool.pop_back();
        }
        m->_inPool = false;
        return m;
    }

    // Resets the module and keeps it. Releasing a module that is already in the pool is an error.
    void Release(ModuleType* m) {
        if (m->_inPool) throw std::logic_error("A tween module was released to its pool twice");
        _default.CopyValuesTo(*m);
        static_cast<typename ModuleType::ModuleBase*>(m)->ClearRunTimeState();
        m->_inPool = true;
        if (_innerPool.size() >= kMaxKept) {
            --_countAll;
            delete m;
            return;
        }
        _innerPool.push_back(m);
    }

    // Fills the pool up to `count` free modules (warm-up before a scene that needs many).
    void Prewarm(std::size_t count) {
        while (_innerPool.size() < count && _innerPool.size() < kMaxKept) {
            auto* m = new ModuleType();
            m->_inPool = true;
            ++_countAll;
            _innerPool.push_back(m);
        }
    }

    std::size_t CountAll() const override { return _countAll; }
    std::size_t CountInactive() const override { return _innerPool.size(); }
    std::size_t CountActive() const override { return _countAll - _innerPool.size(); }

private:
    ModuleType _default;
    std::vector<ModuleType*> _innerPool;
    std::size_t _countAll = 0;
};

}  // namespace tether
