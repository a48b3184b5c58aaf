#pragma once
// The game's committed character table (screens/tracing/CharacterTable.cpp)
// is this program's output: `assetgen --print-character-table` prints it, so
// the table and the pictures of the atlas cannot drift apart.
#include <string>
#include <vector>

#include "Generator.h"
#include "sheet/TracedCharacters.h"

namespace assetgen {

std::string characterTableSource(const std::vector<TracedCharacter>& characters);

// Prints the source to stdout; returns the process exit code.
int printCharacterTable(const Context& context);

}  // namespace assetgen
