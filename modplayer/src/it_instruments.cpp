// IT instruments ("IMPI") in both formats: the 2.x one, with three envelopes of up to 25 points, and the
// older one, with a volume envelope only and fewer settings. Both are 554 bytes long.
#include "byte_order.h"
#include "it_parts.h"
#include "module_names.h"
#include "trmod.h"

#include <algorithm>

namespace {

constexpr int RECORD_SIZE = 554;
constexpr int NEW_FORMAT = 0x200; // the cmwt of trackers that write the 2.x format
constexpr int I_FILE_NAME = 4;
constexpr int FILE_NAME_SIZE = 12;
constexpr int I_NAME = 32;
constexpr int NAME_SIZE = 26;
constexpr int I_KEYBOARD = 64; // 120 pairs of note and sample

// The 2.x format.
constexpr int I_NNA = 17;
constexpr int I_DCT = 18;
constexpr int I_DCA = 19;
constexpr int I_FADEOUT = 20;
constexpr int I_PPS = 22;
constexpr int I_PPC = 23;
constexpr int I_GLOBAL_VOLUME = 24;
constexpr int I_PAN = 25; // bit 7: the default pan is not used
constexpr int I_RANDOM_VOLUME = 26;
constexpr int I_RANDOM_PAN = 27;
constexpr int I_CUTOFF = 58; // bit 7: used
constexpr int I_RESONANCE = 59;
constexpr int I_ENVELOPES = 304;
constexpr int ENVELOPE_SIZE = 82;
// Within an envelope.
constexpr int E_FLAGS = 0;
constexpr int E_COUNT = 1;
constexpr int E_LOOPS = 2;
constexpr int E_POINTS = 6; // value (signed byte), tick (16 bits)
constexpr int POINT_SIZE = 3;
constexpr int ENV_ON = 1, ENV_LOOP = 2, ENV_SUSTAIN = 4, ENV_CARRY = 8, ENV_FILTER = 0x80;
constexpr int PAN_OFF = 0x80;
constexpr int SETTING_ON = 0x80; // cutoff and resonance

// The older format.
constexpr int O_FLAGS = 17; // ENV_ON, ENV_LOOP, ENV_SUSTAIN for the volume envelope
constexpr int O_LOOPS = 18;
constexpr int O_FADEOUT = 24;
constexpr int O_NNA = 26;
constexpr int O_DUPLICATE_CHECK = 27; // on: a duplicate note is cut
constexpr int O_NODES = 504;          // tick, then value (0-64); a tick of 0xFF ends them
constexpr int NODES_END = 0xFF;
constexpr int DCT_NOTE = 1;
constexpr int OLD_FADEOUT_SCALE = 2;

// The switches and the loops, which both formats store alike: loop start, loop end, sustain start and
// sustain end in four bytes.
void read_envelope_settings(int flags, const unsigned char *loops, ItEnvelope &env) {
    env.on = flags & ENV_ON;
    env.loop = flags & ENV_LOOP;
    env.sustain = flags & ENV_SUSTAIN;
    env.carry = flags & ENV_CARRY;
    env.filter = flags & ENV_FILTER;
    env.loop_start = loops[0];
    env.loop_end = loops[1];
    env.sustain_start = loops[2];
    env.sustain_end = loops[3];
}

void read_envelope(const unsigned char *e, ItEnvelope &env) {
    read_envelope_settings(e[E_FLAGS], e + E_LOOPS, env);
    const int count = std::min<int>(e[E_COUNT], IT_ENVELOPE_POINTS);
    for (int k = 0; k < count; ++k) {
        const unsigned char *p = e + E_POINTS + k * POINT_SIZE;
        env.points.push_back({le16(p + 1), static_cast<signed char>(p[0])});
    }
}

void read_new(const unsigned char *r, ItInstrument &ins) {
    ins.new_note_action = r[I_NNA];
    ins.duplicate_check_type = r[I_DCT];
    ins.duplicate_check_action = r[I_DCA];
    ins.fadeout = le16(r + I_FADEOUT);
    ins.pitch_pan_separation = static_cast<signed char>(r[I_PPS]);
    ins.pitch_pan_centre = r[I_PPC];
    ins.global_volume = r[I_GLOBAL_VOLUME];
    ins.default_pan_on = !(r[I_PAN] & PAN_OFF);
    ins.default_pan = r[I_PAN] & ~PAN_OFF;
    ins.random_volume = r[I_RANDOM_VOLUME];
    ins.random_pan = r[I_RANDOM_PAN];
    ins.cutoff_on = r[I_CUTOFF] & SETTING_ON;
    ins.cutoff = r[I_CUTOFF] & ~SETTING_ON;
    ins.resonance_on = r[I_RESONANCE] & SETTING_ON;
    ins.resonance = r[I_RESONANCE] & ~SETTING_ON;
    read_envelope(r + I_ENVELOPES, ins.volume);
    read_envelope(r + I_ENVELOPES + ENVELOPE_SIZE, ins.pan);
    read_envelope(r + I_ENVELOPES + 2 * ENVELOPE_SIZE, ins.pitch);
}

void read_old(const unsigned char *r, ItInstrument &ins) {
    ins.old_format = true;
    ItEnvelope &env = ins.volume;
    // The older format has no filter switch.
    read_envelope_settings(r[O_FLAGS] & ~ENV_FILTER, r + O_LOOPS, env);
    for (int k = 0; k < IT_ENVELOPE_POINTS && r[O_NODES + 2 * k] != NODES_END; ++k)
        env.points.push_back({r[O_NODES + 2 * k], r[O_NODES + 2 * k + 1]});
    ins.fadeout = le16(r + O_FADEOUT) * OLD_FADEOUT_SCALE;
    ins.new_note_action = r[O_NNA];
    if (r[O_DUPLICATE_CHECK]) ins.duplicate_check_type = DCT_NOTE;
}

} // namespace

void read_it_instrument(ModuleReader &in, int compatible_with, int number, ItInstrument &ins) {
    unsigned char r[RECORD_SIZE];
    in.read(r, RECORD_SIZE);
    if (in.past_end()) return; // a record the file does not hold leaves an empty instrument
    if (number > 0) report_name(TRMOD_INSTRUMENT_NAME, number, r + I_NAME, NAME_SIZE);
    ins.file_name = it_text(r + I_FILE_NAME, FILE_NAME_SIZE);
    ins.name = it_text(r + I_NAME, NAME_SIZE);
    for (int n = 0; n < IT_KEYBOARD_NOTES; ++n) {
        ins.keyboard_note[n] = r[I_KEYBOARD + 2 * n];
        ins.keyboard_sample[n] = r[I_KEYBOARD + 2 * n + 1];
    }
    if (compatible_with < NEW_FORMAT)
        read_old(r, ins);
    else
        read_new(r, ins);
}
