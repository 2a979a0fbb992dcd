#include "ui/ShortCutKeyCommand.h"

#include <string_view>
#include <utility>

#include "utils/strings/StringUtils.h"

using namespace platform;

namespace {

constexpr std::pair<std::string_view, Modifier> kModifierWords[] = {
    {"cmd", kCommandModifier},     {"command", kCommandModifier}, {"Cmd", kCommandModifier},
    {"Command", kCommandModifier}, {"alt", kOptionModifier},      {"option", kOptionModifier},
    {"Alt", kOptionModifier},      {"Option", kOptionModifier},   {"ctrl", kControlModifier},
    {"control", kControlModifier}, {"Ctrl", kControlModifier},    {"Control", kControlModifier},
    {"shift", kShiftModifier},     {"Shift", kShiftModifier},
};

}  // namespace

ShortCutKeyCommand::ShortCutKeyCommand(const std::string& text) {
    std::vector<std::string> parts;
    split(text, "+", parts);
    for (const std::string& part : parts) {
        if (part == "space" || part == "Space")
            key = " ";
        else if (part.size() == 1)
            key = part;
        for (const auto& [word, modifier] : kModifierWords) {
            if (part == word)
                modifierFlags |= modifier;
        }
    }
}

bool ShortCutKeyCommand::equals(const ShortCutKeyCommand& other) const {
    return key == other.key && modifierFlags == other.modifierFlags;
}

bool ShortCutKeyCommand::matches(const KeyStroke& press) const {
    return !key.empty() && key == press.characters && (press.modifiers & modifierFlags) == modifierFlags;
}

void ShortCutKeyCommand::split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out) {
    const std::string trimmed = trim(text);
    std::size_t start = 0;
    for (std::size_t cut = 0; (cut = trimmed.find_first_of(delimiters, start)) != std::string::npos; start = cut + 1)
        out.push_back(trimmed.substr(start, cut - start));
    out.push_back(trimmed.substr(start));
}

std::string ShortCutKeyCommand::trim(const std::string& text) {
    return StringUtils::Trim(text, " \t\n\v\f\r");
}
