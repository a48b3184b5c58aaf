#pragma once
// The calligraphy sheet's judging rules, apart from the screen: when the
// brush reaches a checkpoint, and which grade a character earns by the share
// of its checkpoints passed in order.
#include "engine/core/Geometry.h"

// Both distances, truncated toward zero to whole units, at most this far.
inline constexpr int kCheckpointReach = 9;

// Whether `brush` (map units) reaches the checkpoint at (x, y): a square,
// not a circle, so 9.9 units off on both axes still counts and 10 does not.
bool checkpointReached(engine::Vec2 brush, float x, float y);

struct CharacterGrade {
    const char* picture;  // null: no grade picture
    bool perfect;
};

// The grade of a character whose chain got `hits` of `count` checkpoints.
// The ratio is taken in single precision and compared with the double
// bounds, so 12 of 20 reaches the second grade while 19 of 20 stays below
// the perfect one. A character without checkpoints gets no grade.
CharacterGrade gradeForHits(int hits, int count);
