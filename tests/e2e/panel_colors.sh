#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The panel's figures as they are on the screen. On a light theme the score
# and the jumps are the design's green and dark red to the byte; on a dark one
# every figure keeps its hue and reads at 4.5:1 or better on the panel.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
start_x

# The figures, from the top of the panel down.
names=(lblSqr lblSum lblHod lblVar lblTime)

# "r g b" of the color that most of a figure's pixels have other than the
# panel's own.
figure_color() {
    local background=$2 x y w h
    read -r x y w h < <(on_screen "$win" "frmPano_${names[$1]}")
    convert "$work/shot.png" -crop "${w}x$h+$x+$y" -format %c histogram:info:- \
        | sed -n 's/^ *\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' \
        | awk -v bg="$background" '$2 " " $3 " " $4 != bg' | sort -rn | head -n 1 | cut -d' ' -f2-
}

# "r g b" of the panel's own background, at the corner of the score's box,
# which its figure, in the middle, leaves bare.
panel_background() {
    local x y
    read -r x y _ < <(on_screen "$win" frmPano_lblSum)
    pixel "$x" "$y" | tr , ' '
}

# Contrast ratio and hue (degrees) of "r g b" against "r g b".
contrast() {
    awk -v a="$1" -v b="$2" 'function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : exp(2.4 * log((c + 0.055) / 1.055)) }
        function lum(s, v) { split(s, v, " "); return 0.2126 * lin(v[1]) + 0.7152 * lin(v[2]) + 0.0722 * lin(v[3]) }
        BEGIN { x = lum(a); y = lum(b); if (x < y) { t = x; x = y; y = t } printf "%.2f\n", (x + 0.05) / (y + 0.05) }'
}
hue() {
    awk -v c="$1" 'BEGIN { split(c, v, " "); r = v[1]; g = v[2]; b = v[3]
        mx = r; if (g > mx) mx = g; if (b > mx) mx = b; mn = r; if (g < mn) mn = g; if (b < mn) mn = b
        d = mx - mn; if (d == 0) { print 0; exit }
        if (mx == r) h = 60 * ((g - b) / d); else if (mx == g) h = 60 * ((b - r) / d + 2); else h = 60 * ((r - g) / d + 4)
        if (h < 0) h += 360; printf "%d\n", h }'
}
# hue_near A B: two hues within 12 degrees of each other, round the circle.
hue_near() {
    local d=$(($1 - $2))
    d=${d#-}
    [ "$d" -le 12 ] || [ "$d" -ge 348 ]
}

# A game in progress, so that every figure shows.
show_game() {
    start_kubaro
    key F2
    sleep 0.5
    shoot
}

# Light: the default theme.
show_game
background=$(panel_background)
[ "$(figure_color 1 "$background")" = "0 128 0" ] || fail "light: the score is $(figure_color 1 "$background")"
[ "$(figure_color 3 "$background")" = "192 0 0" ] || fail "light: the jumps are $(figure_color 3 "$background")"
end_process "$app_pid"

# Dark: Qt's KDE theme with a dark color scheme.
cp "$(dirname "$0")/dark-theme.kdeglobals" "$XDG_CONFIG_HOME/kdeglobals"
export QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5 XDG_CURRENT_DESKTOP=KDE
# Without a session bus the theme says it will not follow later changes.
export QT_LOGGING_RULES="qt.qpa.theme.dbus=false"
show_game
background=$(panel_background)
[ "$background" = "42 46 50" ] || fail "dark: the panel is $background, not the scheme's window color"
# The hues each figure keeps: the scheme's selection color, the design's
# green, the scheme's link color, the design's red, the link color.
hues=("$(hue "61 174 233")" 120 "$(hue "29 153 243")" 0 "$(hue "29 153 243")")
for i in 0 1 2 3 4; do
    color=$(figure_color "$i" "$background")
    [ -n "$color" ] || fail "dark: ${names[$i]} shows nothing"
    ratio=$(contrast "$color" "$background")
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || fail "dark: ${names[$i]} ($color) reads at $ratio:1"
    hue_near "$(hue "$color")" "${hues[$i]}" || fail "dark: ${names[$i]} ($color) lost its hue ${hues[$i]}"
done
[ -s "$work/kubaro.log" ] && fail "the program printed: $(cat "$work/kubaro.log")"
echo "panel colors: ok"
