#include "mvvm/DataModelBinder.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "mvvm/BindingUtil.h"
#include "mvvm/IDataModelBindable.h"
#include "mvvm/MVVMErrors.h"

namespace tether {

DataModelBinder::DataModelBinder() = default;
DataModelBinder::~DataModelBinder() = default;

void DataModelBinder::SetCurrentModel(DataModel* model) {
    if (model == _currentModel.Get()) return;
    DataModel* definition = _modelDefinition.Get();
    if (!definition) throw DataModelException("Model defenition not defined");
    if (!model || !model->ClonedFrom(*definition))
        throw DataModelException(mvvm::Describe(model) + " in not cloned from defenition model " +
                                 mvvm::Describe(definition));
    DataModel* old = _currentModel.Get();
    _currentModel = model;
    BindAll();
    for (auto& linked : _linkedBinders)
        if (DataModelBinder* b = linked.Get()) b->SetCurrentModel(model);
    _modelChanged.Invoke(old, model);
}

const std::vector<IDataModelBindable*>& DataModelBinder::ControlledBindables() {
    _bindablesCache.clear();
    GetGameObject().WalkDown(false, [this](const GameObject& object) {
        // A nearer binder owns its own subtree.
        if (object.GetComponentInParent<DataModelBinder>(true) != this) return true;
        for (const auto& component : object.Components())
            if (auto* bindable = dynamic_cast<IDataModelBindable*>(component.get())) _bindablesCache.push_back(bindable);
        return true;
    });
    return _bindablesCache;
}

void DataModelBinder::BindAll() {
    DataModel* model = _currentModel.Get();
    // Copied: a bindable's callbacks may walk the hierarchy through this binder again.
    const std::vector<IDataModelBindable*> bindables = ControlledBindables();
    for (IDataModelBindable* bindable : bindables) {
        bindable->BeforeModelBinded();
        model->Bind(BindingUtil::GetAllReferences(*bindable));
        bindable->AfterModelBinded();
    }
    _modelBinded.Invoke(model, bindables);
}

void DataModelBinder::Refresh() {
    for (IDataModelBindable* bindable : ControlledBindables()) bindable->SetBinder(this);
}

void DataModelBinder::Start() {
    // A model handed over before the start (by a master binder that started first, or by
    // code) stays: which binder starts first must not decide what a linked subtree shows.
    if (_currentModel.Get()) return;
    DataModel* definition = _modelDefinition.Get();
    if (definition && _cloneDefinition) {
        _ownedClone = definition->Clone();
        SetCurrentModel(_ownedClone.get());
    } else {
        SetCurrentModel(definition);
    }
}

void DataModelBinder::OnEnable() { Refresh(); }
void DataModelBinder::OnDisable() { Refresh(); }
void DataModelBinder::OnDestroy() { Refresh(); }

TETHER_REGISTER(DataModelBinder) {
    type.ExecutionOrder(-100);
    type.Field("modelDefinition", &DataModelBinder::_modelDefinition);
    // The name earlier authored data used.
    type.Field("modelDefenition", &DataModelBinder::_modelDefinition);
    type.Field("cloneDefinition", &DataModelBinder::_cloneDefinition);
    type.Field("linkedBinders", &DataModelBinder::_linkedBinders);
}

}  // namespace tether
