#pragma once
// A text with placeholders ("wildcards") filled by values, numbers animated toward new values.
//
// The source text is cut into blocks at the first occurrence of each wildcard: static text,
// dynamic text and dynamic numbers. Dynamic blocks are addressed by the index of their
// definition, whatever the order of their wildcards in the text. The output is rebuilt only
// when a value is set or an animation step changes what a number shows.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "mvvm/DataModelApplicator.h"
#include "mvvm/NumbersFormatter.h"

namespace tether {

// A value that supplies its own display text.
class IDynamicTextStringSelector {
public:
    virtual ~IDynamicTextStringSelector() = default;
    virtual std::string GetTextApplicatorString() const = 0;
};

class DynamicText {
public:
    using LerpSettings = DataModelApplicator::LerpSettings;

    struct TextBlockDefenition {
        std::string wildcart;
        bool isNumber = false;
        int digitsAfterPoint = 0;
        bool smooth = false;
    };

    // The animation of one number block toward its target.
    class Lerper {
    public:
        Lerper(const LerpSettings* settings, int maxDigitsAfterPoint, bool smooth)
            : MaxDigitsAfterPoint(maxDigitsAfterPoint), _lerpSettings(settings), _smooth(smooth) {}
        void SetTarget(double value);
        // Returns whether Current changed by more than the shown precision (or finished).
        bool Advance(float delta);

        double Current = 0.0;
        int MaxDigitsAfterPoint;

    private:
        double _start = 0.0;
        double _target = 0.0;
        float _elapsedTime = 0.0f;
        const LerpSettings* _lerpSettings;
        bool _smooth;
    };

    struct TextBlock {
        std::string _value;
        bool IsDynamic = false;
        bool IsNumber = false;
        std::unique_ptr<Lerper> NumberLerper;
        const NumbersFormatter* Formatter = nullptr;
    };

    // Raises "Wildcart <w> not defined" when a wildcard does not occur in `source`. The settings
    // and the formatter must outlive the text.
    DynamicText(const std::string& source, const std::vector<TextBlockDefenition>& definitions,
                const LerpSettings& lerpSettings, const NumbersFormatter& formatter);

    // One value per dynamic block, in definition order; then the output is rebuilt.
    void SetBlocksValues(const std::vector<std::any>& values);
    // The text form of `value` (or its own display text) for one block; a number block parses
    // it and animates toward it. Raises for a static block or a number block given no number.
    void SetBlockValue(int dynamicBlockIndex, const std::any& value);
    void SetFormatter(const NumbersFormatter& formatter);
    // Advances the number animations; rebuilds when one changed what it shows.
    void Update(float delta);
    // Rebuilds the output and tells the listeners.
    void Update();

    const std::string& Output() const { return _output; }
    CallbackSink<>& Changed() { return _changed; }
    std::size_t DynamicBlockCount() const { return _dynamicBlockToIndex.size(); }
    const std::vector<TextBlock>& Blocks() const { return _textBlocks; }

    // The text a value shows as: its own display text, a number in the default format, a text.
    static std::string ToDisplayText(const std::any& value);

private:
    std::vector<TextBlock> _textBlocks;
    // Dynamic block index (definition order) -> position in _textBlocks.
    std::vector<std::size_t> _dynamicBlockToIndex;
    CallbackList<> _changed;
    std::string _output;
};

}  // namespace tether
