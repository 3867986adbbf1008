/* TRMOD: a tracker-module player for Allegro 4.
 *
 * The in-memory module records, the play state, the library's switches and its programming
 * interface. Every function has C linkage.
 *
 * Truth values are -1 (on) and 0 (off), as Allegro's TRUE is -1. Where the player tests a switch
 * or a flag it compares with -1, so 1 counts as off: set enable_m15, enable_lasttrk_loop and
 * fast_loading to -1 or 0, and compare is_mod_playing and is_mod_paused with -1 or 0. Only
 * play_mod's loop argument takes any non-zero value as on.
 *
 * Failures return -1 or a null pointer and leave the reason in trmod_error, formatted like printf
 * and cut to fit its 80 bytes (a long file name is cut off). A call that succeeds leaves
 * trmod_error as it was. The player prints nothing. The messages
 * keep their wording and spelling, odd ones and misspelt ones included: callers match them, so
 * they are quoted below exactly as the player writes them.
 *
 * Threads. While a song plays, the tick routine mod_interrupt runs on the timer's thread (with
 * the default backend, Allegro's timer thread) at the same time as the program. Drive the player
 * from one thread at a time, as a rule the program's main thread:
 * - Play control (play_mod, stop_mod, destroy_mod, pause_mod, resume_mod, toggle_pause_mode,
 *   next_mod_track, prev_mod_track, goto_mod_track, set_mod_volume, set_mod_speed, set_mod_pitch,
 *   remove_mod) is safe while a song plays: each call waits for a tick under way to finish and
 *   keeps the ticks off until it is done. A tick that falls due meanwhile does nothing, so the
 *   song loses that one tick.
 * - is_mod_playing and is_mod_paused read one flag each, atomically: safe from any thread at any
 *   time, a timer callback of the program's own included.
 * - load_mod, load_mod_with_names, get_mod_info, save_trm, get_trmod_sample, lock_mod,
 *   get_mod_volume, and destroy_mod of a module that is not playing, touch nothing the tick
 *   writes: safe while a song plays.
 * - install_mod, trmod_set_backend (trmod_backend.h) and enable_lasttrk_loop, which the tick reads,
 *   are for while no song plays.
 * - Nothing here may be called from inside a tick, that is from a backend's functions: a call from
 *   there acts at once, on state the tick is in the middle of using. (The tick itself restarts a
 *   song, between its own steps.)
 * - of, mi, ci and voice_table change on the timer's thread while a song plays; a program that
 *   reads them then races with the tick. Read them while no song plays, or from a backend's voice
 *   functions, which the player calls inside a tick or with the ticks held.
 */
#ifndef TRMOD_H
#define TRMOD_H

#include <allegro.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Channels of a module, voices of the player and entries of the channel tables. */
#define TRMOD_MAX_CHANNELS 64
/* Bytes of trmod_error, the terminating zero included. */
#define TRMOD_ERROR_SIZE 80

/* Datafile object type of modules in the library's own format: "TRM " packed big-endian. */
#define DAT_TRMOD DAT_ID('T', 'R', 'M', ' ')

/* Per-sample playback parameters, one per entry of the module's s. Playback takes the length and
 * the loop points from the Allegro SAMPLE; the fields here that say so are informative only. */
typedef struct SAMPLE_INFO {
    int length;    /* frames (16-bit XM samples: bytes); informative */
    int c2spd;     /* rate of middle C in Hz; XM-style modules: finetune + 128 */
    int transpose; /* relative note in semitones (XM), else 0 */
    int volume;    /* default volume 0..64 */
    int pan;       /* default pan 0..255 (XM-style note triggering) */
    int repoff;    /* loop start, in the unit of length; informative */
    int replen;    /* loop length (MOD) or loop end (other formats); informative */
    int loop;      /* bit 0 forward loop, bit 1 bidirectional loop, 0 none */
    /* The XM instrument's auto-vibrato, copied to each of its samples: stored and saved; played by
     * the tracker rules only. */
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
    int command;   /* internal effect code, the same for every format; TRM files store it */
    int extra;     /* effect parameter 0..255 (command 14 also 256..335, format sub-commands) */
} NOTE_INFO;

/* One pattern: rows of no_chn cells. */
typedef struct PATTERN_INFO {
    NOTE_INFO *ni; /* no_pos x no_chn cells, row-major */
    int no_pos;    /* rows */
} PATTERN_INFO;

