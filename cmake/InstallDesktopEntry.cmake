# Run at install time (install(CODE)) with `entry_template`, `entry_program` (a program in the
# prefix's bin/) and `entry_file` (the entry's path under the prefix) set: writes a desktop-entry
# style file whose TryExec and Exec name the installed program by its absolute path, as Debian's
# own entries do. Desktops then find and run it whatever their PATH holds (a new ~/.local/bin is
# on it only from the next login on), and GNOME's thumbnailer sandbox, which maps only system
# folders, runs it from there too.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/bin/${entry_program}")

# TryExec is a plain string value: only backslashes are escaped. Exec is a command line: a path
# with anything but plain path characters is quoted, with ", `, $ and \ escaped inside the quotes;
# then the value's own escaping doubles every backslash, and % is written %%.
string(REPLACE "\\" "\\\\" TRY_EXEC "${program}")
set(EXEC "${program}")
if(NOT EXEC MATCHES "^[A-Za-z0-9/._+-]+$")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" EXEC "${EXEC}")
  set(EXEC "\"${EXEC}\"")
endif()
string(REPLACE "\\" "\\\\" EXEC "${EXEC}")
string(REPLACE "%" "%%" EXEC "${EXEC}")

set(entry "$ENV{DESTDIR}${prefix}/${entry_file}")
message(STATUS "Installing: ${entry}")
configure_file("${entry_template}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
