# The Debian package (`./dev package`): the program under /usr/lib/varnelo with a launcher in /usr/bin, the
# template Data folder under /usr/share/varnelo, the menu entry, the icon in the hicolor theme and the
# documents. An installed program keeps the event's data in the user's own folder (src/startup/DataLocation).

install(TARGETS varnelo varnelo-newdb varnelo-verify RUNTIME DESTINATION lib/varnelo)

# The launcher is a link: the program finds its template through its own real folder.
set(_packaging "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${_packaging}")
file(CREATE_LINK ../lib/varnelo/varnelo "${_packaging}/varnelo" SYMBOLIC)
install(FILES "${_packaging}/varnelo" DESTINATION bin)

# The template: our pictures and music; no database, no settings file, no engine.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/Data/" DESTINATION share/varnelo/Data)

install(FILES "${PROJECT_SOURCE_DIR}/packaging/varnelo.desktop" DESTINATION share/applications)
foreach(size 48 256)
    install(FILES "${PROJECT_SOURCE_DIR}/assets/icons/varnelo-${size}.png"
            DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME varnelo.png)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/assets/icons/varnelo.svg" DESTINATION share/icons/hicolor/scalable/apps)

# The changelog and the manual page are compressed the way Debian's tools do it (no name, no time stamp), so that the package
# is the same for the same sources.
foreach(document changelog varnelo.1)
    execute_process(COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/packaging/${document}"
                    OUTPUT_FILE "${_packaging}/${document}.gz" RESULT_VARIABLE _gzipResult)
    if(NOT _gzipResult EQUAL 0)
        message(FATAL_ERROR "gzip could not compress packaging/${document}")
    endif()
endforeach()
install(FILES "${_packaging}/varnelo.1.gz" DESTINATION share/man/man1)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${PROJECT_SOURCE_DIR}/packaging/README"
              "${_packaging}/changelog.gz"
        DESTINATION share/doc/varnelo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnelo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Varnelo developers")
set(CPACK_PACKAGE_CONTACT "Varnelo developers <varnelo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prize draw for parties, annual meetings and ceremonies")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Varnelo (抽奖软件) draws prize winners on a full screen with a
background, titles and music. The operator enters the prize tiers and the
participants (typed, imported from text, CSV or Excel files, or generated as
ticket numbers), rolls names on the space bar and stores every round's
winners at once. At the end the results scroll over the screen and can be
exported as text or Excel workbooks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the binaries link, computed by dpkg-shlibdeps; then what is loaded at run time: the
# database engine and the GStreamer plugins that decode the MP3 music.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlcipher0, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