/* One instrument of an XM-style module: a sample per note, a volume and a pan envelope. */
typedef struct INSTRUMENT_INFO {
    int sample_number[96];                        /* per note 0..95, the 0-based index into si and s */
    int volenv_y[12];                             /* point values 0..64 */
    int volenv_x[12];                             /* point positions in ticks, ascending from 0 */
    int volenv_points;                            /* points used, at most 12 */
    int volenv_flag;                              /* bit 0 on, bit 1 sustain, bit 2 loop */
    int volenv_sustain_start, volenv_sustain_end; /* point indices (XM: both the sustain point) */
    int volenv_loop_start, volenv_loop_end;       /* point indices */
    /* The pan envelope, as the volume one; values 0..64, 32 the middle. */
    int panenv_y[12];
    int panenv_x[12];
    int panenv_points;
    int panenv_flag;
    int panenv_sustain_start, panenv_sustain_end;
    int panenv_loop_start, panenv_loop_end;
    int volume_fadeout; /* taken off the channel's fade volume (from 32768) each tick after key off */
} INSTRUMENT_INFO;

/* flag bits of a module */
#define TRMOD_FLAG_XM 1    /* XM-style: note numbers, instruments, envelopes */
#define TRMOD_FLAG_AMIGA 2 /* with TRMOD_FLAG_XM: the XM Amiga frequency table */
#define TRMOD_FLAG_LINEAR                                                                                    \
    4 /* with TRMOD_FLAG_XM: the XM linear frequency table; with TRMOD_FLAG_IT: linear slides */
/* An Impulse Tracker module. The player keeps its cells, instruments and envelopes to itself: its
 * patterns have no_pos rows and no cells (ni null), ii is null while no_instrument counts them (0
 * for a song in sample mode, which plays no instruments), and si's fields are informative. */
#define TRMOD_FLAG_IT 8
#define TRMOD_FLAG_S3M 16 /* read from an S3M file: the tracker rules play it as Scream Tracker 3 */
#define TRMOD_FLAG_MOD 32 /* read from a MOD file: the tracker rules play it as ProTracker */

/* A loaded module. It owns every array it points to and every sample's data; destroy_mod releases
 * them all. The player only reads it while it plays. */
typedef struct TRMOD {
    char name[32];       /* song title as the file stores it, zero-padded */
    SAMPLE_INFO *si;     /* no_sample entries */
    PATTERN_INFO *pi;    /* no_pat entries */
    INSTRUMENT_INFO *ii; /* no_instrument entries, XM-style modules only */
    SAMPLE *s;           /* no_sample Allegro samples, by value */
    int no_trk;          /* song length */
    int no_pat;
    int pat_table[256];              /* order list: the pattern of each order position */
    int panning[TRMOD_MAX_CHANNELS]; /* start pan of each channel, 0 (left)..255 (right) */
    int flag;                        /* TRMOD_FLAG_ bits */
    int tempo;                       /* start ticks per row */
    int bpm;                         /* start beats per minute */
    int restart_pos;                 /* order position a looping song goes on from after its end */
    int no_chn;                      /* cells per row, at most TRMOD_MAX_CHANNELS */
    int no_instrument;
    int no_sample;
    int global_volume; /* start global volume 0..64 */
} TRMOD;

/* What get_mod_info reports about a file without loading it. */
typedef struct TRMOD_INFO {
    int type; /* 1 MOD 15, 2 MOD 31, 3 S3M, 4 XM, 5 IT, 6 TRM, 7..9 Unreal S3M, XM, IT */
    /* zero-terminated: "MOD (15 Samples)", "MOD (31 Samples)", "S3M", "XM", "IT", "TRM",
     * "Unreal S3M (UMX)", "Unreal XM (UMX)", "Unreal IT (UMX)" */
    char type_name[20];
    /* Title bytes as stored, without a terminator of their own: the caller passes a zeroed record. */
    char name[30];
} TRMOD_INFO;

/* A channel's running envelope, copied from its instrument when a note starts. */
typedef struct ENVELOPE_INFO {
    int y[12];                              /* point values */
    int x[12];                              /* point positions in ticks */
    int flag;                               /* bits as INSTRUMENT_INFO's volenv_flag */
    int points;                             /* points used */
    int env_loop_start, env_loop_end;       /* point indices */
    int env_sustain_start, env_sustain_end; /* point indices */
    int index;                              /* point at or before pos */
    int next;                               /* point after it; equal to index while it holds on a point */
    int pos;                                /* ticks */
    int value; /* output: volume 0..64 (64 when off), pan 0..64 around 32 (32 when off) */
} ENVELOPE_INFO;

