; The Lyrane installer: puts the plug-in, the key-hook library, the tag readers, the languages and
; the help into a Winamp folder, and writes install.ini for all users, which tells the plug-in
; the version it replaces (so the old settings are found) and the language chosen here.
; makensis /DSTAGE=<layout folder> /DOUTFILE=<setup.exe> /DVERSION=<a.b.c.d> /DVERSION_SUFFIX=<a.b>
;
; Silent use: setup.exe /S [/LANGFILE=Deutsch] [/D=C:\Program Files\Winamp]
; The exit code is 0 when installed, 2 when refused (Winamp running, no Winamp folder, an
; unknown language).
; Plugins\Lyrane\Uninstall.exe /S [/WAITPID=<process id>]: with /WAITPID (the plug-in passes it
; when Winamp's Preferences uninstall it) the uninstaller first waits until that Winamp has exited.

!ifndef STAGE | OUTFILE | VERSION | VERSION_SUFFIX
  !error "STAGE, OUTFILE, VERSION and VERSION_SUFFIX must be defined"
!endif

Unicode false  ; install.ini is ANSI, and so are the plug-in's windows
SetCompressor /SOLID lzma
RequestExecutionLevel admin  ; Winamp's folder and the all-users data folder

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include nsDialogs.nsh

Name "Lyrane ${VERSION_SUFFIX}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Winamp"
BrandingText "Lyrane ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey ProductName "Lyrane"
VIAddVersionKey FileDescription "Lyrane installer"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey CompanyName "Lyrane"
VIAddVersionKey LegalCopyright "Lyrane"

!define WINAMP_CLASS "Winamp v1.x"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lyrane"
!define UNINSTALLER "Plugins\Lyrane\Uninstall.exe"

; Every file that is installed, relative to Winamp's folder, once: the installer copies these,
; the uninstaller deletes exactly these. A test compares the list with the build's outputs.
!macro LyraneFiles DO
  !insertmacro ${DO} "Plugins" "gen_lyrane.dll"
  !insertmacro ${DO} "Plugins" "lyranehk.dll"
  !insertmacro ${DO} "Plugins\Lyrane\Plug-ins" "vorbinfo.dll"
  !insertmacro ${DO} "Plugins\Lyrane\Plug-ins" "id3info.dll"
  !insertmacro ${DO} "Plugins\Lyrane\Languages" "English.lng"
  !insertmacro ${DO} "Plugins\Lyrane\Languages" "Deutsch.lng"
  !insertmacro ${DO} "Plugins\Lyrane\Languages" "Russian.lng"
  !insertmacro ${DO} "Plugins\Lyrane\ENG\Help" "index.htm"
  !insertmacro ${DO} "Plugins\Lyrane\ENG\Help" "jmptofil.htm"
  !insertmacro ${DO} "Plugins\Lyrane\ENG\Help" "plugins.htm"
!macroend
; The languages offered on the language page, by their file's base name.
!macro Languages DO
  !insertmacro ${DO} "English"
  !insertmacro ${DO} "Deutsch"
  !insertmacro ${DO} "Russian"
!macroend
!define LANGUAGES "English, Deutsch, Russian"

!macro InstallFile DIR NAME
  SetOutPath "$INSTDIR\${DIR}"
  File "${STAGE}\${DIR}\${NAME}"
!macroend
; A file still in use (a restarted Winamp that loaded the plug-in again) goes at the next reboot.
!macro UninstallFile DIR NAME
  Delete /REBOOTOK "$INSTDIR\${DIR}\${NAME}"
!macroend

Var LangFile
Var LastVersion
Var LangCombo

!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_ABORTWARNING

!define MUI_DIRECTORYPAGE_TEXT_TOP "Lyrane goes into Winamp's Plugins folder. Choose the folder \
  that holds winamp.exe."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Winamp's folder"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
Page custom LanguagePage LanguageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Winamp keeps its plug-ins loaded, so their files cannot be replaced while it runs.
!macro RefuseWhileWinampRuns
  FindWindow $0 "${WINAMP_CLASS}"
  ${If} $0 <> 0
    MessageBox MB_ICONSTOP|MB_OK "Winamp is running. Close Winamp, then run the installer again." \
      /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
!macroend

; The language's file base name, spelled as its file is, if it is one of ours, else "".
!macro MatchLanguage NAME
  ${If} $0 == "${NAME}"
    StrCpy $1 "${NAME}"
  ${EndIf}
!macroend
Function CheckLanguage
  Exch $0
  Push $1
  StrCpy $1 ""
  !insertmacro Languages MatchLanguage
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

Function .onInit
  !insertmacro RefuseWhileWinampRuns
  ; Winamp's installers record its folder as the default value of HKCU\Software\Winamp; the
  ; uninstall entry is the other trace it leaves.
  ${If} $INSTDIR == "$PROGRAMFILES\Winamp"
    ReadRegStr $0 HKCU "Software\Winamp" ""
    ${If} $0 == ""
      ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Winamp" \
        "UninstallString"
      ${If} $0 != ""
        StrCpy $1 $0 1
        ${If} $1 == '"'
          StrCpy $0 $0 "" 1
          ${WordFind} "$0" '"' "+1" $0
        ${EndIf}
        ${GetParent} "$0" $0
      ${EndIf}
    ${EndIf}
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}

  ; The language: /LANGFILE= first, then the one chosen last time, then the system's.
  SetShellVarContext all
  ReadINIStr $LangFile "$APPDATA\RDW\Lyrane\install.ini" "Install" "LangFile"
  ${If} $LangFile == ""
    System::Call "kernel32::GetUserDefaultUILanguage() i .r0"
    IntOp $0 $0 & 0x3FF
    ${If} $0 = 0x07
      StrCpy $LangFile "Deutsch"
    ${ElseIf} $0 = 0x19
      StrCpy $LangFile "Russian"
    ${Else}
      StrCpy $LangFile "English"
    ${EndIf}
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} "$0" "/LANGFILE=" $1
  ${IfNot} ${Errors}
    Push $1
    Call CheckLanguage
    Pop $2
    ${If} $2 == ""
      MessageBox MB_ICONSTOP|MB_OK "Unknown language $\"$1$\". The languages are: ${LANGUAGES}." \
        /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    StrCpy $LangFile $2
  ${Else}
    Push $LangFile
    Call CheckLanguage
    Pop $LangFile
    ${If} $LangFile == ""
      StrCpy $LangFile "English"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  ${IfNot} ${FileExists} "$INSTDIR\winamp.exe"
    MessageBox MB_ICONEXCLAMATION|MB_OK "There is no winamp.exe in $\"$INSTDIR$\". Choose Winamp's folder."
    Abort
  ${EndIf}
