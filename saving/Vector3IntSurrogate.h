#pragma once
// Stores a Vector3Int as the record "Vector3Int" with the members "x", "y", "z" (std::int32_t).
#include "saving/SurrogateBase.h"

namespace tether {

class Vector3IntSurrogate final : public SurrogateBase {
public:
    std::string_view TargetType() const override { return "Vector3Int"; }
    SaveValue::Kind TargetKind() const override { return SaveValue::Kind::Vector3Int; }
    void GetObjectData(const SaveValue& obj, SaveRecord& info) const override;
    SaveValue SetObjectData(const SaveRecord& info) const override;
};

}  // namespace tether
