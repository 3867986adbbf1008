// Writes the fuzzers' seed corpus into a folder: one small module per format and detector, built
// by the tests' own writers, with notes and effects so that playing them reaches the effect code.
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
    const bool ok = write_file(dir + "/seed31.mod", mod_spec(31).bytes()) &&
                    write_file(dir + "/seed15.mod", mod_spec(15).bytes()) &&
                    write_file(dir + "/seed.xm", xm) && write_file(dir + "/seed.s3m", s3m_spec().bytes()) &&
                    write_file(dir + "/seed.umx", unreal_package(xm, 64)) && write_trm(dir + "/seed.trm", xm);
    if (!ok) std::fprintf(stderr, "write_seeds: cannot write the seeds into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
