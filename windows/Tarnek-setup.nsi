; SPDX-License-Identifier: MIT
; Tarnek's installer for 64-bit Windows, built by tools/build-windows with
; NSIS's makensis from the very folder that goes into the zip:
;
;   makensis -DVERSION=1.0 -DSOURCE=FOLDER -DFILES=FILES.nsh -DOUTFILE=FILE.exe Tarnek-setup.nsi
;
; FILES.nsh is written with the folder: the uninstaller's Delete and RMDir
; lines for exactly the files and folders that the installer puts there, so
; that uninstalling from a folder that the user chose removes nothing else.
;
; It installs for the user who runs it, with no administrator rights: the
; program in %LOCALAPPDATA%\Programs\Tarnek, a Start menu shortcut, the
; uninstaller in the user's list of installed programs, and the barcode font
; for that user. Run as administrator it installs the font for all users,
; unless "/CurrentUser" is given. A font of that name already installed is
; left as it is, and stays when Tarnek is uninstalled. "/S" installs (and
; uninstalls) silently; "/D=FOLDER" (last) installs in FOLDER.
;
; An update (this installer run over an earlier install) installs in the
; earlier install's folder, which the uninstall key names. While Tarnek runs
; from that folder, the installer and the uninstaller ask for it to be
; closed; run silently, they change nothing and exit with 2. The uninstaller
; removes the folders and the registry key that the installer made (the
; install folder's parents, the user's fonts folder, the list of installed
; programs' key) when they are empty, and nothing else.

Unicode true
; Built for 64-bit Windows: a 32-bit installer would run on 64-bit Windows
; too, but Tarnek itself is 64-bit only, and an amd64 installer runs where a
; 64-bit Wine without its 32-bit part runs.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include LogicLib.nsh
!include WinMessages.nsh
!include FileFunc.nsh

!macro tarnek_needs NAME
    !ifndef ${NAME}
        !error "makensis needs -D${NAME}=…: see the top of this file"
    !endif
!macroend
!insertmacro tarnek_needs VERSION
!insertmacro tarnek_needs SOURCE
!insertmacro tarnek_needs FILES
!insertmacro tarnek_needs OUTFILE

!define UNINSTALL_PARENT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_PARENT}\Tarnek"
!define FONTS_KEY "Software\Microsoft\Windows NT\CurrentVersion\Fonts"
!define FONT_FILE "LibreBarcode128-Regular.ttf"
!define FONT_NAME "Libre Barcode 128 (TrueType)"

Name "Tarnek"
Caption "Tarnek ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tarnek"
; An update goes where the earlier install is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
; Tarnek's icon, in all its sizes, on the installer and the uninstaller.
Icon "${__FILEDIR__}\..\desktop\icons\tarnek.ico"
UninstallIcon "${__FILEDIR__}\..\desktop\icons\tarnek.ico"
BrandingText "Tarnek ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Tarnek"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Tarnek ${VERSION} Setup"
VIAddVersionKey "CompanyName" "The Tarnek developers"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026-2027 The Tarnek developers (MIT licence)"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Where the installer put the font: "machine" (all users), "user", or ""
; (it was installed before, or could not be); the uninstaller reads it from
; the uninstall key.
Var FontScope
Var FontPath
; "/CurrentUser": the font for this user alone, administrator or not.
Var CurrentUser
; The outermost folder that the installer made for the install folder (the
; install folder itself, or a parent it made), and whether it made the
; user's fonts folder and the key of the list of installed programs.
Var MadeFolder
Var MadeFontsFolder
Var MadeUninstallParent
; The process id of a Tarnek.exe that runs from the install folder, or "".
Var Running

