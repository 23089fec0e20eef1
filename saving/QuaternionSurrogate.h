#pragma once
// Stores a Quaternion as the record "Quaternion" with the members "x", "y", "z", "w" (float).
#include "saving/SurrogateBase.h"

namespace tether {

class QuaternionSurrogate final : public SurrogateBase {
public:
    std::string_view TargetType() const override { return "Quaternion"; }
    SaveValue::Kind TargetKind() const override { return SaveValue::Kind::Quaternion; }
    void GetObjectData(const SaveValue& obj, SaveRecord& info) const override;
    SaveValue SetObjectData(const SaveRecord& info) const override;
};

}  // namespace tether
