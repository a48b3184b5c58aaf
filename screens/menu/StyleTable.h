#pragma once
// The one mapping between the six calligraphy styles and everything named
// after them: the value the chapter menu stores in selectedStyle, the
// puzzle's style index, the button pictures, the calligraphy tile map and
// the puzzle's picture folder. Rows in puzzle order (yan first, huai last),
// which is also the top-to-bottom order of the puzzle's style buttons.
#include <array>
#include <cstdint>
#include <string_view>

struct StyleIdentity {
    std::string_view stem;
    std::int32_t selectedStyle;
    int puzzleIndex;
    std::string_view buttonUp;
    std::string_view buttonDown;
    std::string_view tileMap;
    std::string_view puzzleFolder;
};

inline constexpr std::array<StyleIdentity, 6> kStyleTable{{
    {"yan", 1, 0, "comFiles/yzqUp.png", "comFiles/yzqDown.png", "maobiWord/yan20.tmx",
     "PinziGame/yanPng/"},
    {"liu", 2, 1, "comFiles/lgqUp.png", "comFiles/lgqDown.png", "maobiWord/liu20.tmx",
     "PinziGame/liuPng/"},
    {"ou", 3, 2, "comFiles/oyxUp.png", "comFiles/oyxDown.png", "maobiWord/ou20.tmx",
     "PinziGame/ouPng/"},
    {"zhao", 4, 3, "comFiles/zmfUp.png", "comFiles/zmfDown.png", "maobiWord/zhao20.tmx",
     "PinziGame/zhaoPng/"},
    {"chu", 5, 4, "comFiles/cslUp.png", "comFiles/cslDown.png", "maobiWord/chu20.tmx",
     "PinziGame/chuPng/"},
    {"huai", 6, 5, "comFiles/sjxUp.png", "comFiles/sjxDown.png", "maobiWord/huai20.tmx",
     "PinziGame/huaiPng/"},
}};

// The tracing practice's row of the chapter menu: no map, no puzzle.
inline constexpr std::int32_t kTracingSelectedStyle = 7;
inline constexpr std::string_view kTracingButtonUp = "comFiles/xsUp.png";
inline constexpr std::string_view kTracingButtonDown = "comFiles/xsDown.png";

// The row whose selectedStyle is `selectedStyle`, or null (7, the tracing
// practice, has no row).
constexpr const StyleIdentity* styleForSelected(std::int32_t selectedStyle) {
    for (const StyleIdentity& style : kStyleTable) {
        if (style.selectedStyle == selectedStyle) return &style;
    }
    return nullptr;
}
