// Generates sounds.dat: the front end's samples and the title theme (object THEME).
#include "asset_main.h"
#include "datafiles.h"
#include "samples.h"
#include "theme/theme.h"

int main(int argc, char **argv) {
    start_asset_tool();
    DatafileWriter out;

    add_sample_and_free(out, DATAFILE_SLOT(SOUNDS, BUTTON_CLICK), make_button_click_sample());
    add_sample_and_free(out, DATAFILE_SLOT(SOUNDS, FANFARE), make_fanfare_sample());
    add_sample_and_free(out, DATAFILE_SLOT(SOUNDS, KEY_CLICK), make_key_click_sample());
    out.add_data(DATAFILE_SLOT(SOUNDS, THEME), compose_theme_xm());

    return finish_asset_tool(out, argc, argv);
}
