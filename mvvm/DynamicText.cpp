/*
 * Cuts a source text into static and dynamic blocks once, then joins them again into the output
 * whenever it is rebuilt. Values reach a block through SetBlockValue, which stores text directly
 * but hands a number to the block's Lerper as a target. Update(delta) moves the Lerpers and calls
 * Update() only if one reports a visible change; Update() formats the current numbers and notifies
 * the listeners. Setting one block or swapping the formatter does not rebuild the output, so the
 * caller has to follow it with Update().
 */
#include "mvvm/DynamicText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

#include "engine/core/Component.h"
#include "mvvm/MVVMErrors.h"

namespace tether {

namespace {

// A number held by the value itself, without going through text.
bool TryGetNumber(const std::any& value, double& out) {
    // Only these exact types match; a bool or a string is left to the text route in SetBlockValue.
    if (auto* v = std::any_cast<std::int32_t>(&value)) out = *v;
    else if (auto* l = std::any_cast<std::int64_t>(&value)) out = static_cast<double>(*l);
    else if (auto* f = std::any_cast<float>(&value)) out = *f;
    else if (auto* d = std::any_cast<double>(&value)) out = *d;
    else return false;
    return true;
}

double ParseNumber(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale());
    double value = 0.0;
    in >> value;
    // Space after the number is accepted but nothing else is: "12 " gives 12, while "12px" and an
    // empty text throw.
    if (in.fail() || !(in >> std::ws).eof()) throw std::invalid_argument("\"" + text + "\" is not a number");
    return value;
}

}  // namespace

void DynamicText::Lerper::SetTarget(double value) {
    _target = value;
    // Starting from the value reached so far lets a new target interrupt a running animation
    // without a jump back.
    _start = Current;
    _elapsedTime = 0.0f;
    // A zero step applies the curve's value at its start; for a block that does not animate it
    // returns at once and the next line sets the value.
    Advance(0.0f);
    if (!_smooth || _lerpSettings->smoothTime <= 0.0f) Current = value;
}

bool DynamicText::Lerper::Advance(float delta) {
    const float smoothTime = _lerpSettings->smoothTime;
    const float duration = _smooth ? smoothTime : 0.0f;
    if (_elapsedTime >= duration) return false;
    _elapsedTime += delta;
    const float t = _smooth && smoothTime > 0.0f ? std::clamp(_elapsedTime / smoothTime, 0.0f, 1.0f) : 0.0f;
    // A curve that overshoots is cut here, so the number stays between start and target.
    const double eased = std::clamp(_lerpSettings->smoothEase.Evaluate(t), 0.0f, 1.0f);
    const double v = _start + (_target - _start) * eased;
    // Steps too small to show are held back. With 0 digits the threshold is 1: on a straight curve
    // from 0 to 10 over one second, 0.5 at 0.05 s is skipped and 1.5 at 0.15 s is taken. Since v
    // is computed from _start, skipped steps are not lost, and the last step is taken whatever its
    // size.
    if (std::fabs(v - Current) > std::pow(0.1, MaxDigitsAfterPoint) || _elapsedTime >= duration) {
        Current = v;
        return true;
    }
    return false;
}

DynamicText::DynamicText(const std::string& source, const std::vector<TextBlockDefenition>& definitions,
                         const LerpSettings& lerpSettings, const NumbersFormatter& formatter) {
    struct Occurrence {
        std::size_t position;
        std::size_t definition;
    };
    std::vector<Occurrence> occurrences;
    occurrences.reserve(definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        // Only the first occurrence becomes a block; a repeat later in the text stays as static
        // text.
        const std::size_t at = source.find(definitions[i].wildcart);
        if (at == std::string::npos) throw DataModelException("Wildcart " + definitions[i].wildcart + " not defined");
        occurrences.push_back({at, i});
    }
    // The cut below walks the text from left to right, so it needs the wildcards by position; each
    // keeps the index of its definition.
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.position < b.position; });

    _dynamicBlockToIndex.assign(definitions.size(), 0);
    std::size_t cursor = 0;
    for (const Occurrence& o : occurrences) {
        const TextBlockDefenition& d = definitions[o.definition];
        // Two wildcards sharing characters would cut the text twice at one place.
        if (o.position < cursor)
            throw DataModelException("Wildcart " + d.wildcart + " overlaps another wildcart in \"" + source + "\"");
        if (o.position > cursor) _textBlocks.push_back(TextBlock{source.substr(cursor, o.position - cursor)});
        TextBlock block;
        block.IsDynamic = true;
        if (d.isNumber) {
            block.IsNumber = true;
            block.NumberLerper = std::make_unique<Lerper>(&lerpSettings, d.digitsAfterPoint, d.smooth);
            block.Formatter = &formatter;
        }
        // For "HP {0}/{1}" with definitions {1}, {0} the blocks are "HP ", {0}, "/", {1}, and this
        // table becomes [3, 1].
        _dynamicBlockToIndex[o.definition] = _textBlocks.size();
        _textBlocks.push_back(std::move(block));
        cursor = o.position + d.wildcart.size();
    }
    if (cursor < source.size()) _textBlocks.push_back(TextBlock{source.substr(cursor)});
}

