# The desktop program: included from this folder's CMakeLists.txt.
#
# GTK-free pieces (built in every build, so their tests also run sanitised): the asset lookup, the
# compiled-in configuration and the script bridge's routing.
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)

add_library(vemo_asset_map STATIC asset_map.cpp)
target_include_directories(vemo_asset_map PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src/lib)
target_link_libraries(vemo_asset_map PUBLIC PkgConfig::BROTLI)

add_library(vemo_shell_config STATIC app_config.cpp)
target_link_libraries(vemo_shell_config PUBLIC vemo_asset_map vemo_deploy)

# The script bridge hands bridge commands to the dispatcher (src/lib's vemo_bridge).
add_library(vemo_script_bridge STATIC script_bridge.cpp)
target_link_libraries(vemo_script_bridge PUBLIC vemo_shell_config vemo_bridge nlohmann_json::nlohmann_json)

if(VEMO_CORE_ONLY)
  return()
endif()

enable_language(ASM)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0 libsoup-3.0)

# The embedded folder: the web client's build output, else the small page the window tests carry.
if(EXISTS "${PROJECT_SOURCE_DIR}/web/dist/index.html")
  set(VEMO_EMBEDDED_DIR "${PROJECT_SOURCE_DIR}/web/dist")
else()
  set(VEMO_EMBEDDED_DIR "${PROJECT_SOURCE_DIR}/tests/shell-e2e/page")
endif()
set(VEMO_EMBEDDED_DIR "${VEMO_EMBEDDED_DIR}" PARENT_SCOPE)
# A web build that appears or disappears later switches the folder on the next build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/web")
file(GLOB_RECURSE _embedded_files CONFIGURE_DEPENDS "${VEMO_EMBEDDED_DIR}/*")
list(SORT _embedded_files)
set(_assets_out "${CMAKE_CURRENT_BINARY_DIR}/embedded")
# Rewritten only when the list changes, so that a removed file also regenerates the map.
string(REPLACE ";" "\n" _embedded_list "${_embedded_files}")
file(CONFIGURE OUTPUT "${_assets_out}/files.txt" CONTENT "${VEMO_EMBEDDED_DIR}\n${_embedded_list}\n")

add_executable(vemo-embed-assets tools/embed_assets.cpp)
target_link_libraries(vemo-embed-assets PRIVATE PkgConfig::BROTLI PkgConfig::SODIUM)

add_custom_command(
  OUTPUT "${_assets_out}/embedded_assets.cpp" "${_assets_out}/embedded_assets.S"
  COMMAND vemo-embed-assets "${VEMO_EMBEDDED_DIR}" "${_assets_out}"
  DEPENDS vemo-embed-assets ${_embedded_files} "${_assets_out}/files.txt"
  COMMENT "Embedding ${VEMO_EMBEDDED_DIR}"
  VERBATIM)
add_library(vemo_embedded_assets STATIC "${_assets_out}/embedded_assets.cpp" "${_assets_out}/embedded_assets.S")
target_link_libraries(vemo_embedded_assets PUBLIC vemo_asset_map)

# The lent facilities (HTTP, WebSocket, updater, restart): libsoup on the window's main loop, no GTK.
pkg_check_modules(SHELL_SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
add_library(vemo_lent_facilities STATIC
  http_facility.cpp ws_facility.cpp updater_facility.cpp process_facility.cpp process_info.cpp)
target_link_libraries(vemo_lent_facilities PUBLIC vemo_script_bridge PkgConfig::SHELL_SOUP PkgConfig::SODIUM)

add_library(vemo_desktop_app STATIC desktop_app.cpp startup.cpp injected_script.cpp)
target_link_libraries(vemo_desktop_app PUBLIC PkgConfig::WEBKIT vemo_script_bridge vemo_lent_facilities vemo_embedded_assets
                                              vemo_platform)

# The shipped program and its test build differ in one translation unit (build_variant.h).
foreach(_variant IN ITEMS release e2e)
  if(_variant STREQUAL "release")
    set(_exe vemo-desktop)
  else()
    set(_exe vemo-desktop-e2e)
  endif()
  add_executable(${_exe} ${PROJECT_SOURCE_DIR}/src/main.cpp variant_${_variant}.cpp)
  target_link_libraries(${_exe} PRIVATE vemo_desktop_app)
  set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endforeach()
