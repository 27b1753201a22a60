# SPDX-License-Identifier: MIT
"""Prints the name of the pointer's shape that the X server shows now, as
the XFixes extension reports it (the cursor theme's name for the shape, such
as "left_ptr" or "pointing_hand"). A cursor made without a name (as Qt 6.8
makes them, through libxcb-cursor) is named by its picture: the first of the
cursor theme's shapes below whose picture it is, pixel for pixel; empty when
none is.

    pointer_name.py        (on the X server that DISPLAY names)
"""
import ctypes
import ctypes.util
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short), ("y", ctypes.c_short),
        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
        ("cursor_serial", ctypes.c_ulong),
        ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong),
        ("name", ctypes.c_char_p),
    ]


# The shapes a pointer over the window can take, by the theme's names.
SHAPES = ["pointing_hand", "hand2", "hand1", "pointer", "left_ptr", "default", "xterm", "text",
          "ibeam"]


class XcursorImage(ctypes.Structure):
    _fields_ = [
        ("version", ctypes.c_uint), ("size", ctypes.c_uint),
        ("width", ctypes.c_uint), ("height", ctypes.c_uint),
        ("xhot", ctypes.c_uint), ("yhot", ctypes.c_uint),
        ("delay", ctypes.c_uint),
        ("pixels", ctypes.POINTER(ctypes.c_uint)),
    ]


def named_by_picture(display, image):
    """The theme's name of the shape whose picture the cursor image is."""
    try:
        xcursor = ctypes.CDLL(ctypes.util.find_library("Xcursor") or "libXcursor.so.1")
    except OSError:
        return ""
    xcursor.XcursorGetTheme.restype = ctypes.c_char_p
    xcursor.XcursorGetTheme.argtypes = [ctypes.c_void_p]
    xcursor.XcursorLibraryLoadImage.restype = ctypes.POINTER(XcursorImage)
    xcursor.XcursorLibraryLoadImage.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
    xcursor.XcursorImageDestroy.argtypes = [ctypes.POINTER(XcursorImage)]
    theme = xcursor.XcursorGetTheme(display) or b"default"
    shown = image.contents
    count = shown.width * shown.height
    pixels = [shown.pixels[i] & 0xFFFFFFFF for i in range(count)]
    for name in SHAPES:
        loaded = xcursor.XcursorLibraryLoadImage(name.encode(), theme, shown.height)
        if not loaded:
            continue
        own = loaded.contents
        same = (own.width == shown.width and own.height == shown.height
                and [own.pixels[i] for i in range(count)] == pixels)
        xcursor.XcursorImageDestroy(loaded)
        if same:
            return name
    return ""


def main():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("pointer_name.py: cannot open the display")
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        sys.exit("pointer_name.py: the server has no XFixes cursor image")
    name = image.contents.name
    print(name.decode() if name else named_by_picture(display, image))
    x11.XFree(image)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
