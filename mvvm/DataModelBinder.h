#pragma once
// Chooses the model instance a UI subtree shows and binds the subtree's bindables to it.
//
// At start the binder takes its definition, or a fresh clone of it, as its current model.
// Every switch of the current model re-binds, in hierarchy order, the bindables on its object
// and its active descendants that have no nearer binder of their own, then passes the model on
// to its linked binders.
#include <memory>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "mvvm/DataModel.h"

namespace tether {

class IDataModelBindable;

class DataModelBinder : public Component {
    TETHER_TYPE(DataModelBinder, Component)

public:
    DataModelBinder();
    ~DataModelBinder() override;

    // The model the subtree was authored against.
    DataModel* ModelDefinition() const { return _modelDefinition.Get(); }
    void SetModelDefinition(DataModel* definition) { _modelDefinition = definition; }
    bool CloneDefinition() const { return _cloneDefinition; }
    void SetCloneDefinition(bool clone) { _cloneDefinition = clone; }
    const std::vector<Ref<DataModelBinder>>& LinkedBinders() const { return _linkedBinders; }
    void AddLinkedBinder(DataModelBinder& binder) { _linkedBinders.emplace_back(&binder); }

    // The instance in use; null before the binder has started.
    DataModel* CurrentModel() const { return _currentModel.Get(); }
    // Switches the subtree (and the linked binders) to `model`, which must be the definition or
    // cloned from it. Raises, leaving the current model, otherwise.
    void SetCurrentModel(DataModel* model);

    // Re-announces this binder to the bindables it controls.
    void Refresh();

    // (old model, new model)
    CallbackSink<DataModel*, DataModel*>& ModelChanged() { return _modelChanged; }
    // (model, the bindables just bound)
    CallbackSink<DataModel*, const std::vector<IDataModelBindable*>&>& ModelBinded() { return _modelBinded; }

    // The bindables this binder controls, in hierarchy order (into a reused buffer).
    const std::vector<IDataModelBindable*>& ControlledBindables();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BindAll();

    Ref<DataModel> _modelDefinition;
    bool _cloneDefinition = false;
    std::vector<Ref<DataModelBinder>> _linkedBinders;
    Ref<DataModel> _currentModel;
    // The clone made at start; lives as long as the binder.
    std::unique_ptr<DataModel> _ownedClone;
    CallbackList<DataModel*, DataModel*> _modelChanged;
    CallbackList<DataModel*, const std::vector<IDataModelBindable*>&> _modelBinded;
    std::vector<IDataModelBindable*> _bindablesCache;
};

}  // namespace tether
