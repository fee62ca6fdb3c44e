/* Counts the pixels of a screen rectangle that lie near given colours, as the
 * display shows them (what a user sees, whatever the program's page holds).
 * Usage: lumen-count-colours <x> <y> <width> <height> <tolerance> <rrggbb>...
 * Prints one JSON line: {"pixels":N,"counts":[per colour],"other":M}; a pixel
 * counts for the first colour whose every channel is within the tolerance,
 * "other" holds those near none. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

#define MAX_COLOURS 16

static int parse_int(const char *text, long *value) {
  char *end;
  *value = strtol(text, &end, 10);
  return *end == '\0' && end != text;
}

/* The shift and width of a visual's channel mask, to read any true-colour layout. */
static unsigned channel(unsigned long pixel, unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    pixel >>= 1;
    shift++;
  }
  unsigned long value = pixel & mask;
  int bits = 0;
  for (unsigned long m = mask; m; m >>= 1) bits++;
  if (bits >= 8) return (unsigned)(value >> (bits - 8));
  return bits ? (unsigned)(value * 255 / mask) : 0;
}

int main(int argc, char **argv) {
  if (argc < 7 || argc - 6 > MAX_COLOURS) {
    fprintf(stderr, "usage: lumen-count-colours <x> <y> <width> <height> <tolerance> <rrggbb>... (at most %d colours)\n", MAX_COLOURS);
    return 2;
  }
  long x, y, width, height, tolerance;
  if (!parse_int(argv[1], &x) || !parse_int(argv[2], &y) || !parse_int(argv[3], &width) || !parse_int(argv[4], &height) ||
      !parse_int(argv[5], &tolerance) || width <= 0 || height <= 0 || tolerance < 0) {
    fprintf(stderr, "bad rectangle or tolerance\n");
    return 2;
  }
  int colours = argc - 6;
  int wanted[MAX_COLOURS][3];
  for (int i = 0; i < colours; i++) {
    char *end;
    unsigned long rgb = strtoul(argv[6 + i], &end, 16);
    if (*end != '\0' || end - argv[6 + i] != 6) {
      fprintf(stderr, "bad colour: %s\n", argv[6 + i]);
      return 2;
    }
    wanted[i][0] = (int)(rgb >> 16) & 0xff;
    wanted[i][1] = (int)(rgb >> 8) & 0xff;
    wanted[i][2] = (int)rgb & 0xff;
  }

  Display *display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  XWindowAttributes screen;
  XGetWindowAttributes(display, root, &screen);
  if (x < 0 || y < 0 || x + width > screen.width || y + height > screen.height) {
    fprintf(stderr, "rectangle outside the screen (%dx%d)\n", screen.width, screen.height);
    XCloseDisplay(display);
    return 2;
  }
  XImage *image = XGetImage(display, root, (int)x, (int)y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
  if (!image) {
    fprintf(stderr, "cannot read the screen\n");
    XCloseDisplay(display);
    return 1;
  }
  Visual *visual = screen.visual;

  long counts[MAX_COLOURS] = {0};
  long other = 0;
  for (long row = 0; row < height; row++) {
    for (long column = 0; column < width; column++) {
      unsigned long pixel = XGetPixel(image, (int)column, (int)row);
      int rgb[3] = {(int)channel(pixel, visual->red_mask), (int)channel(pixel, visual->green_mask),
                    (int)channel(pixel, visual->blue_mask)};
      int matched = 0;
      for (int i = 0; i < colours && !matched; i++) {
        if (abs(rgb[0] - wanted[i][0]) <= tolerance && abs(rgb[1] - wanted[i][1]) <= tolerance &&
            abs(rgb[2] - wanted[i][2]) <= tolerance) {
          counts[i]++;
          matched = 1;
        }
      }
      if (!matched) other++;
    }
  }

  printf("{\"pixels\":%ld,\"counts\":[", width * height);
  for (int i = 0; i < colours; i++) printf(i ? ",%ld" : "%ld", counts[i]);
  printf("],\"other\":%ld}\n", other);
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
