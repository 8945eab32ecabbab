# Fonts: assets/fonts/fonts.txt lines "<Debian package> <font file> <destination under the root>"; the
# licence notice of those fonts (assets/fonts/NOTICE) goes with them to <root>/fonts/NOTICE.txt.

function(kavrolin_add_fonts list_file root out_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} _lines)
  set(_outputs "")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "#.*$" "" _line "${_line}")
    string(STRIP "${_line}" _line)
    if(_line STREQUAL "")
      continue()
    endif()
    if(NOT _line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)[ \t]+([^ \t]+)$")
      message(FATAL_ERROR "${list_file}: expected \"<debian package> <font file> <destination>\", got \"${_line}\"")
    endif()
    set(_package ${CMAKE_MATCH_1})
    set(_font ${CMAKE_MATCH_2})
    set(_dest ${CMAKE_MATCH_3})
    if(NOT EXISTS ${_font})
      message(FATAL_ERROR "${_font} is missing: install the Debian package ${_package} (scripts/packages.txt)")
    endif()
    set(_out ${root}/${_dest})
    add_custom_command(OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E copy ${_font} ${_out}
      DEPENDS ${_font}
      COMMENT "Copying font ${_dest}"
      VERBATIM)
    list(APPEND _outputs ${_out})
  endforeach()
  get_filename_component(_dir ${list_file} DIRECTORY)
  add_custom_command(OUTPUT ${root}/fonts/NOTICE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${_dir}/NOTICE ${root}/fonts/NOTICE.txt
    DEPENDS ${_dir}/NOTICE
    VERBATIM)
  list(APPEND _outputs ${root}/fonts/NOTICE.txt)
  set(${out_var} ${_outputs} PARENT_SCOPE)
endfunction()
