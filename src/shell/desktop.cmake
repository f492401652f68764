# The desktop program: included from this folder's CMakeLists.txt.
#
# GTK-free pieces (built in every build, so their tests also run sanitised): the asset lookup, the
# compiled-in configuration and the script bridge's routing.
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)

add_library(vemo_asset_map STATIC asset_map.cpp)
target_include_directories(vemo_asset_map PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src/lib)
target_link_libraries(vemo_asset_map PUBLIC PkgConfig::BROTLI)

add_library(vemo_shell_config STATIC app_config.cpp release_version.cpp)
target_link_libraries(vemo_shell_config PUBLIC vemo_asset_map vemo_deploy)

# The script bridge hands bridge commands to the dispatcher (src/lib's vemo_bridge).
add_library(vemo_script_bridge STATIC script_bridge.cpp)
target_link_libraries(vemo_script_bridge PUBLIC vemo_shell_config vemo_bridge nlohmann_json::nlohmann_json)

# The updater's GLib-free pieces (the version order lives with the configuration): manifest reading, minisign verification, the ELF check
# and the replacement of the program file.
add_library(vemo_updater_core STATIC
  update_manifest.cpp minisign_verify.cpp elf_check.cpp executable_replacement.cpp)
target_include_directories(vemo_updater_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src/lib)
target_link_libraries(vemo_updater_core PUBLIC vemo_shell_config nlohmann_json::nlohmann_json PkgConfig::SODIUM
                                        PRIVATE vemo_files)

if(VEMO_CORE_ONLY)
  return()
endif()

enable_language(ASM)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0 libsoup-3.0)

# The embed tool turns a folder into a static library holding its asset map.
add_executable(vemo-embed-assets tools/embed_assets.cpp)
target_link_libraries(vemo-embed-assets PRIVATE PkgConfig::BROTLI PkgConfig::SODIUM)

# Embeds the folder WANTED when it holds a web build, else the small page the window tests carry; the
# folder taken is returned in OUT_DIR.
function(vemo_embedded_asset_library TARGET WANTED OUT_DIR)
  if(EXISTS "${WANTED}/index.html")
    set(_dir "${WANTED}")
  else()
    set(_dir "${PROJECT_SOURCE_DIR}/tests/shell-e2e/page")
  endif()
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS "${_dir}/*")
  list(SORT _files)
  set(_out "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}")
  # Rewritten only when the list changes, so that a removed file also regenerates the map.
  string(REPLACE ";" "\n" _list "${_files}")
  file(CONFIGURE OUTPUT "${_out}/files.txt" CONTENT "${_dir}\n${_list}\n")
  add_custom_command(
    OUTPUT "${_out}/embedded_assets.cpp" "${_out}/embedded_assets.S"
    COMMAND vemo-embed-assets "${_dir}" "${_out}"
    DEPENDS vemo-embed-assets ${_files} "${_out}/files.txt"
    COMMENT "Embedding ${_dir}"
    VERBATIM)
  add_library(${TARGET} STATIC "${_out}/embedded_assets.cpp" "${_out}/embedded_assets.S")
  target_link_libraries(${TARGET} PUBLIC vemo_asset_map)
  set(${OUT_DIR} "${_dir}" PARENT_SCOPE)
endfunction()

# A web build that appears or disappears later switches the folder on the next build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/web")
# The shipped program embeds the web client's build; the test build embeds the build that adds the
# harness page (web/dist-e2e).
vemo_embedded_asset_library(vemo_embedded_assets "${PROJECT_SOURCE_DIR}/web/dist" VEMO_EMBEDDED_DIR)
vemo_embedded_asset_library(vemo_embedded_assets_e2e "${PROJECT_SOURCE_DIR}/web/dist-e2e" VEMO_EMBEDDED_DIR_E2E)
set(VEMO_EMBEDDED_DIR "${VEMO_EMBEDDED_DIR}" PARENT_SCOPE)

# The lent facilities (HTTP, WebSocket, updater, restart): libsoup on the window's main loop, no GTK.
pkg_check_modules(SHELL_SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
add_library(vemo_lent_facilities STATIC
  http_facility.cpp fetch_request.cpp network_scope.cpp ws_facility.cpp body_fetch.cpp updater_facility.cpp
  process_facility.cpp process_info.cpp)
target_link_libraries(vemo_lent_facilities PUBLIC vemo_script_bridge vemo_updater_core PkgConfig::SHELL_SOUP PkgConfig::SODIUM)

add_library(vemo_desktop_app STATIC desktop_app.cpp startup.cpp injected_script.cpp)
# Each executable links the asset map it serves (embedded_assets() is left to it).
target_link_libraries(vemo_desktop_app PUBLIC PkgConfig::WEBKIT vemo_script_bridge vemo_lent_facilities vemo_platform)

# The shipped program and its test build differ in one translation unit (build_variant.h).
foreach(_variant IN ITEMS release e2e)
  if(_variant STREQUAL "release")
    set(_exe vemo-desktop)
    set(_assets vemo_embedded_assets)
  else()
    set(_exe vemo-desktop-e2e)
    set(_assets vemo_embedded_assets_e2e)
  endif()
  add_executable(${_exe} ${PROJECT_SOURCE_DIR}/src/main.cpp variant_${_variant}.cpp)
  target_link_libraries(${_exe} PRIVATE vemo_desktop_app ${_assets})
  set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endforeach()
