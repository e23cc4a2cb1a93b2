# `cmake --install build --prefix PREFIX`: everything the host runs with goes into one
# program folder, PREFIX/lib/qor-host, because the host looks for its program modules and
# the application server in its own folder; PREFIX/bin/qor-host links to it, and a desktop
# entry with an icon lets a user start it from the menu.
include(GNUInstallDirs)
set(QOR_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/qor-host)
set(qor_installed_targets)
foreach(target qor-host HelpMediaPlayer qorplatform rvtpx42 DataProxy ExportExcelDataModule)
  if(TARGET ${target})
    list(APPEND qor_installed_targets ${target})
    # The libraries beside the program are found without a search path of the system.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endforeach()
install(TARGETS ${qor_installed_targets}
        RUNTIME DESTINATION ${QOR_INSTALL_DIR}
        LIBRARY DESTINATION ${QOR_INSTALL_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/QORIMG.rcc DESTINATION ${QOR_INSTALL_DIR} OPTIONAL)
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${QOR_INSTALL_DIR}/qor-host
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/qor-host\" SYMBOLIC)")
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/qor-host.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/qor-host.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
