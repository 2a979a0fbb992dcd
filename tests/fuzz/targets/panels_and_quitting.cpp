// Any messages in any order, among them those that open a system panel or end the module, from before start-up to
// after quitting.
#include "tests/fuzz/ModuleTarget.h"

void fuzz(const std::string& input) {
    playToModule(input);
}
