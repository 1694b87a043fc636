# Sourced by run_tests.sh: naldrix-setup.exe under Wine, as one user without
# administrator rights. It installs silently; its files are the build's and
# its keys are under the user's hive, its texts in the user's UI language
# (Dutch, and English, German and French; its pages in German and French as
# a user goes through them); "Converteren naar PES", dropped on as
# Explorer drops the chosen files, converts 20 of them in one naldrix-batch
# run with one summary; the thumbnail provider gives the design's picture
# for designs (the Linux thumbnailer's, premultiplied) and an error, without crashing, for what is none; a second
# install removes an older copy of a DLL; the silent uninstaller leaves the
# user's files and keys as they were before, a thumbnail provider of the
# user's own that the install took the place of given back.
#
# Needs: WINDOWS_BUILD, NATIVE_EXE (and naldrix-thumbnailer beside it), the
# fixtures (fixtures.sh) and SAMPLES.

readonly SETUP_EXE=$WINDOWS_BUILD/naldrix-setup.exe
readonly MENU_PROBE=$WINDOWS_BUILD/tests/wine/menu_probe.exe
readonly THUMBNAIL_PROBE=$WINDOWS_BUILD/tests/wine/thumbnail_probe.exe
NATIVE_THUMBNAILER=$(dirname "$NATIVE_EXE")/naldrix-thumbnailer
readonly CLASSES_KEY='HKCU\Software\Classes'
readonly VERB_KEY="$CLASSES_KEY\\SystemFileAssociations\\.pec\\shell\\Naldrix.ConverterenNaarPes"
readonly UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Naldrix'
readonly THUMBNAIL_HANDLER='ShellEx\{e357fccd-a995-4576-b01f-234630154e96}'
# The user's own program for .pec, which the installer leaves as it is.
readonly OWN_PEC_PROGRAM=MijnBorduurprogramma.pec
# A thumbnail provider of the user's own for .pes, which Naldrix's takes the
# place of while it is installed.
readonly OWN_PES_THUMBNAILS='{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}'

# The user's folders in the prefix, and the installed folder.
user_folder() { printf '%s/drive_c/users/%s' "$WINEPREFIX" "$(id -un)"; }
installed_folder() { printf '%s/AppData/Local/Programs/Naldrix' "$(user_folder)"; }
start_menu_entry() { printf '%s/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Naldrix.lnk' "$(user_folder)"; }

