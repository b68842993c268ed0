#!/usr/bin/env python3
"""keypress.py KEYSYM COUNT HOLD_MS GAP_MS [JITTER_MS] -- presses a key COUNT
times through the X server's test extension, as a keyboard would, and prints
the moment (CLOCK_REALTIME seconds) at which the server had each press. With
JITTER_MS, each press waits a random 0 to JITTER_MS first, so that presses
fall at any moment of the game's 10 ms pace, not at one the caller's own
rhythm happens to keep."""
import ctypes
import ctypes.util
import random
import sys
import time


def main():
    keysym, count, hold, gap = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    jitter = float(sys.argv[5]) if len(sys.argv) > 5 else 0
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("keypress: no display")
    code = x.XKeysymToKeycode(display, x.XStringToKeysym(keysym.encode()))
    for _ in range(count):
        time.sleep(random.uniform(0, jitter) / 1000)
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        x.XSync(display, 0)
        print("%.9f" % time.clock_gettime(time.CLOCK_REALTIME), flush=True)
        time.sleep(hold / 1000)
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x.XSync(display, 0)
        time.sleep(gap / 1000)


main()
