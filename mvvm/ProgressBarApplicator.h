#pragma once
// Shows a property between a minimum and a maximum as a slider or a filled image, animating
// toward new values and optionally tinting a graphic along a gradient.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/math/Gradient.h"
#include "mvvm/DataModelApplicator.h"
#include "mvvm/Property.h"
#include "mvvm/ValueProvider.h"

namespace tether {

class ProgressBarApplicator : public DataModelApplicator {
    TETHER_TYPE(ProgressBarApplicator, DataModelApplicator)

public:
    enum class Mode : int { Slider = 0, ImageFill = 1 };

    // The animation of the shown progress toward its target.
    class Lerper {
    public:
        explicit Lerper(const LerpSettings* settings) : _lerpSettings(settings) {}
        void SetTarget(float progress);
        void Advance(float delta);
        // Jumps to `progress` and ends the animation.
        void Finish(float progress);

        float Current = 0.0f;
        CallbackList<> Changed;

    private:
        float _start = 0.0f;
        float _target = 0.0f;
        float _elapsedTime = 0.0f;
        const LerpSettings* _lerpSettings;
    };

    ProgressBarApplicator();
    ~ProgressBarApplicator() override;

    // Authoring.
    void SetMode(Mode mode) { _mode = mode; }
    void SetSlider(Component* slider) { _slider = slider; }
    void SetImage(Component* image) { _image = image; }
    void SetTargetGraphic(Component* graphic) { _targetGraphic = graphic; }
    void SetLerpColor(bool lerp) { _lerpColor = lerp; }
    tether::Gradient& GetGradient() { return _gradient; }
    Property<float>& ValueProperty() { return _value; }
    ValueProvider<float>& MinValue() { return _minValue; }
    ValueProvider<float>& MaxValue() { return _maxValue; }
    LerpSettings& GetLerpSettings() { return _lerpSettings; }

    // The shown progress, 0..1.
    float Progress() const { return _lerper.Current; }
    // The target from the bound value, or 0 when min = max.
    float TargetProgress() const;
    void SetProgress(float progress, bool immediate);
    // Writes the shown progress into the widget and the tint.
    void UpdateProgress();

    void BeforeModelBinded() override;
    DataModel::MemberReferences GetUsedMembers() override;
    void AfterModelBinded() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Subscribe();
    void RetargetFromValue();
    bool ProviderIsBound(ValueProvider<float>& provider) const {
        return provider.InPropertyMode() && provider.TypedProperty().HasReference();
    }

    Mode _mode = Mode::Slider;
    Ref<Component> _slider;
    Ref<Component> _image;
    Property<float> _value;
    ValueProvider<float> _minValue{0.0f};
    ValueProvider<float> _maxValue{1.0f};
    bool _lerpColor = false;
    Ref<Component> _targetGraphic;
    tether::Gradient _gradient;
    LerpSettings _lerpSettings;
    Lerper _lerper{&_lerpSettings};
    std::vector<ScopedSubscription> _subscriptions;
};

TETHER_ENUM_NAMES(ProgressBarApplicator::Mode, {ProgressBarApplicator::Mode::Slider, "Slider"},
                  {ProgressBarApplicator::Mode::ImageFill, "ImageFill"})

}  // namespace tether
