#!/usr/bin/python3
# Gives every top-level window of the default visual the screen's default colormap, for as long as
# the X server runs. Wine 8 creates its X windows with a colormap of its own; a compositing
# manager then shows them opaque, whatever their _NET_WM_WINDOW_OPACITY says (measured with
# xcompmgr and picom, on Xvfb and Xorg). With the default colormap Wine's layered windows are
# blended as on Windows. For a TrueColor visual the colormap changes no pixel value.
#
#   default_colormap.py     uses $DISPLAY; ends when the X server goes away
import sys

from Xlib import X, display, error


def fix(dpy, screen, window):
    try:
        attributes = window.get_attributes()
        if attributes.visual == screen.root_visual and attributes.colormap != screen.default_colormap:
            window.change_attributes(colormap=screen.default_colormap)
    except error.XError:
        pass  # the window is already gone


def main():
    dpy = display.Display()
    dpy.set_error_handler(lambda *args: None)  # windows vanish between the event and the request
    screen = dpy.screen()
    root = screen.root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    for window in root.query_tree().children:
        fix(dpy, screen, window)
    dpy.flush()
    while True:
        event = dpy.next_event()
        if event.type in (X.CreateNotify, X.MapNotify):
            fix(dpy, screen, event.window)
            dpy.flush()


if __name__ == "__main__":
    try:
        main()
    except (error.ConnectionClosedError, error.DisplayError, OSError):
        sys.exit(0)