/* Play state of one pattern channel (the table ci). Fields named _on are an effect's flag for the
 * current row (-1 on). Fields named _mem keep an effect's last non-zero parameter, which a zero
 * parameter repeats; so do pro_pitch_slide, xm_porta_up, xm_porta_down, xm_volume_slide,
 * slide2period_spd and global_volume_slide. The temp_ values are what the voice gets this tick:
 * they start each row equal to volume, period and pan, and the effects that last one tick
 * (vibrato, tremolo, arpeggio, tremor) change only them. */
typedef struct CHANNEL_INFO {
    ENVELOPE_INFO volenv;
    ENVELOPE_INFO panenv;
    int instrument;  /* 0-based (XM-style) */
    int sample;      /* index into the module's si and s */
    int volume;      /* note volume 0..64 */
    int note;        /* 0-based note number (XM-style) */
    int period;      /* 0 until a note has played */
    int c2spd;       /* of the current sample */
    int transpose;   /* of the current sample */
    int pan;         /* 0..255 */
    int kick;        /* -1: start the sample from its beginning at the end of this tick */
    int keyoff;      /* -1 after key off */
    int fade_volume; /* 32768 down to 0 after key off */
    int fadeout;     /* the instrument's volume_fadeout */
    int temp_volume;
    int temp_period;
    int temp_pan;
    int pan_slide; /* pan change per tick, 0 none */
    int pan_slide_mem, vol_pan_left_mem, vol_pan_right_mem;
    int pro_pitch_slide_on, pro_pitch_slide;     /* signed period change per tick, both directions */
    int fine_porta_mem;                          /* sign gives the direction */
    int s3m_porta_on, s3m_porta, s3m_fine_porta; /* change on later ticks, on the first tick */
    int xm_porta_up_on, xm_porta_up, xm_porta_down_on, xm_porta_down;
    int xm_fine_porta_down_mem, xm_fine_porta_up_mem, xm_extra_fine_up_mem, xm_extra_fine_down_mem;
    int volume_slide; /* Protracker volume change per tick, 0 none */
    int s3m_volume_slide_on, s3m_fine_volume_slide, s3m_volume_slide; /* first tick, later ticks */
    int xm_volume_slide_on, xm_volume_slide;
    int xm_fine_volume_up_mem, xm_fine_volume_down_mem;
    int loop_on, loop_times, loop_row; /* pattern loop: jump pending, repeats left, start row */
    int tremolo_on, tremolo_waveform;
    signed char tremolo_pos; /* phase, wraps at 256 */
    int tremolo_speed, tremolo_depth, tremolo_shift;
    int vibrato_on, vibrato_waveform;
    signed char vibrato_pos; /* phase, wraps at 256 */
    int vibrato_speed, vibrato_depth, vibrato_shift;
    int slide2period_on, slide2period_spd, slide2period; /* tone portamento: step, target period */
    int arpeggio_on, arpeggio;
    int tremor_on, tremor_count, tremor_set; /* tremor_set: ticks on in bits 8..12, off in bits 0..4 */
    int delay_sample;                        /* note delay: the tick the note starts on, 0 none */
    int cut_sample;                          /* note cut: the tick the volume drops to 0 on, 0 none */
    int glissando;                           /* stored, not played */
    int retrig;                              /* Protracker retrigger interval in ticks, 0 none */
    int s3m_retrig_on, s3m_retrig, s3m_retrig_slide; /* interval, volume change code */
    int sample_offset_on, sample_offset;             /* start position in frames */
    int global_volume_slide_on, global_volume_slide;
} CHANNEL_INFO;

/* Global play state (mi). Positions requested for later are stored plus 1, so that 0 means
 * none. */
