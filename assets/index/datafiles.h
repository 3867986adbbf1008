/* Indices of the objects in the game's three datafiles, written as Allegro's `dat -h FILE.h -p PREFIX`
 * writes them (so a new line can be copied from its output). The generators in assets/ place every
 * object at the index named here (the writer refuses any other), the game and the tests read the
 * objects by these names, and the build reads every generated file back with `dat -h` and fails when
 * it differs from this table. The UNUSED entries keep the indices after them in place.
 */
#pragma once

// clang-format off

/* Datafile: tarv2.dat */

#define TARV2_ROCK0_0                    0        /* RLE  */
#define TARV2_ROCK0_1                    1        /* RLE  */
#define TARV2_ROCK0_2                    2        /* RLE  */
#define TARV2_ROCK0_3                    3        /* RLE  */
#define TARV2_ROCK0_4                    4        /* RLE  */
#define TARV2_ROCK0_5                    5        /* RLE  */
#define TARV2_ROCK0_6                    6        /* RLE  */
#define TARV2_ROCK0_7                    7        /* RLE  */
#define TARV2_ROCK0_8                    8        /* RLE  */
#define TARV2_ROCK0_9                    9        /* RLE  */
#define TARV2_ROCK0_10                   10       /* RLE  */
#define TARV2_ROCK0_11                   11       /* RLE  */
#define TARV2_ROCK0_12                   12       /* RLE  */
#define TARV2_ROCK0_13                   13       /* RLE  */
#define TARV2_ROCK0_14                   14       /* RLE  */
#define TARV2_ROCK0_15                   15       /* RLE  */
#define TARV2_ROCK0_16                   16       /* RLE  */
#define TARV2_ROCK0_17                   17       /* RLE  */
#define TARV2_ROCK1_0                    18       /* RLE  */
#define TARV2_ROCK1_1                    19       /* RLE  */
#define TARV2_ROCK1_2                    20       /* RLE  */
#define TARV2_ROCK1_3                    21       /* RLE  */
#define TARV2_ROCK1_4                    22       /* RLE  */
#define TARV2_ROCK1_5                    23       /* RLE  */
#define TARV2_ROCK1_6                    24       /* RLE  */
#define TARV2_ROCK1_7                    25       /* RLE  */
#define TARV2_ROCK1_8                    26       /* RLE  */
#define TARV2_ROCK1_9                    27       /* RLE  */
#define TARV2_ROCK1_10                   28       /* RLE  */
#define TARV2_ROCK1_11                   29       /* RLE  */
#define TARV2_ROCK1_12                   30       /* RLE  */
#define TARV2_ROCK1_13                   31       /* RLE  */
#define TARV2_ROCK1_14                   32       /* RLE  */
#define TARV2_ROCK1_15                   33       /* RLE  */
#define TARV2_ROCK1_16                   34       /* RLE  */
#define TARV2_ROCK1_17                   35       /* RLE  */
#define TARV2_ROCK2_0                    36       /* RLE  */
#define TARV2_ROCK2_1                    37       /* RLE  */
#define TARV2_ROCK2_2                    38       /* RLE  */
#define TARV2_ROCK2_3                    39       /* RLE  */
#define TARV2_ROCK2_4                    40       /* RLE  */
#define TARV2_ROCK2_5                    41       /* RLE  */
#define TARV2_ROCK2_6                    42       /* RLE  */
#define TARV2_ROCK2_7                    43       /* RLE  */
#define TARV2_ROCK2_8                    44       /* RLE  */
#define TARV2_ROCK2_9                    45       /* RLE  */
#define TARV2_ROCK2_10                   46       /* RLE  */
#define TARV2_ROCK2_11                   47       /* RLE  */
#define TARV2_ROCK2_12                   48       /* RLE  */
#define TARV2_ROCK2_13                   49       /* RLE  */
#define TARV2_ROCK2_14                   50       /* RLE  */
#define TARV2_ROCK2_15                   51       /* RLE  */
#define TARV2_ROCK2_16                   52       /* RLE  */
#define TARV2_ROCK2_17                   53       /* RLE  */
#define TARV2_ROCK3_0                    54       /* RLE  */
#define TARV2_ROCK3_1                    55       /* RLE  */
#define TARV2_ROCK3_2                    56       /* RLE  */
#define TARV2_ROCK3_3                    57       /* RLE  */
#define TARV2_ROCK3_4                    58       /* RLE  */
#define TARV2_ROCK3_5                    59       /* RLE  */
#define TARV2_ROCK3_6                    60       /* RLE  */
#define TARV2_ROCK3_7                    61       /* RLE  */
#define TARV2_ROCK3_8                    62       /* RLE  */
#define TARV2_ROCK3_9                    63       /* RLE  */
#define TARV2_ROCK3_10                   64       /* RLE  */
#define TARV2_ROCK3_11                   65       /* RLE  */
#define TARV2_ROCK3_12                   66       /* RLE  */
#define TARV2_ROCK3_13                   67       /* RLE  */
#define TARV2_ROCK3_14                   68       /* RLE  */
#define TARV2_ROCK3_15                   69       /* RLE  */
#define TARV2_ROCK3_16                   70       /* RLE  */
#define TARV2_ROCK3_17                   71       /* RLE  */
#define TARV2_ROCK4_0                    72       /* RLE  */
#define TARV2_ROCK4_1                    73       /* RLE  */
#define TARV2_ROCK4_2                    74       /* RLE  */
#define TARV2_ROCK4_3                    75       /* RLE  */
#define TARV2_ROCK4_4                    76       /* RLE  */
#define TARV2_ROCK4_5                    77       /* RLE  */
#define TARV2_ROCK4_6                    78       /* RLE  */
#define TARV2_ROCK4_7                    79       /* RLE  */
#define TARV2_ROCK4_8                    80       /* RLE  */
#define TARV2_ROCK4_9                    81       /* RLE  */
#define TARV2_ROCK4_10                   82       /* RLE  */
#define TARV2_ROCK4_11                   83       /* RLE  */
#define TARV2_ROCK4_12                   84       /* RLE  */
#define TARV2_ROCK4_13                   85       /* RLE  */
#define TARV2_ROCK4_14                   86       /* RLE  */
#define TARV2_ROCK4_15                   87       /* RLE  */
#define TARV2_ROCK4_16                   88       /* RLE  */
#define TARV2_ROCK4_17                   89       /* RLE  */
#define TARV2_ROCK_DESTROYED             90       /* SAMP */
#define TARV2_CREDITS_BACKDROP           91       /* BMP  */
#define TARV2_FLAME0                     92       /* RLE  */
#define TARV2_FLAME1                     93       /* RLE  */
#define TARV2_FLAME2                     94       /* RLE  */
#define TARV2_FLAME3                     95       /* RLE  */
#define TARV2_FLAME4                     96       /* RLE  */
#define TARV2_FLAME5                     97       /* RLE  */
#define TARV2_FLAME6                     98       /* RLE  */
#define TARV2_UNUSED99                   99       /* DATA */
#define TARV2_GAME_PALETTE               100      /* PAL  */
#define TARV2_OVERLAY                    101      /* BMP  */
#define TARV2_PAUSE_FONT                 102      /* FONT */
#define TARV2_SHIP                       103      /* RLE  */
#define TARV2_BULLET                     104      /* RLE  */
#define TARV2_SHOT                       105      /* SAMP */
#define TARV2_STATUS_FONT                106      /* FONT */
#define TARV2_UNUSED107                  107      /* DATA */
#define TARV2_TITLE_BACKDROP             108      /* BMP  */
#define TARV2_TITLE_PALETTE              109      /* PAL  */
#define TARV2_COUNT                      110

