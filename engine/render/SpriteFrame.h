#pragma once
// A named picture inside an atlas texture, as sprite sheets describe it.
//
// Atlas files are XML property lists, "X.plist" beside its picture "X.png":
//
//   <dict>
//     <key>frames</key>
//     <dict>
//       <key>name.png</key>
//       <dict>
//         <key>frame</key>       <string>{{x,y},{w,h}}</string>  texels, top-left origin,
//                                                                 upright size of the frame
//         <key>offset</key>      <string>{x,y}</string>   trimmed centre minus untrimmed
//                                                         centre, y up (default {0,0})
//         <key>rotated</key>     <true/> or <false/>      stored turned 90 degrees clockwise,
//                                                         occupying h x w texels at (x, y)
//         <key>sourceSize</key>  <string>{w,h}</string>   untrimmed size (default: frame size)
//       </dict>
//     </dict>
//     <key>metadata</key>
//     <dict>
//       <key>format</key>          <integer>2</integer>
//       <key>textureFileName</key> <string>X.png</string>  relative to the plist's folder;
//                                                          when absent, "X.png" is used
//     </dict>
//   </dict>
//
// The keys textureRect, spriteOffset, textureRotated and spriteSourceSize are
// accepted in place of frame, offset, rotated and sourceSize.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect: texels in the texture, origin top-left, in the frame's upright
    // size (a rotated frame occupies rect.height x rect.width texels, turned
    // 90 degrees clockwise). offset: centre of the trimmed rect relative to
    // the centre of the untrimmed picture, design units, y up.
    // originalSize: the untrimmed picture, which is a sprite's content size.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset,
                               Size originalSize);
    // The whole texture as one untrimmed frame.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    // The atlas frame name or texture key, for finding nodes by the picture they show.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

// Frames by name. Loading an atlas adds its frames; loading it again is harmless.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads "X.plist" and its texture "X.png" (the plist's own texture entry
    // when it names one). False when either fails, with one error line that
    // names the broken file and its fault (the first time only); a failed
    // atlas is not read again until removeAll().
    bool addSpriteFramesWithFile(const std::string& plistPath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has that name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeAll();
    // True once an atlas could not be loaded: its frames are then missing
    // too, and the one line that named the broken file has said why.
    bool anyAtlasFailed() const { return !failedAtlases_.empty(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> loadedAtlases_;  // false: failed
    // Reported once each, like the texture cache's failures.
    std::unordered_set<std::string> failedAtlases_;
};

}  // namespace engine
