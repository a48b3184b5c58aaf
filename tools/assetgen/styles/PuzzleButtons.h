#pragma once
// The puzzle's two button pictures: "PinziGame/btnRed.png", the pressed look
// of a piece button (shown at the pieces' scale, so it has their size), and
// "PinziGame/btnWhite.png", the small backing the game tints.
#include "common/Picture.h"

namespace assetgen {

Picture pressedPieceButton(int side);
Picture pieceButtonBacking(int side);

}  // namespace assetgen
