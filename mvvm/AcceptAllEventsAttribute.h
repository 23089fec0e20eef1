#pragma once
// An authoring filter of the member picker: which event members a field accepts.
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace tether {

class Object;

class AcceptAllEventsAttribute {
public:
    enum class Mode : int { All = 0, Whitelist = 1, Blacklist = 2 };

    explicit AcceptAllEventsAttribute(Mode mode = Mode::All, std::vector<const TypeInfo*> types = {})
        : _mode(mode), _types(std::move(types)) {}

    // Whether `object` is an event member this filter lets through.
    bool Accepts(const Object* object) const;

private:
    Mode _mode;
    std::vector<const TypeInfo*> _types;
};

}  // namespace tether
