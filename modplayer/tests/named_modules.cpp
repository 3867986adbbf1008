/*
 * Builds one small module per format whose instruments and samples carry chosen names, each paired
 * with a function that returns the names the loader should report. The IT builder takes its names
 * from named_it_names(true), so its bytes and the expected list come from one source.
 */
#include "named_modules.h"

#include "it_writer.h"
#include "mod_writer.h"
#include "s3m_writer.h"
#include "xm_writer.h"

namespace {

constexpr int MOD_SAMPLES = 31;

// This list is built once and shared by named_mod and named_mod_names, so the file and the
// expectation always match.
const std::vector<std::string> &mod_sample_names() {
    static const std::vector<std::string> names = {
        "Twenty-two bytes, full",
        "\x1b[31mred\x01",
        "caf\xe9",
        "say \"hi\" \\ bye",
    };
    return names;
}

} // namespace

std::vector<std::uint8_t> named_mod() {
    ModSpec spec;
    spec.title = "named";
    // Each name gets an empty header: length 0, finetune 0, volume 64, loop start 0, loop length
    // 1.
    for (const std::string &name : mod_sample_names()) spec.samples.push_back({name, 0, 0, 64, 0, 1, {}});
    return spec.bytes();
}

ModuleNames named_mod_names() {
    ModuleNames names;
    names.samples = mod_sample_names();
    // The writer pads the headers to 31, so the expected list is padded with empty names to match.
    names.samples.resize(MOD_SAMPLES);
    return names;
}

std::vector<std::uint8_t> named_xm() {
    XmSpec spec;
    spec.title = "named";
    XmInstrumentSpec lead = looping_instrument();
    lead.name = "lead";
    lead.samples[0].name = "lead sample";
    // The second sample is a renamed copy of the first.
    lead.samples.push_back(lead.samples[0]);
    lead.samples[1].name = "lead 2";
    XmInstrumentSpec message;
    message.name = "message line";
    XmInstrumentSpec bass = looping_instrument();
    bass.name = "bass";
    bass.samples[0].name = "bass sample";
    spec.instruments = {lead, message, bass};
    return spec.bytes();
}

ModuleNames named_xm_names() {
    return {{"lead", "message line", "bass"}, {"lead sample", "lead 2", "bass sample"}};
}

std::vector<std::uint8_t> named_s3m() {
    S3mSpec spec;
    spec.title = "named";
    S3mSampleSpec sampled = looping_s3m_sample();
    sampled.filename = "LOOP.SMP";
    sampled.name = "looping";
    S3mSampleSpec empty;
    // Type 0 makes a record that holds no sample but still carries a name.
    empty.type = 0;
    empty.name = "read me";
    spec.samples = {sampled, empty};
    return spec.bytes();
}

ModuleNames named_s3m_names() {
    return {{}, {"looping", "read me"}};
}

std::vector<std::uint8_t> named_it(bool instrument_mode) {
    ItSpec spec;
    spec.title = "named";
    constexpr int INSTRUMENT_MODE = 0x04;
    // Sets or clears only the INSTRUMENT_MODE bit and keeps the spec's other flags.
    spec.flags = instrument_mode ? spec.flags | INSTRUMENT_MODE : spec.flags & ~INSTRUMENT_MODE;
    // The instrument records are written in both modes; only the expected names leave them out in
    // sample mode.
    const ModuleNames names = named_it_names(true);
    for (const std::string &name : names.instruments) {
        ItInstrumentSpec instrument;
        instrument.name = name;
        spec.instruments.push_back(instrument);
    }
    for (const std::string &name : names.samples) {
        ItSampleSpec sample;
        sample.name = name;
        // Only "read me" is left without data; the other samples get 100 zero bytes.
        if (name != "read me") sample.data = std::vector<std::uint8_t>(100, 0);
        spec.samples.push_back(sample);
    }
    spec.patterns[0].cells = {{0, 4, -1, -1, 64}};
    spec.orders = {0, 254, 255};
    return spec.bytes();
}

ModuleNames named_it_names(bool instrument_mode) {
    ModuleNames names{{"Twenty-six bytes, all used", "bass"}, {"lead sample", "caf\xe9", "read me"}};
    if (!instrument_mode) names.instruments.clear();
    return names;
}
