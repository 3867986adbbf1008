/*
 * Builds small IT songs cell by cell in pattern 0, and turns expected volumes and recorded voice
 * calls into per-tick voice volumes that tests compare.
 */
#include "it_songs.h"

#include <cmath>
#include <cstdlib>

ItSpec it_song(int speed) {
    ItSpec spec;
    spec.flags = IT_FLAGS_STEREO | IT_FLAGS_INSTRUMENTS | IT_FLAGS_LINEAR;
    spec.speed = speed;
    spec.mixing_volume = 64;
    ItSampleSpec tone;
    tone.flags = 0x01 | 0x10; // data, loop
    tone.data.assign(TONE_FRAMES, 100);
    tone.loop_end = TONE_FRAMES;
    spec.samples = {tone};
    spec.instruments = {ItInstrumentSpec{}};
    return spec;
}

void put(ItSpec &spec, int row, int channel, int note, int instrument, int volume, int effect, int param) {
    spec.patterns[0].cells.push_back({row, channel, note, instrument, volume, effect, param});
}

void put_effect(ItSpec &spec, int row, int channel, int effect, int param) {
    put(spec, row, channel, -1, -1, -1, effect, param);
}

int it_volume(double level) {
    // Rounds to the nearest of 0..255: level 0.5 gives lround(127.5) = 128.
    return static_cast<int>(std::lround(level * 255));
}

std::vector<int> it_volumes(const std::vector<int> &volumes) {
    std::vector<int> out;
    // Note volume 32 becomes 32 / 64.0 = 0.5, so 128; 64 becomes 255.
    for (int v : volumes) out.push_back(it_volume(v / 64.0));
    return out;
}

std::vector<int> heard(const std::vector<std::vector<std::string>> &ticks, int voice) {
    // set_volume is matched by prefix, so the trailing space keeps voice 1 from matching
    // "set_volume 12 ..."; the other calls are compared whole.
    const std::string v = " " + std::to_string(voice);
    const std::string set_volume = "set_volume" + v + " ";
    std::vector<int> out;
    // The volume is kept across a stop, so a restarted voice reports its last set_volume until a
    // new one arrives.
    int volume = 0;
    bool running = false;
    for (const std::vector<std::string> &calls : ticks) {
        for (const std::string &c : calls) {
            if (c.compare(0, set_volume.size(), set_volume) == 0) {
                volume = std::atoi(c.c_str() + set_volume.size());
            } else if (c == "stop" + v || c == "reallocate" + v) {
                running = false;
            } else if (c == "start" + v) {
                running = true;
            }
        }
        out.push_back(running ? volume : 0);
    }
    return out;
}
