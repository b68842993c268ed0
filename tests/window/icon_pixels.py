#!/usr/bin/env python3
"""icon_pixels.py WINDOW OUT.ppm -- the picture of a window's icon (its
_NET_WM_ICON property, the first size, over black) as a PPM file."""
import subprocess
import sys


def main():
    window, out = sys.argv[1], sys.argv[2]
    text = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"], capture_output=True,
                          text=True, check=True).stdout
    if "=" not in text:
        sys.exit("icon_pixels: the window has no icon")
    values = [int(v, 0) for v in text.split("=", 1)[1].replace("\n", " ").split(",") if v.strip()]
    w, h = values[0], values[1]
    pixels = values[2:2 + w * h]
    if len(pixels) != w * h:
        sys.exit("icon_pixels: the icon is cut short")
    rgb = bytearray()
    for v in pixels:
        a = (v >> 24) & 255
        rgb += bytes(((((v >> s) & 255) * a + 127) // 255) for s in (16, 8, 0))
    with open(out, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb))


main()
