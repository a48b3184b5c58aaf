/*
 * Builds and shapes sample buffers: a silent sound is created at its final length, notes are added
 * into it, and its level and edges are then adjusted in place. Mixing does not limit the sum, so
 * samples may exceed 1 until the sound is normalized. An empty right channel is what marks a sound
 * as mono.
 */
#include "audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen::audio {

Sound Sound::silence(double seconds, bool stereo, int rate) {
    Sound sound;
    sound.rate = rate;
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    sound.left.assign(frames, 0.0f);
    if (stereo) sound.right.assign(frames, 0.0f);
    return sound;
}

void mix(Sound& into, const std::vector<float>& note, std::size_t offset, double gain, double pan,
         bool wrap) {
    const std::size_t frames = into.frames();
    if (frames == 0) return;
    // Maps pan -1..1 to an angle of 0..90 degrees. At the centre, cos(45°) times sqrt2 is 1, so
    // both sides get plain `gain`; at pan 1 the right gets about 1.414 times `gain` and the left
    // almost nothing. Mono ignores the pan.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    const double gainLeft = into.stereo() ? gain * std::cos(angle) * std::numbers::sqrt2 : gain;
    const double gainRight = gain * std::sin(angle) * std::numbers::sqrt2;
    for (std::size_t i = 0; i < note.size(); ++i) {
        std::size_t at = offset + i;
        if (at >= frames) {
            if (!wrap) break;
            // The modulo also covers a note longer than the whole sound, which then wraps several
            // times.
            at %= frames;
        }
        into.left[at] += static_cast<float>(note[i] * gainLeft);
        if (into.stereo()) into.right[at] += static_cast<float>(note[i] * gainRight);
    }
}

void normalize(Sound& sound, double peak) {
    float loudest = 0.0f;
    for (float s : sound.left) loudest = std::max(loudest, std::fabs(s));
    for (float s : sound.right) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0.0f) return;
    const auto scale = static_cast<float>(peak / loudest);
    for (float& s : sound.left) s *= scale;
    for (float& s : sound.right) s *= scale;
}

void fadeEdges(Sound& sound, double inSeconds, double outSeconds) {
    const std::size_t frames = sound.frames();
    const auto fadeIn = std::min(frames, static_cast<std::size_t>(inSeconds * sound.rate));
    const auto fadeOut = std::min(frames, static_cast<std::size_t>(outSeconds * sound.rate));
    auto apply = [&](std::vector<float>& channel) {
        if (channel.empty()) return;
        for (std::size_t i = 0; i < fadeIn; ++i)
            channel[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
        // Runs backwards from the end, so the very last frame is multiplied by 0.
        for (std::size_t i = 0; i < fadeOut; ++i)
            channel[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    };
    apply(sound.left);
    apply(sound.right);
}

}  // namespace assetgen::audio
