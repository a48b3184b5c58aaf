#pragma once
// The five structure lessons and their cue tables: the narration frame
// counts at which each demonstration picture appears. A narration plays at
// a different pace on Android than on the iPhone and iPad builds, so every
// cue carries both counts.
#include <array>

enum class CueKind {
    Overlay,       // put the lesson's frame overlay on the grid
    FirstPicture,  // show the demonstration sprite with the picture
    Picture,       // change the demonstration picture
    Final,         // take the frame overlay away, show the whole character
};

struct LessonCue {
    int androidFrame;
    int appleFrame;  // iPhone and iPad
    CueKind kind;
    const char* picture;  // null for the overlay cue
};

struct Lesson {
    int number;  // 1 xin ... 5 ren
    const char* buttonUp;
    const char* buttonDown;
    const char* narration;
    const char* frameOverlay;  // null when the lesson has none
    // The highlight's offset from the lesson menu's centre, in rows of
    // (highlight height + 30), up positive: the lesson's place in the column.
    int highlightRows;
    int cueCount;
    std::array<LessonCue, 8> cues;
};

inline constexpr std::array<Lesson, 5> kLessons{{
    {1,
     "JiagouImage/xinUp.png",
     "JiagouImage/xinDown.png",
     "JiagouImage/xin.mp3",
     "JiagouImage/xinK.png",
     2,
     8,
     {{{160, 200, CueKind::Overlay, nullptr},
       {500, 520, CueKind::FirstPicture, "JiagouImage/xin/1.png"},
       {600, 600, CueKind::Picture, "JiagouImage/xin/2.png"},
       {840, 780, CueKind::Picture, "JiagouImage/xin/3.png"},
       {1200, 1100, CueKind::Picture, "JiagouImage/xin/4.png"},
       {1340, 1250, CueKind::Picture, "JiagouImage/xin/5.png"},
       {1700, 1900, CueKind::Picture, "JiagouImage/xin/6.png"},
       {2250, 2200, CueKind::Final, "JiagouImage/xin/xin.png"}}}},
    {2,
     "JiagouImage/feiUp.png",
     "JiagouImage/feiDown.png",
     "JiagouImage/fei.mp3",
     nullptr,
     1,
     5,
     {{{240, 250, CueKind::FirstPicture, "JiagouImage/fei/1.png"},
       {440, 400, CueKind::Picture, "JiagouImage/fei/2.png"},
       {770, 750, CueKind::Picture, "JiagouImage/fei/3.png"},
       {1200, 1150, CueKind::Picture, "JiagouImage/fei/4.png"},
       {3000, 3900, CueKind::Picture, "JiagouImage/fei/fei.png"}}}},
    {3,
     "JiagouImage/geUp.png",
     "JiagouImage/geDown.png",
     "JiagouImage/ge.mp3",
     "JiagouImage/geK.png",
     0,
     6,
     {{{150, 150, CueKind::Overlay, nullptr},
       {610, 600, CueKind::FirstPicture, "JiagouImage/ge/1.png"},
       {900, 1000, CueKind::Picture, "JiagouImage/ge/2.png"},
       {2000, 2000, CueKind::Picture, "JiagouImage/ge/3.png"},
       {2300, 2300, CueKind::Picture, "JiagouImage/ge/4.png"},
       {3500, 3000, CueKind::Final, "JiagouImage/ge/ge.png"}}}},
    {4,
     "JiagouImage/shaoUp.png",
     "JiagouImage/shaoDown.png",
     "JiagouImage/shao.mp3",
     nullptr,
     -1,
     7,
     {{{570, 500, CueKind::FirstPicture, "JiagouImage/shao/s1.png"},
       {650, 580, CueKind::Picture, "JiagouImage/shao/s2.png"},
       {700, 620, CueKind::Picture, "JiagouImage/shao/s3.png"},
       {850, 650, CueKind::Picture, "JiagouImage/shao/s4.png"},
       {1050, 1000, CueKind::Picture, "JiagouImage/shao/s5.png"},
       {1700, 1600, CueKind::Picture, "JiagouImage/shao/s6.png"},
       {3400, 3100, CueKind::Picture, "JiagouImage/shao/shao.png"}}}},
    {5,
     "JiagouImage/renUp.png",
     "JiagouImage/renDown.png",
     "JiagouImage/ren.mp3",
     nullptr,
     -2,
     5,
     {{{340, 400, CueKind::FirstPicture, "JiagouImage/ren/r0.png"},
       {650, 600, CueKind::Picture, "JiagouImage/ren/r1.png"},
       {1100, 700, CueKind::Picture, "JiagouImage/ren/r2.png"},
       {1300, 1100, CueKind::Picture, "JiagouImage/ren/r3.png"},
       {2000, 1850, CueKind::Picture, "JiagouImage/ren/ren.png"}}}},
}};

// The lesson numbered `number` (1..5).
constexpr const Lesson& lessonNumbered(int number) { return kLessons[number - 1]; }
