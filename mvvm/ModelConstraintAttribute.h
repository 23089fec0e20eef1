#pragma once
// An authoring constraint of the member picker: the model whose members a field may point at
// is the one another authored field of the same object names.
#include <string>

namespace tether {

class DataModel;
class Reflected;

class ModelConstraintAttribute {
public:
    explicit ModelConstraintAttribute(std::string dataModelPath) : _dataModelPath(std::move(dataModelPath)) {}

    const std::string& DataModelPath() const { return _dataModelPath; }
    // The model named by the field `DataModelPath` of `target` (searched up its base types).
    // Raises NotSupportedException("<path> is not supported for ModelConstraintAttribute")
    // when there is no such field or it does not hold a model reference.
    DataModel* Resolve(Reflected& target) const;

private:
    std::string _dataModelPath;
};

}  // namespace tether
