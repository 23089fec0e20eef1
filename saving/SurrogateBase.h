#pragma once
// A custom member layout for one value type: the value is stored as a record of named members
// instead of its own representation, so files stay readable whatever the value's C++ layout.
#include <string_view>

#include "saving/SaveValue.h"

namespace tether {

class SurrogateBase {
public:
    virtual ~SurrogateBase() = default;
    // The record type name the layout is stored under, and the value kind it stands for.
    virtual std::string_view TargetType() const = 0;
    virtual SaveValue::Kind TargetKind() const = 0;
    // Writes the members of `obj` (a value of the target kind) into `info`.
    virtual void GetObjectData(const SaveValue& obj, SaveRecord& info) const = 0;
    // Rebuilds the value from its members; SaveTypeError when one is missing or of another type.
    virtual SaveValue SetObjectData(const SaveRecord& info) const = 0;

protected:
    template <typename T>
    static T Member(const SaveRecord& info, std::string_view name) {
        const SaveValue* v = info.Find(name);
        if (!v) throw SaveTypeError(info.typeName + " lacks member \"" + std::string(name) + "\"");
        return v->As<T>();
    }
};

}  // namespace tether