std::string DynamicText::ToDisplayText(const std::any& value) {
    if (!value.has_value()) return "";
    if (auto* s = std::any_cast<std::string>(&value)) return *s;
    if (auto* b = std::any_cast<bool>(&value)) return *b ? "true" : "false";
    if (auto* f = std::any_cast<float>(&value)) {
        // The shortest text that reads back as this float, not the digits of its double.
        if (!std::isfinite(*f)) return NumbersFormatter::FormatDefault(*f, 0);
        char buffer[64];
        // Fixed notation keeps exponents out of the text, and negative zero is replaced so that
        // "-0" is not shown.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, *f == 0.0f ? 0.0f : *f, std::chars_format::fixed);
        return std::string(buffer, r.ptr);
    }
    double number = 0.0;
    if (TryGetNumber(value, number)) return NumbersFormatter::FormatDefault(number, 15);
    const Object* object = nullptr;
    if (auto* o = std::any_cast<Ref<Object>>(&value)) object = o->Get();
    else if (auto* c = std::any_cast<Ref<Component>>(&value)) object = c->Get();
    else if (auto* selector = std::any_cast<const IDynamicTextStringSelector*>(&value))
        return *selector ? (*selector)->GetTextApplicatorString() : "";
    else throw NotSupportedException("A value of type " + mvvm::TypeName(value.type()) + " has no text form");
    if (!object) return "";
    // An object's own display text takes precedence over its name.
    if (auto* selector = dynamic_cast<const IDynamicTextStringSelector*>(object))
        return selector->GetTextApplicatorString();
    return object->GetName();
}

void DynamicText::SetBlockValue(int dynamicBlockIndex, const std::any& value) {
    if (dynamicBlockIndex < 0 || static_cast<std::size_t>(dynamicBlockIndex) >= _dynamicBlockToIndex.size())
        throw std::out_of_range("DynamicText has no dynamic block " + std::to_string(dynamicBlockIndex));
    TextBlock& block = _textBlocks[_dynamicBlockToIndex[static_cast<std::size_t>(dynamicBlockIndex)]];
    if (!block.IsDynamic) throw NotSupportedException();
    if (block.IsNumber) {
        double number = 0.0;
        // A text such as "12.5" is parsed into a number; a bool becomes "true" or "false" and
        // makes the parser throw.
        if (!TryGetNumber(value, number)) number = ParseNumber(ToDisplayText(value));
        block.NumberLerper->SetTarget(number);
    } else {
        block._value = ToDisplayText(value);
    }
}

void DynamicText::SetBlocksValues(const std::vector<std::any>& values) {
    // Checked before the first block is touched, so a wrong count changes nothing.
    if (values.size() != _dynamicBlockToIndex.size())
        throw DataModelException("DynamicText initialized with " + std::to_string(_dynamicBlockToIndex.size()) +
                                 " dynamic blocks, but updated with " + std::to_string(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) SetBlockValue(static_cast<int>(i), values[i]);
    Update();
}

void DynamicText::SetFormatter(const NumbersFormatter& formatter) {
    for (TextBlock& block : _textBlocks)
        if (block.IsNumber) block.Formatter = &formatter;
}

void DynamicText::Update(float delta) {
    bool changed = false;
    // The loop does not stop at the first change, because each number block has to advance by the
    // same delta.
    for (TextBlock& block : _textBlocks)
        if (block.IsNumber && block.NumberLerper->Advance(delta)) changed = true;
    if (changed) Update();
}

void DynamicText::Update() {
    _output.clear();
    for (const TextBlock& block : _textBlocks) {
        if (block.IsNumber) _output += block.Formatter->Format(block.NumberLerper->Current, block.NumberLerper->MaxDigitsAfterPoint);
        else _output += block._value;
    }
    _changed.Invoke();
}

}  // namespace tether
