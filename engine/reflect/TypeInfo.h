#pragma once
// The type registry: names, bases, factories, authored fields and named static methods.
//
// Every reflected class carries TETHER_TYPE(Class, Base) in its body and one TETHER_REGISTER
// block in its .cpp, where it declares its authored fields:
//
//     class Rigidbody : public Component {
//         TETHER_TYPE(Rigidbody, Component)
//         ...
//     };
//     TETHER_REGISTER(Rigidbody) {
//         type.Field("mass", &Rigidbody::_mass);
//     }
//
// Registration runs from static initialisers, so a subsystem's types exist as soon as its
// library is linked; there is no central list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/reflect/SerializerFwd.h"

namespace tether {

class TypeInfo;
class SerializeContext;
class Component;
template <typename T>
std::uint32_t ComponentMoments();

// Root of everything the registry can name and create: scene objects, components, assets and
// polymorphic authored values.
class Reflected {
public:
    virtual ~Reflected() = default;
    virtual const TypeInfo& GetType() const = 0;
};

// The limits of an authored number (every component of a vector field). A value outside them is
// refused when it is read: the field keeps the value it had, and the error names the limit.
// Every authored size that memory is allocated for has one, so a typing slip in a file cannot
// make the game allocate until the machine gives out.
struct FieldLimits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExcluded = false;  // the value must be above min, not equal to it

    // A count of things allocated for: 0 to `max`.
    static constexpr FieldLimits Count(double max) { return {0.0, max}; }
    static constexpr FieldLimits Between(double min, double max) { return {min, max}; }
    static constexpr FieldLimits NotNegative() { return {0.0}; }
    static constexpr FieldLimits Positive() { return {0.0, std::numeric_limits<double>::infinity(), true}; }

    bool Admits(double value) const { return (minExcluded ? value > min : value >= min) && value <= max; }
    // What is wrong with `value` ("is above the limit of 100000"); empty when it is admitted.
    std::string Violation(double value) const;
};

template <typename V>
void ReadWithinLimits(const nlohmann::json& in, V& field, const FieldLimits& limits, SerializeContext& ctx);

// One authored field. `self` is always a pointer to the field's declaring type.
//
// The accessors are plain function pointers instantiated once per (class, value type), with the
// member pointer kept as bytes: a field costs a table entry, not three type-erased closures.
struct FieldInfo {
    std::string name;
    std::type_index valueType = typeid(void);
    std::vector<std::string> tags;
    FieldLimits limits;  // unlimited unless the field was registered with limits

    void* address(void* self) const { return _address(*this, self); }
    void read(void* self, const nlohmann::json& in, SerializeContext& ctx) const { _read(*this, self, in, ctx); }
    void write(const void* self, nlohmann::json& out, SerializeContext& ctx) const { _write(*this, self, out, ctx); }

    bool HasTag(std::string_view tag) const;
    template <typename V>
    V* Get(void* self) const {
        return valueType == typeid(V) ? static_cast<V*>(address(self)) : nullptr;
    }

private:
    template <typename T>
    friend class TypeBuilder;
    void* (*_address)(const FieldInfo&, void*) = nullptr;
    void (*_read)(const FieldInfo&, void*, const nlohmann::json&, SerializeContext&) = nullptr;
    void (*_write)(const FieldInfo&, const void*, nlohmann::json&, SerializeContext&) = nullptr;
    alignas(std::max_align_t) unsigned char _member[2 * sizeof(void*)] = {};

    template <typename M>
    M Member() const {
        M m;
        std::memcpy(&m, _member, sizeof(M));
        return m;
    }
};

// A named static operation with no arguments (debug-panel buttons, authored callbacks).
struct StaticMethodInfo {
    std::string name;
    std::function<void()> invoke;
    std::vector<std::string> tags;
};

class TypeInfo {
public:
    const std::string& Name() const { return _name; }
    const TypeInfo* Base() const { return _base; }
    std::type_index CppType() const { return _cppType; }
    bool IsA(const TypeInfo& other) const;
    bool IsAbstract() const { return !_create; }

    // A new default instance, or null for abstract types. The caller owns it.
    std::unique_ptr<Reflected> Create() const { return _create ? _create() : nullptr; }

