// Each line is an event and its data, for the sign-in view and the modal view while both are loading.
#include <sstream>

#include "tests/fuzz/ModuleTarget.h"

void fuzz(const std::string& input) {
    std::string script =
        "ShowSignInWorkflow <ZeltViewXml><ZeltUrl>https://id.example/login</ZeltUrl></ZeltViewXml>\n"
        "LoadModalBrowserView <data><url>https://tour.example/</url><showOnLoadComplete>true</showOnLoadComplete>"
        "<baseMarkerUrl>https://tour.example/done</baseMarkerUrl></data>\n";
    std::istringstream lines(input);
    for (std::string line; std::getline(lines, line);)
        script.append("signIn:").append(line).append("\nmodal:").append(line).append("\n");
    playToModule(script);
}