typedef struct MUSIC_INFO {
    int max_chn;       /* voices reserved by install_mod; channels at or above it are not played */
    int no_chn;        /* the module's no_chn */
    int tick;          /* tick within the row, 0..tempo-1; -1 before the first tick */
    int pos;           /* row */
    int pat;           /* pattern: the order list's entry at trk */
    int trk;           /* order position */
    int flag;          /* the module's flag */
    int bpm;           /* beats per minute now */
    int tempo;         /* ticks per row now */
    int speed_ratio;   /* percent, 1..400 (set_mod_speed) */
    int pitch_ratio;   /* percent, 1..400 (set_mod_pitch) */
    int global_volume; /* 0..64 */
    int new_pos;       /* row to go to at the next row change, plus 1 (effects) */
    int new_trk;       /* order position to go to then, plus 1 */
    int pattern_delay; /* ticks still to wait before the next row */
    int skip_pos;      /* row asked for by a track request, plus 1; served by the next tick */
    int skip_trk;      /* order position asked for, plus 1 */
    int loop;          /* -1: the song starts again when it ends */
    int pause;         /* -1 while paused */
    int forbid;        /* -1 while a call changes the play state; the tick then does nothing */
    int is_playing;    /* -1 while a song plays */
} MUSIC_INFO;

/* The player's state; see Threads above before reading it while a song plays. The program does
 * not write it: the calls below do. */
extern TRMOD *of;                           /* module now playing, or null; borrowed, not owned */
extern MUSIC_INFO mi;                       /* play state */
extern CHANNEL_INFO ci[TRMOD_MAX_CHANNELS]; /* channel state */
extern int voice_table[TRMOD_MAX_CHANNELS]; /* Allegro voice of each channel, -1 none */
extern SAMPLE *fake_sample;                 /* silent sample that reserves the voices; never freed */
extern int mod_init;                        /* -1 once install_mod succeeded, 0 again after remove_mod */
extern int mod_volume;                      /* master volume 0..255, starts 255; set_mod_volume sets it */

/* Switches: -1 on, 0 off (see truth values above). */
/* -1 (the start value): a position jump on the last order position is obeyed. 0: there it is
 * ignored, so the song ends. The tick reads it: change it while no song plays. */
extern int enable_lasttrk_loop;
/* -1: load_mod and get_mod_info also try the 15-sample MOD, which has no signature, after every
 * other format. Starts 0 (off). */
extern int enable_m15;
/* S3M channels. -1 (the start value): every channel the file enables is kept, without reading the
 * patterns. 0: an enabled channel that carries no data in any pattern is dropped, and the later
 * ones move down. */
extern int fast_loading;

/* The text of the last failure, zero-terminated. Only failing calls write it. */
extern char trmod_error[TRMOD_ERROR_SIZE];

/* Installation. */

/* Reserves max_chn voices (1..TRMOD_MAX_CHANNELS) through the backend, each started silent on
 * fake_sample, until remove_mod; registers remove_mod with atexit, and the TRM datafile type
 * (register_datafile_trmod) even when it then fails. Allegro's sound need not be installed
 * (allocate_voice works without it), but then nothing is heard. Call it once, before any
 * play_mod, while no song plays.
 * Returns 1, at once and changing nothing when already installed (whatever max_chn). Returns -1:
 * - with trmod_error untouched, when max_chn is out of range;
 * - "Unable to setup initialization sample" or "TRMOD : Not enough memory to setup
 *   initialization sample", when memory runs out;
 * - "TRMOD : Unable to allocate enough voices", when any voice cannot be had; none is kept.
 * The "TRMOD : " prefix, blank before the colon, is part of the message. */
int install_mod(int max_chn);

/* Stops the song, removes the tick routine from the timer and releases every voice; mod_init goes
 * back to 0. fake_sample is kept for a later install_mod. Does nothing more when not installed,
 * so atexit may run it after the program already has. */
void remove_mod(void);

/* Loading. */

/* Loads a module. The file's content decides the format, in this order: TRM, IT, XM, S3M,
 * 31-sample MOD, then IT, XM and S3M images inside an Unreal package, then, only when enable_m15
 * is -1, the 15-sample MOD (only a file whose layout is plausible as one). filename is opened with
 * Allegro's pack_fopen, so "file.dat#NAME" names an object of a datafile ("file.dat #NAME", with a
 * blank, works too). A gzip, bzip2, xz or zip file is unpacked in memory first (at most 64 MB) and
 * the first module in it loaded, under the archive's name. Allocates; touches no play state.
 * Returns a module the caller owns (release it with destroy_mod), or null with trmod_error:
 * - "Unsupported MOD type or unable to open file" when no format matches (an unreadable file
 *   included), "Unable to open %s" with the name when a file found to be TRM does not open again;
 * - "Damaged archive: ..." (the unpacker's reason) or "Archive too large: more than 64 MB
 *   unpacked" for an archive;
 * - otherwise the loader's own message, for example "Unable to open %s", "Unsupported number of
 *   channels (%d) in XM file", "XM file has more than 256 samples" or "TRM sample data of an
 *   unknown width". Some keep misspellings that callers match: "Unable to allocate enough memroy
 *   for NOTE_INFO" and "Unble to allocate enough memory for sample data" (XM), "Unable to allcate
 *   enough memory for sample data" (TRM).
 * An IT file fails with "IT file ..." messages when its header is not whole; a damaged part after
 * the header is read as far as the file holds it. The player prints nothing. */
