# Adds every subfolder of dir that has a CMakeLists.txt (looking deeper into
# folders that have none), so that each area owns its own list file and nobody
# edits a shared one to add a folder.
function(kavrolin_add_subdirs dir)
  get_filename_component(_abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB _children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${_abs}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${_child})
      if(EXISTS ${_child}/CMakeLists.txt)
        add_subdirectory(${_child})
      else()
        kavrolin_add_subdirs(${_child})
      endif()
    endif()
  endforeach()
endfunction()
