# What the menu entry of ./run.sh (scripts/desktop-entry.cmake) and the package's (packaging/) share:
# the menu name and the escapes of a string value. Included by both.

# Escapes of a string value in a desktop entry.
function(drill_desktop_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The menu name: the product line of the first settings row (SoftName) and the subject, as the main
# board shows them; the subject alone when the product line is blank. Stops when the row has none.
function(drill_menu_name out settings)
  file(READ "${settings}" settings_json)
  string(JSON product ERROR_VARIABLE json_error GET "${settings_json}" 0 SoftName)
  if(json_error)
    message(FATAL_ERROR "${settings}: no product line (SoftName) in the first settings row: ${json_error}")
  endif()
  string(STRIP "${product}" product)
  set(subject "财务与会计")
  if(product STREQUAL "")
    set(${out} "${subject}" PARENT_SCOPE)
  else()
    set(${out} "${product} ${subject}" PARENT_SCOPE)
  endif()
endfunction()
