#pragma once
// Everything a canvas draws: a colour, whether it catches the pointer, and how it paints.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace tether {

class Canvas;
class RectTransform;
class UIPainter;

class Graphic : public Component {
    TETHER_TYPE(Graphic, Component)

public:
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    // Whether the pointer stops at this graphic (and its handlers above it receive events).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    // A selectable's state colour, multiplied into the colour when drawing.
    Color Tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }

    // The RectTransform on the same object (added when missing).
    RectTransform& GetRectTransform();
    // Whether a screen pixel lies on this graphic (its rectangle).
    virtual bool Raycast(Vector2 screen);

    // Paints with the final colour's alpha multiplied by `alpha` (the canvas groups' alpha).
    virtual void Draw(UIPainter& painter, float alpha) = 0;

    void Awake() override;

protected:
    // Colour, tint and group alpha combined.
    Color FinalColor(float alpha) const;
    // Screen pixels a canvas unit spans here: the canvas scale and every local scale above.
    float PixelsPerUnit();

    Color _color{1, 1, 1, 1};
    bool _raycastTarget = true;
    Color _tint{1, 1, 1, 1};

private:
    RectTransform* _rect = nullptr;
};

}  // namespace tether
