/*
 * Builds the toolbar's key images from layered vector shapes. Each icon function returns a list of
 * layers, a layer being a shape with a ramp and a brightness range; Render lays that list on a
 * blank metal key, either embossed in colour or engraved in grey. ButtonImages runs its table of
 * icons through both looks, and since images are picked by number, the order of that table must
 * not change. Icon coordinates are key pixels: 16.5 is the centre of a 33-pixel key and 33.5 that
 * of the 67-pixel one.
 */
#include "buttons.h"

#include <functional>

#include "palette.h"
#include "shapes.h"

namespace things {

namespace {

// One coloured part of an icon.
struct Layer {
  Shape shape;
  Ramp ramp;
  // Positions along the ramp, 0 dark to 1 light. The disabled look uses their average to choose a
  // grey.
  double top = 0.8, bottom = 0.45;
  // Switches the ink outline and the shadow together; details such as the disk's label turn both
  // off.
  bool outline = true;
};
using Icon = std::vector<Layer>;

Icon Arrow(bool down, bool twice) {
  // A rounded triangle; two stacked ones say "a whole page".
  auto triangle = [down](double top, double height) {
    // Screen y grows downwards, so a down arrow has its tip at the larger y: top 11.5 and height 9
    // give a base at 11.5 and a tip at 20.5, before Grow adds 1.2 all round.
    const double tip = down ? top + height : top, base = down ? top : top + height;
    return Grow(Polygon({{10.5, base}, {22.5, base}, {16.5, tip}}), 1.2);
  };
  if (!twice) return {{triangle(11.5, 9), kTeal}};
  return {{triangle(7, 7), kTeal}, {triangle(17, 7), kTeal}};
}

Icon Back() {
  // A hook turning back to the left: the way up to the menu.
  const Shape hook =
      Union({Arc(19, 17.5, 5.5, 270, 90, 1.9), Segment({19, 12}, {13, 12}, 1.9), Segment({19, 23}, {12, 23}, 1.9)});
  const Shape head = Grow(Polygon({{13.5, 6.5}, {13.5, 17.5}, {7.5, 12}}), 0.8);
  return {{Union({hook, head}), kGold}};
}

Icon LargePicture() {
  const Shape inner = Box(9.5, 10.5, 23.5, 22.5);
  const Shape frame = Subtract(Box(6, 7, 27, 26, 1), inner);
  // The polygon runs past the opening, down to y 24, and the intersection trims it at 22.5.
  const Shape hills = Intersect(Polygon({{8, 24}, {13.5, 16}, {17, 19.5}, {21, 14}, {26, 21}, {26, 24}}), inner);
  // Order matters: later layers paint over earlier ones, so the frame comes last. The first layer
  // is the one that gets no grey of its own in the disabled look.
  return {{inner, kBlue, 0.85, 0.5, false},
          {Intersect(Circle(13, 14.5, 2.2), inner), kAmber, 0.95, 0.8, false},
          {hills, kGreen, 0.7, 0.35, false},
          {frame, kGold}};
}

Icon Export() {
  // A floppy disk: the text goes to a file.
  const Shape body = Subtract(Box(7, 7, 26, 26, 1.2), Polygon({{23.5, 6}, {27, 6}, {27, 9.5}}));
  const Shape shutter = Subtract(Box(11, 7, 22, 14.5), Box(18, 8.5, 20.5, 13));
  const Shape label = Box(10, 17.5, 23, 26);
  return {{body, kBlue, 0.45, 0.3},
          {shutter, kMetal, 0.9, 0.7, false},
          {Subtract(label, Union({Box(12, 20, 21, 20.9), Box(12, 22.5, 19, 23.4)})), kGlint, 1, 0.7, false}};
}

Icon Help() {
  // Angles have 90 pointing up, and a start above the end wraps through 0. The arc starts at 300
  // degrees, about (18.8, 16), which is where the first segment takes over.
  const Shape hook = Union(
      {Arc(16.5, 12, 4.6, 300, 160, 2), Segment({18.8, 16}, {16.5, 18.5}, 2), Segment({16.5, 18.5}, {16.5, 20}, 2)});
  return {{hook, kGold}, {Circle(16.5, 25, 2), kGold}};
}

Icon Bookmarks() {
  const Shape cover = Box(8, 7, 25, 27, 1.2);
  const Shape pages = Box(10.5, 23.5, 24, 26);
  const Shape ribbon = Polygon({{16, 4}, {21, 4}, {21, 19.5}, {18.5, 17}, {16, 19.5}});
  return {{cover, kViolet, 0.55, 0.35},
          {Box(8, 7, 11, 27, 1.2), kViolet, 0.35, 0.25, false},
          {pages, kGlint, 1, 0.6, false},
          {ribbon, kRed, 0.75, 0.5}};
}

// The sweep from 120 round to 60 leaves a 60-degree gap at the top for the upright bar.
Icon Exit() { return {{Union({Arc(16.5, 17.5, 7.5, 120, 60, 2), Segment({16.5, 7}, {16.5, 16}, 2)}), kRed, 0.8, 0.5}}; }

Icon Jukebox() {
  // A jukebox between music notes, on the wide key.
  const Shape cabinet = Union({Box(23.5, 13, 43.5, 28.5, 1), Circle(33.5, 13.5, 10)});
  const Shape window = Union({Circle(33.5, 13.5, 6.5), Box(27, 13.5, 40, 18.5)});
  const Shape grille = Subtract(Box(27, 21, 40, 26), Union({Box(27, 22.5, 40, 23), Box(27, 24.3, 40, 24.8)}));
  const Shape pair =
      Union({Circle(10.5, 24, 2.4), Circle(18.5, 22, 2.4), Segment({12.6, 24}, {12.6, 10.5}, 0.8),
             Segment({20.6, 22}, {20.6, 8.5}, 0.8), Polygon({{11.8, 10}, {21.4, 7.8}, {21.4, 10.8}, {11.8, 13}})});
  const Shape single = Union({Circle(52, 23.5, 2.4), Segment({54.1, 23.5}, {54.1, 8.5}, 0.8),
                              Polygon({{53.5, 8}, {58.5, 13}, {57, 15.5}, {53.5, 12}})});
  return {{cabinet, kViolet, 0.6, 0.35},
          {window, kAmber, 0.95, 0.6, false},
          {grille, kDusk, 0.2, 0.1, false},
          {pair, kGold},
          {single, kGold}};
}

Canvas Key(int width, bool enabled) {
  // Last column and row rather than sizes, because the corners passed to FillBox and Bevel are
  // inclusive.
  const int w = width - 1, h = kButtonSize - 1;
  Canvas key(width, kButtonSize, kMetal.Step(1));
  // Corner pixels a little lighter than the dark border soften the key's square outline.
  key.Put(0, 0, kMetal.Step(6));
  key.Put(w, 0, kMetal.Step(6));
  key.Put(0, h, kMetal.Step(6));
  key.Put(w, h, kMetal.Step(6));
  if (enabled) {
    key.Bevel(1, 1, w - 1, h - 1, kMetal.Step(30), kMetal.Step(7));
    key.Bevel(2, 2, w - 2, h - 2, kMetal.Step(25), kMetal.Step(11));
    for (int y = 3; y <= h - 3; ++y) {
      // One row at a time, from 0.66 at y 3 to 0.50 at y 29, inside the two bevel rings.
      key.FillBox(3, y, w - 3, y, kMetal.At(0.66 - 0.16 * (y - 3) / (h - 6)));
    }
  } else {
    key.Bevel(1, 1, w - 1, h - 1, kMetal.Step(19), kMetal.Step(9));
    key.FillBox(2, 2, w - 2, h - 2, kMetal.Step(14));
  }
  return key;
}

Canvas Render(const Icon& icon, int width, bool enabled) {
  Canvas key = Key(width, enabled);
  if (!enabled) {
    // The silhouette cut into the key, the parts inside it told apart by flat greys that
    // follow their own brightness.
    std::vector<Shape> all;
    for (const Layer& layer : icon) all.push_back(layer.shape);
    // Engraving the union cuts one silhouette, so no inner edges show where layers overlap.
    Engrave(key, Union(std::move(all)), kMetal.Step(9), kMetal.Step(19));
    // Starts at 1: the first layer keeps the engraved look as the ground for the others.
    for (size_t i = 1; i < icon.size(); ++i) {
      const double brightness = (icon[i].top + icon[i].bottom) / 2;
      // Brightness 0 to 1 maps to steps 8 to 13, below the disabled face at 14, so the details
      // stay darker than the key. The hills, 0.7 and 0.35, average 0.525 and get step 11.
      FillShape(key, icon[i].shape, kMetal.Step(8 + static_cast<int>(brightness * 5 + 0.5)));
    }
    return key;
  }
  for (const Layer& layer : icon) {
    Relief relief{.ramp = layer.ramp,
                  .top = layer.top,
                  .bottom = layer.bottom,
                  .faceTop = 4,
                  .faceBottom = 29,
                  .bevel = 1.5,
                  .rim = 0.3,
                  .outline = layer.outline ? kInk : -1,
                  .shadow = layer.outline ? 5 : 0};
    Emboss(key, layer.shape, relief);
  }
  return key;
}

}  // namespace

std::vector<Canvas> ButtonImages() {
  struct Entry {
    // A callable, so that Arrow can be wrapped with its arguments beside the plain icon functions.
    std::function<Icon()> icon;
    int width;
  };
  // Indexed by pair: images 2k-1 (disabled) and 2k (enabled).
  const Entry pairs[] = {
      {[] { return Arrow(true, false); }, kButtonSize},   // 1, 2: line down
      {[] { return Arrow(false, false); }, kButtonSize},  // 3, 4: line up
      {[] { return Arrow(true, true); }, kButtonSize},    // 5, 6: page down
      {[] { return Arrow(false, true); }, kButtonSize},   // 7, 8: page up
      {Exit, kButtonSize},                                // 9, 10
      {Help, kButtonSize},                                // 11, 12
      {Bookmarks, kButtonSize},                           // 13, 14
      {Back, kButtonSize},                                // 15, 16
      {Export, kButtonSize},                              // 17, 18
      {LargePicture, kButtonSize},                        // 19, 20
      {Jukebox, kWideButtonWidth},                        // 21, 22
  };
  std::vector<Canvas> images;
  for (const Entry& e : pairs) {
    const Icon icon = e.icon();
    // Disabled first, then enabled: this puts pair k at images 2k-1 and 2k.
    images.push_back(Render(icon, e.width, false));
    images.push_back(Render(icon, e.width, true));
  }
  return images;
}

}  // namespace things
