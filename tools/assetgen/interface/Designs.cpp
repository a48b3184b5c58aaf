/*
 * Creates a picture of a given size, lets a painter fill it and saves it under the output root.
 */
#include "interface/Designs.h"

#include "common/Picture.h"

namespace assetgen::interface {

void savePicture(const Context& context, const std::string& path, int width, int height,
                 const Painter& paint) {
    Picture picture(width, height);
    paint(picture.cr(), width, height);
    picture.save(context.out / path);
}

void savePicture(const Context& context, const Design& design, const std::string& path,
                 const Painter& paint) {
    savePicture(context, design.folder + path, design.width, design.height, paint);
}

// The painter runs once per size, so it should lay out from the width and height it receives.
void saveForBothDesigns(const Context& context, const std::string& path, const Painter& paint) {
    savePicture(context, kPhone, path, paint);
    savePicture(context, kPad, path, paint);
}

}  // namespace assetgen::interface
