// Writes the fuzzers' seed corpus into a folder: one small module per format and detector, built
// by the tests' own writers, with notes and effects so that playing them reaches the effect code.
#include "it_compressor.h"
#include "it_writer.h"
#include "mod_writer.h"
#include "s3m_writer.h"
#include "trmod.h"
#include "xm_writer.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

ModSpec mod_spec(int no_inst) {
    ModSpec spec;
    spec.title = "seed";
    spec.no_inst = no_inst;
    spec.signature = no_inst == 31 ? "M.K." : "";
    spec.samples = {{"ramp", 16, 0, 64, 0, 16, ramp(32)}};
    spec.cells = {{0, 0, 0, {1, 428, 0x0, 0x37}}, // arpeggio
                  {0, 1, 1, {1, 214, 0x4, 0x48}}, // vibrato
                  {0, 2, 2, {1, 320, 0xA, 0x02}}, // volume slide
                  {0, 3, 3, {0, 0, 0xE, 0x93}},   // retrigger
                  {0, 8, 0, {0, 0, 0xD, 0x00}}};  // pattern break
    return spec;
}

XmSpec xm_spec() {
    XmSpec spec;
    spec.title = "seed";
    XmInstrumentSpec instrument = looping_instrument();
    instrument.volume.points = {{0, 64}, {10, 32}, {20, 0}};
    instrument.volume.type = 1; // on
    spec.instruments = {instrument};
    put(spec, 0, 0, {49, 1, 0x40, 0x1, 0x02});  // note, volume column, portamento up
    put(spec, 1, 1, {61, 1, 0, 0x4, 0x44});     // vibrato
    put(spec, 2, 2, {97, 0, 0, 0, 0});          // key off
    put(spec, 3, 3, {37, 1, 0x80, 0x14, 0x05}); // volume column slide, key off after 5 ticks
    return spec;
}

S3mSpec s3m_spec() {
    S3mSpec spec;
    spec.title = "seed";
    spec.samples = {looping_s3m_sample()};
    put(spec, 0, 0, {s3m_note(4, 0), 1, 40, 4, 0x0F});  // D: volume slide
    put(spec, 1, 1, {s3m_note(5, 7), 1, -1, 8, 0x44});  // H: vibrato
    put(spec, 2, 2, {s3m_note(3, 2), 1, -1, 17, 0x13}); // Q: retrigger
    return spec;
}

// An instrument with all three envelopes (the pitch one driving the filter), background notes and a
// duplicate check; a compressed 16-bit sample with a ping-pong loop and a sustain loop; cells for the
// IT effects that reach furthest into the engine.
ItSpec it_spec() {
    ItSpec spec;
    spec.title = "seed";
    ItInstrumentSpec instrument;
    instrument.nna = 1; // continue
    instrument.dct = 1; // note
    instrument.fadeout = 256;
    instrument.cutoff = 0x80 | 100;
    instrument.resonance = 0x80 | 40;
    instrument.random_volume = 20;
    instrument.volume = {1 | 2 | 4, -1, 1, 2, 0, 1, {{0, 64}, {8, 32}, {16, 48}}};
    instrument.pan_envelope = {1 | 2, -1, 0, 1, 0, 0, {{0, -32}, {12, 32}}};
    instrument.pitch = {1 | 0x80, -1, 0, 0, 0, 0, {{0, 32}, {20, -32}}};
    spec.instruments = {instrument};
    ItSampleSpec sample;
    sample.flags = 0x01 | 0x02 | 0x08 | 0x10 | 0x20 | 0x40; // 16-bit, compressed, loops, ping-pong
    std::vector<int> wave;
    for (int k = 0; k < 400; ++k) wave.push_back((k % 50 - 25) * 1000);
    sample.data = it_compress(wave, true, false);
    sample.length = static_cast<long>(wave.size());
    sample.loop_start = 100;
    sample.loop_end = 400;
    sample.sustain_start = 20;
    sample.sustain_end = 80;
    sample.vibrato_depth = 8;
    sample.vibrato_speed = 10;
    spec.samples = {sample};
    auto effect = [](char letter) { return letter - 'A' + 1; }; // A is 1
    spec.patterns[0].cells = {
        {0, 0, 60, 1, 64, effect('H'), 0x44},   // vibrato
        {0, 1, 64, 1, 70, effect('Z'), 0x40},   // filter cutoff macro, volume column slide
        {1, 0, 67, 1, -1, effect('S'), 0x73},   // new note action: fade
        {2, 0, 60, 1, -1, effect('G'), 0x10},   // tone portamento
        {2, 2, 48, 1, 200, effect('Q'), 0x13},  // retrigger, volume column portamento
        {3, 1, 255, -1, -1, effect('Y'), 0x24}, // note off, panbrello
        {4, 2, 246, -1, -1, effect('I'), 0x21}, // note fade, tremor
        {5, 0, 254, -1, -1, effect('S'), 0xB0}, // note cut, pattern loop start
        {6, 0, -1, -1, -1, effect('S'), 0xB1},  // loop once
        {7, 3, 72, 1, -1, effect('O'), 0x02},   // sample offset
        {8, 0, -1, -1, -1, effect('B'), 0x00}}; // back to the start
    return spec;
}

bool write_file(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The TRM seed is the XM seed as the player itself saves it.
bool write_trm(const std::string &path, const std::vector<std::uint8_t> &xm) {
    TempFile source(xm, ".xm");
    TRMOD *module = load_mod(source.path());
    const bool saved = module && save_trm(module, path.c_str()) == 1;
    if (module) destroy_mod(module);
    return saved;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_seeds FOLDER\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return 1;
    const std::string dir = argv[1];
    const std::vector<std::uint8_t> xm = xm_spec().bytes();
    const std::vector<std::uint8_t> it = it_spec().bytes();
    const bool ok =
        write_file(dir + "/seed31.mod", mod_spec(31).bytes()) &&
        write_file(dir + "/seed15.mod", mod_spec(15).bytes()) && write_file(dir + "/seed.xm", xm) &&
        write_file(dir + "/seed.s3m", s3m_spec().bytes()) &&
        write_file(dir + "/seed.umx", unreal_package(xm, 64)) && write_file(dir + "/seed.it", it) &&
        write_file(dir + "/seed-it.umx", unreal_package(it, 64)) && write_trm(dir + "/seed.trm", xm);
    if (!ok) std::fprintf(stderr, "write_seeds: cannot write the seeds into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
