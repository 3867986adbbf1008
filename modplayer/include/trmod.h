/* TRMOD: a tracker-module player for Allegro 4.
 *
 * The in-memory module records, the play state, the library's switches and its programming
 * interface. Every function has C linkage; truth values are -1 (on) and 0 (off). Failures return
 * -1 or a null pointer and leave the reason in trmod_error.
 */
#ifndef TRMOD_H
#define TRMOD_H

#include <allegro.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TRMOD_MAX_CHANNELS 64
#define TRMOD_ERROR_SIZE 80

/* Datafile object type of modules in the library's own format: "TRM " packed big-endian. */
#define DAT_TRMOD DAT_ID('T', 'R', 'M', ' ')

/* Per-sample playback parameters. */
typedef struct SAMPLE_INFO {
    int length;    /* frames (16-bit XM samples: bytes) */
    int c2spd;     /* rate of middle C in Hz; XM-style modules: finetune + 128 */
    int transpose; /* relative note in semitones (XM) */
    int volume;    /* default volume 0..64 */
    int pan;       /* default pan 0..255 (XM-style note triggering) */
    int repoff;    /* loop start */
    int replen;    /* loop length (MOD) or loop end (other formats) */
    int loop;      /* bit 0 forward loop, bit 1 bidirectional loop */
    int vibrato_type;
    int vibrato_sweep;
    int vibrato_depth;
    int vibrato_rate;
} SAMPLE_INFO;

/* One pattern cell. */
typedef struct NOTE_INFO {
    int sample_no; /* 1-based sample (XM-style: instrument) number, 0 = none */
    int note;      /* 3579546 / Amiga period, or XM note 1..96; 0 none, -1 cut, -2 key off */
    int volume;    /* volume column: 16..80 set volume, 96 and up XM commands */
    int command;   /* internal effect code */
    int extra;     /* effect parameter */
} NOTE_INFO;

typedef struct PATTERN_INFO {
    NOTE_INFO *ni; /* no_pos x no_chn cells, row-major */
    int no_pos;    /* rows */
} PATTERN_INFO;

typedef struct INSTRUMENT_INFO {
    int sample_number[96];
    int volenv_y[12];
    int volenv_x[12];
    int volenv_points;
    int volenv_flag; /* bit 0 on, bit 1 sustain, bit 2 loop */
    int volenv_sustain_start, volenv_sustain_end;
    int volenv_loop_start, volenv_loop_end;
    int panenv_y[12];
    int panenv_x[12];
    int panenv_points;
    int panenv_flag;
    int panenv_sustain_start, panenv_sustain_end;
    int panenv_loop_start, panenv_loop_end;
    int volume_fadeout;
} INSTRUMENT_INFO;

/* flag bits of a module */
#define TRMOD_FLAG_XM 1
#define TRMOD_FLAG_AMIGA 2
#define TRMOD_FLAG_LINEAR 4

typedef struct TRMOD {
    char name[32];
    SAMPLE_INFO *si;     /* no_sample entries */
    PATTERN_INFO *pi;    /* no_pat entries */
    INSTRUMENT_INFO *ii; /* no_instrument entries, XM-style modules only */
    SAMPLE *s;           /* no_sample Allegro samples, by value */
    int no_trk;          /* song length */
    int no_pat;
    int pat_table[256]; /* order list */
    int panning[TRMOD_MAX_CHANNELS];
    int flag;
    int tempo;
    int bpm;
    int restart_pos;
    int no_chn;
    int no_instrument;
    int no_sample;
    int global_volume;
} TRMOD;

/* What get_mod_info reports about a file without loading it. */
typedef struct TRMOD_INFO {
    int type;           /* 1 MOD 15, 2 MOD 31, 3 S3M, 4 XM, 5 IT, 6 TRM, 7..9 Unreal S3M, XM, IT */
    char type_name[20]; /* zero-terminated */
    char name[30];      /* title bytes as stored; the caller passes a zeroed record */
} TRMOD_INFO;

typedef struct ENVELOPE_INFO {
    int y[12];
    int x[12];
    int flag;
    int points;
    int env_loop_start, env_loop_end;
    int env_sustain_start, env_sustain_end;
    int index; /* point at or before pos */
    int next;  /* point after it */
    int pos;   /* ticks */
    int value; /* volume 0..64, pan 0..64 around 32 */
} ENVELOPE_INFO;

