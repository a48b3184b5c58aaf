#pragma once
// The 20 model characters of the tracing practice: picture, clock and the
// checkpoints a child's strokes must pass, in writing order. The offsets are
// design units from the screen centre, y up, and belong to the pictures of
// "MainGame/words.plist": the build makes both with the resource generator
// from content/tracing.json (CharacterTable.cpp lives in the build tree).

struct CharacterEntry {
    const char* frameName;  // "1.png" … "20.png" in "MainGame/words.plist"
    float timeLimit;        // seconds
    int checkpointCount;    // 20 or 35, the same as checkpointCountForIndex
    double offsets[35][2];  // (dx, dy); only the first checkpointCount are set
};

extern const CharacterEntry characterTable[20];

// Characters 1 to 13 (indexes 0 to 12) have 20 checkpoints, the rest 35.
inline int checkpointCountForIndex(int index) { return index <= 12 ? 20 : 35; }
