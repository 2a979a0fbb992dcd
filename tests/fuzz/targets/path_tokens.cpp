#include "tests/fuzz/Target.h"
#include "utils/files/TokenResolver.h"

void fuzz(const std::string& input) {
    sandbox();
    FenwoUtils::TokenResolver resolver(false, '[', ']');
    // A value may hold tokens, its own among them.
    resolver.AddTokenValue("Name", input.substr(input.size() / 2));
    resolver.ResolveToken(input);
}