; Sets $Running to the id of a process whose program is $INSTDIR\Tarnek.exe
; (or named Tarnek.exe, where its path cannot be read), else to "".
!macro TARNEK_FIND_RUNNING UN
Function ${UN}FindRunning
    StrCpy $Running ""
    System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r1'
    ${If} $1 P= -1
        Return
    ${EndIf}
    ; PROCESSENTRY32W of 64-bit Windows: 568 bytes, the 8-byte field at 16.
    System::Call '*(&l4, i, i, i, i, p, i, i, i, i, i, &w260, i) p .r2'
    System::Call 'kernel32::Process32FirstW(p r1, p r2) i .r3'
    ${DoWhile} $3 <> 0
        System::Call '*$2(i, i, i .r4, i, p, i, i, i, i, i, &w260 .r5)'
        ${If} $5 == "Tarnek.exe"
            StrCpy $7 ""
            System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r4) p .r6'
            ${If} $6 P<> 0
                System::Call 'kernel32::QueryFullProcessImageNameW(p r6, i 0, w .r7, *i ${NSIS_MAX_STRLEN})'
                System::Call 'kernel32::CloseHandle(p r6)'
            ${EndIf}
            ${If} $7 == ""
            ${OrIf} $7 == "$INSTDIR\Tarnek.exe"
                StrCpy $Running $4
                ${Break}
            ${EndIf}
        ${EndIf}
        System::Call 'kernel32::Process32NextW(p r1, p r2) i .r3'
    ${Loop}
    System::Free $2
    System::Call 'kernel32::CloseHandle(p r1)'
FunctionEnd

; Asks for Tarnek to be closed while it runs from the install folder; a
; silent run, or one cancelled, ends there with exit status 2, having
; changed nothing.
Function ${UN}RefuseWhileRunning
    retry:
    Call ${UN}FindRunning
    StrCmp $Running "" 0 +2
    Return
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Tarnek is running from $INSTDIR. Close Tarnek, then click Retry." \
        /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
FunctionEnd
!macroend
!insertmacro TARNEK_FIND_RUNNING ""
!insertmacro TARNEK_FIND_RUNNING "un."

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/CurrentUser" $1
    ${IfNot} ${Errors}
        StrCpy $CurrentUser 1
    ${EndIf}
    Call RefuseWhileRunning
FunctionEnd

Function un.onInit
    Call un.RefuseWhileRunning
FunctionEnd

; Sets $MadeFolder to the outermost of $INSTDIR and its parents that is not
; there yet (that the install makes), or to "" when $INSTDIR is there.
Function FindMadeFolder
    StrCpy $MadeFolder ""
    StrCpy $0 "$INSTDIR"
    ${DoUntil} ${FileExists} "$0\*.*"
        StrCpy $MadeFolder "$0"
        ${GetParent} "$0" $1
        ${If} $1 == ""
        ${OrIf} $1 == "$0"
            ${Break}
        ${EndIf}
        StrCpy $0 "$1"
    ${Loop}
FunctionEnd

Function InstallFont
    ; Installed over an earlier install, the font that one installed stays
    ; the installer's, for the uninstaller to remove.
    ReadRegStr $FontScope HKCU "${UNINSTALL_KEY}" "TarnekFont"
    ReadRegStr $1 HKLM "${FONTS_KEY}" "${FONT_NAME}"
    ReadRegStr $2 HKCU "${FONTS_KEY}" "${FONT_NAME}"
    ${If} $1 != ""
    ${OrIf} $2 != ""
        ${If} $FontScope == ""
            DetailPrint "The font ${FONT_NAME} is installed already: left as it is."
        ${EndIf}
        Return
    ${EndIf}
    StrCpy $FontScope ""
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
    ${AndIf} $CurrentUser != 1
        ; For all users: Windows's Fonts folder, registered by file name.
        StrCpy $FontScope "machine"
        StrCpy $FontPath "$FONTS\${FONT_FILE}"
        ClearErrors
        CopyFiles /SILENT "$INSTDIR\font\${FONT_FILE}" "$FontPath"
        WriteRegStr HKLM "${FONTS_KEY}" "${FONT_NAME}" "${FONT_FILE}"
    ${Else}
        ; For this user (Windows 10 1809 and later): the user's own fonts
        ; folder, registered by full path.
        StrCpy $FontScope "user"
        StrCpy $FontPath "$LOCALAPPDATA\Microsoft\Windows\Fonts\${FONT_FILE}"
        ${IfNot} ${FileExists} "$LOCALAPPDATA\Microsoft\Windows\Fonts\*.*"
            StrCpy $MadeFontsFolder 1
        ${EndIf}
        ClearErrors
        CreateDirectory "$LOCALAPPDATA\Microsoft\Windows\Fonts"
        CopyFiles /SILENT "$INSTDIR\font\${FONT_FILE}" "$FontPath"
        WriteRegStr HKCU "${FONTS_KEY}" "${FONT_NAME}" "$FontPath"
    ${EndIf}
    ${If} ${Errors}
        DetailPrint "Could not install the font ${FONT_NAME} ($FontScope)."
        StrCpy $FontScope ""
        Return
    ${EndIf}
    ; Programs running now see the font without a restart.
    System::Call 'gdi32::AddFontResourceW(w "$FontPath") i .r3'
    SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=2000
    DetailPrint "Installed the font ${FONT_NAME} ($FontScope): $FontPath"
