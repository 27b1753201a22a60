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
; for that user. Run as administrator it installs the font for all users.
; A font of that name already installed is left as it is, and stays when
; Tarnek is uninstalled. "/S" installs (and uninstalls) silently.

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

!macro tarnek_needs NAME
    !ifndef ${NAME}
        !error "makensis needs -D${NAME}=…: see the top of this file"
    !endif
!macroend
!insertmacro tarnek_needs VERSION
!insertmacro tarnek_needs SOURCE
!insertmacro tarnek_needs FILES
!insertmacro tarnek_needs OUTFILE

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnek"
!define FONTS_KEY "Software\Microsoft\Windows NT\CurrentVersion\Fonts"
!define FONT_FILE "LibreBarcode128-Regular.ttf"
!define FONT_NAME "Libre Barcode 128 (TrueType)"

Name "Tarnek"
Caption "Tarnek ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tarnek"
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
    DetailPrint "Removed the font ${FONT_NAME} ($FontScope)."
FunctionEnd

Section "Uninstall"
    Call un.RemoveFont
    Delete "$SMPROGRAMS\Tarnek.lnk"
    !include "${FILES}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
