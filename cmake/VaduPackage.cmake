# The Debian package, built by cpack from the normal build:
#   scripts/package-deb.sh build .   ->  vaduserver_<version>_amd64.deb, signed
#
# The executables live in /opt/vaduserver: the program is not part of the
# distribution, and /opt/<package> is where add-on programs keep their own
# files, apart from the system's and from what other packages install under
# /usr. What the desktop and systemd look for by convention goes where they
# look (menu entry, icons, units) and the two commands get launchers in
# /usr/bin. Nothing is written under /opt or /usr at run time: the installed
# copy's program folder is /var/lib/vaduserver, prepared by the maintainer
# scripts in dist/debian.

set(VADU_PACKAGE_NAME vaduserver)
# cpack then packages what is built without building everything (tests too).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(VADU_INSTALL_DIR opt/vaduserver)

install(TARGETS vaduserver vaduserver-cli RUNTIME DESTINATION ${VADU_INSTALL_DIR}/bin)
install(PROGRAMS dist/debian/vaduserver-update DESTINATION ${VADU_INSTALL_DIR}/bin)
install(FILES dist/VaduServer.properties dist/VaduWeb.properties DESTINATION ${VADU_INSTALL_DIR}/share)
# The vendor's public key, against which the installed copy checks an update:
# scripts/package-deb.sh puts it here before it runs cpack and signs.
install(FILES ${PROJECT_BINARY_DIR}/package-key/vaduserver-update.gpg DESTINATION ${VADU_INSTALL_DIR}/share
        OPTIONAL)
install(FILES dist/polkit/com.vadu.vaduserver.update.policy DESTINATION usr/share/polkit-1/actions)
install(PROGRAMS dist/debian/vaduserver dist/debian/vaduserver-cli DESTINATION usr/bin)
install(FILES dist/applications/vaduserver.desktop DESTINATION usr/share/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES dist/icons/vaduserver-${size}.png
          DESTINATION usr/share/icons/hicolor/${size}x${size}/apps RENAME vaduserver.png)
endforeach()
# Debian 12 keeps the units of packages in /lib/systemd/system.
install(FILES dist/systemd/vaduserver-sync@.service dist/systemd/vaduserver-sync@.timer
              dist/systemd/vaduserver-backup@.service dist/systemd/vaduserver-backup@.timer
        DESTINATION lib/systemd/system)
# One sandbox for both services.
foreach(unit sync backup)
  install(FILES dist/systemd/vaduserver-sync@.service.d/vaduserver.conf
          DESTINATION lib/systemd/system/vaduserver-${unit}@.service.d)
endforeach()
# Bounds how long the Firebird server keeps a vanished client's locks.
install(FILES dist/sysctl/60-vaduserver-keepalive.conf DESTINATION usr/lib/sysctl.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VADU_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vadu")
set(CPACK_PACKAGE_CONTACT "Vadu <contato@vadu.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vadu | Servidor Local: banco do evento, sincronização e dashboard")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Servidor Local do sistema de ingressos e fichas Vadu. Mantém o banco de dados Firebird\n"
    "do evento, que os pontos de venda e os terminais de fichas também usam, sincroniza-o\n"
    "com o sistema web e mostra o dashboard das vendas do período.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the executables link come from dpkg-shlibdeps; what they load at
# run time is named here: the Firebird driver of Qt Sql, and the Firebird
# server, which serves the database to the terminals and brings the embedded
# engine with it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-ibase, qt6-translations-l10n, firebird3.0-server, firebird3.0-server-core, passwd, gpgv")
# "Instalar" of the update asks for an administrator through pkexec; the
# update helper checks the package's signature with gpgv.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec | policykit-1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/dist/debian/postinst
    ${PROJECT_SOURCE_DIR}/dist/debian/prerm
    ${PROJECT_SOURCE_DIR}/dist/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
