/*
 * Measures how nearly a stereo render's two channels cancel, whether they are equal or one is the
 * other's inverse. It also renders a module file in memory through render_song and measures that
 * render, passing on the loader's message when loading fails.
 */
#include "channel_cancellation.h"

#include "rendered_song.h"

#include <algorithm>
#include <cmath>
#include <limits>

Cancellation cancellation(const std::vector<std::int16_t> &stereo) {
    const std::size_t frames = stereo.size() / 2;
    double left = 0, right = 0, difference = 0, sum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = stereo[2 * i], r = stereo[2 * i + 1];
        left += l * l;
        right += r * r;
        difference += (l - r) * (l - r);
        sum += (l + r) * (l + r);
    }
    // With no frames every RMS is 0, so an empty render counts as silent instead of dividing by
    // zero.
    const auto rms = [frames](double energy) { return frames ? std::sqrt(energy / frames) : 0.0; };
    const double level = rms(std::max(left, right));
    if (level < SILENT_LEVEL) return {level, std::numeric_limits<double>::infinity()};
    // For example, with the right channel at half the left's level, L - R leaves half the level
    // and L + R one and a half, so the residual is 0.5.
    return {level, rms(std::min(difference, sum)) / level};
}

SongCancellation song_cancellation(const std::string &path, double max_seconds) {
    const RenderedSong song = render_song(path, max_seconds);
    if (!song.error.empty()) return {song.error, {}, 0, false};
    return {"", cancellation(song.audio), song.length.seconds(), song.length.ended};
}
