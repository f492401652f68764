cmake_minimum_required(VERSION 3.25)
# Fails when a lower layer of the native core includes a higher one: src/lib is the bottom, the scanner
# and the store sit on it, the bridge on them, the shell on top. Entry points (the vemo-bridge driver)
# put the layers together and are left out. Run with -DSRC=<the src folder>.
set(_entry_points "bridge/bridge_cli.cpp")
set(_rules
  "lib|bridge/|scanner/|store/|shell/"
  "scanner|bridge/|store/|shell/"
  "store|bridge/|scanner/|shell/"
  "bridge|shell/")
set(_faults "")
foreach(_rule IN LISTS _rules)
  string(REPLACE "|" ";" _parts "${_rule}")
  list(POP_FRONT _parts _layer)
  list(JOIN _parts "|" _above)
  file(GLOB_RECURSE _files "${SRC}/${_layer}/*.h" "${SRC}/${_layer}/*.cpp")
  foreach(_file IN LISTS _files)
    file(RELATIVE_PATH _name "${SRC}" "${_file}")
    if(_name IN_LIST _entry_points)
      continue()
    endif()
    file(STRINGS "${_file}" _hits REGEX "^[ \t]*#[ \t]*include[ \t]+\"(${_above})")
    foreach(_hit IN LISTS _hits)
      string(APPEND _faults "\n  ${_name}: ${_hit}")
    endforeach()
  endforeach()
endforeach()
if(_faults)
  message(FATAL_ERROR "a lower layer includes a higher one:${_faults}")
endif()
