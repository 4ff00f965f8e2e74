#!/usr/bin/env python3
"""Writes the sequence fuzzer's seed inputs into sequence_corpus/: one host scenario each, spelled
with the step numbers of the operation tables (sequence_monitor_operations.cpp,
sequence_layout_operations.cpp, sequence_world.cpp). Run it again after changing those tables.

A scenario is written as the fuzzer reads it: FuzzedDataProvider takes its integers from the end
of the input, one byte for a choice and four, most significant first, for a full 32-bit value,
so each seed holds its bytes back to front."""
import os

MONITOR, LAYOUT, WORLD = 0, 24, 46  # first step number of each group

INTERESTING = [0, 1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99, 127, 128, 255, 256,
               1920, 1080, 960, 540, 100, -100, 3840, -1920, 1040, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
               2**31 - 1, -2**31]


def i(value):
    """An int argument."""
    if value in INTERESTING:
        return [INTERESTING.index(value)]
    if 0 <= value < 0xF0 - len(INTERESTING):
        return [value + len(INTERESTING)]
    return [0xF0] + list((value & 0xFFFFFFFF).to_bytes(4, "big"))


DISPLAY1, DISPLAY2, DISPLAY3 = 1, 2, 3
GAME, EDITOR = 1, 4
EV_FOREGROUND, EV_MOVE_START, EV_MOVE_END = 0, 1, 2


def init_mccs(index, name, select=0, physical=0): return [MONITOR + 0] + i(index) + [name] + i(select) + i(physical)
def free(): return [MONITOR + 1]
def init_zonara(slot, name): return [LAYOUT + 8] + i(slot) + [name]
def set_zonara(slot, t): return [LAYOUT + 0] + i(slot) + i(t) + i(0)
def enable(slot, t): return [LAYOUT + 12] + i(slot) + i(t)
def unhook_all(): return [LAYOUT + 14]
def event(e, window=0): return [WORLD + 0, e, window]
def turns(n=8): return [WORLD + 2, n - 1]
def cursor(index): return [WORLD + 4, index]
def move(window, d): return [WORLD + 5, window, d & 0xFF]
def foreground(window): return [WORLD + 6, window]
def fault(op_index, b=0): return [WORLD + 9, op_index, b]
def react(z, m): return [WORLD + 10, z, m]

drag = (init_zonara(0, DISPLAY1) + init_zonara(1, DISPLAY2) + set_zonara(0, 1) + set_zonara(1, 3)
        + enable(0, 1) + event(EV_MOVE_START) + turns() + move(0, 20) + cursor(1) + turns()
        + move(0, 20) + cursor(5) + turns() + event(EV_MOVE_END) + turns())

