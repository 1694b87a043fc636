; naldrix-setup.exe: installs Naldrix for the user who runs it, without
; administrator rights, in the user's programs folder
; (%LOCALAPPDATA%\Programs\Naldrix), with a Start menu entry, "Converteren
; naar PES" in Explorer's menu on PEC files, pictures of .pec and .pes files
; in Explorer, an entry among the installed apps and an uninstaller that
; removes every file and key it made and gives back a thumbnail provider
; that the user had for .pec or .pes before. Everything is written under the
; user's own hive (HKCU); the user's own choice of program for .pec stays, as
; the menu and the pictures are registered for the type
; (SystemFileAssociations), not for a program.
;
; It speaks Dutch, English, German and French, the languages of the
; catalogs (po/): its own texts come from them, through TEXTS (below), and
; the pages' from NSIS's language files. It speaks the first of the user's
; UI languages that it has, as the programs do, else Dutch (ChooseLanguage).
; What it writes for the user to read (the menu's verb, the Start menu
; entry's tip, the classes' names) is in that language; it installs the
; readme of every language, and its last page offers the one of its own.
;
; cmake/windows_installer.cmake builds it with makensis and defines:
;   VERSION (the project's), FILE_VERSION (it with .0.0 added), OUTFILE, NALDRIX_EXE, BATCH_EXE,
;   LICENSE, ICON (their paths), THUMBNAIL_DLL and MENU_DLL (the
;   DLLs' paths), THUMBNAIL_DLL_NAME and MENU_DLL_NAME (their file names,
;   which carry the version: naldrix-thumbnails-VERSION.dll), THUMBNAIL_CLSID and
;   MENU_CLSID ({...}); TEXTS, the texts of every language
;   (make_tables.py nsis: the macros NALDRIX_EACH_LANGUAGE and
;   NALDRIX_TEXTS_CODE); READMES, the folder of the readmes, and README_CODE
;   for each language's code (README_nl LEESMIJ.txt, README_en README.txt).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT Naldrix
!define PUBLISHER Vorlantics
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Naldrix"
!define CLASSES "Software\Classes"
!define PEC_TYPE "${CLASSES}\SystemFileAssociations\.pec"
!define PES_TYPE "${CLASSES}\SystemFileAssociations\.pes"
; The menu's verb on PEC files, and the thumbnail provider's shell extension.
!define VERB "${PEC_TYPE}\shell\Naldrix.ConverterenNaarPes"
!define THUMBNAIL_HANDLER "ShellEx\{e357fccd-a995-4576-b01f-234630154e96}"
; The uninstall key's values for the thumbnail providers that the user had
; for the types before.
!define PREVIOUS_PEC_THUMBNAILS "NaldrixPreviousPecThumbnails"
!define PREVIOUS_PES_THUMBNAILS "NaldrixPreviousPesThumbnails"
; SHChangeNotify's event for a changed association, with no items.
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Naldrix"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" InstallLocation
BrandingText "${PRODUCT} ${VERSION}"
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\$(readme)"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(installer_show_readme)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The languages, their texts and how one is chosen (ChooseLanguage).
!include "${__FILEDIR__}/languages.nsh"

; The folder of the user's choice from a /D= option quoted whole
; ("/D=C:\Mijn Programmas\Naldrix"), as a program that quotes each argument
; with a space passes it: NSIS itself takes /D= only unquoted, and would
; install into the default folder without a word. $INSTDIR is left as it is
; where there is none.
Function QuotedChosenFolder
  Push $0
  Push $1
  Push $2
  StrLen $1 $CMDLINE
  StrCpy $0 0
  ${Do}
    ${IfThen} $0 >= $1 ${|} ${Break} ${|}
    StrCpy $2 $CMDLINE 4 $0
    ${If} $2 == '"/D='
      IntOp $0 $0 + 4
      StrCpy $2 $CMDLINE "" $0
      ; Up to the closing quote.
      StrCpy $1 0
      ${Do}
        StrCpy $0 $2 1 $1
        ${IfThen} $0 == '"' ${|} ${Break} ${|}
        ${IfThen} $0 == "" ${|} ${Break} ${|}
        IntOp $1 $1 + 1
      ${Loop}
      StrCpy $2 $2 $1
      ${IfThen} $2 != "" ${|} StrCpy $INSTDIR $2 ${|}
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
  ${Loop}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function .onInit
  Call ChooseLanguage
  SetShellVarContext current
  Call QuotedChosenFolder
FunctionEnd

Function un.onInit
  Call un.ChooseLanguage
  SetShellVarContext current
FunctionEnd

!macro InstallReadme NAME CODE
  File "${READMES}\${README_${CODE}}"
!macroend
!macro DeleteReadme NAME CODE
  Delete "$INSTDIR\${README_${CODE}}"
!macroend

; An in-process COM server of the installed folder, for Explorer.
!macro RegisterServer CLSID DLL DESCRIPTION
  WriteRegStr HKCU "${CLASSES}\CLSID\${CLSID}" "" "${DESCRIPTION}"
  WriteRegStr HKCU "${CLASSES}\CLSID\${CLSID}\InprocServer32" "" "$INSTDIR\${DLL}"
  WriteRegStr HKCU "${CLASSES}\CLSID\${CLSID}\InprocServer32" ThreadingModel Apartment
!macroend

; Deletes the copies of PREFIX-*.dll in the installed folder other than
; KEEP (none when KEEP is empty). One that a program still holds stays.
!macro RemoveCopies PREFIX KEEP
  Push $0
  Push $1
  FindFirst $0 $1 "$INSTDIR\${PREFIX}-*.dll"
  ${DoWhile} $1 != ""
    ${If} $1 != "${KEEP}"
      Delete "$INSTDIR\$1"
    ${EndIf}
    FindNext $0 $1
  ${Loop}
  FindClose $0
  Pop $1
  Pop $0
!macroend

; Makes Naldrix's the thumbnail provider of a type; one that the user had
; for it before is kept in the uninstall key (as PREVIOUS), to be given back.
!macro SetThumbnailHandler TYPE PREVIOUS
  ReadRegStr $0 HKCU "${TYPE}\${THUMBNAIL_HANDLER}" ""
  ${If} $0 != ""
  ${AndIf} $0 != "${THUMBNAIL_CLSID}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "${PREVIOUS}" $0
  ${EndIf}
  WriteRegStr HKCU "${TYPE}\${THUMBNAIL_HANDLER}" "" "${THUMBNAIL_CLSID}"
!macroend

; Where a type's thumbnail provider is still Naldrix's: gives back the one
; that the user had before, or deletes the key.
!macro RemoveThumbnailHandler TYPE PREVIOUS
  ReadRegStr $0 HKCU "${TYPE}\${THUMBNAIL_HANDLER}" ""
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "${PREVIOUS}"
  ${If} $0 == "${THUMBNAIL_CLSID}"
    ${If} $1 != ""
      WriteRegStr HKCU "${TYPE}\${THUMBNAIL_HANDLER}" "" $1
    ${Else}
      DeleteRegKey HKCU "${TYPE}\${THUMBNAIL_HANDLER}"
    ${EndIf}
  ${EndIf}
  DeleteRegKey /ifempty HKCU "${TYPE}\ShellEx"
  DeleteRegKey /ifempty HKCU "${TYPE}\shell"
  DeleteRegKey /ifempty HKCU "${TYPE}"
!macroend

Section
  SetOutPath "$INSTDIR"
  File "${NALDRIX_EXE}"
  File "${BATCH_EXE}"
  !insertmacro NALDRIX_EACH_LANGUAGE InstallReadme
  File "${LICENSE}"
  ; A DLL that Explorer holds cannot be replaced: the same version's copy
  ; stays as it is (the same file), another version has a name of its own.
  SetOverwrite ifdiff
  File "${MENU_DLL}"
  !ifdef THUMBNAIL_DLL
  File "${THUMBNAIL_DLL}"
  !endif
  SetOverwrite on
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The copies of an earlier version: one that Explorer still holds stays
  ; until a later run (the new one has a name of its own beside it).
  !insertmacro RemoveCopies naldrix-menu "${MENU_DLL_NAME}"
  !ifdef THUMBNAIL_DLL
  !insertmacro RemoveCopies naldrix-thumbnails "${THUMBNAIL_DLL_NAME}"
  !endif

  CreateShortcut "$SMPROGRAMS\Naldrix.lnk" "$INSTDIR\naldrix.exe" "" "$INSTDIR\naldrix.exe" 0 \
    SW_SHOWNORMAL "" "$(installer_shortcut_description)"

  ; "Converteren naar PES" on PEC files, in the installer's language: one
  ; drop on the menu's drop target for all the chosen files, which starts
  ; one naldrix-batch.exe for them.
  WriteRegStr HKCU "${VERB}" "" "$(convert_to_pes)"
  WriteRegStr HKCU "${VERB}" MultiSelectModel Player
  WriteRegStr HKCU "${VERB}" Icon "$INSTDIR\naldrix-batch.exe,0"
  WriteRegStr HKCU "${VERB}\DropTarget" Clsid "${MENU_CLSID}"
  !insertmacro RegisterServer "${MENU_CLSID}" "${MENU_DLL_NAME}" "$(installer_menu_class)"

  ; The pictures of PEC and PES files.
  !ifdef THUMBNAIL_DLL
  !insertmacro SetThumbnailHandler "${PEC_TYPE}" "${PREVIOUS_PEC_THUMBNAILS}"
  !insertmacro SetThumbnailHandler "${PES_TYPE}" "${PREVIOUS_PES_THUMBNAILS}"
  !insertmacro RegisterServer "${THUMBNAIL_CLSID}" "${THUMBNAIL_DLL_NAME}" "$(installer_thumbnail_class)"
  !endif

  ; The entry among the installed apps.
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\naldrix.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" URLInfoAbout "https://vorlantics.example"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" EstimatedSize $0

  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

Section Uninstall
  Delete "$SMPROGRAMS\Naldrix.lnk"

  DeleteRegKey HKCU "${VERB}"
  DeleteRegKey HKCU "${CLASSES}\CLSID\${MENU_CLSID}"
  !ifdef THUMBNAIL_DLL
  DeleteRegKey HKCU "${CLASSES}\CLSID\${THUMBNAIL_CLSID}"
  !insertmacro RemoveThumbnailHandler "${PEC_TYPE}" "${PREVIOUS_PEC_THUMBNAILS}"
  !insertmacro RemoveThumbnailHandler "${PES_TYPE}" "${PREVIOUS_PES_THUMBNAILS}"
  !else
  DeleteRegKey /ifempty HKCU "${PEC_TYPE}\shell"
  DeleteRegKey /ifempty HKCU "${PEC_TYPE}"
  !endif
  DeleteRegKey /ifempty HKCU "${CLASSES}\SystemFileAssociations"
  DeleteRegKey /ifempty HKCU "${CLASSES}\CLSID"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The parent keys, made for Naldrix where they were not there.
  DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  Delete "$INSTDIR\naldrix.exe"
  Delete "$INSTDIR\naldrix-batch.exe"
  !insertmacro NALDRIX_EACH_LANGUAGE DeleteReadme
  Delete "$INSTDIR\LICENSE"
  !insertmacro RemoveCopies naldrix-thumbnails ""
  !insertmacro RemoveCopies naldrix-menu ""
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's programs folder, made for Naldrix when it was not there, and
  ; left when it holds anything else.
  RMDir "$LOCALAPPDATA\Programs"
SectionEnd
