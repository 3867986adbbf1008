// Generates sounds.dat: the front end's samples and the title theme (object THEME).
#include "asset_main.h"
#include "samples.h"
#include "theme/theme.h"

#include <string>

int main(int argc, char **argv) {
    start_asset_tool();
    DatafileWriter out;

    add_sample_and_free(out, "BUTTON_CLICK", make_button_click_sample()); // 0
    out.add_filler("UNUSED1");
    out.add_filler("UNUSED2");
    out.add_filler("UNUSED3");
    add_sample_and_free(out, "FANFARE", make_fanfare_sample()); // 4
    out.add_filler("UNUSED5");
    add_sample_and_free(out, "KEY_CLICK", make_key_click_sample()); // 6
    out.add_data("THEME", compose_theme_xm());                      // 7

    return finish_asset_tool(out, argc, argv);
}
