# Fails when a source file in one of FOLDERS (comma-separated, relative to ROOT) includes a header
# in angle brackets that is not one of the C++ standard library's (a lowercase name without
# extension or folder): such a header belongs to an operating system or a toolkit (<windows.h>,
# <unistd.h>, <sys/stat.h>, <X11/Xlib.h>, <QString>), whose code lives in src/platform/ and in
# the window's face alone. Only the files right in a folder count, not those of its subfolders,
# so that a folder can hold the toolkit's own code below it (src/ui/ and src/ui/qt/).
#   cmake -DROOT=<source dir> -DFOLDERS=src/common,src/config -P CheckLayerHeaders.cmake
string(REPLACE "," ";" folders "${FOLDERS}")
set(offences)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${ROOT}/${folder})
    message(FATAL_ERROR "${folder}: no such folder")
  endif()
  file(GLOB files RELATIVE ${ROOT} ${ROOT}/${folder}/*)
  foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.(h|hpp|c|cc|cpp)$")
      continue()
    endif()
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
      if(NOT header MATCHES "^[a-z_0-9]+$")
        list(APPEND offences "${file}: <${header}>")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offences)
  list(JOIN offences "\n  " offences)
  message(FATAL_ERROR "Headers of an operating system or a toolkit outside the platform and the "
                      "window's face:\n  ${offences}")
endif()
