; The installer's languages, included by naldrix.nsi after its pages: the
; catalogs' languages (TEXTS, made by texts/make_tables.py nsis), each with
; NSIS's texts of its pages, ours, its readme (README_CODE) and its version
; information; and the functions ChooseLanguage and un.ChooseLanguage, which
; .onInit and un.onInit call first.
;
; Needs: TEXTS, README_CODE for each language, PRODUCT, PUBLISHER,
; FILE_VERSION, MUI2.nsh and LogicLib.nsh.

!include "${TEXTS}"

; One language: NSIS's texts of its pages, ours (with README, its readme's
; name), its readme and its version information (which Explorer's
; Properties show).
!macro Language NAME CODE
  !insertmacro MUI_LANGUAGE ${NAME}
  !ifndef README_${CODE}
    !error "no readme named for the language ${CODE} (README_${CODE})"
  !endif
  !define README "${README_${CODE}}"
  !insertmacro NALDRIX_TEXTS_${CODE}
  LangString readme ${LANG_${NAME}} "${README}"
  !undef README
  VIAddVersionKey /LANG=${LANG_${NAME}} ProductName "${PRODUCT}"
  VIAddVersionKey /LANG=${LANG_${NAME}} CompanyName "${PUBLISHER}"
  VIAddVersionKey /LANG=${LANG_${NAME}} FileVersion "${FILE_VERSION}"
  VIAddVersionKey /LANG=${LANG_${NAME}} ProductVersion "${FILE_VERSION}"
  VIAddVersionKey /LANG=${LANG_${NAME}} LegalCopyright "(c) ${PUBLISHER}"
!macroend
; The first loaded is the one NSIS speaks where the user's language is none
; of them: the catalogs' first, Dutch.
!insertmacro NALDRIX_EACH_LANGUAGE Language

; The installer's language, as the programs choose theirs: the first of the
; user's UI languages (GetUserPreferredUILanguages) whose primary language
; it has (de-AT is German), else the first of its own (Dutch). Where
; Windows gives no list, NSIS's own choice stands: the user's default UI
; language where it has it, else Dutch.
!define MUI_LANGUAGE_ID 0x4
; MatchLanguage NAME CODE: $1, the primary language of one of the user's,
; picks NAME where nothing is picked yet ($2 empty).
!macro MatchLanguage NAME CODE
  !define /math PRIMARY ${LANG_${NAME}} & 0x3FF
  ${If} $2 == ""
  ${AndIf} $1 = ${PRIMARY}
    StrCpy $2 ${LANG_${NAME}}
  ${EndIf}
  !undef PRIMARY
!macroend
!macro FirstLanguage NAME CODE
  !ifndef FIRST_LANGUAGE
    !define FIRST_LANGUAGE ${LANG_${NAME}}
  !endif
!macroend
!insertmacro NALDRIX_EACH_LANGUAGE FirstLanguage
!macro ChooseLanguage UN
Function ${UN}ChooseLanguage
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  ; The size of the list, in characters: the ids (four hex digits each),
  ; each ended by a zero, then one more.
  System::Call 'kernel32::GetUserPreferredUILanguages(i ${MUI_LANGUAGE_ID}, *i .r1, p 0, *i 0 r0) i .r2'
  ${If} $2 <> 0
  ${AndIf} $0 > 1
    ; Four characters more, zeros, for the last read.
    IntOp $3 $0 + 4
    IntOp $3 $3 * 2
    System::Alloc $3
    Pop $3
    System::Call 'kernel32::GetUserPreferredUILanguages(i ${MUI_LANGUAGE_ID}, *i .r1, p r3, *i r0 r0) i .r2'
    ${If} $2 <> 0
      StrCpy $2 ""
      StrCpy $4 $3
      ${Do}
        System::Call '*$4(&w4 .r1)'
        ${IfThen} $1 == "" ${|} ${Break} ${|}
        IntOp $1 0x$1 & 0x3FF
        !insertmacro NALDRIX_EACH_LANGUAGE MatchLanguage
        ${IfThen} $2 != "" ${|} ${Break} ${|}
        IntPtrOp $4 $4 + 10
      ${Loop}
      ${IfThen} $2 == "" ${|} StrCpy $2 ${FIRST_LANGUAGE} ${|}
      StrCpy $LANGUAGE $2
    ${EndIf}
    System::Free $3
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro ChooseLanguage ""
!insertmacro ChooseLanguage un.