TRMOD *load_mod(const char *filename);

/* Fills *info (type, type_name and title, see TRMOD_INFO) from the file's header without loading
 * the module; the formats (and archives) are tried as by load_mod. Pass a zeroed record: the title
 * gets no terminator. Returns 1; -1 with trmod_error untouched when info is null; -1 with
 * "Unsupported MOD type or unable to open file" when no format matches, "Unable to open %s" when
 * the file found does not open again, or an archive's message as for load_mod. */
int get_mod_info(const char *filename, TRMOD_INFO *info);

/* The kinds of name that load_mod_with_names reports. */
#define TRMOD_INSTRUMENT_NAME 1
#define TRMOD_SAMPLE_NAME 2
/* Loads like load_mod, and hands each instrument and sample name that the loader reads to proc, in
 * the file's order: its kind, its number within the kind (from 1) and its bytes as stored, `size`
 * of them, padded as the file pads them and not zero-terminated. The module record keeps no names;
 * TRM files store none. proc runs on the caller's thread, during the load; a load that fails may
 * have reported some names first. Returns as load_mod does. */
TRMOD *load_mod_with_names(const char *filename,
                           void (*proc)(void *user, int kind, int number, const char *bytes, int size),
                           void *user);

/* Play control: see Threads above. */

/* Plays j from order position 0, the module's tempo, BPM and global volume, every channel reset;
 * a song already playing is stopped first. The tick routine is set on the timer at 24 x bpm / 60
 * calls a second at speed 100 (50 at 125 BPM) and stays there after the song stops. loop non-zero
 * (any value): the song goes on from restart_pos whenever it ends; 0: it stops at its end and
 * is_mod_playing turns 0. While j plays, release it only with destroy_mod, which stops it first.
 * Call install_mod before: only channels with a voice sound. A track request made while no song
 * played is served by the first tick of the song.
 * An IT module (TRMOD_FLAG_IT) plays by Impulse Tracker's own rules: its notes take voices as
 * they come, a note that a new one replaces may go on in the background by its instrument's
 * new-note action, and when every reserved voice is busy the quietest background note gives way
 * (reserve more voices than the song has channels for those notes). Its resonant filter, its
 * surround channels and its whole-frame ticks need the backend's extras (trmod_backend.h): on
 * Allegro's own voices the notes play unfiltered, surround ones in the centre. A looping IT song
 * starts again from order position 0.
 * With j null: "Can't play a TRMOD pointer with null value" in trmod_error, and nothing changes;
 * the message keeps its wording: callers match it. */
void play_mod(TRMOD *j, int loop);

/* Stops the song and silences every voice; the order position goes back to 0. Nothing when no
 * song plays. */
void stop_mod(void);

/* Releases j and everything it owns, after stopping it when it is the song playing. Arrays that
 * are absent are skipped; null does nothing. */
void destroy_mod(TRMOD *j);

/* -1 while a song plays, else 0. Safe from any thread. The tick that starts a song again (a
 * looping song's end, a request for order position 0) stops it and plays it anew, so a read from
 * another thread during that tick may see 0. */
int is_mod_playing(void);

/* Stops every voice; the ticks do nothing until resume_mod. Also while no song plays (the next
 * play_mod clears it). */
void pause_mod(void);

/* Ends a pause: the ticks run again, and every voice that had not run off the end of a one-shot
 * sample starts again where it stopped. */
void resume_mod(void);

/* resume_mod when is_mod_paused answers -1, else pause_mod, so with no song playing it pauses. */
void toggle_pause_mode(void);

/* -1 while a song plays and is paused, else 0. Safe from any thread. */
int is_mod_paused(void);

/* Track requests, served by the next tick: the song goes on from the first row of the order
 * position asked for. Position 0 starts the song again as play_mod does; a position at or past
 * the song's length ends it as its own end does (a looping song goes on from restart_pos). */
