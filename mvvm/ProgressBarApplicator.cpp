/*
 * Shows a value between two bounds as a bar that glides to its new position. A change of the value
 * or a bound recomputes the normalized progress and retargets the lerper; Update advances it, and
 * its Changed callback pushes Current into the chosen widget and, if wanted, the tint. Binding and
 * enabling both rebuild the subscriptions, but enabling jumps straight to the progress while later
 * changes animate.
 */
#include "mvvm/ProgressBarApplicator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "mvvm/MVVMErrors.h"
#include "mvvm/MVVMExt.h"
#include "mvvm/UIControls.h"

namespace tether {
namespace {

// Progress is already normalized, so the slider's own range is forced to 0..1 whatever was
// authored.
template <typename SliderType>
void ShowOnSlider(SliderType& slider, float progress) {
    slider.SetMinValue(0.0f);
    slider.SetMaxValue(1.0f);
    slider.SetValue(progress);
}

}  // namespace

// Restarts the glide from the value shown now, even in the middle of a move. With a smoothTime of
// zero or less Advance returns at once, and the target is taken directly.
void ProgressBarApplicator::Lerper::SetTarget(float progress) {
    _target = progress;
    _start = Current;
    _elapsedTime = 0.0f;
    Advance(0.0f);
    if (_lerpSettings->smoothTime <= 0.0f) {
        Current = progress;
        Changed.Invoke();
    }
}

// Moves along the eased curve from _start to _target. From 0.2 to 0.8 with smoothTime 0.5, a first
// delta of 0.25 gives t = 0.5, and an ease of 0.5 there makes Current 0.5.
void ProgressBarApplicator::Lerper::Advance(float delta) {
    const float smoothTime = _lerpSettings->smoothTime;
    // Once the time is used up nobody is notified, and a smoothTime of zero never reaches the
    // division.
    if (_elapsedTime >= smoothTime) return;
    _elapsedTime += delta;
    const float t = std::clamp(_elapsedTime / smoothTime, 0.0f, 1.0f);
    const float eased = std::clamp(_lerpSettings->smoothEase.Evaluate(t), 0.0f, 1.0f);
    Current = _start + (_target - _start) * eased;
    Changed.Invoke();
}

void ProgressBarApplicator::Lerper::Finish(float progress) {
    _target = progress;
    _start = progress;
    Current = progress;
    // Marks the glide as over, so the next Advance does nothing.
    _elapsedTime = std::max(_lerpSettings->smoothTime, 0.0f);
    Changed.Invoke();
}

ProgressBarApplicator::ProgressBarApplicator()
    : _gradient({{Color::Red(), 0.0f}, {Color::Green(), 0.2f}, {Color::Green(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}}) {}
ProgressBarApplicator::~ProgressBarApplicator() = default;

// Maps the value into 0..1: 15 between 10 and 30 gives 0.25. Equal bounds give 0 instead of
// dividing by zero, and swapped bounds run the bar backwards.
float ProgressBarApplicator::TargetProgress() const {
    const float min = _minValue.Value();
    const float max = _maxValue.Value();
    if (min == max) return 0.0f;
    return std::clamp((_value.Value() - min) / (max - min), 0.0f, 1.0f);
}

void ProgressBarApplicator::RetargetFromValue() {
    if (_value.HasReference()) _lerper.SetTarget(TargetProgress());
}

void ProgressBarApplicator::SetProgress(float progress, bool immediate) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (immediate) _lerper.Finish(progress);
    else _lerper.SetTarget(progress);
}

// A widget reference that is empty or of an unfit type matches neither cast and is skipped.
void ProgressBarApplicator::UpdateProgress() {
    const float current = _lerper.Current;
    switch (_mode) {
        // The roles first, then the canvas UI's own widgets, which cannot know the roles.
        case Mode::ImageFill:
            if (auto* image = dynamic_cast<IFillImage*>(_image.Get())) image->SetFillAmount(current);
            else if (auto* canvasImage = dynamic_cast<Image*>(_image.Get())) canvasImage->SetFillAmount(current);
            break;
        case Mode::Slider:
            if (auto* slider = dynamic_cast<ISlider*>(_slider.Get())) ShowOnSlider(*slider, current);
            else if (auto* canvasSlider = dynamic_cast<Slider*>(_slider.Get())) ShowOnSlider(*canvasSlider, current);
            break;
        default:
            throw std::out_of_range("ProgressBarApplicator mode " + std::to_string(static_cast<int>(_mode)));
    }
    if (!_lerpColor) return;
    if (auto* graphic = dynamic_cast<ITintable*>(_targetGraphic.Get())) graphic->SetColor(_gradient.Evaluate(current));
    else if (auto* canvasGraphic = dynamic_cast<Graphic*>(_targetGraphic.Get()))
        canvasGraphic->SetColor(_gradient.Evaluate(current));
}

// Clearing first keeps repeated calls from leaving two callbacks per member. The bounds are
// watched as well, since moving one shifts the progress.
void ProgressBarApplicator::Subscribe() {
    _subscriptions.clear();
    auto watch = [this](Property<float>& property) {
        if (DataModelProperty<float>* member = property.TypedMember())
            _subscriptions.push_back(
                member->ValueChanged().SubscribeScoped([this](const float&, const float&) { RetargetFromValue(); }));
    };
    if (_value.HasReference()) watch(_value);
    if (ProviderIsBound(_minValue)) watch(_minValue.TypedProperty());
    if (ProviderIsBound(_maxValue)) watch(_maxValue.TypedProperty());
}

void ProgressBarApplicator::BeforeModelBinded() { _subscriptions.clear(); }

DataModel::MemberReferences ProgressBarApplicator::GetUsedMembers() {
    DataModel::MemberReferences out;
    if (_value.HasReference()) out.push_back(MVVMExtensions::GetReference(_value));
    if (ProviderIsBound(_minValue)) out.push_back(MVVMExtensions::GetReference(_minValue));
    if (ProviderIsBound(_maxValue)) out.push_back(MVVMExtensions::GetReference(_maxValue));
    return out;
}

void ProgressBarApplicator::AfterModelBinded() {
    Subscribe();
    RetargetFromValue();
}

void ProgressBarApplicator::Awake() {
    // Has to be connected before the first SetProgress, or that jump would not reach the widget.
    _lerper.Changed.Subscribe([this] { UpdateProgress(); });
}

void ProgressBarApplicator::OnEnable() {
    DataModelApplicator::OnEnable();
    Subscribe();
    // Immediate, so the bar appears at its value instead of sliding there from an old position.
    if (_value.HasReference()) SetProgress(TargetProgress(), true);
}

void ProgressBarApplicator::OnDisable() {
    DataModelApplicator::OnDisable();
    _subscriptions.clear();
}

void ProgressBarApplicator::Update() {
    // Unscaled time keeps the glide running while the game's time scale is zero.
    _lerper.Advance(_lerpSettings.ignoreTimescale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// The gradient becomes authorable once it registers its fields.
TETHER_REGISTER(ProgressBarApplicator) {
    type.Field("mode", &ProgressBarApplicator::_mode);
    type.Field("slider", &ProgressBarApplicator::_slider);
    type.Field("image", &ProgressBarApplicator::_image);
    type.Field("value", &ProgressBarApplicator::_value);
    type.Field("minValue", &ProgressBarApplicator::_minValue);
    type.Field("maxValue", &ProgressBarApplicator::_maxValue);
    type.Field("lerpColor", &ProgressBarApplicator::_lerpColor);
    type.Field("gradient", &ProgressBarApplicator::_gradient);
    type.Field("targetGraphic", &ProgressBarApplicator::_targetGraphic);
    type.Field("lerpSettings", &ProgressBarApplicator::_lerpSettings);
}

}  // namespace tether
