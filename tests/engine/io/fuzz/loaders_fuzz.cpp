// libFuzzer entry for the loaders that read untrusted bytes: the first byte
// picks the loader, the rest is its input. Built and run by run.sh beside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundDuration.h"
#include "engine/io/Base64.h"
#include "engine/io/Inflate.h"
#include "engine/io/PropertyList.h"
#include "engine/io/TmxMap.h"
#include "engine/io/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no loader to pick, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0) return 0;
    // The view shares the fuzzer's buffer and has no NUL after it, so a loader that reads past its
    // length leaves the buffer. The vector holds its own copy of the same bytes.
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    std::string error;
    // A first byte of 10 gives 4, the Base64 case; remainder 5 falls to default, the XML parser.
    switch (data[0] % 6) {
        case 0: {
            engine::TmxMap map;
            engine::parseTmxMap(text, "maps/fuzz.tmx", map, error);
            break;
        }
        case 1: {
            engine::PlistValue value;
            engine::parsePropertyList(text, value, error);
            break;
        }
        case 2: {
            std::vector<std::uint8_t> out;
            engine::inflateZlib(bytes, 1 << 20, out, error);
            // Runs on the same bytes whatever the zlib call returned, with out and error as that
            // call left them.
            engine::inflateGzip(bytes, 1 << 20, out, error);
            break;
        }
        case 3: {
            double seconds = 0;
            engine::soundDuration(bytes, seconds, error);
            break;
        }
        case 4: {
            std::vector<std::uint8_t> out;
            engine::decodeBase64(text, out, error);
            break;
        }
        default: {
            engine::XmlDocument document;
            document.parse(text, error);
            break;
        }
    }
    // Loader results are ignored, since refusing bad input is normal; only a crash, hang or
    // sanitizer report counts as a finding.
    return 0;
}