/* The next order position. */
void next_mod_track(void);
/* The previous order position; from position 0 or 1, the song starts again. */
void prev_mod_track(void);
/* Order position new_track; a negative one counts as 0. */
void goto_mod_track(int new_track);

/* Master volume 0..255 (out of range is clamped), applied to every voice at once. */
void set_mod_volume(int volume);
/* The master volume, 0..255. Safe while a song plays; from the thread that sets it. */
int get_mod_volume(void);
/* Playback speed in percent, clamped to 1..400 (100 after install_mod): the tick rate, re-armed at
 * once when a song plays. The song's own tempo and BPM are kept. */
void set_mod_speed(int speed);
/* Pitch in percent, clamped to 1..400 (100 after install_mod), heard from the next tick. */
void set_mod_pitch(int pitch);

/* Rule books. The player plays by one of two: its own classic rules, the same for MOD, S3M and XM
 * (the start value; the game's music was written for them), or each format's tracker's: MOD as
 * ProTracker, S3M as Scream Tracker 3, XM as FastTracker 2, with the levels those trackers mix at.
 * An IT module always plays by Impulse Tracker's rules. */
#define TRMOD_RULES_CLASSIC 0
#define TRMOD_RULES_TRACKER 1
/* Chooses the rule book that the next play_mod plays by (a song playing keeps its own). Returns the
 * previous choice, or -1, changing nothing, for a value that names no rule book. */
int set_mod_rules(int rules);
/* The rule book that the next play_mod plays by. */
int get_mod_rules(void);

/* The module's records. */

/* The Allegro sample record of j's sample sample_no (0-based, below no_sample); it stays j's.
 * Returns null with "TRMOD pointer passed in is a NULL value" for a null j, or "Incorrect value of
 * no sample found" for a number out of range: both keep their wording, callers match them. */
SAMPLE *get_trmod_sample(TRMOD *j, int sample_no);

/* Writes the module in the library's own format (TRM), which plays exactly alike; 1 on success.
 * -1 with trmod_error: "TRMOD pointer passed in is a NULL value"; "The TRM format cannot hold
 * this module: %s" naming the first thing it cannot store (a field, "note", "missing tables");
 * "Unable to create %s" or "Unable to write %s" with the file name. An IT module (TRMOD_FLAG_IT)
 * is always refused, with "IT cells, instruments, sustain loops": the format has no place for its
 * cells (IT effects, volume column, filter macros), its instruments (three envelopes, new-note
 * actions, duplicate checks, filter) or its samples' sustain loops. No file is written on failure. */
int save_trm(TRMOD *j, const char *filename);

/* Allegro datafiles. */

/* Registers DAT_TRMOD with Allegro (load_trm_datafile, destroy_mod_datafile), once however often
 * it is called; install_mod calls it. An object of that type then loads as a TRMOD with its
 * datafile and is released with it. */
void register_datafile_trmod(void);
/* Allegro's load hook: reads one TRM module from f; size is not used. A damaged object gives an
 * empty module that plays nothing, with the reason in trmod_error, since Allegro mishandles a
 * hook that gives nothing back; null only when not even that can be allocated. */
void *load_trm_datafile(PACKFILE *f, long size);
/* Allegro's destroy hook: destroy_mod. */
void destroy_mod_datafile(void *data);

/* Memory locking, for platforms where Allegro locks what its callbacks touch. */

/* Allegro's lock_sample on every sample of j; nothing for null or a module without samples. The
 * loaders call it on every module they return. */
void lock_mod(TRMOD *j);
/* These five do nothing: the player allocates nothing while it plays and keeps its state in
 * static storage. install_mod calls each once. */
void lock_trmod_mod(void);
void lock_trmod_player(void);
void lock_trmod_player2(void);
void lock_trmod_player3(void);
void lock_trmod_player4(void);

/* The tick routine: one call is one tick, which advances the row and the order position, reads a
 * new row's cells, runs the effects and hands every channel's state to its voice. play_mod,
 * set_mod_speed and the tempo effects install it on the timer through the backend, remove_mod
 * takes it off. A program calls it only when it drives the ticks itself (a backend whose
 * install_timer starts no timer, as the offline renderer's), and then from one thread. It does
 * nothing while no song plays, while paused, and while a call of the interface holds the ticks. */
void mod_interrupt(void);

#ifdef __cplusplus
}
#endif

#endif
