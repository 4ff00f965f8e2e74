// zonara-dimora: window layout zones (Zonara_API.dll) and monitor settings over DDC/CI
// (Dimora_API.dll) for Node.js and Electron on Windows (ia32 and x64).
/// <reference types="node" />
import { EventEmitter } from 'events';

// BEGIN generated from api/api.json by api/generate.py; do not edit this part.
/** The readable setting names, as the dimora tool names them. */
export type SettingName =
  | 'brightness' | 'contrast' | 'red' | 'green' | 'blue' | 'saturation' | 'volume' | 'display-mode'
  | 'black-boost' | 'gamma' | 'color-temp' | 'blue-light' | 'od' | 'refresh-rate' | 'power-key'
  | 'power-indicator' | 'key-lock' | 'aim-type' | 'sn-number' | 'supported-display-modes'
  | 'model-category' | 'power-mode' | 'factory-reset';

/** Settings that have no getter (write only). */
export type WriteOnlySetting = 'power-mode' | 'factory-reset';
/** Settings that have no setter (read only). */
export type ReadOnlySetting = 'sn-number' | 'supported-display-modes' | 'model-category';
/** The high-level settings, whose reading includes a minimum. */
export type RangedSetting = 'brightness' | 'contrast' | 'red' | 'green' | 'blue';
/** Settings written without a value. */
export type ValuelessSetting = 'factory-reset';
// END generated part

/**
 * Every call that returns a promise takes a signal. A call whose signal has aborted before it is
 * sent sends nothing; once sent, an abort rejects the promise at once with AbortError, and the
 * library thread drops the call if it has not started it (a queued DDC/CI call, a retry, a slider
 * write that has not gone out). An exchange already on the bus is not interrupted: it completes
 * (a write may land) and its result is not used.
 */
export interface CallOptions {
  signal?: AbortSignal;
}

/** What an aborted call rejects with: Node's AbortError (code 'ABORT_ERR', the signal's reason as cause). */
export class AbortError extends Error {
  readonly code: 'ABORT_ERR';
  readonly name: 'AbortError';
  constructor(message?: string, options?: { cause?: unknown });
}

export interface SetOptions extends CallOptions {
  /** Needed for a power-mode value other than 1 (on): some monitors wake from off or standby only by their power button. */
  allowPowerOff?: boolean;
}

export interface Reading { current: number; maximum: number }
export interface RangedReading extends Reading { minimum: number }

export interface Rect { left: number; top: number; right: number; bottom: number }

export interface DisplayInfo {
  /** The display's device name, e.g. "\\\\.\\DISPLAY1". */
  device: string;
  /**
   * The id of the monitor behind the display: the same across renumbering, replug into the same
   * connector and sleep (layouts.displayId gives it too); null while the display configuration
   * does not name the display yet.
   */
  id: string | null;
  primary: boolean;
  bounds: Rect;
  workArea: Rect;
  /** Physical monitors that dxva2 reports behind the display. */
  physicalMonitors: number;
  /** Whether a physical monitor is there to talk DDC/CI to. */
  ddcci: boolean;
}

export interface OpenMonitorOptions {
  /** The display's device name (exact case); default the primary display. */
  device?: string;
  /** Pick the physical monitor at this index when the display has several. */
  physicalIndex?: number;
  /** Read every write back after the monitor's pause; a different value counts as a failed try. Default false. */
  verify?: boolean;
  /** The host's own number for the monitor (kept by the library). Default 0. */
  index?: number;
  signal?: AbortSignal;
}

export interface ForegroundEvent {
  /** The executable file name of the listed application that came to the foreground. */
  exe: string;
  /** When the library reported it (ms since the epoch, sub-millisecond precision). */
  time: number;
}

/**
 * The monitor behind a display: a session of the library, whose calls run one at a time, in order,
 * off the event loop (monitors on different buses at the same time). While a write of a setting
 * is in flight, later writes of that setting replace each other and only the latest is sent next
 * (every promise settles, the last value lands). The library reads a setting's range before its
 * first write and refuses a value past it (RangeError, nothing sent); the package refuses values
 * past a range it has seen at once.
 */
