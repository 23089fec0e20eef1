#pragma once
// A copyable callable wrapper that keeps small callables inside itself and passes arguments
// by value, so a call is one indirect jump with the arguments in registers. The value modules
// call their setter at every step of every tween; std::function would spill each argument to
// memory first. Callables larger than the buffer (or aligned beyond a pointer) are kept on the
// heap. A call reads the entry point and the first bytes of the buffer, which lie side by side,
// so an owner can keep what a call reads close together.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace tether {

template <typename Signature, std::size_t Capacity = 32>
class InplaceFunction;

template <typename R, typename... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}
    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, InplaceFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    InplaceFunction(F&& f) {
        Emplace(std::forward<F>(f));
    }
    InplaceFunction(const InplaceFunction& other) { CopyFrom(other); }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return _invoke != nullptr; }
    R operator()(Args... args) const { return _invoke(const_cast<unsigned char*>(_storage), args...); }

private:
    struct Ops {
        void (*copy)(void* to, const void* from);
        void (*destroy)(void* storage);
    };

    template <typename F>
    void Emplace(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || requires { f == nullptr; }) {
            if (f == nullptr) return;  // an empty std::function or a null function pointer
        }
        if constexpr (sizeof(D) <= Capacity && alignof(D) <= alignof(void*)) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
            _invoke = [](void* s, Args... args) -> R { return std::invoke(*static_cast<D*>(s), args...); };
            static constexpr Ops ops{
                [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
                [](void* s) { static_cast<D*>(s)->~D(); }};
            _ops = &ops;
        } else {
            D* heap = new D(std::forward<F>(f));
            ::new (static_cast<void*>(_storage)) D*(heap);
            _invoke = [](void* s, Args... args) -> R { return std::invoke(**static_cast<D**>(s), args...); };
            static constexpr Ops ops{
                [](void* to, const void* from) { ::new (to) D*(new D(**static_cast<D* const*>(from))); },
                [](void* s) { delete *static_cast<D**>(s); }};
            _ops = &ops;
        }
    }
    void CopyFrom(const InplaceFunction& other) {
        if (!other._invoke) return;
        other._ops->copy(_storage, other._storage);
        _invoke = other._invoke;
        _ops = other._ops;
    }
    void Reset() {
        if (_ops) _ops->destroy(_storage);
        _invoke = nullptr;
        _ops = nullptr;
    }

    R (*_invoke)(void*, Args...) = nullptr;
    alignas(void*) unsigned char _storage[Capacity];
    const Ops* _ops = nullptr;
};

}  // namespace tether
