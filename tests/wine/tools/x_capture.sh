#!/bin/sh
# Screen pictures for tools_check.exe, which starts this script from inside Wine as a Unix process
# (Wine runs a file that is not a Windows program that way, without a handle to wait on).
#
#   x_capture.sh shot OUT.png             the whole X display $DISPLAY as a PNG
#   x_capture.sh pixel IN.png X Y OUT     the pixel at X,Y of IN.png as "R G B" (0 to 255)
#   x_capture.sh pixels IN.png OUT X1 Y1 [X2 Y2...]   one "R G B" line per point, in one pass
#
# OUT is written through a temporary file, so it appears complete or not at all; on a failure
# OUT.failed appears instead, with the error.
set -u
mode=$1
case $mode in
  shot)
    out=$2
    if xwd -root -silent -display "$DISPLAY" 2>"$out.err" | convert xwd:- "png:$out.tmp" 2>>"$out.err"; then
      mv "$out.tmp" "$out" && rm -f "$out.err"
    else
      mv "$out.err" "$out.failed"
    fi
    ;;
  pixel)
    in=$2 x=$3 y=$4 out=$5
    format="%[fx:int(255*p{$x,$y}.r+0.5)] %[fx:int(255*p{$x,$y}.g+0.5)] %[fx:int(255*p{$x,$y}.b+0.5)]"
    if convert "$in" -format "$format" info: >"$out.tmp" 2>"$out.err"; then
      mv "$out.tmp" "$out" && rm -f "$out.err"
    else
      mv "$out.err" "$out.failed"
    fi
    ;;
  pixels)
    in=$2 out=$3
    shift 3
    format=""
    while [ $# -ge 2 ]; do
      format="$format%[fx:int(255*p{$1,$2}.r+0.5)] %[fx:int(255*p{$1,$2}.g+0.5)] %[fx:int(255*p{$1,$2}.b+0.5)]\n"
      shift 2
    done
    if convert "$in" -format "$format" info: >"$out.tmp" 2>"$out.err"; then
      mv "$out.tmp" "$out" && rm -f "$out.err"
    else
      mv "$out.err" "$out.failed"
    fi
    ;;
  *)
    echo "usage: $0 shot OUT.png | pixel IN.png X Y OUT | pixels IN.png OUT X Y..." >&2
    exit 2
    ;;
esac