# registry_value KEY NAME: the data of a value ("" for the default), empty
# when there is none; letters outside ASCII as the console's code page has
# them (registry_text has them as they are).
registry_value() {
  local option=(/v "$2")
  [ -z "$2" ] && option=(/ve)
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg query "$1" "${option[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    .*    REG_[A-Z_]*    //p' | head -n 1
}
# registry_text KEY NAME: the text of a value ("" for the default) as it is,
# from the key exported (UTF-16); empty when there is none.
registry_text() {
  local name='@'
  [ -n "$2" ] && name="\"$2\""
  rm -f "$WORK/key.reg"
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg export "$1" "$WORK/key.reg" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$WORK/key.reg" | tr -d '\r' | awk -v name="$name" '
    /^\[/ { top = (top == "") ? $0 : top; inside = ($0 == top) }
    inside && index($0, name "=\"") == 1 {
      value = substr($0, length(name) + 3); sub(/"$/, "", value)
      gsub(/\\"/, "\"", value); gsub(/\\\\/, "\\", value); print value; exit
    }'
}
registry_key_absent() { ! timeout "$WINE_RUN_TIMEOUT" "$WINE" reg query "$1" >/dev/null 2>&1; }

# The user's hive as text, and the user's files and folders, one a line.
user_hive() {
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg export HKCU "$WORK/hive.reg" /y >/dev/null 2>&1
  iconv -f UTF-16 -t UTF-8 "$WORK/hive.reg" | tr -d '\r'
}
# The user's hive without Notepad's settings, which Notepad writes as it
# closes, whenever that is.
user_hive_but_notepad() {
  user_hive | awk '/^\[/ { skip = index($0, "[HKEY_CURRENT_USER\\Software\\Microsoft\\Notepad") == 1 } !skip'
}
# Without the copy of itself that an uninstaller runs from the temporary
# folder (~nsu*.tmp), which the system deletes at the next start.
user_files() { (cd "$(user_folder)" && find . | grep -v '/~nsu[^/]*\.tmp' | LC_ALL=C sort); }

# windows_program_path FILE: the path under C: that the installer writes.
windows_installed_path() { printf 'C:\\users\\%s\\AppData\\Local\\Programs\\Naldrix\\%s' "$(id -un)" "$1"; }

installer_installs_case() {
  local status=0 out=$WORK/setup.out file
  run_windows_program "$out" "$SETUP_EXE" /S || status=$?
  check "installer: /S installs with exit code 0 (was $status)" test "$status" = 0
  local folder
  folder=$(installed_folder)
  for file in naldrix.exe naldrix-batch.exe; do
    check "installer: $file is the build's" cmp -s "$folder/$file" "$WINDOWS_BUILD/$file"
  done
  for file in LEESMIJ.txt README.txt LIESMICH.txt LISEZMOI.txt; do
    check "installer: $file is the zip's" cmp -s "$folder/$file" "$WINDOWS_BUILD/readme/$file"
  done
  check "installer: the licence" cmp -s "$folder/LICENSE" "$ROOT/LICENSE"
  for file in "$MENU_DLL" "$THUMBNAIL_DLL"; do
    check "installer: $(basename "$file") is the build's" cmp -s "$folder/$(basename "$file")" "$file"
  done
  check "installer: an uninstaller" test -f "$folder/uninstall.exe"
  check "installer: a Start menu entry" test -f "$(start_menu_entry)"
}

# server_of CLASS: the installed DLL that the user's class names, when its
# threading model is Apartment.
server_of() {
  [ "$(registry_value "$CLASSES_KEY\\CLSID\\$1\\InprocServer32" ThreadingModel)" = Apartment ] &&
    registry_value "$CLASSES_KEY\\CLSID\\$1\\InprocServer32" ""
}

installer_keys_case() {
  check "installer keys: the verb on PEC files is \"Converteren naar PES\"" \
    test "$(registry_value "$VERB_KEY" "")" = "Converteren naar PES"
  check "installer keys: the verb takes all chosen files at once (MultiSelectModel Player)" \
    test "$(registry_value "$VERB_KEY" MultiSelectModel)" = Player
  local menu_class
  menu_class=$(registry_value "$VERB_KEY\\DropTarget" Clsid)
  check "installer keys: the verb's drop target is the installed menu DLL ($menu_class)" \
    test "$(server_of "$menu_class")" = "$(windows_installed_path "$(basename "$MENU_DLL")")"
  local type thumbnail_class
  for type in .pec .pes; do
    thumbnail_class=$(registry_value "$CLASSES_KEY\\SystemFileAssociations\\$type\\$THUMBNAIL_HANDLER" "")
    check "installer keys: the thumbnail provider of $type is the installed DLL ($thumbnail_class)" \
      test "$(server_of "$thumbnail_class")" = "$(windows_installed_path "$(basename "$THUMBNAIL_DLL")")"
  done
  check "installer keys: the user's own program for .pec stays" \
    test "$(registry_value "$CLASSES_KEY\\.pec" "")" = "$OWN_PEC_PROGRAM"
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WINDOWS_BUILD/CMakeCache.txt")
  local name expected
  for name in DisplayName DisplayVersion Publisher UninstallString; do
    case $name in
      DisplayName) expected=Naldrix ;;
      DisplayVersion) expected=$version ;;
      Publisher) expected=Vorlantics ;;
      UninstallString) expected="\"$(windows_installed_path uninstall.exe)\"" ;;
    esac
    check "installer keys: the installed app's $name is $expected" \
      test "$(registry_value "$UNINSTALL_KEY" "$name")" = "$expected"
  done
  check "installer keys: nothing for all users (HKLM)" \
    registry_key_absent 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Naldrix'
}

