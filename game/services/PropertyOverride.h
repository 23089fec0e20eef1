#pragma once
// One shader property of a material as a colour scheme sets it: the property's name and the
// value to write.
//
// PropertyOverride<> is the kind-independent face (values as std::any), PropertyOverride<T>
// holds a value of type T, and each kind (ColorOverride, TextureOverride) knows how a material
// stores its T. Schemes keep their entries by kind, so a stored scheme names each entry's
// kind ({"type": "ColorOverride", ...}).
#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/reflect/TypeInfo.h"

namespace tether {

class Material;

template <typename T = void>
class PropertyOverride;

template <>
class PropertyOverride<void> : public Reflected {
    TETHER_TYPE(PropertyOverride<void>, void)

public:
    ~PropertyOverride() override = default;

    const std::string& ShaderPropertyPath() const { return _shaderPropertyPath; }
    void SetShaderPropertyPath(std::string path) { _shaderPropertyPath = std::move(path); }

    // The held value; setting a value of another type throws std::bad_any_cast.
    virtual std::any Value() const = 0;
    virtual void SetValue(const std::any& value) = 0;
    // The material's current value of the property.
    virtual std::any GetValue(const Material& material) const = 0;
    virtual void SetValue(Material& material, const std::any& value) const = 0;
    // The type of the held value.
    virtual std::type_index GetGenericType() const = 0;

    void ApplyValueToMaterial(Material& material) const { SetValue(material, Value()); }
    void LoadValueFromMaterial(const Material& material) { SetValue(GetValue(material)); }

    // A new entry of the same kind with the same property name and value.
    std::unique_ptr<PropertyOverride<>> Copy() const;

protected:
    PropertyOverride() = default;
    explicit PropertyOverride(std::string shaderPropertyPath) : _shaderPropertyPath(std::move(shaderPropertyPath)) {}
    PropertyOverride(const PropertyOverride&) = default;
    PropertyOverride& operator=(const PropertyOverride&) = default;

private:
    std::string _shaderPropertyPath;
};

template <typename T>
class PropertyOverride : public PropertyOverride<> {
public:
    const T& TypedValue() const { return _value; }
    void SetTypedValue(T value) { _value = std::move(value); }

    std::any Value() const final { return _value; }
    void SetValue(const std::any& value) final { _value = std::any_cast<const T&>(value); }
    std::any GetValue(const Material& material) const final { return Read(material); }
    void SetValue(Material& material, const std::any& value) const final { Write(material, std::any_cast<const T&>(value)); }
    std::type_index GetGenericType() const final { return typeid(T); }

protected:
    PropertyOverride(std::string shaderPropertyPath, T value)
        : PropertyOverride<>(std::move(shaderPropertyPath)), _value(std::move(value)) {}

    // How the material stores a T under ShaderPropertyPath().
    virtual T Read(const Material& material) const = 0;
    virtual void Write(Material& material, const T& value) const = 0;

    T _value{};
};

}  // namespace tether
