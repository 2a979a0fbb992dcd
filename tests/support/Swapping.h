// Another process that swaps two names back and forth, as one who wants a check and a use to see different things
// would. Make it while the test has only one thread.
#pragma once

#include <optional>
#include <string>

#include "platform/system/Users.h"
#include "tests/support/Forked.h"

namespace support {

class Swapping {
public:
    // Swaps with renameat2's RENAME_EXCHANGE, as `user` when one is given, until the object ends, or a bounded
    // number of swaps or of seconds has passed.
    Swapping(const std::string& first, const std::string& second,
             const std::optional<platform::Account>& user = std::nullopt);

private:
    Forked swapper_;
};

}  // namespace support