export class Monitor extends EventEmitter {
  readonly device: string;
  readonly index: number;
  readonly closed: boolean;
  get(setting: RangedSetting, options?: CallOptions): Promise<RangedReading>;
  get(setting: Exclude<SettingName, WriteOnlySetting>, options?: CallOptions): Promise<Reading | RangedReading>;
  set(setting: ValuelessSetting, options?: CallOptions): Promise<void>;
  set(setting: Exclude<SettingName, ReadOnlySetting | ValuelessSetting>, value: number, options?: SetOptions): Promise<void>;
  /** Reads (no value) or writes any VCP code 0..255. */
  vcp(code: number, options?: CallOptions): Promise<Reading>;
  vcp(code: number, value: number, options?: SetOptions): Promise<void>;
  /** Whether the capabilities offer overdrive and refresh rate (the string is read once per monitor). */
  capabilities(options?: CallOptions): Promise<{ overdrive: boolean; refreshRate: boolean }>;
  /** Whether the monitor's capabilities offer the setting (read once per monitor). */
  offered(setting: SettingName, options?: CallOptions): Promise<boolean>;
  /** The capabilities string as the monitor sent it. */
  capabilitiesText(options?: CallOptions): Promise<string>;
  /** The six serial-number chunks. */
  serialNumber(options?: { delayMs?: number; signal?: AbortSignal }): Promise<Reading[]>;
  /** Lists an application with a display mode (99: the watcher's default); true if it was listed already. */
  setAppMode(exe: string, mode: number, options?: { keep?: boolean; signal?: AbortSignal }): Promise<boolean>;
  removeAppMode(exe: string, options?: CallOptions): Promise<boolean>;
  clearAppModes(options?: CallOptions): Promise<void>;
  /** Starts the foreground watcher; it emits 'foreground' and sets the listed display modes. */
  watch(defaultMode?: number, options?: CallOptions): Promise<boolean>;
  watch(options: CallOptions): Promise<boolean>;
  unwatch(options?: CallOptions): Promise<boolean>;
  /** Waits for every earlier call, then releases the monitor and the watcher. Harmless twice. An abort ends the wait, not the close. */
  close(options?: CallOptions): Promise<void>;

  on(event: 'foreground', listener: (e: ForegroundEvent) => void): this;
  /** The monitor's display or physical monitor left the desktop; its calls reject with ERR_DDC_GONE. */
  on(event: 'gone', listener: () => void): this;
  /** It is there again; the same object works again. */
  on(event: 'back', listener: () => void): this;
  on(event: 'close', listener: () => void): this;
  on(event: 'error', listener: (error: Error) => void): this;
  once(event: 'foreground', listener: (e: ForegroundEvent) => void): this;
  once(event: 'gone' | 'back' | 'close', listener: () => void): this;
  once(event: 'error', listener: (error: Error) => void): this;
  off(event: 'foreground', listener: (e: ForegroundEvent) => void): this;
  off(event: 'gone' | 'back' | 'close', listener: () => void): this;
  off(event: 'error', listener: (error: Error) => void): this;
}

export interface LayoutMessage {
  /** The library's text ("081", "000", "HKEY", "ESC", "mouseclick"); null for a resend before any. */
  text: string | null;
  /** When the library sent it (ms since the epoch, sub-millisecond precision). */
  time: number;
}
export interface ZoneEvent extends LayoutMessage {
  text: string;
  slot: number;
  template: number;
  zone: number;
}
/** 'drop': the end of a drag, with where the drop put the window (all null when it placed nothing). */
export interface DropEvent extends LayoutMessage {
  /** The window the drop placed (HWND). */
  window: number | bigint | null;
  /** The slot and zone where it stayed (the last placement when clone displays or free rectangles overlap). */
  slot: number | null;
  zone: number | null;
}
/** One zone of a slot, in virtual-screen pixels: exactly where a drop into it puts the window. */
export interface ZoneRect {
  /** 1..4; zones keep their numbers, and one a shift leaves without area has right <= left or bottom <= top. */
  zone: number;
  left: number;
  top: number;
  right: number;
  bottom: number;
}
/** A zone code read by the grammar of the header. */
export interface ZoneCode {
  slot: number;
  template: number;
  zone: number;
  text: string;
}
export interface LastDrop {
  window: number | bigint;
  slot: number;
  zone: number;
}