    const std::vector<FieldInfo>& OwnFields() const { return _fields; }
    // Finds a field of this type or of a base; null when there is none.
    const FieldInfo* FindField(std::string_view name) const;
    // Visits every field, bases first; `self` points to an instance of this type.
    void ForEachField(void* self, const std::function<void(const FieldInfo&, void* owner)>& visit) const;
    void ForEachField(const void* self, const std::function<void(const FieldInfo&, const void* owner)>& visit) const;

    const std::vector<StaticMethodInfo>& StaticMethods() const { return _methods; }
    const StaticMethodInfo* FindStaticMethod(std::string_view name) const;

    // Component types: lower runs earlier within each moment (default 0).
    int ExecutionOrder() const { return _executionOrder; }
    // Component types: the moments the type implements (see Moment in Component.h).
    std::uint32_t Moments() const { return _moments; }

    // Pointer to a Reflected of this type -> pointer to this type (for field access).
    void* FromReflected(Reflected* r) const { return _fromReflected ? _fromReflected(r) : nullptr; }
    const void* FromReflected(const Reflected* r) const {
        return FromReflected(const_cast<Reflected*>(r));
    }

    const std::vector<std::string>& Tags() const { return _tags; }
    bool HasTag(std::string_view tag) const;

private:
    friend class TypeRegistry;
    template <typename T>
    friend class TypeBuilder;

    std::string _name;
    const TypeInfo* _base = nullptr;
    void* (*_toBase)(void*) = nullptr;
    std::type_index _cppType = typeid(void);
    std::function<std::unique_ptr<Reflected>()> _create;
    void* (*_fromReflected)(Reflected*) = nullptr;
    std::vector<FieldInfo> _fields;
    std::vector<StaticMethodInfo> _methods;
    std::vector<std::string> _tags;
    int _executionOrder = 0;
    std::uint32_t _moments = 0;
};

// Handed to a type's TETHER_REGISTER block.
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    // An authored field, read and written through Serializer<V>.
    template <typename C, typename V>
    TypeBuilder& Field(std::string name, V C::*member, std::vector<std::string> tags = {}) {
        static_assert(std::is_base_of_v<C, T>, "field of an unrelated class");
        using Member = V C::*;
        static_assert(sizeof(Member) <= sizeof(FieldInfo::_member));
        FieldInfo f;
        f.name = std::move(name);
        f.valueType = typeid(V);
        f.tags = std::move(tags);
        std::memcpy(f._member, &member, sizeof(Member));
        f._address = &Address<C, V>;
        f._read = &Read<C, V>;
        f._write = &Write<C, V>;
        _info._fields.push_back(std::move(f));
        return *this;
    }

    // An authored number (or vector of numbers) with limits; see FieldLimits.
    template <typename C, typename V>
    TypeBuilder& Field(std::string name, V C::*member, FieldLimits limits, std::vector<std::string> tags = {}) {
        Field(std::move(name), member, std::move(tags));
        FieldInfo& f = _info._fields.back();
        f.limits = limits;
        f._read = &ReadLimited<C, V>;
        return *this;
    }

    TypeBuilder& StaticMethod(std::string name, std::function<void()> fn, std::vector<std::string> tags = {}) {
        _info._methods.push_back(StaticMethodInfo{std::move(name), std::move(fn), std::move(tags)});
        return *this;
    }
    TypeBuilder& ExecutionOrder(int order) {
        _info._executionOrder = order;
        return *this;
    }
    TypeBuilder& Tag(std::string tag) {
        _info._tags.push_back(std::move(tag));
        return *this;
    }
    TypeInfo& Info() { return _info; }

private:
    template <typename C, typename V>
    static void* Address(const FieldInfo& f, void* self) {
        return &(static_cast<T*>(self)->*f.Member<V C::*>());
    }
    template <typename C, typename V>
    static void Read(const FieldInfo& f, void* self, const nlohmann::json& in, SerializeContext& ctx) {
        Serializer<V>::Read(in, static_cast<T*>(self)->*f.Member<V C::*>(), ctx);
    }
    template <typename C, typename V>
    static void ReadLimited(const FieldInfo& f, void* self, const nlohmann::json& in, SerializeContext& ctx) {
        ReadWithinLimits(in, static_cast<T*>(self)->*f.Member<V C::*>(), f.limits, ctx);
    }
    template <typename C, typename V>
    static void Write(const FieldInfo& f, const void* self, nlohmann::json& out, SerializeContext& ctx) {
        Serializer<V>::Write(out, static_cast<const T*>(self)->*f.Member<V C::*>(), ctx);
    }

    TypeInfo& _info;
};

