#pragma once
// The pool of one module type. Released modules are reset to the configuration of a pristine
// instance that is never handed out; at most kMaxKept are kept, further releases are freed.
//
// New modules are made kBlockSize at a time in one block, so the modules of tweens started
// together sit together in memory and a step over them reads memory in order; blocks are made
// while they hold fewer than kMaxKept modules, single modules beyond that. Block modules are
// always kept; when keeping one would exceed kMaxKept, a single module is freed instead.
//
// A module made outside the pool (a plain Copy, an authored prototype) becomes the pool's when
// it is released: from then on it is counted in CountAll like one the pool made.
#include <cstddef>
#include <memory>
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
    static constexpr std::size_t kBlockSize = 64;

    ModulePool() { _innerPool.reserve(kInitialCapacity); }
    ~ModulePool() override {
        for (ModuleType* m : _single) delete m;
    }
    ModulePool(const ModulePool&) = delete;
    ModulePool& operator=(const ModulePool&) = delete;

    ModuleType* Get() {
        if (_innerPool.empty() && _single.empty()) MakeModules();
        std::vector<ModuleType*>& from = _innerPool.empty() ? _single : _innerPool;
        ModuleType* m = from.back();
        from.pop_back();
        m->_inPool = false;
        return m;
    }

    // Resets the module and keeps it. Releasing a module that is already in the pool is an error.
    void Release(ModuleType* m) {
        if (m->_inPool) throw std::logic_error("A tween module was released to its pool twice");
        if (!m->_counted) {
            m->_counted = true;
            ++_countAll;
        }
        _default.CopyValuesTo(*m);
        static_cast<typename ModuleType::ModuleBase*>(m)->ClearRunTimeState();
        m->_inPool = true;
        if (m->_inBlock) {
            _innerPool.push_back(m);
            if (CountInactive() > kMaxKept && !_single.empty()) FreeSingle(_single.back());
            return;
        }
        if (CountInactive() >= kMaxKept) FreeSingle(m);
        else _single.push_back(m);
    }

    // Fills the pool up to `count` free modules (warm-up before a scene that needs many).
    void Prewarm(std::size_t count) {
        while (CountInactive() < count && CountInactive() < kMaxKept) MakeModules();
    }

    std::size_t CountAll() const override { return _countAll; }
    std::size_t CountInactive() const override { return _innerPool.size() + _single.size(); }
    std::size_t CountActive() const override { return _countAll - CountInactive(); }

private:
    // A block of new modules in address order, or one module once the blocks hold kMaxKept.
    void MakeModules() {
        if ((_blocks.size() + 1) * kBlockSize > kMaxKept) {
            auto* m = new ModuleType();
            m->_inPool = true;
            m->_counted = true;
            ++_countAll;
            _single.push_back(m);
            return;
        }
        _blocks.push_back(std::make_unique<ModuleType[]>(kBlockSize));
        ModuleType* block = _blocks.back().get();
        _innerPool.reserve(_blocks.size() * kBlockSize);
        for (std::size_t i = kBlockSize; i-- > 0;) {
            block[i]._inPool = true;
            block[i]._inBlock = true;
            block[i]._counted = true;
            _innerPool.push_back(block + i);
        }
        _countAll += kBlockSize;
    }
    void FreeSingle(ModuleType* m) {
        if (!_single.empty() && _single.back() == m) _single.pop_back();
        --_countAll;
        delete m;
    }

    ModuleType _default;
    std::vector<std::unique_ptr<ModuleType[]>> _blocks;
    std::vector<ModuleType*> _innerPool;  // free block modules, most recently released last
    std::vector<ModuleType*> _single;     // free modules made one by one
    std::size_t _countAll = 0;
};

}  // namespace tether
