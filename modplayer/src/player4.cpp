// XM note handling, envelopes and the XM effects. XM modules do not load yet: these routines keep
// their places in the tick engine and change nothing until they do.
#include "player.h"

void parse_new_note(int, int, int) {}
void start_envelope(ENVELOPE_INFO *, const int *, const int *, int, int, int, int, int, int) {}
void process_envelope(ENVELOPE_INFO *, int, int) {}
void parse_xm_set_envelop_position(ENVELOPE_INFO *, int) {}
void parse_xm_volume_slide(int, int) {}
void do_xm_volume_slide(int) {}
void parse_xm_pitch_slide_up(int, int) {}
void do_xm_pitch_slide_up(int) {}
void parse_xm_pitch_slide_down(int, int) {}
void do_xm_pitch_slide_down(int) {}
void parse_xm_pan_slide(int, int) {}
void do_xm_pan_slide(int) {}
void parse_global_volume_slide(int, int) {}
void do_global_volume_slide(int) {}
void do_xm_x(int, int) {}

void lock_trmod_player4(void) {}