class TypeRegistry {
public:
    // Finds a type by its registered name; null when unknown.
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <typename T>
    static const TypeInfo* Find() { return Find(std::type_index(typeid(T))); }
    // Every registered type, in registration order.
    static const std::vector<const TypeInfo*>& All();
    // Every registered type deriving from (or equal to) `base`.
    static std::vector<const TypeInfo*> DerivedFrom(const TypeInfo& base);

    // Defines T once; later calls return the same TypeInfo. Base is T::Super when T has one.
    template <typename T>
    static const TypeInfo& Define(std::string name, void (*reflect)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->_name = std::move(name);
        info->_cppType = typeid(T);
        if constexpr (requires { typename T::Super; }) {
            if constexpr (!std::is_same_v<typename T::Super, void>) {
                info->_base = &T::Super::StaticType();
                info->_toBase = [](void* p) -> void* {
                    return static_cast<typename T::Super*>(static_cast<T*>(p));
                };
            }
        }
        if constexpr (std::is_base_of_v<Reflected, T>) {
            info->_fromReflected = [](Reflected* r) -> void* { return static_cast<T*>(r); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info->_create = [] { return std::unique_ptr<Reflected>(new T()); };
        }
        if (info->_base) {
            info->_executionOrder = info->_base->_executionOrder;
            info->_tags = info->_base->_tags;
        }
        if constexpr (std::is_base_of_v<Component, T>) info->_moments = ComponentMoments<T>();
        TypeInfo& ref = Add(std::move(info));
        if (reflect) {
            TypeBuilder<T> builder(ref);
            reflect(builder);
        }
        return ref;
    }

private:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

// Demangled C++ name, for types registered without an explicit name.
std::string DemangledName(const std::type_info& type);

}  // namespace tether

// In the class body. Declares the type's registry entry; leaves the access at public.
#define TETHER_TYPE(Type, BaseType)                                              \
public:                                                                          \
    using Super = BaseType;                                                      \
    static const ::tether::TypeInfo& StaticType();                               \
    const ::tether::TypeInfo& GetType() const override { return StaticType(); }  \
    static void TetherReflect(::tether::TypeBuilder<Type>& type);                \
                                                                                 \
public:

// For class templates and other types whose registry entry lives in the header: registered
// under its demangled name, without authored fields of its own.
#define TETHER_TYPE_INLINE(Type, BaseType)                                                \
public:                                                                                   \
    using Super = BaseType;                                                               \
    static const ::tether::TypeInfo& StaticType() {                                       \
        static const ::tether::TypeInfo& info = ::tether::TypeRegistry::Define<Type>(     \
            ::tether::DemangledName(typeid(Type)), nullptr);                              \
        return info;                                                                      \
    }                                                                                     \
    const ::tether::TypeInfo& GetType() const override { return StaticType(); }           \
                                                                                          \
public:

#define TETHER_CONCAT_INNER(a, b) a##b
#define TETHER_CONCAT(a, b) TETHER_CONCAT_INNER(a, b)

// In the .cpp, at namespace scope where Type is visible, followed by the body of the reflect
// block, which sees `type`, a TypeBuilder<Type>&. The registry name is the given string.
#define TETHER_REGISTER_NAMED(Type, Name)                                                     \
    const ::tether::TypeInfo& Type::StaticType() {                                            \
        static const ::tether::TypeInfo& info =                                               \
            ::tether::TypeRegistry::Define<Type>(Name, &Type::TetherReflect);                 \
        return info;                                                                          \
    }                                                                                         \
    [[maybe_unused]] static const ::tether::TypeInfo& TETHER_CONCAT(tetherRegistered_, __LINE__) = \
        Type::StaticType();                                                                   \
    void Type::TetherReflect([[maybe_unused]] ::tether::TypeBuilder<Type>& type)

#define TETHER_REGISTER(Type) TETHER_REGISTER_NAMED(Type, #Type)

// In the body of a plain struct with authored fields (no virtual GetType): Serializer reads
// and writes it field by field.
#define TETHER_VALUE_TYPE(Type)                                                  \
public:                                                                          \
    using Super = void;                                                          \
    static const ::tether::TypeInfo& StaticType();                               \
    static void TetherReflect(::tether::TypeBuilder<Type>& type);                \
                                                                                 \
public:
