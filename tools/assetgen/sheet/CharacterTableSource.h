#pragma once
// The game's character table (CharacterTable.cpp, compiled from the build
// tree) is this program's output, made from content/tracing.json and the
// stroke data like the pictures of the atlas, so the two cannot drift apart.
#include <filesystem>
#include <string>
#include <vector>

#include "Generator.h"
#include "sheet/TracedCharacters.h"

namespace assetgen {

std::string characterTableSource(const std::vector<TracedCharacter>& characters);

// Both return the process exit code. Printing goes to stdout; writing
// leaves an unchanged file untouched, so the game is recompiled only when
// the table changed.
int printCharacterTable(const Context& context);
int writeCharacterTable(const Context& context, const std::filesystem::path& file);

}  // namespace assetgen