/* Play state of one pattern channel. */
typedef struct CHANNEL_INFO {
    ENVELOPE_INFO volenv;
    ENVELOPE_INFO panenv;
    int instrument;
    int sample;
    int volume;
    int note;
    int period;
    int c2spd;
    int transpose;
    int pan;
    int kick;
    int keyoff;
    int fade_volume;
    int fadeout;
    int temp_volume;
    int temp_period;
    int temp_pan;
    int pan_slide;
    int pan_slide_mem, vol_pan_left_mem, vol_pan_right_mem;
    int pro_pitch_slide_on, pro_pitch_slide;
    int fine_porta_mem;
    int s3m_porta_on, s3m_porta, s3m_fine_porta;
    int xm_porta_up_on, xm_porta_up, xm_porta_down_on, xm_porta_down;
    int xm_fine_porta_down_mem, xm_fine_porta_up_mem, xm_extra_fine_up_mem, xm_extra_fine_down_mem;
    int volume_slide;
    int s3m_volume_slide_on, s3m_fine_volume_slide, s3m_volume_slide;
    int xm_volume_slide_on, xm_volume_slide;
    int xm_fine_volume_up_mem, xm_fine_volume_down_mem;
    int loop_on, loop_times, loop_row;
    int tremolo_on, tremolo_waveform;
    signed char tremolo_pos;
    int tremolo_speed, tremolo_depth, tremolo_shift;
    int vibrato_on, vibrato_waveform;
    signed char vibrato_pos;
    int vibrato_speed, vibrato_depth, vibrato_shift;
    int slide2period_on, slide2period_spd, slide2period;
    int arpeggio_on, arpeggio;
    int tremor_on, tremor_count, tremor_set;
    int delay_sample;
    int cut_sample;
    int glissando;
    int retrig;
    int s3m_retrig_on, s3m_retrig, s3m_retrig_slide;
    int sample_offset_on, sample_offset;
    int global_volume_slide_on, global_volume_slide;
} CHANNEL_INFO;

/* Global play state. */
typedef struct MUSIC_INFO {
    int max_chn;
    int no_chn;
    int tick;
    int pos;
    int pat;
    int trk;
    int flag;
    int bpm;
    int tempo;
    int speed_ratio;
    int pitch_ratio;
    int global_volume;
    int new_pos;
    int new_trk;
    int pattern_delay;
    int skip_pos;
    int skip_trk;
    int loop;
    int pause;
    int forbid;
    int is_playing;
} MUSIC_INFO;

extern TRMOD *of;                           /* module now playing, or null */
extern MUSIC_INFO mi;                       /* play state */
extern CHANNEL_INFO ci[TRMOD_MAX_CHANNELS]; /* channel state */
extern int voice_table[TRMOD_MAX_CHANNELS]; /* Allegro voice of each channel, -1 none */
extern SAMPLE *fake_sample;                 /* silent sample that reserves the voices */
extern int mod_init;                        /* -1 once install_mod succeeded */
extern int mod_volume;                      /* master volume 0..255, starts 255 */
extern int enable_lasttrk_loop;             /* starts -1 */
extern int enable_m15;                      /* 15-sample MOD detection, starts 0 (off) */
extern int fast_loading;                    /* starts -1 */
extern char trmod_error[TRMOD_ERROR_SIZE];  /* text of the last failure */

int install_mod(int max_chn);
void remove_mod(void);
TRMOD *load_mod(const char *filename);
int get_mod_info(const char *filename, TRMOD_INFO *info);
/* The kinds of name that load_mod_with_names reports. */
#define TRMOD_INSTRUMENT_NAME 1
#define TRMOD_SAMPLE_NAME 2
/* Loads like load_mod, and hands each instrument and sample name that the loader reads to proc, in
 * the file's order: its kind, its number within the kind (from 1) and its bytes as stored, `size`
 * of them, padded as the file pads them and not zero-terminated. The module record keeps no names;
 * TRM files store none. */
TRMOD *load_mod_with_names(const char *filename,
                           void (*proc)(void *user, int kind, int number, const char *bytes, int size),
                           void *user);
void play_mod(TRMOD *j, int loop);
void stop_mod(void);
void destroy_mod(TRMOD *j);
int is_mod_playing(void);
void pause_mod(void);
void resume_mod(void);
void toggle_pause_mode(void);
int is_mod_paused(void);
void next_mod_track(void);
void prev_mod_track(void);
void goto_mod_track(int new_track);
void set_mod_volume(int volume);
int get_mod_volume(void);
void set_mod_speed(int speed);
void set_mod_pitch(int pitch);
SAMPLE *get_trmod_sample(TRMOD *j, int sample_no);
/* Writes the module in the library's own format (TRM); 1, or -1 when the file cannot be written
 * or the module holds a value the format cannot store. */
int save_trm(TRMOD *j, const char *filename);
void register_datafile_trmod(void);
void *load_trm_datafile(PACKFILE *f, long size);
void destroy_mod_datafile(void *data);
void lock_mod(TRMOD *j);
void lock_trmod_mod(void);
void lock_trmod_player(void);
void lock_trmod_player2(void);
void lock_trmod_player3(void);
void lock_trmod_player4(void);

/* The tick routine: one call is one tick; play_mod installs it on the timer. */
void mod_interrupt(void);

#ifdef __cplusplus
}
#endif

#endif