seeds = {
    "drag": drag + unhook_all(),
    "drag_host_pass": (init_zonara(0, DISPLAY1) + set_zonara(0, 2) + enable(0, 2)
                       + event(EV_MOVE_START) + [WORLD + 3, 0] + move(0, 30) + cursor(1) + [WORLD + 3, 0]
                       + event(EV_MOVE_END) + unhook_all()),
    "teardown_in_callback": react(1, 0) + drag + unhook_all(),
    "resend_in_callback": react(3, 4) + drag + [LAYOUT + 16],
    "callback_waits_for_host": react(6, 0) + drag + [WORLD + 3, 1] + turns() + unhook_all(),
    "teardown_while_callback_waits": (react(6, 0) + init_zonara(0, DISPLAY1) + set_zonara(0, 1)
                                      + enable(0, 1) + event(EV_MOVE_START) + turns()
                                      + move(0, 20) + cursor(1) + turns(3) + unhook_all()),
    "enable_twice": drag + enable(1, 3) + event(EV_MOVE_START) + turns() + move(0, -40) + turns()
                    + [LAYOUT + 13] + [LAYOUT + 13],
    "tracker_faults": fault(17) + enable(0, 1) + fault(18) + enable(0, 1) + fault(21) + enable(0, 1)
                      + fault(19) + event(EV_MOVE_START) + turns() + unhook_all(),
    "window_destroyed_mid_drag": (init_zonara(0, DISPLAY1) + set_zonara(0, 1) + enable(0, 1)
                                  + event(EV_MOVE_START) + turns() + move(0, 10) + turns()
                                  + [WORLD + 7, 0] + turns() + event(EV_MOVE_END) + turns()),
    "watcher": (init_mccs(0, DISPLAY1) + [MONITOR + 16, GAME] + i(5) + i(0) + [MONITOR + 21] + i(3)
                + event(EV_FOREGROUND) + foreground(1) + event(EV_FOREGROUND) + foreground(0)
                + react(0, 6) + event(EV_FOREGROUND) + [MONITOR + 20] + [MONITOR + 21] + i(4)
                + event(EV_FOREGROUND) + [MONITOR + 22] + free()),
    "settings": (init_mccs(0, DISPLAY2, 1, 1)
                 + sum(([MONITOR + 3, k] + i(40) + [MONITOR + 4, k, 1, 1, 1] for k in range(5)), [])
                 + sum(([MONITOR + 5, k] + i(7) + [MONITOR + 6, k, 1, 1] for k in range(8)), [])
                 + sum(([MONITOR + 9, k] + i(1) + [MONITOR + 10, k, 1, 1] for k in range(10)), [])
                 + [MONITOR + 7, 1, 0x10] + i(50) + [MONITOR + 8, 1, 0x10, 1, 1, 0]
                 + [MONITOR + 8, 1, 0xE1, 1, 1, 1] + [MONITOR + 2] + free()
                 + [MONITOR + 3, 0] + i(1) + [MONITOR + 8, 0] + i(0x110) + [1, 0]),
    "capabilities": (init_mccs(0, DISPLAY1) + [MONITOR + 11] + [MONITOR + 12, 1, 1]
                     + [MONITOR + 10, 0, 1, 1] + [MONITOR + 10, 1, 1, 1]
                     + sum(([MONITOR + 13, 1, 1] + i(c) + [50] for c in range(6)), [])
                     + [WORLD + 12, 0, 0x28] + [MONITOR + 11] + [WORLD + 12, 0, 0x80 | 3]
                     + [MONITOR + 12, 1, 1] + [WORLD + 8, 0, 1] + [MONITOR + 11]
                     + [MONITOR + 14] + free()),
    "silent_monitor": (init_mccs(0, DISPLAY1) + [WORLD + 8, 0, 1] + [MONITOR + 3, 0] + i(10)
                       + [MONITOR + 4, 0, 1, 1, 1] + [WORLD + 8, 0, 0] + [MONITOR + 3, 0] + i(10)
                       + free()),
    "input_hooks": ([LAYOUT + 17, LAYOUT + 18, WORLD + 1, 0x03, WORLD + 1, 0x05, WORLD + 1, 0x13,
                     WORLD + 1, 0x02, LAYOUT + 19, WORLD + 1, 0x00, LAYOUT + 17, LAYOUT + 20,
                     LAYOUT + 21, LAYOUT + 21, LAYOUT + 20]),
    "app_list": ([MONITOR + 15] + [MONITOR + 16, GAME] + i(99) + i(0) + [MONITOR + 16, 2] + i(4) + i(1)
                 + [MONITOR + 16, 7] + i(1) + i(0) + [MONITOR + 16, 8] + i(1) + i(0)
                 + [MONITOR + 16, 9] + i(1) + i(0) + [MONITOR + 17, 3] + [MONITOR + 17, GAME]
                 + [MONITOR + 17, 0] + [MONITOR + 18]),
    "placement": ([LAYOUT + 10, GAME] + i(1) + [LAYOUT + 10, EDITOR] + i(4) + [LAYOUT + 10, 0] + i(7)
                  + [LAYOUT + 11, 1, 0] + i(0) + i(2) + [LAYOUT + 11, 1, 3] + i(0) + i(5)
                  + [LAYOUT + 11, 0] + i(-1) + i(0) + i(3)),
    "registration": (init_zonara(0, DISPLAY1) + init_zonara(3, DISPLAY3) + init_zonara(10, DISPLAY2)
                     + init_zonara(2, 9) + init_zonara(4, 7) + [LAYOUT + 9] + i(0) + [LAYOUT + 9] + i(3)
                     + [LAYOUT + 6] + i(0) + [LAYOUT + 6] + i(10) + [LAYOUT + 5] + i(3)
                     + [LAYOUT + 4] + i(0) + i(14) + i(2) + i(100) + i(100) + i(800) + i(600)
                     + [WORLD + 11, 1] + [MONITOR + 23] + [WORLD + 11, 0x11] + [LAYOUT + 7, 0]),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sequence_corpus")
os.makedirs(here, exist_ok=True)
for name, steps in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes(reversed(steps)))
