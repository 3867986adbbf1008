// A small vector painter for the hard-surface sprites: polygons filled with a material and
// a brightness, their borders bevelled as if lit from the top left, then mapped onto the
// palette ramp of each material.
#pragma once

#include <allegro.h>

#include <functional>
#include <vector>

namespace canvas {

struct Point {
    double x, y;
};

// `shadow` is the one flat colour: the near-black shadow that buttons cast.
enum class Material { none, metal, cockpit, accent, shadow };

// Brightness in [0, 1] of a part at a point, before the bevel.
using Shade = std::function<double(double x, double y)>;

struct Part {
    std::vector<Point> outline; // closed polygon, either winding
    Material material;
    Shade shade;
    double bevel_width;    // pixels from the border that catch or lose light
    double bevel_strength; // brightness added on a border facing the light, taken on one facing away
};

std::vector<Point> ellipse(double cx, double cy, double rx, double ry);

// A round metal rivet head centred on (cx, cy), about 3 pixels across, with its shadow
// falling to the bottom right.
void rivet(BITMAP *bmp, int cx, int cy);

class Canvas {
  public:
    Canvas(int w, int h);

    // Paints every pixel whose centre lies inside the part, over what is there.
    void paint(const Part &part);
    void set(int x, int y, Material m, double brightness);
    // Lightens the silhouette's edges that face the light and darkens those that do not.
    void outline();
    // 8-bit bitmap, colour 0 where nothing was painted.
    BITMAP *to_bitmap() const;

  private:
    int w_, h_;
    std::vector<Material> material_;
    std::vector<double> brightness_;
};

} // namespace canvas
