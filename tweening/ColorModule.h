#pragma once
// Fades the colour of a canvas group (its alpha), a UI graphic, a material, a renderer's own
// material or one property of a renderer's property block, from the colour it has at
// activation to a target colour, or along a gradient evaluated at the tween's progress.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "tweening/ColorAggregator.h"
#include "tweening/TweenModule.h"

namespace tether {

class ColorModule final : public TweenModule<ColorModule> {
    TETHER_TYPE(ColorModule, ITweenModule)

public:
    enum class TargetType : std::int32_t { CanvasGroup = 0, Graphic = 1, Material = 2, Renderer = 3, PropertyBlock = 4 };

    static constexpr std::string_view COLOR_PROP = "_Color";

    // A canvas group has only an alpha.
    static TweenModulePtr<ColorModule> Get(CanvasGroup& target, float alpha);
    static TweenModulePtr<ColorModule> Get(Graphic& target, ColorAggregator color, bool modifyOnlyAlpha = false);
    // A shared material: every renderer that uses it changes.
    static TweenModulePtr<ColorModule> Get(Material& target, ColorAggregator color, bool modifyOnlyAlpha = false);
    // The renderer's own copy of its first material, made on first use.
    static TweenModulePtr<ColorModule> Get(MeshRenderer& target, ColorAggregator color, bool modifyOnlyAlpha = false);
    // One colour property of the renderer's property block for `materialIndex`; the shared
    // material stays untouched. An empty property name means "_Color".
    static TweenModulePtr<ColorModule> Get(MeshRenderer& target, ColorAggregator color,
                                           std::string_view colorProprtyPath, int materialIndex = 0,
                                           bool modifyOnlyAlpha = false);
    // A literal property name picks the property-block form, not the bool of the form above.
    static TweenModulePtr<ColorModule> Get(MeshRenderer& target, ColorAggregator color, const char* colorProprtyPath,
                                           int materialIndex = 0, bool modifyOnlyAlpha = false) {
        return Get(target, std::move(color), std::string_view(colorProprtyPath), materialIndex, modifyOnlyAlpha);
    }

    bool RelativeValues() const override { return false; }
    void OnUpdate(float progress) override;
    void CopyValuesTo(ColorModule& to) const override;

    // Authored configuration (prototypes in tween assets; the targets come from a blackboard).
    void SetTargetType(TargetType type) { _targetType = type; }
    void SetModifyOnlyAlpha(bool onlyAlpha) { _modifyOnlyAlpha = onlyAlpha; }
    void SetColor(const Color& color) { _color = color; }
    void SetGradient(const Gradient& gradient) {
        _gradient = gradient;
        _useGradient = true;
    }
    void SetOverrideColor(bool overrideColor) { _overrideColor = overrideColor; }
    void SetMaterialTarget(Material* target) { _materialTarget = target; }
    void SetCanvasGroupTarget(CanvasGroup* target) { _canvasGroupTarget = target; }
    void SetGraphicTarget(Graphic* target) { _graphicTarget = target; }
    void SetRendererTarget(MeshRenderer* target) { _rendererTarget = target; }
    void SetMaterialIndex(int index) { _materialIndex = index; }
    void SetColorPropertyPath(std::string path) { _colorPropertyPath = std::move(path); }
    // The colour read from the target at activation.
    const Color& From() const { return _from; }

protected:
    void Activate() override;
    void ClearRunTimeState() override;

private:
    static TweenModulePtr<ColorModule> WithColor(TargetType type, const ColorAggregator& color, bool modifyOnlyAlpha);
    Color ColorAt(float progress) const;
    void Write(const Color& color);

    TargetType _targetType = TargetType::CanvasGroup;
    bool _modifyOnlyAlpha = false;
    Ref<Material> _materialTarget;
    bool _useGradient = false;
    // Take the colour or gradient from the blackboard (_colorOverride, _gradientOverride).
    bool _overrideColor = false;
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    Gradient _gradient;
    Ref<CanvasGroup> _canvasGroupTarget;
    Ref<Graphic> _graphicTarget;
    Ref<MeshRenderer> _rendererTarget;
    int _materialIndex = 0;
    std::string _colorPropertyPath{COLOR_PROP};
    Color _colorOverride{1.0f, 1.0f, 1.0f, 1.0f};
    Gradient _gradientOverride;

    Color _from{1.0f, 1.0f, 1.0f, 1.0f};
    Color _to{1.0f, 1.0f, 1.0f, 1.0f};
    std::string _colorPorpertyId;  // the property written on the renderer's block
};

}  // namespace tether
