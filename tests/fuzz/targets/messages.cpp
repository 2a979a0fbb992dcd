// Any messages in any order, from before start-up on, but for those that open a system panel or end the module: each
// of those takes as long as hundreds of others, and panels_and_quitting plays them.
#include "tests/fuzz/ModuleTarget.h"

void fuzz(const std::string& input) {
    playToModule(withoutPanelsOrQuitting(input));
}
