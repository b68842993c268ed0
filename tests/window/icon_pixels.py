#!/usr/bin/env python3
"""icon_pixels.py PIXMAP MASK OUT.ppm -- the picture of a window's icon (its
pixmap, black where its mask leaves it out) as a PPM file."""
import ctypes
import ctypes.util
import sys


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p),
                ("get_pixel", ctypes.CFUNCTYPE(ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int, ctypes.c_int))]


def main():
    pixmap, mask, out = int(sys.argv[1], 0), int(sys.argv[2], 0), sys.argv[3]
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    uint = ctypes.c_uint
    x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(uint),
                               ctypes.POINTER(uint), ctypes.POINTER(uint), ctypes.POINTER(uint)]
    x.XGetImage.restype = ctypes.POINTER(Image)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, uint, uint,
                            ctypes.c_ulong, ctypes.c_int]
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("icon_pixels: no display")
    root, px, py = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = uint(), uint(), uint(), uint()
    if not x.XGetGeometry(display, pixmap, root, px, py, w, h, border, depth):
        sys.exit("icon_pixels: no such pixmap")
    z_pixmap, all_planes = 2, 0xFFFFFFFF
    picture = x.XGetImage(display, pixmap, 0, 0, w, h, all_planes, z_pixmap).contents
    shape = x.XGetImage(display, mask, 0, 0, w, h, all_planes, z_pixmap).contents
    rgb = bytearray()
    for row in range(h.value):
        for col in range(w.value):
            v = picture.get_pixel(ctypes.addressof(picture), col, row)
            if not shape.get_pixel(ctypes.addressof(shape), col, row):
                v = 0
            rgb += bytes(((v >> 16) & 255, (v >> 8) & 255, v & 255))
    with open(out, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w.value, h.value) + bytes(rgb))


main()
