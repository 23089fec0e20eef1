/*
 * Runs a colour fade in which _targetType decides both where the start colour is read (Activate)
 * and where each result goes (Write). The Get overloads choose the type and store the matching
 * target with a colour or gradient; authored modules get the same settings through setters,
 * registered fields or CopyValuesTo. Activate must run before OnUpdate, because it fills the start
 * and end colours and, for property blocks, the property name that Write uses. Each update then
 * goes through ColorAt, the optional alpha-only step and Write.
 */
#include "tweening/ColorModule.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"
#include "tweening/BindBlackboardFieldAttribute.h"

namespace tether {

namespace {
// Turns a missing target into an error at activation, with the kind in the message. Write tests
// its references itself instead, so a target lost later does not raise an error.
template <typename T>
T& Require(const Ref<T>& target, const char* kind) {
    T* t = target.Get();
    if (!t) throw std::logic_error(std::string("ColorModule has no target ") + kind);
    return *t;
}
}  // namespace

TweenModulePtr<ColorModule> ColorModule::Get(CanvasGroup& target, float alpha) {
    auto m = GetInstance();
    m->_targetType = TargetType::CanvasGroup;
    m->_canvasGroupTarget = &target;
    // Only the alpha matters here; the black RGB matches the start colour that Activate builds for
    // a canvas group.
    m->_color = Color(0.0f, 0.0f, 0.0f, alpha);
    return m;
}

TweenModulePtr<ColorModule> ColorModule::Get(Graphic& target, ColorAggregator color, bool modifyOnlyAlpha) {
    auto m = WithColor(TargetType::Graphic, color, modifyOnlyAlpha);
    m->_graphicTarget = &target;
    return m;
}

TweenModulePtr<ColorModule> ColorModule::Get(Material& target, ColorAggregator color, bool modifyOnlyAlpha) {
    auto m = WithColor(TargetType::Material, color, modifyOnlyAlpha);
    m->_materialTarget = &target;
    return m;
}

TweenModulePtr<ColorModule> ColorModule::Get(MeshRenderer& target, ColorAggregator color, bool modifyOnlyAlpha) {
    auto m = WithColor(TargetType::Renderer, color, modifyOnlyAlpha);
    m->_rendererTarget = &target;
    return m;
}

TweenModulePtr<ColorModule> ColorModule::Get(MeshRenderer& target, ColorAggregator color,
                                             std::string_view colorProprtyPath, int materialIndex,
                                             bool modifyOnlyAlpha) {
    auto m = WithColor(TargetType::PropertyBlock, color, modifyOnlyAlpha);
    m->_rendererTarget = &target;
    // Copies the characters, so the caller's string need not outlive this call. Neither the name
    // nor the index is checked here; Activate resolves an empty name and rejects a bad index.
    m->_colorPropertyPath.assign(colorProprtyPath);
    m->_materialIndex = materialIndex;
    return m;
}

// Shared part of the factories that take a ColorAggregator. It leaves the target reference unset,
// so each caller has to store the one that matches `type`, or Activate will throw.
TweenModulePtr<ColorModule> ColorModule::WithColor(TargetType type, const ColorAggregator& color,
                                                   bool modifyOnlyAlpha) {
    auto m = GetInstance();
    m->_targetType = type;
    m->_modifyOnlyAlpha = modifyOnlyAlpha;
    // The pointer refers to the gradient inside `color`, so the gradient is copied into the module
    // before the aggregator goes away.
    if (const Gradient* gradient = color.GetGradientIfPossible()) {
        m->_gradient = *gradient;
        m->_useGradient = true;
    } else {
        m->_color = color.GetColor();
    }
    return m;
}

void ColorModule::Activate() {
    switch (_targetType) {
    case TargetType::CanvasGroup:
        _from = Color(0.0f, 0.0f, 0.0f, Require(_canvasGroupTarget, "canvas group").Alpha());
        // Forced whatever was authored, since a canvas group has no RGB to fade: a gradient or
        // override colour then contributes just its alpha.
        _modifyOnlyAlpha = true;
        break;
    case TargetType::Graphic: _from = Require(_graphicTarget, "graphic").GetColor(); break;
    case TargetType::Material: _from = Require(_materialTarget, "material").GetColor(); break;
    // GetMaterial gives the renderer's own copy, so activation alone can already create that copy,
    // before any colour is written.
    case TargetType::Renderer: _from = Require(_rendererTarget, "renderer").GetMaterial().GetColor(); break;
    case TargetType::PropertyBlock: {
        MeshRenderer& renderer = Require(_rendererTarget, "renderer");
        // The index sizes the renderer's block table, so an authored one is checked first.
        const std::size_t materials = renderer.GetSharedMaterials().size();
        // Index 0 is accepted even when the renderer has no materials; higher indices need a
        // matching slot. With two materials, 0 and 1 pass and 2 throws. The negative test comes
        // first because casting -1 to size_t would give a huge number.
        if (_materialIndex < 0 || (_materialIndex > 0 && std::size_t(_materialIndex) >= materials))
            throw std::out_of_range("ColorModule: material index " + std::to_string(_materialIndex) +
                                    " is out of range for renderer \"" + renderer.GetGameObject().GetName() +
                                    "\" with " + std::to_string(materials) + " materials");
        const std::size_t index = std::size_t(_materialIndex);
        // The resolved name goes into a separate run-time field, so an empty authored path stays
        // empty and is resolved again at the next activation.
        if (_colorPropertyPath.empty()) _colorPorpertyId.assign(COLOR_PROP);
        else _colorPorpertyId = _colorPropertyPath;
        // A block without this property shows the material's colour, so that is where it starts.
        const MaterialPropertyBlock* block = renderer.PropertyBlock(index);
        if (block && block->HasColor(_colorPorpertyId)) {
            _from = block->GetColor(_colorPorpertyId);
        } else {
            const Material* shared = renderer.GetSharedMaterial(index);
            // With neither a block value nor a shared material there is no colour to read, so the
            // fade starts from white.
            _from = shared ? shared->GetColor(_colorPorpertyId) : Color::White();
        }
        break;
    }
    // The type is also a registered field, so it may hold a number that matches no enumerator;
    // failing here keeps Write from silently doing nothing.
    default: throw std::out_of_range("ColorModule has an unknown target type");
    }
    // Set in gradient mode as well, though ColorAt does not use it there.
    _to = _overrideColor ? _colorOverride : _color;
}

// A gradient supplies the whole colour and ignores _from, so the target may jump to the gradient's
// colour on the first update. The two-colour form does not clamp progress: from 0.2 to 0.6, a
// channel is 0.4 at progress 0.5 and 0.7 at 1.25, so overshooting eases pass the end colour.
Color ColorModule::ColorAt(float progress) const {
    if (_useGradient) return (_overrideColor ? _gradientOverride : _gradient).Evaluate(progress);
    return _from + (_to - _from) * progress;
}

void ColorModule::OnUpdate(float progress) {
    Color color = ColorAt(progress);
    // The RGB comes from activation, not from the target's present colour, so RGB changes made by
    // other code during the tween are overwritten at the next update.
    if (_modifyOnlyAlpha) color = _from.WithAlpha(color.a);
    Write(color);
}

void ColorModule::Write(const Color& color) {
    // A target destroyed mid-tween is left alone.
    switch (_targetType) {
    case TargetType::CanvasGroup:
        if (CanvasGroup* group = _canvasGroupTarget.Get()) group->SetAlpha(color.a);
        break;
    case TargetType::Graphic:
        if (Graphic* graphic = _graphicTarget.Get()) graphic->SetColor(color);
        break;
    case TargetType::Material:
        if (Material* material = _materialTarget.Get()) material->SetColor(color);
        break;
    case TargetType::Renderer:
        if (MeshRenderer* renderer = _rendererTarget.Get()) renderer->GetMaterial().SetColor(color);
        break;
    case TargetType::PropertyBlock:
        // In place: other properties of the block, set by code or other tweens, stay.
        if (MeshRenderer* renderer = _rendererTarget.Get())
            renderer->EditPropertyBlock(std::size_t(_materialIndex)).SetColor(_colorPorpertyId, color);
        break;
    }
}

// Copies settings and target references but not _from, _to or the resolved property name, which
// Activate works out for the receiving module. A new authored field has to be added both here and
// in the registration below, or copies will lose it.
void ColorModule::CopyValuesTo(ColorModule& to) const {
    to._targetType = _targetType;
    to._modifyOnlyAlpha = _modifyOnlyAlpha;
    to._materialTarget = _materialTarget;
    to._useGradient = _useGradient;
    to._overrideColor = _overrideColor;
    to._color = _color;
    to._gradient = _gradient;
    to._canvasGroupTarget = _canvasGroupTarget;
    to._graphicTarget = _graphicTarget;
    to._rendererTarget = _rendererTarget;
    to._materialIndex = _materialIndex;
    to._colorPropertyPath = _colorPropertyPath;
    to._colorOverride = _colorOverride;
    to._gradientOverride = _gradientOverride;
}

// Resets just the values Activate fills. Settings and target references are kept, so the module
// can be activated again and read a fresh start colour.
void ColorModule::ClearRunTimeState() {
    _colorPorpertyId.clear();
    _from = _to = Color::White();
}

TETHER_REGISTER(ColorModule) {
    // The blackboard's colour and gradient bind to the override fields, not to _color and
    // _gradient, so they take effect only when _overrideColor is set. _materialTarget has no
    // binding and must be set directly or by copying.
    type.Field("_targetType", &ColorModule::_targetType)
        .Field("_modifyOnlyAlpha", &ColorModule::_modifyOnlyAlpha)
        .Field("_materialTarget", &ColorModule::_materialTarget)
        .Field("_useGradient", &ColorModule::_useGradient)
        .Field("_overrideColor", &ColorModule::_overrideColor)
        .Field("_color", &ColorModule::_color)
        .Field("_gradient", &ColorModule::_gradient)
        .Field("_canvasGroupTarget", &ColorModule::_canvasGroupTarget, BindBlackboardFieldAttribute{"canvasGroupTarget"}.Tags())
        .Field("_graphicTarget", &ColorModule::_graphicTarget, BindBlackboardFieldAttribute{"graphicTarget"}.Tags())
        .Field("_rendererTarget", &ColorModule::_rendererTarget, BindBlackboardFieldAttribute{"rendererTarget"}.Tags())
        .Field("_materialIndex", &ColorModule::_materialIndex, BindBlackboardFieldAttribute{"materialIndex"}.Tags())
        .Field("_colorPropertyPath", &ColorModule::_colorPropertyPath, BindBlackboardFieldAttribute{"propertyPath"}.Tags())
        .Field("_colorOverride", &ColorModule::_colorOverride, BindBlackboardFieldAttribute{"color"}.Tags())
        .Field("_gradientOverride", &ColorModule::_gradientOverride, BindBlackboardFieldAttribute{"gradient"}.Tags());
}

}  // namespace tether
