#!/usr/bin/env python3
"""Writes the sequence fuzzer's seed inputs into sequence_corpus/: one host scenario each, spelled
with the step numbers of the operation tables (sequence_monitor_operations.cpp,
sequence_layout_operations.cpp, sequence_world.cpp, sequence_session_operations.cpp, whose
lengths it counts) and the fault names of
api/platform.json. Run it again after changing those tables or the platform calls.

    python3 fuzz/make_sequence_seeds.py          rewrite the seeds
    python3 fuzz/make_sequence_seeds.py --check  exit 1 when a seed is stale, or when a platform
                                                 call that can fail is armed by no seed

A scenario is written as the fuzzer reads it: FuzzedDataProvider takes its integers from the end
of the input, one byte for a choice and four, most significant first, for a full 32-bit value,
so each seed holds its bytes back to front."""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "api"))
import platform_calls  # noqa: E402


def steps_in(table_file):
    """The number of steps in the kOperations table of one of the fuzzer's files."""
    with open(os.path.join(HERE, table_file), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"const Operation kOperations\[\] = \{(.*?)\};", text, re.S)
    body = re.sub(r"//[^\n]*", "", m.group(1))
    return len([entry for entry in body.split(",") if entry.strip()])


# The first step number of each group: the tables one after the other, as the fuzzer numbers them.
MONITOR = 0
LAYOUT = MONITOR + steps_in("sequence_monitor_operations.cpp")
WORLD = LAYOUT + steps_in("sequence_layout_operations.cpp")
SESSION = WORLD + steps_in("sequence_world.cpp")
# A fault step picks its operation by its place in the fuzzer's list (sequence_fault_list.h).
FAULTS = [c.name for c in platform_calls.load().faults()]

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
ARMED = set()  # the faults some seed arms


def fault(name, b=0):
    """`name` fails once (b: how often and after how many successful calls, as the step reads it)."""
    ARMED.add(name)
    return [WORLD + 9, FAULTS.index(name), b]


