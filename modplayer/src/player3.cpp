// S3M effects, the volume column shared with XM, and the note commands. The S3M effect set is not
// played yet: these routines keep their places in the tick engine and change nothing, so a module
// that uses them plays without them.
#include "player.h"

void parse_s3m_volume_slide(int, int) {}
void do_s3m_volume_slide(int) {}
void parse_s3m_portamento_up(int, int) {}
void parse_s3m_portamento_down(int, int) {}
void do_s3m_portamento(int) {}
void parse_tremor(int, int) {}
void do_tremor(int) {}
void parse_s3m_retrig(int, int) {}
void do_s3m_retrig(int) {}
void parse_s3m_arpeggio(int, int) {}
void parse_s3m_panning(int, int) {}
void parse_volume_command(int, int, int) {}
void parse_note_command(int, int) {}
void do_global_volume(int) {}
void do_s3m_set_tempo(int) {}
void do_s3m_set_bpm(int) {}

void lock_trmod_player3(void) {}