/** Window layout zones. Enabled layouts and installed hooks keep the process alive unless unref()'d. */
export class Layouts extends EventEmitter {
  readonly closed: boolean;
  /** Registers a display (e.g. "\\\\.\\DISPLAY1") under a slot 0..9; stores its work area. */
  registerDisplay(slot: number, device: string, options?: CallOptions): Promise<boolean>;
  /** Selects the slot's template 0..13, or 14 for its customised layout. */
  setTemplate(slot: number, template: number, options?: CallOptions): Promise<void>;
  template(slot: number, options?: CallOptions): Promise<number>;
  workArea(slot: number, options?: CallOptions): Promise<Rect>;
  setCustomTemplate(slot: number, template: number, options?: CallOptions): Promise<void>;
  setShift(slot: number, which: 1 | 2, template: number, shift: number, options?: CallOptions): Promise<void>;
  /** Stores free rectangle row 0..3 (shared by all slots) and sets the slot's template. */
  setFreeRect(slot: number, template: number, row: number, rect: { x: number; y: number; width: number; height: number }, options?: CallOptions): Promise<void>;
  /** Copies the slot's template to the slots with the same work area; the highest such slot or -1. */
  cloneOf(slot: number, options?: CallOptions): Promise<number>;
  isCloneTopology(options?: CallOptions): Promise<boolean>;
  /** Enables layouts with the slot's template; true when the hook was installed. */
  enable(slot: number, template: number, options?: CallOptions): Promise<boolean>;
  disable(options?: CallOptions): Promise<boolean>;
  /** Left Shift + S emits 'shortcut', any key release 'escape'. */
  watchShortcut(options?: CallOptions): Promise<boolean>;
  unwatchShortcut(options?: CallOptions): Promise<boolean>;
  /** Button releases emit 'escape'; with click: true, left presses emit 'click' instead. */
  watchMouse(options?: { click?: boolean; signal?: AbortSignal }): Promise<boolean>;
  unwatchMouse(options?: CallOptions): Promise<boolean>;
  /** Maximizes the application's window, then moves it into quadrant 1..4. */
  placeApp(target: string | number, quadrant: number, options?: CallOptions): Promise<number>;
  /** Sends the last message again. */
  resend(options?: CallOptions): Promise<number>;
  /** The slot's zones (its template, shifts and free rectangles as set now); [] for a slot never registered or without zones. */
  zones(slot: number, options?: CallOptions): Promise<ZoneRect[]>;
  /** The zone code the tracker would give with the cursor at x, y; null where no slot holds the point. */
  zoneAt(x: number, y: number, options?: CallOptions): Promise<ZoneCode | null>;
  /** Moves a top-level window (HWND) into zone 1..4 of the slot as a drop does; false when the library refuses it. */
  moveToZone(window: number | bigint, slot: number, zone: number, options?: CallOptions): Promise<boolean>;
  /** The latest drop's placement, or null when it placed nothing. */
  lastDrop(options?: CallOptions): Promise<LastDrop | null>;
  /** The id of the monitor behind an attached display; null for no attached display of that name (or one not named yet). */
  displayId(device: string, options?: CallOptions): Promise<string | null>;
  /** Where the library last put the window (a drop, a move into a zone, a restore); null when it holds no such window. */
  windowZone(window: number | bigint, options?: CallOptions): Promise<{ slot: number; zone: number } | null>;
  /** Drops the window from the zone memory; true when it was held. */
  forgetWindow(window: number | bigint, options?: CallOptions): Promise<boolean>;
  /** Puts every remembered window back into its zone as the zone is now, on the display with its id; how many it moved. */
  restoreWindows(options?: CallOptions): Promise<number>;
  ref(): this;
  unref(): this;
  /** Tears down layouts and every hook. Harmless twice. An abort ends the wait, not the close. */
  close(options?: CallOptions): Promise<void>;

