# Installs (or updates in place) the desktop menu entry and the icon of an installed program for the
# current user:
#   $XDG_DATA_HOME/applications/caikuai-drill.desktop              (XDG_DATA_HOME: ~/.local/share)
#   $XDG_DATA_HOME/icons/hicolor/{48x48,128x128,256x256}/apps/caikuai-drill.png
#   $XDG_DATA_HOME/icons/hicolor/scalable/apps/caikuai-drill.svg
# Run by ./run.sh after installing, and by the tests (with a temporary HOME):
#   cmake -DPROGRAM=<installed program> -DICONS=<installed icons folder> [-DSETTINGS=<settings.json>] \
#         -P scripts/desktop-entry.cmake
# The menu name is the product line of the settings source (SoftName) and the subject. Every file is
# written under a temporary name and renamed over the old one, so a menu never reads half a file and a
# second run leaves the same files, nothing more.
cmake_minimum_required(VERSION 3.25)

set(source_dir "${CMAKE_CURRENT_LIST_DIR}/..")
set(template "${source_dir}/src/app/desktop/caikuai-drill.desktop.in")
if(NOT DEFINED SETTINGS)
  set(SETTINGS "${source_dir}/data/demo/settings.json")
endif()
include("${source_dir}/src/app/desktop/DesktopEntry.cmake")

if(NOT PROGRAM OR NOT ICONS)
  message(FATAL_ERROR "usage: cmake -DPROGRAM=<program> -DICONS=<icons folder> -P desktop-entry.cmake")
endif()
# Relative paths are taken from the current folder (cmake_path keeps a backslash as a character).
set(program "${PROGRAM}")
set(icons "${ICONS}")
cmake_path(ABSOLUTE_PATH program NORMALIZE)
cmake_path(ABSOLUTE_PATH icons NORMALIZE)
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
  message(FATAL_ERROR "The program ${program} does not exist: install it first.")
endif()
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "The program path holds a line break; a menu entry cannot start it.")
endif()

# Where the user's menu entries and icons live.
set(data_home "$ENV{XDG_DATA_HOME}")
if(NOT IS_ABSOLUTE "${data_home}")
  if("$ENV{HOME}" STREQUAL "")
    message(FATAL_ERROR "Neither XDG_DATA_HOME nor HOME is set: no folder for the menu entry.")
  endif()
  set(data_home "$ENV{HOME}/.local/share")
endif()
set(apps_dir "${data_home}/applications")
set(hicolor "${data_home}/icons/hicolor")

drill_menu_name(name "${SETTINGS}")

# Exec: the program path as one quoted argument (inside the quotes ", `, $ and \ take a backslash),
# then the string escapes; % starts a field code, so a literal one is doubled.
string(REPLACE "\\" "\\\\" exec "${program}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
drill_desktop_string(exec "\"${exec}\"")
string(REPLACE "%" "%%" exec "${exec}")

drill_desktop_string(DESKTOP_NAME "${name}")
set(DESKTOP_EXEC "${exec}")
drill_desktop_string(DESKTOP_TRYEXEC "${program}")

# Writes `content` to `path` through a temporary file beside it.
function(write_atomically path content)
  get_filename_component(dir "${path}" DIRECTORY)
  get_filename_component(base "${path}" NAME)
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/.${base}.new" "${content}")
  file(RENAME "${dir}/.${base}.new" "${path}")
endfunction()

function(copy_atomically from path)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "The icon ${from} is missing: install the program first.")
  endif()
  get_filename_component(dir "${path}" DIRECTORY)
  get_filename_component(base "${path}" NAME)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${from}" "${dir}/.${base}.new")
  file(RENAME "${dir}/.${base}.new" "${path}")
endfunction()

file(READ "${template}" entry)
string(CONFIGURE "${entry}" entry @ONLY)
write_atomically("${apps_dir}/caikuai-drill.desktop" "${entry}")

foreach(size 48 128 256)
  copy_atomically("${icons}/caikuai-drill-${size}.png" "${hicolor}/${size}x${size}/apps/caikuai-drill.png")
endforeach()
copy_atomically("${icons}/caikuai-drill.svg" "${hicolor}/scalable/apps/caikuai-drill.svg")

# Menus and icon themes pick up new files by themselves; refresh the caches where the tools exist.
# An icon theme cache is only brought up to date, never created: a cache that other programs do not
# keep up to date would hide their icons.
find_program(update_desktop_database update-desktop-database)
if(update_desktop_database)
  execute_process(COMMAND "${update_desktop_database}" -q "${apps_dir}" RESULT_VARIABLE rc)
endif()
find_program(gtk_update_icon_cache gtk-update-icon-cache)
if(gtk_update_icon_cache AND EXISTS "${hicolor}/icon-theme.cache")
  execute_process(COMMAND "${gtk_update_icon_cache}" -q -f -t "${hicolor}" RESULT_VARIABLE rc)
endif()

message("Menu entry: ${apps_dir}/caikuai-drill.desktop (icon in ${hicolor})")
