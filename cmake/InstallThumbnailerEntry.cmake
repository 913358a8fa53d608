# Run at install time (install(CODE)) with `entry_template` set: writes the thumbnailer entry with
# the installed program's absolute path, as Debian's own entries name theirs. File managers then
# find it whatever their PATH holds; GNOME's sandbox, which maps only system folders, runs it from
# there too.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/bin/vistrels-thumbnailer")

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

set(entry "$ENV{DESTDIR}${prefix}/share/thumbnailers/vistrels.thumbnailer")
message(STATUS "Installing: ${entry}")
configure_file("${entry_template}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