# Twenty designs in one folder, chosen together: one run converts them all,
# each as the native program does, with one summary of 20.
installer_menu_case() {
  local folder=$WORK/menu names=() index out=$WORK/menu.out name
  mkdir -p "$folder"
  for index in $(seq -w 1 17); do
    cp "$FLOWER" "$folder/bloem $index.pec"
    names+=("bloem $index.pec")
  done
  for name in "${NAMES_OUTSIDE_ASCII[@]}"; do
    cp "$FIXTURES/tall.pec" "$folder/$name.pec"
    names+=("$name.pec")
  done
  chmod u+w "$folder"/*
  timeout 120 "$WINE" "$MENU_PROBE" "$(windows_path "$folder")" "${names[@]}" 2>>"$WORK/wine-stderr.log" |
    tr -d '\r' >"$out"
  check "menu: the drop is taken" has_line "$out" "drop 00000000"
  check "menu: one naldrix-batch for the 20 files" has_line "$out" "processes 1"
  check "menu: one summary of 20 designs" test "$(count_matches "$out" '^screen Naldrix-batch: ')" = 1
  check "menu: the summary counts 20 designs, 20 written" \
    bash -c 'grep -qx "screen Naldrix-batch: 20 ontwerpen" "$0" && grep -Eqx "screen   geschreven +20" "$0"' "$out"
  check "menu: the run ends with exit code 0" has_line "$out" "ended 0"
  local problems=()
  for index in $(seq -w 1 17); do
    cmp -s "$folder/bloem $index.pes" "$EXPECTED_FLOWER_PES" || problems+=("bloem $index.pes")
  done
  for name in "${NAMES_OUTSIDE_ASCII[@]}"; do
    cmp -s "$folder/$name.pes" "$(expected_pes "$name")" || problems+=("$name.pes")
  done
  check "menu: each of the 20 PES files is the native program's (${#problems[@]} not${problems:+: ${problems[*]}})" \
    test ${#problems[@]} = 0
  # Joined by the probe before its end, the console is no longer the run's
  # own, and it ends without waiting for Enter; joined after, it waits.
  echo "     (menu: the run $(grep -Ex 'waited|did not wait' "$out") for Enter)"
}

# thumbnail TYPE SIDE FILE|--endless: the probe's report, and its exit
# code last ("exit N"; anything but 0 is a crash).
thumbnail() {
  local file=$3 status=0 pixels=()
  rm -f "$WORK/thumbnail.bgra"
  [ "$file" != --endless ] && file=$(windows_path "$file") && pixels=("$(windows_path "$WORK/thumbnail.bgra")")
  timeout 120 "$WINE" "$THUMBNAIL_PROBE" "$1" "$2" "$file" "${pixels[@]}" >"$WORK/thumbnail.raw" \
    2>>"$WORK/wine-stderr.log" || status=$?
  tr -d '\r' <"$WORK/thumbnail.raw"
  echo "exit $status"
}

# thumbnail_case DESCRIPTION TYPE SIDE FILE LINE...: the probe reports every LINE.
thumbnail_case() {
  local description=$1 type=$2 side=$3 file=$4 out=$WORK/thumbnail.out line missing=()
  shift 4
  thumbnail "$type" "$side" "$file" >"$out"
  for line in "$@" "exit 0"; do
    has_line "$out" "$line" || missing+=("$line")
  done
  check "thumbnail: $description${missing:+ (missing: ${missing[*]}; said: $(tr '\n' ';' <"$out"))}" \
    test ${#missing[@]} = 0
  if [ "${#missing[@]}" = 0 ] && [ -n "${THUMBNAIL_DRAWN:-}" ]; then
    check "thumbnail: $description draws stitches" test "$(sed -n 's/^opaque //p' "$out")" -gt 0
    [ "$side" -le 512 ] &&
      check "thumbnail: $description is the Linux thumbnailer's picture, premultiplied" \
        same_as_native_picture "$file" "$side" "$WORK/thumbnail.bgra"
  fi
}

# same_as_native_picture FILE SIDE PIXELS: PIXELS (blue, green, red, alpha,
# premultiplied) are the native naldrix-thumbnailer's PNG of FILE at SIDE
# pixels (red, green, blue, straight alpha), the colors multiplied by alpha
# and rounded.
same_as_native_picture() {
  local png=$WORK/native-thumbnail.png
  rm -f "$png"
  "$NATIVE_THUMBNAILER" -s "$2" "$1" "$png" || return 1
  convert "$png" -depth 8 rgba:"$WORK/native-thumbnail.rgba" || return 1
  paste -d ' ' <(od -An -v -tu1 -w4 "$WORK/native-thumbnail.rgba") <(od -An -v -tu1 -w4 "$3") |
    awk 'function p(c, a) { return int((c * a + 127) / 255) }
      NF != 8 || $5 != p($3, $4) || $6 != p($2, $4) || $7 != p($1, $4) || $8 != $4 { bad++ }
      END { exit !(NR > 0 && bad == 0) }'
}

installer_thumbnail_cases() {
  local drawn=("thumbnail 00000000 alpha 2" "picture equal")
  THUMBNAIL_DRAWN=1
  thumbnail_case "a PEC design at 256 pixels" .pec 256 "$FLOWER" "${drawn[@]}" "bitmap 256 256 32"
  thumbnail_case "a PES file at 4000 pixels, drawn at 2560" .pes 4000 "$WORK/menu/bloem 01.pes" "${drawn[@]}" \
    "bitmap 2560 2560 32"
  thumbnail_case "a turned design of 200,000 stitches" .pec 512 "$FIXTURES/v55-turned-200000st-64c.pec" \
    "${drawn[@]}" "bitmap 512 512 32"
  thumbnail_case "a design in a PES file written by the menu, outside ASCII" .pes 96 \
    "$WORK/menu/$DUTCH_NAME.pes" "${drawn[@]}" "bitmap 96 96 32"
  local sample
  if [ -d "$SAMPLES" ]; then
    for sample in "$SAMPLES"/scene-ew.pec "$SAMPLES"/random1-wilcom.PEC; do
      [ -f "$sample" ] && thumbnail_case "the real design $(basename "$sample")" .pec 256 "$sample" "${drawn[@]}"
    done
  else
    echo "skip thumbnail: the real designs ($SAMPLES is absent)"
  fi
  THUMBNAIL_DRAWN=
  local none="initialize 00000000"
  printf '' >"$WORK/empty.pec"
  head -c 600 "$FLOWER" >"$WORK/cut.pec"
  truncate -s 65M "$WORK/huge.pec"
  cp "$FIXTURES/bad_magic.pec" "$WORK/bad.pes"
  local refused
  for refused in bad_magic.pec; do
    thumbnail_case "no thumbnail for $refused, an error" .pec 256 "$FIXTURES/$refused" "$none" "thumbnail 80004005 alpha 0"
  done
  thumbnail_case "no thumbnail for a PEC file cut short, an error" .pec 256 "$WORK/cut.pec" "$none" \
    "thumbnail 80004005 alpha 0"
  thumbnail_case "no thumbnail for a PES file that holds no design, an error" .pes 256 "$WORK/bad.pes" "$none" \
    "thumbnail 80004005 alpha 0"
  thumbnail_case "no thumbnail for an empty file, an error" .pec 256 "$WORK/empty.pec" "$none" \
    "thumbnail 8000ffff alpha 0"
  thumbnail_case "no thumbnail for a file of 65 MiB, an error without reading it" .pec 256 "$WORK/huge.pec" \
    "initialize 800700df" "thumbnail 8000ffff alpha 0"
  thumbnail_case "a stream without end and size is read to 64 MiB and a byte, then refused" .pec 256 --endless \
    "initialize 800700df" "read 67108865" "thumbnail 8000ffff alpha 0"
  thumbnail_case "no picture of 0 pixels" .pec 0 "$FLOWER" "$none" "thumbnail 80070057 alpha 0"
}

# An older copy of a DLL, which Explorer no longer holds, goes with the next
# install; the current ones stay.
installer_old_copies_case() {
  local folder status=0
  folder=$(installed_folder)
  cp "$THUMBNAIL_DLL" "$folder/naldrix-thumbnails-0.9.dll"
  cp "$MENU_DLL" "$folder/naldrix-menu-0.9.dll"
  run_windows_program "$WORK/setup-again.out" "$SETUP_EXE" /S || status=$?
  check "installer again: exit code 0 (was $status)" test "$status" = 0
  check "installer again: the older copies are gone" \
    test ! -e "$folder/naldrix-thumbnails-0.9.dll" -a ! -e "$folder/naldrix-menu-0.9.dll"
  check "installer again: the current DLLs stay" \
    test -f "$folder/$(basename "$THUMBNAIL_DLL")" -a -f "$folder/$(basename "$MENU_DLL")"
}

# The uninstaller runs on from a copy in the temporary folder, and ends
# once it has removed everything.
wait_for_uninstaller() {
  local tenth
  for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS; tenth++)); do
    pgrep -f '~nsu[^\\]*\.tmp\\Un' >/dev/null || return 0
    sleep 0.1
  done
  return 1
}

installer_uninstalls_case() {
  local status=0
  run_windows_program "$WORK/uninstall.out" "$(installed_folder)/uninstall.exe" /S || status=$?
  check "uninstaller: /S, exit code 0 (was $status)" test "$status" = 0
  check "uninstaller: ends" wait_for_uninstaller
  check "uninstaller: the installed folder is gone" test ! -e "$(installed_folder)"
  check "uninstaller: the Start menu entry is gone" test ! -e "$(start_menu_entry)"
  local key
  for key in "$VERB_KEY" "$UNINSTALL_KEY" "$CLASSES_KEY\\SystemFileAssociations"; do
    check "uninstaller: no key $key" registry_key_absent "$key"
  done
  user_hive >"$WORK/hive-after.txt"
  check "uninstaller: the user's hive is as before the install ($(diff "$WORK/hive-before.txt" "$WORK/hive-after.txt" | grep -c '^[<>]') lines differ)" \
    cmp -s "$WORK/hive-before.txt" "$WORK/hive-after.txt"
  user_files >"$WORK/files-after.txt"
  check "uninstaller: the user's files are as before the install ($(diff "$WORK/files-before.txt" "$WORK/files-after.txt" | grep '^[<>]' | head -n 3 | tr '\n' ' '))" \
    cmp -s "$WORK/files-before.txt" "$WORK/files-after.txt"
  check "uninstaller: the user's own program for .pec stays" \
    test "$(registry_value "$CLASSES_KEY\\.pec" "")" = "$OWN_PEC_PROGRAM"
}

# Installed over a thumbnail provider that the user had for .pes, Naldrix's
# draws the files until the uninstaller gives the user's back.
installer_own_thumbnails_case() {
  local key="$CLASSES_KEY\\SystemFileAssociations\\.pes\\$THUMBNAIL_HANDLER" status=0
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg add "$key" /ve /d "$OWN_PES_THUMBNAILS" /f >/dev/null 2>&1
  user_hive >"$WORK/hive-own-before.txt"
  run_windows_program "$WORK/setup-own.out" "$SETUP_EXE" /S || status=$?
  check "installer over the user's own thumbnails: exit code 0 (was $status)" test "$status" = 0
  check "installer over the user's own thumbnails: Naldrix's draws .pes files" \
    test "$(server_of "$(registry_value "$key" "")")" = "$(windows_installed_path "$(basename "$THUMBNAIL_DLL")")"
  status=0
  run_windows_program "$WORK/uninstall-own.out" "$(installed_folder)/uninstall.exe" /S || status=$?
  check "uninstaller after it: /S, exit code 0 (was $status)" test "$status" = 0
  check "uninstaller after it: ends" wait_for_uninstaller
  check "uninstaller after it: the user's own thumbnail provider of .pes is back" \
    test "$(registry_value "$key" "")" = "$OWN_PES_THUMBNAILS"
  user_hive >"$WORK/hive-own-after.txt"
  check "uninstaller after it: the user's hive is as before that install" \
    cmp -s "$WORK/hive-own-before.txt" "$WORK/hive-own-after.txt"
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg delete "$CLASSES_KEY\\SystemFileAssociations" /f >/dev/null 2>&1
}

# A folder of the user's choice, as NSIS takes it: /D= last, its path
# unquoted even where it holds a space, as typed in a console; and the same
# option quoted whole, as a program that quotes each argument with a space
# passes it. Either way the files go there and nowhere else, and the
# uninstaller there removes them.
installer_chosen_folder_case() {
  local chosen="$WINEPREFIX/drive_c/Mijn Programmas/Naldrix" form status
  for form in typed quoted; do
    status=0
    if [ "$form" = typed ]; then
      # Two arguments, which Wine joins with a space and no quotes.
      run_windows_program "$WORK/setup-chosen-$form.out" "$SETUP_EXE" /S '/D=C:\Mijn' 'Programmas\Naldrix' || status=$?
    else
      run_windows_program "$WORK/setup-chosen-$form.out" "$SETUP_EXE" /S '/D=C:\Mijn Programmas\Naldrix' || status=$?
    fi
    check "installer, /D= $form: exit code 0 (was $status)" test "$status" = 0
    check "installer, /D= $form: installs into the folder chosen" test -f "$chosen/naldrix.exe" -a -f "$chosen/uninstall.exe"
    check "installer, /D= $form: nothing in the default folder" test ! -e "$(installed_folder)/naldrix.exe"
    check "installer, /D= $form: the uninstall entry names the folder chosen" \
      test "$(registry_value "$UNINSTALL_KEY" InstallLocation)" = 'C:\Mijn Programmas\Naldrix'
    status=0
    run_windows_program "$WORK/uninstall-chosen-$form.out" "$chosen/uninstall.exe" /S || status=$?
    check "uninstaller of the folder chosen ($form): exit code 0 (was $status)" test "$status" = 0
    check "uninstaller of the folder chosen ($form): ends" wait_for_uninstaller
    check "uninstaller of the folder chosen ($form): the files are gone" test ! -e "$chosen/naldrix.exe"
  done
}

# The texts that the installer writes for the user, in its language:
#   installed_texts_case WHAT VERB MENU_CLASS THUMBNAIL_CLASS SHORTCUT_TIP
installed_texts_case() {
  local what=$1
  check "$what: the verb on PEC files is \"$2\"" test "$(registry_text "$VERB_KEY" "")" = "$2"
  local menu_class thumbnail_class
  menu_class=$(registry_value "$VERB_KEY\\DropTarget" Clsid)
  thumbnail_class=$(registry_value "$CLASSES_KEY\\SystemFileAssociations\\.pec\\$THUMBNAIL_HANDLER" "")
  check "$what: the menu's class is named \"$3\"" test "$(registry_text "$CLASSES_KEY\\CLSID\\$menu_class" "")" = "$3"
  check "$what: the thumbnail provider's class is named \"$4\"" \
    test "$(registry_text "$CLASSES_KEY\\CLSID\\$thumbnail_class" "")" = "$4"
  # The link holds its tip as UTF-16 (little-endian), after its length.
  check "$what: the Start menu entry's tip is \"$5\"" \
    bash -c 'strings -e l "$0" | awk -v tip="$1" "\$0 == tip || substr(\$0, 2) == tip { found = 1 } END { exit !found }"' \
    "$(start_menu_entry)" "$5"
}

# wait_for_no_window REGEX: waits (bounded) until no window's title matches.
wait_for_no_window() {
  local tenth
  for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS; tenth += 2)); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}

# A user goes through the installer's pages in a language of theirs
# (LOCALE): the first page, captioned and buttoned in that language, then
# the last, which offers the readme of that language (README) and opens it
# on Finish; the texts it wrote are in that language; the silent
# uninstaller leaves the hive as it was (but for Notepad's settings).
#   installer_language_case LOCALE CAPTION INSTALL_BUTTON README SHOW_README VERB MENU_CLASS THUMBNAIL_CLASS TIP
installer_language_case() {
  local locale=$1 caption=$2 button=$3 readme=$4 show=$5 language=${1%%_*}
  local run=$WORK/setup-$language probe=$WORK/setup-$language.probe window tenth status=0
  user_hive_but_notepad >"$WORK/hive-$language-before.txt"
  WINE_LOCALE=$locale start_windows_program "$run" "$WORK" "$SETUP_EXE"
  if ! window=$(wait_for_window "Naldrix" "$run"); then
    fail "installer in $locale: no window appeared"
    reset_wine
    return
  fi
  # NSIS ends its caption with a space.
  local title
  title=$(window_title "$window")
  check "installer in $locale: captioned \"$caption\" (was \"$title\")" test "${title% }" = "$caption"
  caption=$title
  probe_window "$caption" "$probe"
  check "installer in $locale: the first page's button is \"$button\"" has_line "$probe" "child Button 1 $button"
  # The window alone: with no window manager, the screen keeps what an
  # earlier window (a Notepad closed) showed.
  screenshot "windows-installer-$language.png" "$caption" "$window"
  focus_window "$window" && xdotool key Return
  # The files are installed, and the last page shows.
  for ((tenth = 0; tenth < WINDOW_TIMEOUT_TENTHS; tenth += 2)); do
    probe_window "$caption" "$probe"
    has_line "$probe" "child Button 1 $show" && break
    [ -s "$run.rc" ] && break
    sleep 0.2
  done
  check "installer in $locale: the last page offers \"$show\"" has_line "$probe" "child Button 1 $show"
  screenshot "windows-installer-$language-finish.png" "$caption" "$window"
  focus_window "$window" && xdotool key Return
  check "installer in $locale: ends on Finish" wait_for_exit "$run"
  check "installer in $locale: exit code 0" test "$(cat "$run.rc" 2>/dev/null)" = 0
  # Notepad, captioned with the file's name (no run of ours ends it),
  # closed as a user closes it.
  local notepad
  if notepad=$(wait_for_window "^$readme" "$WORK/notepad"); then
    pass "installer in $locale: Finish opens $readme"
    focus_window "$notepad" && xdotool key alt+F4
    wait_for_no_window "^$readme" || fail "installer in $locale: Notepad did not close"
  else
    fail "installer in $locale: Finish opens $readme"
  fi
  installed_texts_case "installer in $locale" "${@:6}"
  run_windows_program "$WORK/uninstall-$language.out" "$(installed_folder)/uninstall.exe" /S || status=$?
  check "uninstaller after the install in $locale: exit code 0 (was $status)" test "$status" = 0
  check "uninstaller after the install in $locale: ends" wait_for_uninstaller
  user_hive_but_notepad >"$WORK/hive-$language-after.txt"
  check "uninstaller after the install in $locale: the user's hive is as before ($(diff "$WORK/hive-$language-before.txt" "$WORK/hive-$language-after.txt" | grep '^[<>]' | head -n 4 | tr '\n' ' '))" \
    cmp -s "$WORK/hive-$language-before.txt" "$WORK/hive-$language-after.txt"
}

# A silent install in the user's UI language writes its texts in it; where
# the installer has none of the user's languages, in Dutch.
#   installer_silent_language_case LOCALE VERB MENU_CLASS THUMBNAIL_CLASS TIP
installer_silent_language_case() {
  local locale=$1 status=0
  WINE_LOCALE=$locale run_windows_program "$WORK/setup-silent.out" "$SETUP_EXE" /S || status=$?
  check "installer /S in $locale: exit code 0 (was $status)" test "$status" = 0
  installed_texts_case "installer /S in $locale" "${@:2}"
  status=0
  run_windows_program "$WORK/uninstall-silent.out" "$(installed_folder)/uninstall.exe" /S || status=$?
  check "uninstaller after /S in $locale: exit code 0 (was $status)" test "$status" = 0
  check "uninstaller after /S in $locale: ends" wait_for_uninstaller
}

installer_languages_cases() {
  local nbsp=$'\u00a0' version
  # Text files open in Notepad, as on every Windows; a new Wine prefix has
  # no type for .txt, and opens nothing.
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg add 'HKLM\Software\Classes\.txt' /ve /d txtfile /f >/dev/null 2>&1
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WINDOWS_BUILD/CMakeCache.txt")
  installer_language_case de_DE.UTF-8 "Installation von Naldrix $version" "&Installieren" LIESMICH.txt \
    "LIESMICH.txt anzeigen" "In PES umwandeln" "Naldrix: In PES umwandeln" "Naldrix: Miniaturansichten von Stickmustern" \
    "Wandelt ein PEC-Stickmuster in eine PES-Datei um"
  installer_language_case fr_FR.UTF-8 "Installation de Naldrix $version" "&Installer" LISEZMOI.txt \
    "Afficher LISEZMOI.txt" "Convertir en PES" "Naldrix${nbsp}: Convertir en PES" \
    "Naldrix${nbsp}: miniatures des motifs de broderie" "Convertit un motif de broderie PEC en fichier PES"
  # Wine's C locale is a user of English (en-US); Swedish none of the
  # installer's languages.
  installer_silent_language_case C.UTF-8 "Convert to PES" "Naldrix: Convert to PES" \
    "Naldrix: thumbnails of embroidery designs" "Converts a PEC embroidery design into a PES file"
  installer_silent_language_case sv_SE.UTF-8 "Converteren naar PES" "Naldrix: Converteren naar PES" \
    "Naldrix: miniaturen van borduurpatronen" "Zet een PEC-borduurpatroon om in een PES-bestand"
}

run_installer_tests() {
  MENU_DLL=$(ls "$WINDOWS_BUILD"/explorer/naldrix-menu-*.dll)
  THUMBNAIL_DLL=$(ls "$WINDOWS_BUILD"/explorer/naldrix-thumbnails-*.dll)
  timeout "$WINE_RUN_TIMEOUT" "$WINE" reg add "$CLASSES_KEY\\.pec" /ve /d "$OWN_PEC_PROGRAM" /f >/dev/null 2>&1
  user_hive >"$WORK/hive-before.txt"
  user_files >"$WORK/files-before.txt"
  installer_installs_case
  installer_keys_case
  installed_texts_case "installer keys, in Dutch" "Converteren naar PES" "Naldrix: Converteren naar PES" \
    "Naldrix: miniaturen van borduurpatronen" "Zet een PEC-borduurpatroon om in een PES-bestand"
  installer_menu_case
  installer_thumbnail_cases
  installer_old_copies_case
  installer_uninstalls_case
  installer_own_thumbnails_case
  installer_chosen_folder_case
  installer_languages_cases
}