FunctionEnd

Section "Tarnek"
    ; The folder may have been chosen on the directory page.
    Call RefuseWhileRunning
    ; What an earlier install made stays made by the installer.
    ReadRegStr $MadeFolder HKCU "${UNINSTALL_KEY}" "TarnekMadeFolder"
    ReadRegStr $MadeFontsFolder HKCU "${UNINSTALL_KEY}" "TarnekMadeFontsFolder"
    ReadRegStr $MadeUninstallParent HKCU "${UNINSTALL_KEY}" "TarnekMadeUninstallKey"
    ${If} $MadeFolder == ""
        Call FindMadeFolder
    ${EndIf}
    ClearErrors
    EnumRegKey $0 HKCU "${UNINSTALL_PARENT}" 0
    ${If} ${Errors}
        StrCpy $MadeUninstallParent 1
    ${EndIf}
    SetOutPath "$INSTDIR"
    File /r "${SOURCE}\*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Tarnek.lnk" "$INSTDIR\Tarnek.exe" "" "$INSTDIR\Tarnek.exe" 0 \
        SW_SHOWNORMAL "" "Make the text that prints as a Code 128 barcode"
    Call InstallFont

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tarnek"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Tarnek developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tarnek.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "TarnekFont" "$FontScope"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "TarnekMadeFolder" "$MadeFolder"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "TarnekMadeFontsFolder" "$MadeFontsFolder"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "TarnekMadeUninstallKey" "$MadeUninstallParent"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size in KB, which the list of installed programs shows.
    SectionGetSize 0 $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.RemoveFont
    ReadRegStr $FontScope HKCU "${UNINSTALL_KEY}" "TarnekFont"
    ${If} $FontScope == "machine"
        StrCpy $FontPath "$FONTS\${FONT_FILE}"
        DeleteRegValue HKLM "${FONTS_KEY}" "${FONT_NAME}"
    ${ElseIf} $FontScope == "user"
        StrCpy $FontPath "$LOCALAPPDATA\Microsoft\Windows\Fonts\${FONT_FILE}"
        DeleteRegValue HKCU "${FONTS_KEY}" "${FONT_NAME}"
    ${Else}
        Return
    ${EndIf}
    System::Call 'gdi32::RemoveFontResourceW(w "$FontPath") i .r3'
    SendMessage ${HWND_BROADCAST} ${WM_FONTCHANGE} 0 0 /TIMEOUT=2000
    ; A program still using the font keeps it until Windows restarts.
    Delete /REBOOTOK "$FontPath"
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "TarnekMadeFontsFolder"
    ${If} $0 == 1
        RMDir "$LOCALAPPDATA\Microsoft\Windows\Fonts"
    ${EndIf}
    DetailPrint "Removed the font ${FONT_NAME} ($FontScope)."
FunctionEnd

; The install folder's parents that the installer made, up to the
; outermost, each while it is empty.
Function un.RemoveMadeFolders
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "TarnekMadeFolder"
    ${If} $1 == ""
        Return
    ${EndIf}
    StrCpy $0 "$INSTDIR"
    ${DoUntil} $0 == $1
        ${GetParent} "$0" $2
        ${If} $2 == ""
        ${OrIf} $2 == "$0"
            ${Break}
        ${EndIf}
        StrCpy $0 "$2"
        ClearErrors
        RMDir "$0"
        ${If} ${Errors}
            ${Break}
        ${EndIf}
    ${Loop}
FunctionEnd

Section "Uninstall"
    Call un.RemoveFont
    Delete "$SMPROGRAMS\Tarnek.lnk"
    !include "${FILES}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        Call un.RemoveMadeFolders
    ${EndIf}
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "TarnekMadeUninstallKey"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${If} $0 == 1
        DeleteRegKey /ifempty HKCU "${UNINSTALL_PARENT}"
    ${EndIf}
SectionEnd
