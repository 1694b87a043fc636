#!/usr/bin/env bash
# The Linux install: `cmake --install` places the programs, their man pages
# and what puts designs in file managers (the file types, the thumbnailer,
# the "Open with" entry), `man naldrix-batch` shows the page, and the .deb
# from CPack holds what it should with the right control fields, and passes
# lintian and desktop-file-validate with nothing to say. Where debootstrap
# can make a clean Debian system (set NALDRIX_DEB_CHROOT=0 to leave it out),
# the .deb is installed there with apt, the types of PEC and PES files are
# found by name and by content, the thumbnailer's command line is run as a
# file manager runs it, and the package is removed again.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/setup.sh g++ cmake ninja-build libgtest-dev libspng-dev pkgconf python3 gettext dpkg-dev man-db lintian desktop-file-utils \
  shared-mime-info libglib2.0-bin file
[ -f build/default/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target naldrix naldrix-batch naldrix-thumbnailer thumbnail_matches make_large_designs \
  naldrix_install_files >/dev/null

work=$(mktemp -d)
chroot_dir=
cleanup() {
  if [ -n "$chroot_dir" ]; then umount "$chroot_dir/proc" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {
  local description=$1
  shift
  if "$@"; then echo "ok   $description"; else echo "FAIL $description"; failures=$((failures + 1)); fi
}

# cmake --install and the man pages.
cmake --install build/default --prefix "$work/usr" >"$work/install.log" 2>&1
check "installs the three programs" test -x "$work/usr/bin/naldrix" -a -x "$work/usr/bin/naldrix-batch" \
  -a -x "$work/usr/bin/naldrix-thumbnailer"
check "installs the file types, the thumbnailer and the desktop entry" test -f "$work/usr/share/mime/packages/naldrix.xml" \
  -a -f "$work/usr/share/thumbnailers/naldrix.thumbnailer" -a -f "$work/usr/share/applications/naldrix-convert.desktop"
check "cmake --install refreshes the MIME database" grep -q "update-mime-database $work/usr/share/mime" "$work/install.log"
check "the refreshed database knows the types" grep -q "^application/x-pes$" "$work/usr/share/mime/types"
# What the desktop's tools find in the prefix: a type by name and by content.
printf 'not a design' >"$work/Named.PES"
cp examples/flower.pec "$work/no-extension"
mime_type() { XDG_DATA_DIRS="$work/usr/share" XDG_DATA_HOME="$work/none" gio info -a standard::content-type "$1" 2>/dev/null |
  sed -n 's/^ *standard::content-type: //p'; }
check "gio finds application/x-pes by name there" test "$(mime_type "$work/Named.PES")" = application/x-pes
check "gio finds application/x-pec by content there" test "$(mime_type "$work/no-extension")" = application/x-pec
check "desktop-file-validate reports nothing" test -z "$(desktop-file-validate "$work/usr/share/applications/naldrix-convert.desktop" 2>&1)"
# Its names in every language of the catalogs, the Dutch one as the default.
entry=$work/usr/share/applications/naldrix-convert.desktop
for language in $(grep -v '^#' po/LINGUAS); do
  check "the desktop entry names itself in $language" grep -q "^Name\[$language\]=." "$entry"
done
check "the desktop entry's default name is the Dutch one" grep -qx "Name=Converteren naar PES" "$entry"
check "the desktop entry names itself in German" grep -qx "Name\[de\]=In PES umwandeln" "$entry"
for page in naldrix naldrix-batch naldrix-thumbnailer; do
  MANPATH="$work/usr/share/man" MANPAGER=cat MANWIDTH=80 man "$page" >"$work/$page.txt" 2>&1 || true
  check "man $page shows the page" grep -q "^NAME" "$work/$page.txt"
  check "man $page names the program" grep -Eq "^ *$page +- " "$work/$page.txt"
done
# The project's version, as the build has it; every file that shows it takes it from there.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/default/CMakeCache.txt)
check "the project has a version ($version)" test -n "$version"
for page in naldrix naldrix-batch naldrix-thumbnailer; do
  check "man $page names version $version" grep -q "naldrix $version" "$work/$page.txt"
done
check "the installed naldrix-batch runs" "$work/usr/bin/naldrix-batch" --help >/dev/null

# The package: its files and its control fields.
rm -f build/default/naldrix_*.deb
(cd build/default && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb=build/default/naldrix_${version}_${arch}.deb
check "cpack writes $deb" test -f "$deb"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ')
expected="./usr/bin/naldrix ./usr/bin/naldrix-batch ./usr/bin/naldrix-thumbnailer \
./usr/share/applications/naldrix-convert.desktop ./usr/share/doc/naldrix/README.md ./usr/share/doc/naldrix/changelog.gz \
./usr/share/doc/naldrix/copyright ./usr/share/lintian/overrides/naldrix ./usr/share/man/man1/naldrix-batch.1.gz ./usr/share/man/man1/naldrix-thumbnailer.1.gz \
./usr/share/man/man1/naldrix.1.gz ./usr/share/mime/packages/naldrix.xml ./usr/share/thumbnailers/naldrix.thumbnailer "
check "the package holds the programs, the man pages, the documents and the desktop's files" \
  test "$contents" = "$expected"
[ "$contents" = "$expected" ] || echo "  it holds: $contents"
field() { dpkg-deb -f "$deb" "$1"; }
check "Package: naldrix" test "$(field Package)" = naldrix
check "Version: $version" test "$(field Version)" = "$version"
check "Architecture: $arch" test "$(field Architecture)" = "$arch"
check "Depends on the C library and the PNG library alone: $(field Depends)" \
  bash -c '[[ "$1" =~ ^libc6\ \(\>=\ [0-9.]+\),\ libspng0\ \(\>=\ [0-9.]+\)$ ]]' _ "$(field Depends)"
check "every description line fits 80 columns" bash -c '! dpkg-deb -f "$1" Description | grep -q ".\{81\}"' _ "$deb"
lintian "$deb" >"$work/lintian.log" 2>"$work/lintian.err" || true
check "lintian reports no error and no warning" test ! -s "$work/lintian.log"
[ -s "$work/lintian.log" ] && cat "$work/lintian.log"
# The programs are built with Debian's hardening flags (fortified calls,
# relro, -z now): lintian's pedantic look finds no hardening tag.
lintian --pedantic --display-info "$deb" >"$work/lintian-pedantic.log" 2>&1 || true
check "lintian --pedantic reports no hardening tag" bash -c '! grep -q "hardening-" "$1"' _ "$work/lintian-pedantic.log"
grep "hardening-" "$work/lintian-pedantic.log" || true
check "the programs in the package are stripped" bash -c \
  'dpkg-deb -x "$1" "$2/unpacked" && ! file "$2"/unpacked/usr/bin/* | grep -qv ", stripped"' _ "$deb" "$work"
check "Maintainer and Description are set" test -n "$(field Maintainer)" -a -n "$(field Description)"

# A clean Debian system, where one can be made here within the time.
if [ "${NALDRIX_DEB_CHROOT:-1}" = 0 ]; then
  echo "skip installing the .deb in a clean Debian system (NALDRIX_DEB_CHROOT=0)"
elif ! scripts/setup.sh debootstrap >/dev/null 2>&1; then
  echo "skip installing the .deb in a clean Debian system: debootstrap cannot be installed here"
else
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  chroot_dir=$work/debian
  if ! timeout 600 debootstrap --variant=minbase "$suite" "$chroot_dir" "${mirror:-http://deb.debian.org/debian}" \
      >"$work/debootstrap.log" 2>&1; then
    echo "skip installing the .deb in a clean Debian system: debootstrap failed here; its last lines:"
    tail -n 5 "$work/debootstrap.log"
    chroot_dir=
  else
    mount -t proc proc "$chroot_dir/proc" 2>/dev/null || true
    cp "$deb" "$chroot_dir/tmp/"
    in_debian() { timeout 300 chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
    # Output of the commands there goes to a log, shown when a check fails.
    logged() { "$@" >>"$work/debian.log" 2>&1; }
    check "apt installs the .deb in a clean Debian system" \
      logged in_debian sh -c "cd /tmp && apt-get install -y -qq ./$(basename "$deb")"
    check "the three programs are on the PATH there" logged in_debian sh -c \
      'command -v naldrix && command -v naldrix-batch && command -v naldrix-thumbnailer'
    check "the man pages are in place there" test -f "$chroot_dir/usr/share/man/man1/naldrix-batch.1.gz" \
      -a -f "$chroot_dir/usr/share/man/man1/naldrix-thumbnailer.1.gz"
    in_debian mkdir -p /tmp/designs /tmp/types /tmp/thumbs
    cp examples/flower.pec "$chroot_dir/tmp/designs/"
    check "naldrix-batch converts there" logged in_debian naldrix-batch /tmp/designs
    check "the PES file is the one built here" cmp -s "$chroot_dir/tmp/designs/flower.pes" \
      <(cp examples/flower.pec "$work/flower.pec" && build/default/naldrix "$work/flower.pec" >/dev/null && cat "$work/flower.pes")

    # The file types, as a desktop's gio finds them with the MIME database
    # that shared-mime-info builds there.
    check "apt installs gio and shared-mime-info there" \
      logged in_debian apt-get install -y -qq --no-install-recommends libglib2.0-bin shared-mime-info
    printf 'no design' >"$chroot_dir/tmp/types/named.pec"
    printf 'no design' >"$chroot_dir/tmp/types/NAMED.PEC"
    printf 'no design' >"$chroot_dir/tmp/types/named.Pes"
    cp examples/flower.pec "$chroot_dir/tmp/types/pec-content"
    cp "$work/flower.pes" "$chroot_dir/tmp/types/pes-content"
    type_there() { in_debian gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'; }
    for name in named.pec:application/x-pec NAMED.PEC:application/x-pec named.Pes:application/x-pes \
        pec-content:application/x-pec pes-content:application/x-pes; do
      check "gio there finds ${name#*:} for ${name%%:*}" test "$(type_there "/tmp/types/${name%%:*}")" = "${name#*:}"
    done

    # The thumbnailer's command line, run as a file manager runs it: the
    # size for %s, the design's URI for %u, the PNG file for %o.
    exec_line=$(sed -n 's/^Exec=//p' "$chroot_dir/usr/share/thumbnailers/naldrix.thumbnailer")
    uri_of() {
      local path=$1 uri=file:// c i hex
      for ((i = 0; i < ${#path}; i++)); do
        c=${path:i:1}
        case $c in
          [A-Za-z0-9/._~-]) uri+=$c ;;
          *) printf -v hex '%%%02X' "'$c"; uri+=$hex ;;
        esac
      done
      printf '%s' "$uri"
    }
    # Runs it for the design at $2 (a path there) into the PNG file at $3,
    # $1 pixels a side, within a generous time; its exit status.
    thumbnail_there() {
      local words=() word args=()
      read -ra words <<<"$exec_line"
      for word in "${words[@]}"; do
        case $word in
          %s) args+=("$1") ;;
          %u) args+=("$(LC_ALL=C uri_of "$2")") ;;
          %o) args+=("$3") ;;
          *) args+=("$word") ;;
        esac
      done
      in_debian timeout 60 "${args[@]}" >>"$work/debian.log" 2>&1
    }
    designs=()
    if [ -d ../shared/samples ]; then
      for sample in ../shared/samples/*.pec ../shared/samples/*.PEC; do
        [ -f "$sample" ] || continue
        cp "$sample" "$chroot_dir/tmp/thumbs/"
        designs+=("$(basename "$sample"):128")
      done
    else
      echo "skip the thumbnails of the sample designs: no ../shared/samples"
    fi
    # Generated designs, turned and upright, and the PES files they and the
    # bundled design convert into.
    build/default/bench/make_large_designs "$chroot_dir/tmp/thumbs" v55-turned-10000st-12c.pec v1-turned-200000st-1c.pec \
      v1-upright-10000st-12c.pec >/dev/null
    mv "$chroot_dir/tmp/thumbs/v55-turned-10000st-12c.pec" "$chroot_dir/tmp/thumbs/mijn ontwerp (gedraaid).pec"
    cp examples/flower.pec "$chroot_dir/tmp/thumbs/flower.pec"
    for design in "mijn ontwerp (gedraaid).pec" v1-turned-200000st-1c.pec flower.pec; do
      build/default/naldrix "$chroot_dir/tmp/thumbs/$design" >/dev/null
    done
    designs+=("mijn ontwerp (gedraaid).pec:256" "v1-turned-200000st-1c.pec:512" "v1-upright-10000st-12c.pec:100"
      "mijn ontwerp (gedraaid).pes:256" "v1-turned-200000st-1c.pes:256" "flower.pes:128")
    for entry in "${designs[@]}"; do
      design=${entry%:*}
      size=${entry##*:}
      png="$chroot_dir/tmp/thumbs/$design.png"
      check "the thumbnailer there draws $design at $size pixels" thumbnail_there "$size" "/tmp/thumbs/$design" "/tmp/thumbs/$design.png"
      check "  its PNG file is the renderer's picture" logged build/default/tests/thumbnail_matches "$size" \
        "$chroot_dir/tmp/thumbs/$design" "$png"
    done
    # What is no design gets no PNG file and an exit status of 1 (not the
    # time bound's).
    : >"$chroot_dir/tmp/thumbs/empty.pes"
    head -c 600 examples/flower.pec >"$chroot_dir/tmp/thumbs/cut.pec"
    printf '#PEC0001 and nothing more' >"$chroot_dir/tmp/thumbs/short.pec"
    { printf '#PES0001\377\377\377\177'; cat examples/flower.pec; } >"$chroot_dir/tmp/thumbs/offset.pes"
    for design in empty.pes cut.pec short.pec offset.pes; do
      status=0
      thumbnail_there 128 "/tmp/thumbs/$design" "/tmp/thumbs/$design.png" || status=$?
      check "the thumbnailer there exits with 1 for $design" test "$status" = 1
      check "  and writes no PNG file" test ! -e "$chroot_dir/tmp/thumbs/$design.png"
    done

    check "apt removes it again" logged in_debian apt-get remove -y -qq naldrix
    check "nothing of it is left" test ! -e "$chroot_dir/usr/bin/naldrix-batch" -a ! -e "$chroot_dir/usr/share/man/man1/naldrix.1.gz" \
      -a ! -e "$chroot_dir/usr/bin/naldrix-thumbnailer" -a ! -e "$chroot_dir/usr/share/thumbnailers/naldrix.thumbnailer" \
      -a ! -e "$chroot_dir/usr/share/mime/packages/naldrix.xml" -a ! -e "$chroot_dir/usr/share/applications/naldrix-convert.desktop"
    check "the MIME database there forgets the types" bash -c '! grep -q "^application/x-pes$" "$1/usr/share/mime/types"' _ "$chroot_dir"
  fi
fi

if [ "$failures" -ne 0 ]; then
  [ -f "$work/debian.log" ] && tail -n 30 "$work/debian.log"
  echo "$failures install checks failed"
  exit 1
fi
echo "All install checks passed"
