#pragma once
// Maps the type names found in a file to the names this build uses, so files written under
// older names still read (a renamed record type, say).
#include <string>
#include <string_view>

namespace tether {

class SerializationBinder {
public:
    virtual ~SerializationBinder() = default;
    // The name to use for `storedName`; return it unchanged to keep it.
    virtual std::string BindToType(std::string_view storedName) const = 0;
};

}  // namespace tether
