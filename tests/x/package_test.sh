#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb from a build tree, unpacks it into a scratch root as dpkg
# would install it, checks what it lays out (the program, its passage and its
# plug-ins in one program directory, the database administrator's page and
# SQL in its doc folder) and what it depends on, then starts the
# unpacked program through its bin/ symlink under an X server: it must come
# up, start an exam from the bundled passage beside its binary, record it,
# and end with status 0 when its window is closed, the exam's start having
# loaded the sound plug-in beside it; then its other plug-ins beside it are
# loaded: --summary of that record writes a PDF, and --check-results reaches
# for a server.
# Usage: package_test.sh BUILD_DIR
set -u
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/session.sh"

work=$x_dir/package
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$x_dir/cpack.log" 2>&1 \
    || x_fail "cpack failed: $(cat "$x_dir/cpack.log")"
debs=("$work"/kestrand_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || x_fail "expected one kestrand .deb in $work, found: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
# The plug-ins' libraries too: the package is the whole program.
for needed in 'libqt6widgets6' 'libqt6gui6' 'libqt6core6' 'libicu[0-9]+' 'libcanberra0' \
              'libqt6charts6' 'libqt6printsupport6' 'libpq5' \
              'fonts-noto-cjk \| fonts-arphic-uming' 'sound-theme-freedesktop' 'qt6-translations-l10n'; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || x_fail "Depends lacks $needed: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -Eq '(^|, )libcanberra-pulse( |,|$)' <<<"$recommends" || x_fail "Recommends lacks libcanberra-pulse: $recommends"

root=$x_dir/root
dpkg-deb -x "$deb" "$root" || x_fail "dpkg-deb could not unpack $deb"
program=$root/usr/lib/kestrand/kestrand
link=$root/usr/bin/kestrand

[ -L "$link" ] || x_fail "usr/bin/kestrand is not a symlink"
case $(readlink "$link") in
    /*) x_fail "usr/bin/kestrand points to an absolute path: $(readlink "$link")" ;;
esac
[ "$(readlink -f "$link")" = "$program" ] || x_fail "usr/bin/kestrand leads to $(readlink -f "$link"), not $program"
[ -f "$program" ] && [ -x "$program" ] || x_fail "no executable usr/lib/kestrand/kestrand"
cmp -s "$root/usr/lib/kestrand/data.txt" "$source_dir/data/data.txt" \
    || x_fail "usr/lib/kestrand/data.txt is missing or differs from data/data.txt"
# The plug-ins, not executable, as shared objects loaded by a program are.
plugins=$(cd "$root/usr/lib/kestrand/plugins" 2>/dev/null && ls)
[ "$(tr '\n' ' ' <<<"$plugins")" = "console.so postgresql.so print_dialog.so progress.so sound.so summary.so " ] \
    || x_fail "usr/lib/kestrand/plugins holds '$plugins', not the five plug-ins"
for plugin in "$root"/usr/lib/kestrand/plugins/*.so; do
    [ "$(stat -c %a "$plugin")" = 644 ] || x_fail "$plugin has mode $(stat -c %a "$plugin"), not 644"
done

# What a centre's database administrator runs, as in the tree, where the
# page's links find it.
doc=$root/usr/share/doc/kestrand
for file in postgresql.md postgresql/setup.sql postgresql/upgrade-interrupted.sql; do
    cmp -s "$doc/$file" "$source_dir/docs/$file" || x_fail "usr/share/doc/kestrand/$file is missing or differs"
done
grep -qF '](postgresql/setup.sql)' "$doc/postgresql.md" || x_fail "postgresql.md no longer links postgresql/setup.sql"

desktop=$root/usr/share/applications/kestrand.desktop
[ -f "$desktop" ] || x_fail "no usr/share/applications/kestrand.desktop"
grep -qx 'Exec=kestrand' "$desktop" || x_fail "the desktop entry does not run kestrand"
grep -qx 'Icon=kestrand' "$desktop" || x_fail "the desktop entry does not name the kestrand icon"
icons=$root/usr/share/icons/hicolor
[ -f "$icons/scalable/apps/kestrand.svg" ] || x_fail "no scalable icon"
for size in 48 128 256; do
    png=$icons/${size}x$size/apps/kestrand.png
    [ -f "$png" ] || x_fail "no ${size}x$size icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || x_fail "$png is not ${size}x$size"
done
[ -f "$root/usr/share/metainfo/io.github.kestrand.Kestrand.metainfo.xml" ] || x_fail "no AppStream metainfo"
# Checks the installed metainfo against the tree: its launchable, the desktop
# entry, must be where the metainfo says.
appstreamcli validate-tree --no-net --strict "$root" >"$x_dir/tree.log" 2>&1 \
    || x_fail "appstreamcli validate-tree: $(cat "$x_dir/tree.log")"

# Started as a menu or a shell would start it: by name, through the symlink.
export XDG_STATE_HOME=$x_dir/state
PATH="$root/usr/bin:$PATH" kestrand --results "$x_dir/results.csv" &
pid=$!
x_pids+=("$pid")
x_wait_window Kestrand
sleep 0.5  # let the first paint land before the first key

# Enter starts an exam, which reads data.txt from the program's directory; a
# passage not found there would raise the fatal report, a second window.
xdotool key Return
sleep 1.5
kill -0 "$pid" 2>/dev/null || x_fail "the program ended after Enter"
windows=$(xdotool search --onlyvisible --name '^Kestrand$' | wc -l)
[ "$windows" -eq 1 ] || x_fail "$windows windows titled Kestrand after Enter; a fatal report is showing"
# The exam's start loads the sound plug-in from beside the installed binary.
for _ in $(seq 50); do
    grep -qF "$root/usr/lib/kestrand/plugins/sound.so" "/proc/$pid/maps" && break
    sleep 0.1
done
grep -qF "$root/usr/lib/kestrand/plugins/sound.so" "/proc/$pid/maps" \
    || x_fail "the exam's start did not load usr/lib/kestrand/plugins/sound.so"

x_close_expect "$pid" 0
grep -q ',中止,' "$x_dir/results.csv" || x_fail "no 中止 row of the exam closed: $(cat "$x_dir/results.csv")"

# The plug-ins beside the installed binary, found through the symlink too.
PATH="$root/usr/bin:$PATH" timeout 30 kestrand --summary "$x_dir/results.csv" --pdf "$x_dir/summary.pdf" \
    >"$x_dir/out" 2>"$x_dir/err" || x_fail "--summary --pdf: $(cat "$x_dir/out" "$x_dir/err")"
[ -s "$x_dir/summary.pdf" ] || x_fail "--summary --pdf wrote no PDF"
PATH="$root/usr/bin:$PATH" timeout 30 kestrand --check-results postgresql://lab@127.0.0.1:1/exams \
    >"$x_dir/out" 2>"$x_dir/err"
grep -qF '127.0.0.1:1/exams' "$x_dir/err" && ! grep -q 'plugins' "$x_dir/err" \
    || x_fail "--check-results did not reach for the server: $(cat "$x_dir/out" "$x_dir/err")"
echo "passed: the .deb installs a program that starts from its symlink with the bundled passage and its plug-ins"
