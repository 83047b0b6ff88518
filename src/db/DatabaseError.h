#pragma once

#include <stdexcept>
#include <string>

namespace db {

// The one error kind of the table engine. The message is shown to the user as it stands,
// so it names the file and says what is wrong.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace db
