#pragma once
// Misuse of a pool or broken pool authoring; the message says which.
#include <stdexcept>

namespace tether {

class PoolError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace tether
