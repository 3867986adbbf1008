// The front end's frame, hit test, shadowed text and Button.
#include "widgets.h"

#include "game.h"
#include "waiting.h"

#include <cstring>

namespace {

// Allegro's input thread moves the pointer before it takes the press that follows the move.
// Reading the buttons first, a press read here always comes with the place it was made.
PointerState allegro_pointer() {
    const int buttons = mouse_b;
    return PointerState{mouse_x, mouse_y, buttons};
}

bool inside(const PointerState &p, int x1, int y1, int x2, int y2) {
    return x1 < p.x && p.x < x2 && y1 < p.y && p.y < y2;
}

void click_through_allegro() {
    PlaySoundA(SOUNDS_BUTTON_CLICK);
}

int left_button_held() {
    return (read_pointer().buttons & 1) ? TRUE : FALSE;
}

} // namespace

PointerState (*read_pointer)() = allegro_pointer;
void (*play_click)() = click_through_allegro;

void DrawFrame(int x1, int y1, int x2, int y2, int c1, int c2) {
    // The order matters: later lines overwrite the corners, so the two left columns end up c1
    // and the two right columns c2 over their whole height.
    hline(screen, x1, y1, x2, c1);
    hline(screen, x1, y2, x2, c2);
    vline(screen, x1, y1, y2, c1);
    vline(screen, x2, y1, y2, c2);
    hline(screen, x1 + 1, y1 + 1, x2 - 1, c1);
    hline(screen, x1 + 1, y2 - 1, x2 - 1, c2);
    vline(screen, x1 + 1, y1 + 1, y2 - 1, c1);
    vline(screen, x2 - 1, y1 + 1, y2 - 1, c2);
}

int mouseinbox(int x1, int y1, int x2, int y2) {
    return inside(read_pointer(), x1, y1, x2, y2) ? TRUE : FALSE;
}

void Dtextout(BITMAP *bmp, FONT *f, const char *s, int x, int y, int colour, int shadow) {
    text_mode(-1);
    textout(bmp, f, s, x + 1, y + 1, shadow);
    textout(bmp, f, s, x, y, colour);
}

void Dtextout_centre(BITMAP *bmp, FONT *f, const char *s, int x, int y, int colour, int shadow) {
    text_mode(-1);
    textout_centre(bmp, f, s, x + 1, y + 1, shadow);
    textout_centre(bmp, f, s, x, y, colour);
}

Button::Button(const char *label, int left, int top, int right, int bottom, int c1, int c2, BITMAP *face)
    : x1(left), x2(right), y1(top), y2(bottom), colour1(c1), colour2(c2), bitmap(face), name{},
      pressed(FALSE) {
    ChangeName(label);
}

void Button::ChangeName(const char *label) {
    if (!label) label = "";
    std::strncpy(name, label, name_size - 1);
    name[name_size - 1] = '\0';
}

void Button::DrawButton() {
    show_mouse(nullptr);
    if (name[0] == '\0')
        blit(bitmap, screen, 0, 0, x1, y1, x2 - x1, y2 - y1);
    else
        rectfill(screen, x1, y1, x2, y2, 1);
    solid_mode();
    if (pressed)
        DrawFrame(x1, y1, x2, y2, colour1, colour2);
    else
        DrawFrame(x1, y1, x2, y2, colour2, colour1);
    if (name[0] != '\0') {
        FONT *button_font = static_cast<FONT *>(graphics[GRAPHICS_BUTTON_FONT].dat);
        text_mode(-1);
        textout_centre(screen, button_font, name, x1 + (x2 - x1) / 2,
                       y1 + ((y2 - y1) - text_height(button_font)) / 2, pressed ? colour1 : colour2);
    }
    show_mouse(screen);
}

int Button::Clicked() {
    // One look at the pointer: a place read before a move and a press read after it would give
    // this button a press made elsewhere, and hold it until that press is released.
    const PointerState at_press = read_pointer();
    if (!(at_press.buttons & 1) || !inside(at_press, x1, y1, x2, y2)) return FALSE;

    pressed = TRUE;
    DrawButton();
    if (sound_on) play_click();

    // Follow the press until release; a press dragged off and back on still counts, and a
    // press that began elsewhere and was dragged onto the button counts as this button's.
    int inside_now = TRUE;
    do {
        const int inside = mouseinbox(x1, y1, x2, y2);
        if (inside && !inside_now) {
            if (sound_on) play_click();
            pressed = TRUE;
            DrawButton();
            inside_now = TRUE;
        } else if (!inside && inside_now) {
            pressed = FALSE;
            DrawButton();
            inside_now = FALSE;
        }
        rest_between_passes();
    } while (left_button_held());

    // The pointer is read again after the release: a move and a release that arrive together
    // must not count as a release inside because the last pass saw the pointer before it moved.
    const int released_inside = mouseinbox(x1, y1, x2, y2);
    pressed = FALSE;
    DrawButton();
    return released_inside;
}