  on(event: 'zone', listener: (e: ZoneEvent) => void): this;
  on(event: 'drop', listener: (e: DropEvent) => void): this;
  on(event: 'shortcut' | 'escape' | 'click' | 'message', listener: (e: LayoutMessage) => void): this;
  on(event: 'close', listener: () => void): this;
  /** The display list changed (while the layouts are open); the new list, each display with its id. */
  on(event: 'displayschange', listener: (displays: DisplayInfo[]) => void): this;
  on(event: 'error', listener: (error: Error) => void): this;
  once(event: 'zone', listener: (e: ZoneEvent) => void): this;
  once(event: 'drop', listener: (e: DropEvent) => void): this;
  once(event: 'shortcut' | 'escape' | 'click' | 'message', listener: (e: LayoutMessage) => void): this;
  once(event: 'close', listener: () => void): this;
  once(event: 'displayschange', listener: (displays: DisplayInfo[]) => void): this;
  once(event: 'error', listener: (error: Error) => void): this;
  off(event: 'zone', listener: (e: ZoneEvent) => void): this;
  off(event: 'drop', listener: (e: DropEvent) => void): this;
  off(event: 'shortcut' | 'escape' | 'click' | 'message', listener: (e: LayoutMessage) => void): this;
  off(event: 'close', listener: () => void): this;
  off(event: 'displayschange', listener: (displays: DisplayInfo[]) => void): this;
  off(event: 'error', listener: (error: Error) => void): this;
}

/** Opens the monitor behind a display; any number may be open at once. */
export function openMonitor(options?: OpenMonitorOptions): Promise<Monitor>;
/** Opens every DDC/CI monitor of the desktop (each physical monitor of each display); an abort closes those it opened. */
export function monitors(options?: CallOptions): Promise<Monitor[]>;
/** The displays with their DDC/CI state. */
export function displays(options?: CallOptions): Promise<DisplayInfo[]>;
/** Whether an active monitor of the build's maker is attached. */
export function makerAttached(options?: CallOptions): Promise<boolean>;
/** Opens the layouts; one set is open at a time. */
export function openLayouts(options?: CallOptions): Promise<Layouts>;
/** Every setting name. */
export const settings: readonly SettingName[];

// The module is an EventEmitter of 'displayschange' (the display list changed while monitors or
// the layouts are open; the new list, each display with its id), so that events.on(zd, 'displayschange') and events.once(zd, ...) take it.
type DisplayEvents = typeof import('./index');
type DisplaysListener = (displays: DisplayInfo[]) => void;
type ErrorListener = (error: Error) => void;
export function on(event: 'displayschange', listener: DisplaysListener): DisplayEvents;
export function on(event: 'error', listener: ErrorListener): DisplayEvents;
export function once(event: 'displayschange', listener: DisplaysListener): DisplayEvents;
export function once(event: 'error', listener: ErrorListener): DisplayEvents;
export function off(event: 'displayschange', listener: DisplaysListener): DisplayEvents;
export function off(event: 'error', listener: ErrorListener): DisplayEvents;
export function addListener(event: 'displayschange', listener: DisplaysListener): DisplayEvents;
export function addListener(event: 'error', listener: ErrorListener): DisplayEvents;
export function removeListener(event: 'displayschange', listener: DisplaysListener): DisplayEvents;
export function removeListener(event: 'error', listener: ErrorListener): DisplayEvents;
export function prependListener(event: 'displayschange', listener: DisplaysListener): DisplayEvents;
export function prependListener(event: 'error', listener: ErrorListener): DisplayEvents;
export function prependOnceListener(event: 'displayschange', listener: DisplaysListener): DisplayEvents;
export function prependOnceListener(event: 'error', listener: ErrorListener): DisplayEvents;
export function removeAllListeners(event?: 'displayschange' | 'error'): DisplayEvents;
export function setMaxListeners(n: number): DisplayEvents;
export function getMaxListeners(): number;
export function listeners(event: 'displayschange' | 'error'): Function[];
export function rawListeners(event: 'displayschange' | 'error'): Function[];
export function listenerCount(event: 'displayschange' | 'error', listener?: Function): number;
export function eventNames(): Array<string | symbol>;
export function emit(event: 'displayschange', displays: DisplayInfo[]): boolean;
export function emit(event: 'error', error: Error): boolean;
