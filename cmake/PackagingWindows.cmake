# The Windows program folder, the portable zip and the installer (`./dev windows`). The folder holds the
# program, Qt's libraries and plugins beside it (what windeployqt would place), the compiler's runtime and
# the engine's OpenSSL. The zip adds Data\ as the program expects it beside itself (engine, a new keyed
# database, pictures, music): unzip and run, from a USB stick too. The installer adds template\Data
# instead (no database): an installed program keeps the event's data in the user's %APPDATA% folder,
# made from the template on its first start (src/startup/DataLocation).

set(_sysroot "${VARNELO_SYSROOT}")
set(_runtime "/usr/lib/gcc/x86_64-w64-mingw32/12-posix")

install(TARGETS varnelo varnelo-newdb varnelo-verify RUNTIME DESTINATION . COMPONENT program)
install(FILES
        "${_sysroot}/bin/Qt6Core.dll" "${_sysroot}/bin/Qt6Gui.dll" "${_sysroot}/bin/Qt6Widgets.dll"
        "${_sysroot}/bin/Qt6Network.dll" "${_sysroot}/bin/Qt6Multimedia.dll"
        "${_sysroot}/bin/libcrypto-3-x64.dll"
        "${_runtime}/libgcc_s_seh-1.dll" "${_runtime}/libstdc++-6.dll"
        "/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll"
        DESTINATION . COMPONENT program)
foreach(plugin platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
               imageformats/qjpeg.dll imageformats/qgif.dll imageformats/qico.dll)
    get_filename_component(_folder "${plugin}" DIRECTORY)
    install(FILES "${_sysroot}/plugins/${plugin}" DESTINATION "${_folder}" COMPONENT program)
endforeach()
# The music's backend, when Qt Multimedia could build one for Windows.
install(DIRECTORY "${_sysroot}/plugins/multimedia" DESTINATION . COMPONENT program OPTIONAL)
install(FILES "${_sysroot}/translations/qtbase_zh_CN.qm" DESTINATION translations COMPONENT program)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf" DESTINATION . COMPONENT program)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . COMPONENT program)
# ICU's converters are built into the program: its licence travels with it.
file(GLOB _icu_licence "${_sysroot}/share/icu/*/LICENSE")
install(FILES ${_icu_licence} DESTINATION . RENAME LICENSE-ICU.txt COMPONENT program)

# The portable Data folder: the one the build assembled (engine, database, pictures, music).
install(DIRECTORY "${VARNELO_BIN_DIR}/Data" DESTINATION . COMPONENT portable
        PATTERN "Varnelo.lock" EXCLUDE PATTERN "*-journal" EXCLUDE)
# The installer's template: pictures, music and the engine; no database, no settings.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/Data/" DESTINATION template/Data COMPONENT installed)
install(FILES "${SQLCIPHER_LIBRARY_FILE}" DESTINATION template/Data RENAME qoxel.dll COMPONENT installed)

set(CPACK_PACKAGE_NAME Varnelo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Varnelo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Varnelo抽奖软件: prize draw for parties, annual meetings and ceremonies")
set(CPACK_PACKAGE_FILE_NAME "Varnelo-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Varnelo")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/assets/icons/varnelo.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/assets/icons/varnelo.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "varnelo.exe")
set(CPACK_NSIS_DISPLAY_NAME "Varnelo抽奖软件")
set(CPACK_NSIS_PACKAGE_NAME "Varnelo抽奖软件")
set(CPACK_NSIS_CONTACT "varnelo@example.org")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit installer into the 64-bit Program Files: the program is 64-bit, and a 32-bit installer would
# need the system's 32-bit layer.
# CPack has no setting for the installer's own processor: the line rides on the compressor's.
set(CPACK_NSIS_COMPRESSOR "lzma\n  Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_PACKAGE_EXECUTABLES "varnelo" "Varnelo抽奖软件")
set(CPACK_CREATE_DESKTOP_LINKS "varnelo")
# Each generator takes its own components (the portable Data folder or the template).
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackWindows.cmake")
include(CPack)