/* Datafile: graphics.dat */

#define GRAPHICS_UNUSED0                 0        /* DATA */
#define GRAPHICS_BUTTON_FACE             1        /* BMP  */
#define GRAPHICS_ARROW_LEFT              2        /* BMP  */
#define GRAPHICS_UNUSED3                 3        /* DATA */
#define GRAPHICS_ARROW_RIGHT             4        /* BMP  */
#define GRAPHICS_TITLE_BUTTON_FACE       5        /* BMP  */
#define GRAPHICS_UNUSED6                 6        /* DATA */
#define GRAPHICS_HEADING_FONT            7        /* FONT */
#define GRAPHICS_UNUSED8                 8        /* DATA */
#define GRAPHICS_UNUSED9                 9        /* DATA */
#define GRAPHICS_UNUSED10                10       /* DATA */
#define GRAPHICS_UNUSED11                11       /* DATA */
#define GRAPHICS_UNUSED12                12       /* DATA */
#define GRAPHICS_UNUSED13                13       /* DATA */
#define GRAPHICS_UNUSED14                14       /* DATA */
#define GRAPHICS_UNUSED15                15       /* DATA */
#define GRAPHICS_UNUSED16                16       /* DATA */
#define GRAPHICS_UNUSED17                17       /* DATA */
#define GRAPHICS_UNUSED18                18       /* DATA */
#define GRAPHICS_BUTTON_FONT             19       /* FONT */
#define GRAPHICS_UNUSED20                20       /* DATA */
#define GRAPHICS_MENU_LOGO               21       /* BMP  */
#define GRAPHICS_UNUSED22                22       /* DATA */
#define GRAPHICS_TABLE_FONT              23       /* FONT */
#define GRAPHICS_UNUSED24                24       /* DATA */
#define GRAPHICS_MENU_TILE               25       /* BMP  */
#define GRAPHICS_MENU_PALETTE            26       /* PAL  */
#define GRAPHICS_COUNT                   27

/* Datafile: sounds.dat */

#define SOUNDS_BUTTON_CLICK              0        /* SAMP */
#define SOUNDS_UNUSED1                   1        /* DATA */
#define SOUNDS_UNUSED2                   2        /* DATA */
#define SOUNDS_UNUSED3                   3        /* DATA */
#define SOUNDS_FANFARE                   4        /* SAMP */
#define SOUNDS_UNUSED5                   5        /* DATA */
#define SOUNDS_KEY_CLICK                 6        /* SAMP */
#define SOUNDS_THEME                     7        /* DATA */
#define SOUNDS_COUNT                     8
