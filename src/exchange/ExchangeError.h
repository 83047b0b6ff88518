#pragma once

#include <stdexcept>

namespace exchange {

// Why an export or import stopped, in words the user is shown as they stand.
class ExchangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace exchange
