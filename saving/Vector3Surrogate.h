#pragma once
// Stores a Vector3 as the record "Vector3" with the members "x", "y", "z" (float).
#include "saving/SurrogateBase.h"

namespace tether {

class Vector3Surrogate final : public SurrogateBase {
public:
    std::string_view TargetType() const override { return "Vector3"; }
    SaveValue::Kind TargetKind() const override { return SaveValue::Kind::Vector3; }
    void GetObjectData(const SaveValue& obj, SaveRecord& info) const override;
    SaveValue SetObjectData(const SaveRecord& info) const override;
};

}  // namespace tether
