#pragma once
// What the puzzle builds each character from: the picture stems of the 20
// characters and how many pieces each has, per style (in the style
// identity table's order, yan first) and level (components on the easy
// level, strokes on the hard one). The style folders are the puzzle column
// of the style identity table.
#include <array>
#include <cstdint>

inline constexpr int kPuzzleStyles = 6;
inline constexpr int kPuzzleCharacters = 20;

using PieceCounts = std::array<std::array<std::int32_t, kPuzzleCharacters>, kPuzzleStyles>;

inline constexpr std::array<const char*, kPuzzleCharacters> componentStems{
    "bu1_",  "bu2_",  "bu3_",  "bu4_",  "bu5_",  "bu6_",  "bu7_",  "bu8_",  "bu9_",  "bu10_",
    "bu11_", "bu12_", "bu13_", "bu14_", "bu15_", "bu16_", "bu17_", "bu18_", "bu19_", "bu20_"};

inline constexpr std::array<const char*, kPuzzleCharacters> strokeStems{
    "bi1_",  "bi2_",  "bi3_",  "bi4_",  "bi5_",  "bi6_",  "bi7_",  "bi8_",  "bi9_",  "bi10_",
    "bi11_", "bi12_", "bi13_", "bi14_", "bi15_", "bi16_", "bi17_", "bi18_", "bi19_", "bi20_"};

// clang-format off
inline constexpr PieceCounts componentCounts{{
    {3, 2, 3, 3, 3, 2, 2, 2, 2, 2, 3, 2, 2, 3, 2, 2, 2, 3, 3, 2},  // yan
    {3, 2, 3, 3, 3, 2, 2, 3, 2, 2, 2, 2, 2, 3, 2, 2, 2, 3, 3, 4},  // liu
    {3, 2, 3, 3, 3, 2, 2, 3, 2, 2, 4, 2, 3, 4, 2, 2, 3, 3, 3, 3},  // ou
    {2, 2, 3, 2, 3, 2, 2, 3, 2, 2, 4, 2, 2, 4, 2, 3, 4, 2, 2, 3},  // zhao
    {3, 2, 3, 3, 3, 2, 2, 3, 2, 2, 4, 2, 3, 4, 2, 2, 3, 3, 3, 3},  // chu
    {2, 2, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 2, 2, 3, 3, 3, 2},  // huai
}};

inline constexpr PieceCounts strokeCounts{{
    {11, 9, 11,  9, 9, 8, 8, 6, 4, 12, 12, 6,  9, 13, 6, 8,  6, 11, 11,  8},  // yan
    {11, 8, 11,  9, 9, 8, 8, 6, 5, 13,  8, 6, 10, 12, 6, 8,  5, 11, 10, 14},  // liu
    {11, 8, 10,  9, 9, 8, 8, 6, 4, 12,  5, 6, 13,  9, 6, 8,  9, 11, 11, 11},  // ou
    { 6, 9, 13, 12, 9, 8, 8, 6, 4, 10,  5, 6, 11,  9, 3, 8, 11,  5,  6,  9},  // zhao
    {11, 7, 10, 10, 9, 8, 8, 6, 5, 11,  5, 6, 13, 11, 6, 8,  9, 11, 10,  9},  // chu
    { 2, 6,  7,  8, 6, 7, 8, 5, 3,  6,  5, 3,  6, 11, 3, 5,  7,  9,  7,  8},  // huai
}};
// clang-format on

// The most pieces any character has: a grid never has more than 5 rows.
inline constexpr std::int32_t kMostPieces = 14;
