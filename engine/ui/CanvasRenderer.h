#pragma once
// Builds the frame's UI batch from every shown root canvas, in canvas order: layout first,
// then each graphic with its canvas groups' alpha. The window's display calls it after the
// cameras; nothing here touches GL, and headless runs never call it.
namespace tether {

class UIBatch;

class CanvasRenderer {
public:
    static void Build(UIBatch& batch);
};

}  // namespace tether