def window_state(window, b): return [WORLD + 13, window, b]
def move_to_zone(window, slot, zone): return [LAYOUT + 25, 1, window] + i(slot) + i(zone)
def place_by_name(app, quadrant): return [LAYOUT + 10, app] + i(quadrant)
def place_by_pid(pid_choice, quadrant): return [LAYOUT + 11, 1, pid_choice] + i(0) + i(quadrant)
def set_range(k, value): return [MONITOR + 3, k] + i(value)
def get_range(k): return [MONITOR + 4, k, 1, 1, 1]
def set_code(k, value): return [MONITOR + 5, k] + i(value)
def get_code(k): return [MONITOR + 6, k, 1, 1]
def caps(): return [MONITOR + 11]
def model_name(): return [MONITOR + 14]
def display_config(): return [MONITOR + 23]
def react(z, m): return [WORLD + 10, z, m]
def display_id(name, capacity_choice, null_buffer=0): return [LAYOUT + 27, name, capacity_choice, null_buffer]
def window_zone(window): return [LAYOUT + 28, window, 1]
def forget(window): return [LAYOUT + 29, window]
def restore(): return [LAYOUT + 30]
def renumber(): return [WORLD + 14, 0]
def lag(display): return [WORLD + 14, 1 + 2 * display]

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
    "tracker_faults": (fault("CreateThread") + enable(0, 1) + fault("CreateEventW") + enable(0, 1)
                       + fault("AddModuleReference") + enable(0, 1) + fault("WaitForSingleObject")
                       + event(EV_MOVE_START) + turns() + unhook_all()),
    "hook_faults": (fault("SetWinEventHook") + enable(0, 1) + enable(0, 1) + fault("UnhookWinEvent")
                    + unhook_all() + fault("SetWindowsHookExW") + [LAYOUT + 17] + [LAYOUT + 18]
                    + fault("MsgWaitForSingleObject") + react(6, 0) + drag + unhook_all()),
    "drag_faults": (init_zonara(0, DISPLAY1) + set_zonara(0, 1) + enable(0, 1)
                    + event(EV_MOVE_START) + fault("GetForegroundWindow") + turns()
                    + fault("GetWindowRect") + turns() + move(0, 20) + fault("GetCursorPos")
                    + cursor(1) + turns() + event(EV_MOVE_END) + turns() + unhook_all()),
    "zone_move_faults": (init_zonara(0, DISPLAY1) + set_zonara(0, 1)
                         + fault("GetAncestor") + move_to_zone(0, 0, 1)
                         + window_state(0, 1) + fault("IsIconic") + move_to_zone(0, 0, 2)
                         + window_state(0, 2) + fault("IsZoomed") + move_to_zone(0, 0, 3)
                         + window_state(0, 3) + fault("ShowWindow", 4) + move_to_zone(0, 0, 4)
                         + fault("SetWindowPos") + move_to_zone(1, 0, 1) + move_to_zone(1, 0, 2)
                         + [LAYOUT + 22] + i(0) + [LAYOUT + 23] + i(0) + i(1) + [1]
                         + [LAYOUT + 24] + i(200) + i(200) + [0, 4] + [LAYOUT + 26, 1, 1, 1]),
    "placement_faults": (fault("CreateToolhelp32Snapshot") + place_by_name(GAME, 1)
                         + fault("Process32FirstW") + place_by_name(GAME, 2)
                         + fault("Process32NextW") + place_by_name(EDITOR, 3)
                         + fault("EnumWindows") + place_by_pid(0, 1)
                         + fault("GetWindowThreadProcessId") + place_by_pid(0, 2)
                         + fault("GetWindow") + place_by_pid(0, 3)
                         + fault("IsWindowVisible") + place_by_name(GAME, 4)),
    "watcher_faults": (init_mccs(0, DISPLAY1) + [MONITOR + 16, GAME] + i(5) + i(0)
                       + [MONITOR + 21] + i(3) + fault("OpenProcess") + event(EV_FOREGROUND)
                       + fault("QueryFullProcessImageNameW") + event(EV_FOREGROUND)
                       + foreground(1) + event(EV_FOREGROUND) + [MONITOR + 22] + free()),
    "display_faults": (fault("EnumDisplayMonitors") + init_zonara(0, DISPLAY1)
                       + fault("GetMonitorInfoW") + init_zonara(1, DISPLAY2)
                       + fault("EnumDisplayDevicesW") + model_name()
                       + fault("GetDisplayConfigBufferSizes") + display_config()
                       + fault("QueryDisplayConfig") + display_config()
                       + fault("HeapAlloc") + display_config()
                       + fault("GetNumberOfPhysicalMonitorsFromHMONITOR") + init_mccs(0, DISPLAY1)
                       + fault("GetPhysicalMonitorsFromHMONITOR") + init_mccs(0, DISPLAY2)
                       + init_mccs(0, DISPLAY1) + free()),
    "ddc_faults": (init_mccs(0, DISPLAY1)
                   + fault("SetMonitorBrightness") + set_range(0, 30)
                   + fault("GetMonitorBrightness") + get_range(0)
                   + fault("SetMonitorContrast") + set_range(1, 30)
                   + fault("GetMonitorContrast") + get_range(1)
                   + fault("SetMonitorRedGreenOrBlueGain") + set_range(2, 30)
                   + fault("GetMonitorRedGreenOrBlueGain") + get_range(4)
                   + fault("SetVCPFeature", 4) + [MONITOR + 9, 4] + i(1)
                   + fault("GetVCPFeatureAndVCPFeatureReply") + get_code(0)
                   + fault("GetCapabilitiesStringLength") + caps()
                   + fault("CapabilitiesRequestAndCapabilitiesReply") + caps() + caps() + free()),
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
    # Sessions on both displays beside the binding: settings, texts, calls from three threads with a
    # close among them, a display gone and back, the listing.
    "sessions": ([SESSION + 0, DISPLAY2] + i(1) + [SESSION + 0, DISPLAY1] + i(0) + init_mccs(0, DISPLAY1)
                 + [SESSION + 3, 0, 0] + i(50) + [SESSION + 2, 1, 9, 1] + [SESSION + 7, 1, 0, 5]
                 + [SESSION + 7, 1, 1, 5] + [SESSION + 5, 0, 0xF0, 0, 0, 0, 0x62] + i(0x10000)
                 + [SESSION + 9, 1, 0, 9, 0, 0, 1, 10, 1, 3, 1, 0, 1, 7, 1]
                 + [SESSION + 8, 0] + [SESSION + 2, 0, 0, 1] + [SESSION + 8, 0] + [SESSION + 2, 0, 0, 1]
                 + [SESSION + 6, 0, 16, 1] + [SESSION + 1, 0] + [SESSION + 1, 1] + [SESSION + 10, 4]
                 + free()),
    "zone_memory": (init_zonara(0, DISPLAY1) + init_zonara(1, DISPLAY2) + set_zonara(0, 8)
                    + set_zonara(1, 8) + move_to_zone(0, 1, 1) + move_to_zone(1, 1, 2)
                    + display_id(DISPLAY2, 5) + display_id(DISPLAY2, 4) + display_id(DISPLAY1, 0, 1)
                    + restore() + move(1, 40) + renumber() + init_zonara(1, DISPLAY1) + restore()
                    + window_zone(0) + window_zone(1) + forget(0) + lag(1) + init_zonara(1, DISPLAY2)
                    + restore() + lag(1) + restore() + fault("DisplayConfigGetDeviceInfo")
                    + display_id(DISPLAY1, 5) + set_zonara(1, 1) + restore() + window_zone(1)),
    "registration": (init_zonara(0, DISPLAY1) + init_zonara(3, DISPLAY3) + init_zonara(10, DISPLAY2)
                     + init_zonara(2, 9) + init_zonara(4, 7) + [LAYOUT + 9] + i(0) + [LAYOUT + 9] + i(3)
                     + [LAYOUT + 6] + i(0) + [LAYOUT + 6] + i(10) + [LAYOUT + 5] + i(3)
                     + [LAYOUT + 4] + i(0) + i(14) + i(2) + i(100) + i(100) + i(800) + i(600)
                     + [WORLD + 11, 1] + [MONITOR + 23] + [WORLD + 11, 0x11] + [LAYOUT + 7, 0]),
}

corpus = os.path.join(HERE, "sequence_corpus")
check = "--check" in sys.argv[1:]
problems = []
for name, steps in seeds.items():
    path = os.path.join(corpus, name)
    data = bytes(reversed(steps))
    if check:
        try:
            with open(path, "rb") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current != data:
            problems.append(f"sequence_corpus/{name} is stale: run python3 fuzz/make_sequence_seeds.py")
    else:
        os.makedirs(corpus, exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
unarmed = [name for name in FAULTS if name not in ARMED]
if unarmed:
    problems.append("platform calls that can fail but no seed arms (add a fault(...) step to a seed "
                    "in fuzz/make_sequence_seeds.py): " + ", ".join(unarmed))
for problem in problems:
    print(problem, file=sys.stderr)
sys.exit(1 if problems else 0)
