/*
 * Turns the page's "key=value" arguments into clues and picks a device profile from them. Parsing
 * only collects: fields without a usable argument keep their defaults, which the choice treats as
 * no evidence. The choice then tries its tests from the most explicit to the vaguest and returns
 * at the first that matches, so their order is part of the result.
 */
#include "hosts/web/ProfileChoice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace hosts::web {
namespace {

// The cast matters because tolower is undefined for negative values other than EOF, which a signed
// char can hold.
std::string lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// The whole text must be the number: "5" parses, while "", "5px", " 5" and a value too large for
// the type all give nullopt.
template <typename Number>
std::optional<Number> number(std::string_view text) {
    Number value{};
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<engine::DeviceProfile> requestedProfile(const std::string& requested) {
    const std::string name = lowered(requested);
    if (name == "android") return engine::DeviceProfile::Android;
    if (name == "iphone") return engine::DeviceProfile::iPhone;
    if (name == "ipad") return engine::DeviceProfile::iPad;
    return std::nullopt;
}

}  // namespace

ProfileClues parseProfileClues(const std::vector<std::string>& arguments) {
    ProfileClues clues;
    for (const std::string& argument : arguments) {
        // Splits at the first equals sign only, so "ua=a=b" keeps "a=b" as its value.
        const auto equals = argument.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = argument.substr(0, equals);
        const std::string value = argument.substr(equals + 1);
        if (key == "profile") {
            clues.requested = value;
        } else if (key == "ua") {
            clues.userAgent = value;
        } else if (key == "platform") {
            clues.platform = value;
        } else if (key == "touch") {
            clues.maxTouchPoints = number<int>(value).value_or(0);
        } else if (key == "screen") {
            const auto x = value.find('x');
            if (x == std::string::npos) continue;
            const auto width = number<int>(std::string_view(value).substr(0, x));
            const auto height = number<int>(std::string_view(value).substr(x + 1));
            // Both sides are set together or not at all: "390x844" gives 390 and 844, while "390x"
            // or "0x844" leaves the size as it was.
            if (width && height && *width > 0 && *height > 0) {
                clues.screenWidth = static_cast<float>(*width);
                clues.screenHeight = static_cast<float>(*height);
            }
        }
    }
    return clues;
}

engine::DeviceProfile chooseProfile(const ProfileClues& clues) {
    // An unrecognised request gives nullopt and falls through to the browser's own clues.
    if (const auto requested = requestedProfile(clues.requested)) return *requested;
    const std::string& agent = clues.userAgent;
    // Checked before "Android" and "iPhone": some tablet agents name both.
    if (contains(agent, "iPad")) return engine::DeviceProfile::iPad;
    if (contains(agent, "iPhone") || contains(agent, "iPod")) return engine::DeviceProfile::iPhone;
    if (contains(agent, "Android")) return engine::DeviceProfile::Android;
    // iPadOS asks for desktop sites by default and then reports a Mac; only
    // the touch screen gives it away.
    if (clues.platform == "MacIntel" && clues.maxTouchPoints > 1)
        return engine::DeviceProfile::iPad;
    const float longer = std::max(clues.screenWidth, clues.screenHeight);
    const float shorter = std::min(clues.screenWidth, clues.screenHeight);
    // Sorting the sides makes orientation irrelevant. 1024 by 768 gives 1.33 and plays as iPad;
    // 844 by 390 gives 2.16 and 480 by 320 exactly 1.5, both Android. The test for zero guards the
    // division when no size was given.
    if (shorter > 0 && longer / shorter < 1.5f) return engine::DeviceProfile::iPad;
    return engine::DeviceProfile::Android;
}

}  // namespace hosts::web
