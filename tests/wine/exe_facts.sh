# Sourced by run_tests.sh: what the exe tells the system about itself (its
# version and icon as Explorer reads them, the manifest the loader reads;
# the description in the user's UI language, that of the programs and of
# the installer),
# its command line split as the system's CommandLineToArgvW splits it, and
# the forms in which it hands long paths to the file functions.

readonly RESOURCE_PROBE=$WINDOWS_BUILD/tests/wine/resource_probe.exe
readonly COMMAND_LINE_PROBE=$WINDOWS_BUILD/tests/wine/command_line_probe.exe
readonly LONG_PATH_PROBE=$WINDOWS_BUILD/tests/wine/long_path_probe.exe

# The version that the resources carry: the project's, as the build has it,
# in the four parts of a file version.
file_version() {
  local major minor
  major=$(sed -n 's/^CMAKE_PROJECT_VERSION_MAJOR:STATIC=//p' "$WINDOWS_BUILD/CMakeCache.txt")
  minor=$(sed -n 's/^CMAKE_PROJECT_VERSION_MINOR:STATIC=//p' "$WINDOWS_BUILD/CMakeCache.txt")
  printf '%s.%s.0.0\n' "$major" "$minor"
}

# description_in LOCALE EXE: the description, and its language, that the
# system reads from EXE for a user of LOCALE's UI language.
description_in() {
  WINE_LOCALE=$1 timeout "$WINE_RUN_TIMEOUT" "$WINE" "$RESOURCE_PROBE" "$(windows_path "$2")" 2>/dev/null |
    tr -d '\r' | sed -n 's/^language \([0-9A-F]*\) .*/\1/p; s/^string FileDescription //p' | tr '\n' ' '
}

# The programs' and the installer's descriptions, as Explorer's Properties
# and Task Manager read them, in the user's UI language: one version
# resource of each language, the system taking the user's (where it is none
# of them, its loader takes English).
version_languages_cases() {
  local nbsp=$'\u00a0' setup=$WINDOWS_BUILD/naldrix-setup.exe version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$WINDOWS_BUILD/CMakeCache.txt")
  local cases=(
    "nl_NL.UTF-8|$NALDRIX_EXE|0413 Naldrix: zet een PEC-borduurpatroon om in een PES-bestand "
    "de_DE.UTF-8|$NALDRIX_EXE|0407 Naldrix: wandelt ein PEC-Stickmuster in eine PES-Datei um "
    "fr_FR.UTF-8|$NALDRIX_EXE|040C Naldrix${nbsp}: convertit un motif de broderie PEC en fichier PES "
    "sv_SE.UTF-8|$NALDRIX_EXE|0409 Naldrix: converts a PEC embroidery design into a PES file "
    "de_DE.UTF-8|$NALDRIX_BATCH_EXE|0407 Naldrix: wandelt ganze Ordner mit PEC-Stickmustern in PES-Dateien um "
    "fr_FR.UTF-8|$NALDRIX_BATCH_EXE|040C Naldrix${nbsp}: convertit des dossiers entiers de motifs de broderie PEC en fichiers PES "
    "nl_NL.UTF-8|$setup|0413 Installatie van Naldrix $version "
    "de_DE.UTF-8|$setup|0407 Installationsprogramm für Naldrix $version "
    "fr_FR.UTF-8|$setup|040C Programme d’installation de Naldrix $version "
  )
  local entry locale exe expected said
  for entry in "${cases[@]}"; do
    IFS='|' read -r locale exe expected <<<"$entry"
    said=$(description_in "$locale" "$exe")
    check "$(basename "$exe") in $locale: the description \"${expected#* }\" (said: $said)" test "$said" = "$expected"
  done
}

run_exe_facts_tests() {
  local facts=$WORK/resources.txt version
  version=$(file_version)
  timeout "$WINE_RUN_TIMEOUT" "$WINE" "$RESOURCE_PROBE" "$(windows_path "$NALDRIX_EXE")" 2>/dev/null |
    tr -d '\r' >"$facts"
  local line
  for line in "version $version" "language 0413 04B0" "string CompanyName Vorlantics" \
    "string ProductName Naldrix" "string FileVersion $version" "string ProductVersion $version" \
    "string FileDescription Naldrix: zet een PEC-borduurpatroon om in een PES-bestand" \
    "string OriginalFilename naldrix.exe" "icon 16" "icon 32" "icon 48" "icon 256"; do
    check "exe: $line" has_line "$facts" "$line"
  done
  local pattern
  for pattern in 'requestedExecutionLevel level="asInvoker"' \
    'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
    'supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"' \
    '<dpiAwareness [^>]*>PerMonitorV2' '<longPathAware [^>]*>true<' \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
    check "exe: the manifest has $pattern" has_match "$facts" "^manifest .*$pattern"
  done
  # The batch program carries the same, under its own name.
  local batch_facts=$WORK/batch_resources.txt
  timeout "$WINE_RUN_TIMEOUT" "$WINE" "$RESOURCE_PROBE" "$(windows_path "$NALDRIX_BATCH_EXE")" 2>/dev/null |
    tr -d '\r' >"$batch_facts"
  for line in "version $version" "string OriginalFilename naldrix-batch.exe" "icon 32"; do
    check "batch exe: $line" has_line "$batch_facts" "$line"
  done
  check "batch exe: the manifest is long-path aware" has_match "$batch_facts" '^manifest .*<longPathAware [^>]*>true<'

  version_languages_cases

  local split=$WORK/command_line.txt
  timeout "$WINE_RUN_TIMEOUT" "$WINE" "$COMMAND_LINE_PROBE" 2>/dev/null | tr -d '\r' >"$split"
  check "exe: its command lines split as CommandLineToArgvW splits them ($(tail -n 1 "$split"))" \
    has_match "$split" '^[0-9]* lines, 0 differ$'

  local forms=$WORK/long_path_forms.txt
  timeout "$WINE_RUN_TIMEOUT" "$WINE" "$LONG_PATH_PROBE" 2>/dev/null | tr -d '\r' >"$forms"
  check "exe: the forms of long paths for the file functions ($(tail -n 1 "$forms"))" \
    has_match "$forms" '^[0-9]* cases, 0 differ$'
  grep '^differs' "$forms" | cut -c 1-300
}
