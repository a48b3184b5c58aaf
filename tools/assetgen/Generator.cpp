/*
 * Holds the one generator list, built on the first static Registration's call.
 */
#include "Generator.h"

namespace assetgen {

std::vector<Generator>& registry() {
    static std::vector<Generator> generators;
    return generators;
}

}  // namespace assetgen
