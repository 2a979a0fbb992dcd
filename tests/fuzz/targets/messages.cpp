// Any messages in any order, from before start-up to after quitting.
#include "tests/fuzz/ModuleTarget.h"

void fuzz(const std::string& input) {
    playToModule(input);
}
