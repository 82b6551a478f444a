; The Windows installer, built by scripts/windows with Debian's makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.2.0 -DSTAGE=folder -DICON=oskenda.ico -DOUTFILE=setup.exe oskenda.nsi
; Per user, without administrator rights: the program under
; %LOCALAPPDATA%\Programs\Oskenda, a Start-menu entry and an entry in Apps &
; features. The player's working folder (Documents\Oskenda, which the window
; makes) is never the installer's to remove.
; A 64-bit installer for the 64-bit programs (it runs under a 64-bit-only Wine too).
Target amd64-unicode
!include "MUI2.nsh"

!define NAME "Oskenda生成器-Velmaro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Oskenda"
!define SHORTCUT "$SMPROGRAMS\${NAME}.lnk"

Name "${NAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
; Over an earlier install, into its folder: an upgrade in place.
InstallDir "$LOCALAPPDATA\Programs\Oskenda"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${NAME} setup"
VIAddVersionKey /LANG=0 "CompanyName" "Velmaro"
VIAddVersionKey /LANG=0 "LegalCopyright" "Velmaro"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\oskenda.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.html"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(KeptFolder)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer speaks the Windows display language where it is one of these.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString KeptFolder ${LANG_SIMPCHINESE} "卸载只删除程序本身。你的工作文件夹“文档\Oskenda”（生成的压缩包、你改动过的词典和模板包）保留不动，不再需要时请自己删除。"
LangString KeptFolder ${LANG_ENGLISH} "Uninstalling removes the program only. Your working folder Documents\Oskenda (the generated archives, your edited dictionaries and template pack) stays as it is; delete it yourself once you no longer want it."

; What this installer puts into the program's folder; the uninstaller removes exactly these.
!macro ProgramFiles un
    Delete "$INSTDIR\oskenda.exe"
    Delete "$INSTDIR\oskenda-cli.exe"
    Delete "$INSTDIR\delivered.sha256"
    Delete "$INSTDIR\README.html"
    Delete "$INSTDIR\LICENSE"
    RMDir /r "$INSTDIR\delivered"
    RMDir /r "$INSTDIR\licences"
!macroend

Section
    SetOutPath "$INSTDIR"
    ; An earlier version's delivered files go first, so none it had and this one has not stays behind.
    !insertmacro ProgramFiles ""
    File /r "${STAGE}\*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\oskenda.exe" "" "$INSTDIR\oskenda.exe" 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Velmaro"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\oskenda.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "${SHORTCUT}"
    !insertmacro ProgramFiles "un"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: whatever the player put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DetailPrint "$(KeptFolder)"
SectionEnd