FunctionEnd

!macro AddLanguage NAME
  ${NSD_CB_AddString} $LangCombo "${NAME}"
!macroend
Function LanguagePage
  !insertmacro MUI_HEADER_TEXT "Language" "Choose the language of Lyrane's menus and dialogs."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Lyrane speaks this language until you pick another in its \
    Language menu."
  Pop $0
  ${NSD_CreateDropList} 0 30u 50% 80u ""
  Pop $LangCombo
  !insertmacro Languages AddLanguage
  ${NSD_CB_SelectString} $LangCombo $LangFile
  ${NSD_SetFocus} $LangCombo
  nsDialogs::Show
FunctionEnd

Function LanguageLeave
  ${NSD_GetText} $LangCombo $LangFile
FunctionEnd

Section "Lyrane" SecMain
  SectionIn RO
  !insertmacro RefuseWhileWinampRuns
  ${IfNot} ${FileExists} "$INSTDIR\winamp.exe"
    ; Only reachable silently: the directory page checks the same.
    MessageBox MB_ICONSTOP|MB_OK "There is no winamp.exe in $\"$INSTDIR$\"." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}

  ; The version being replaced, read before it is overwritten: the plug-in finds the previous
  ; settings files by it. Without a plug-in to replace, the recorded value stays.
  SetShellVarContext all
  ReadINIStr $LastVersion "$APPDATA\RDW\Lyrane\install.ini" "Install" "LastVersion"
  ${If} ${FileExists} "$INSTDIR\Plugins\gen_lyrane.dll"
    ClearErrors
    GetDLLVersion "$INSTDIR\Plugins\gen_lyrane.dll" $0 $1
    ${IfNot} ${Errors}
      IntOp $2 $0 / 0x10000
      IntOp $2 $2 & 0xFFFF
      IntOp $3 $0 & 0xFFFF
      StrCpy $LastVersion "$2.$3"
    ${EndIf}
  ${EndIf}

  !insertmacro LyraneFiles InstallFile

  CreateDirectory "$APPDATA\RDW\Lyrane"
  ClearErrors
  WriteINIStr "$APPDATA\RDW\Lyrane\install.ini" "Install" "LastVersion" "$LastVersion"
  WriteINIStr "$APPDATA\RDW\Lyrane\install.ini" "Install" "LangFile" "$LangFile"
  ${If} ${Errors}
    MessageBox MB_ICONSTOP|MB_OK "Cannot write $\"$APPDATA\RDW\Lyrane\install.ini$\"." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}

  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lyrane ${VERSION_SUFFIX} (Winamp plug-in)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Lyrane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} "$0" "/WAITPID=" $1
  ${IfNot} ${Errors}
    ; Winamp's Preferences uninstall the plug-in by restarting Winamp, and the Winamp that asked
    ; holds our libraries until its process ends: wait for that, however long its shut-down
    ; takes. The Winamp it starts runs by then, but it removes gen_lyrane.dll before it loads
    ; its plug-ins, so it holds none of our files (should it, they go at the next reboot).
    IntOp $2 $1 + 0
    ${If} "$2" != "$1"
    ${OrIf} $2 <= 0
      MessageBox MB_ICONSTOP|MB_OK "Invalid process id $\"$1$\"." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    ; SYNCHRONIZE; a process that cannot be opened has ended already.
    System::Call "kernel32::OpenProcess(i 0x00100000, i 0, i r2) p .r3"
    ${If} $3 P<> 0
      System::Call "kernel32::WaitForSingleObject(p r3, i -1) i"
      System::Call "kernel32::CloseHandle(p r3)"
    ${EndIf}
  ${Else}
    FindWindow $0 "${WINAMP_CLASS}"
    ${If} $0 <> 0
      MessageBox MB_ICONSTOP|MB_OK "Winamp is running. Close Winamp, then run the uninstaller again." \
        /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
  ; The uninstaller sits in Plugins\Lyrane\ of Winamp's folder.
  ${GetParent} "$INSTDIR" $0
  ${GetParent} "$0" $INSTDIR
FunctionEnd

Section "Uninstall"
  !insertmacro LyraneFiles UninstallFile
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only folders left empty go; anything the user put there stays. The user's own settings
  ; (in the user's application-data folder) are kept for a later install, and so is install.ini
  ; for all users: its LastVersion is how a later install finds those settings.
  RMDir "$INSTDIR\Plugins\Lyrane\Plug-ins"
  RMDir "$INSTDIR\Plugins\Lyrane\Languages"
  RMDir "$INSTDIR\Plugins\Lyrane\ENG\Help"
  RMDir "$INSTDIR\Plugins\Lyrane\ENG"
  RMDir "$INSTDIR\Plugins\Lyrane"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
