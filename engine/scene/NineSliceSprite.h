#pragma once
// A picture stretched to a preferred size in nine pieces: the corners keep
// their size, the edges stretch along their side, the centre both ways, so
// borders and rounded corners stay crisp on panels of any size.
//
// The cap insets are the centre piece, in texels of the picture (origin
// top-left); by default the middle third of each side. A preferred size
// smaller than two corners shrinks the corners to fit. The anchor is the
// centre; the content size is the preferred size.
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class NineSliceSprite : public Node {
public:
    // Never null: a picture that cannot be loaded gives an empty placeholder
    // (the texture cache has logged why) that still reports `file`.
    static NineSliceSprite* create(const std::string& file);
    static NineSliceSprite* create(const std::string& file, const Rect& capInsets);
    bool initWithFile(const std::string& file, const Rect* capInsets);

    const char* describe() const override { return "NineSliceSprite"; }
    std::string picture() const override { return file_; }

    Texture* getTexture() const { return texture_.get(); }
    Size getPreferredSize() const { return getContentSize(); }
    void setPreferredSize(Size size) { setContentSize(size); }
    const Rect& getCapInsets() const { return insets_; }
    void setCapInsets(const Rect& insets) { insets_ = insets; }

    void draw(Canvas& canvas, const Affine& nodeToCanvas) override;

protected:
    ~NineSliceSprite() override = default;

private:
    RefPtr<Texture> texture_;
    std::string file_;
    Rect insets_;
};

}  // namespace engine
