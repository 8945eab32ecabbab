# Pictures: assets/art/<group>/<Name>.svg rasterised at their own width and height, then packed or copied as
# assets/art/<group>/manifest.txt says. A manifest line is "<file> <destination>":
#   <Name>.png QuorviKavrolin-0 ... QuorviKavrolin-4   a frame of that texture pack (tpack/<pack>.plist + .png)
#   <Name>.png SceneMore                               a frame "SceneMore/<Name>.png" of the SceneMore pack
#   <Name>.png splash/hd_gfx | internal[/<sub>]        a plain file <root>/<folder>/<Name>.png
#   <Name>.png spine/<skeleton>                        a region <Name> of <root>/spine/<skeleton>.atlas + .png
#   <file> copy:<folder>                               <file> copied as it is to <root>/<folder>/<file>
# "#" starts a comment.

set(KAVROLIN_PACKS QuorviKavrolin-0 QuorviKavrolin-1 QuorviKavrolin-2 QuorviKavrolin-3 QuorviKavrolin-4 SceneMore)
# Every pack fits a 2048 x 2048 texture, except QuorviKavrolin-2: it holds the bus trip's town map, 2132 wide,
# and may grow to 4096 on a side (the packer picks the smallest texture that fits, in steps of 64 pixels: 2304 x 1984 today).
set(KAVROLIN_PACK_MAX_SIZE 2048)
set(KAVROLIN_PACK_MAX_SIZE_QuorviKavrolin-2 4096)

find_program(KAVROLIN_RSVG_CONVERT rsvg-convert REQUIRED)

# Reads the pixel size from an SVG's root element; fails the configure step when it is not whole pixels.
function(_kavrolin_check_svg_size svg)
  file(READ ${svg} _head LIMIT 4000)
  string(REGEX MATCH "<svg[^>]*>" _root "${_head}")
  string(REGEX MATCH "[ \t\r\n]width=\"([0-9]+)(px)?\"" _w "${_root}")
  set(_width ${CMAKE_MATCH_1})
  string(REGEX MATCH "[ \t\r\n]height=\"([0-9]+)(px)?\"" _h "${_root}")
  set(_height ${CMAKE_MATCH_1})
  if(NOT _w OR NOT _h)
    message(FATAL_ERROR "${svg}: the <svg> element needs width and height in whole pixels (its design size)")
  endif()
endfunction()

function(kavrolin_add_art art_dir root work out_var)
  file(GLOB _manifests CONFIGURE_DEPENDS ${art_dir}/*/manifest.txt)
  file(GLOB _all_svgs CONFIGURE_DEPENDS ${art_dir}/*/*.svg)
  list(SORT _manifests)
  set(_outputs "")
  set(_index "")
  set(_frame_names "")
  foreach(_pack ${KAVROLIN_PACKS})
    set(_pngs_${_pack} "")
  endforeach()
  set(_skeletons "")

  foreach(_manifest ${_manifests})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_manifest})
    get_filename_component(_group_dir ${_manifest} DIRECTORY)
    get_filename_component(_group ${_group_dir} NAME)
    file(MAKE_DIRECTORY ${work}/${_group})
    file(STRINGS ${_manifest} _lines)
    set(_line_no 0)
    foreach(_line IN LISTS _lines)
      math(EXPR _line_no "${_line_no} + 1")
      string(REGEX REPLACE "#.*$" "" _line "${_line}")
      string(STRIP "${_line}" _line)
      if(_line STREQUAL "")
        continue()
      endif()
      if(NOT _line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)$")
        message(FATAL_ERROR "${_manifest}:${_line_no}: expected \"<file> <destination>\", got \"${_line}\"")
      endif()
      set(_file ${CMAKE_MATCH_1})
      set(_dest ${CMAKE_MATCH_2})
      set(_where "${_manifest}:${_line_no}")

      if(_dest MATCHES "^copy:(.+)$")
        set(_folder ${CMAKE_MATCH_1})
        if(_folder MATCHES "\\.\\." OR IS_ABSOLUTE ${_folder})
          message(FATAL_ERROR "${_where}: copy folder must stay inside the asset root")
        endif()
        if(NOT EXISTS ${_group_dir}/${_file})
          message(FATAL_ERROR "${_where}: ${_group_dir}/${_file} does not exist")
        endif()
        set(_out ${root}/${_folder}/${_file})
        add_custom_command(OUTPUT ${_out}
          COMMAND ${CMAKE_COMMAND} -E copy ${_group_dir}/${_file} ${_out}
          DEPENDS ${_group_dir}/${_file}
          COMMENT "Copying ${_group}/${_file} to ${_folder}/"
          VERBATIM)
        list(APPEND _outputs ${_out})
        continue()
      endif()

      if(NOT _file MATCHES "^([A-Za-z0-9_.-]+)\\.png$")
        message(FATAL_ERROR "${_where}: a picture line names <Name>.png, got \"${_file}\"")
      endif()
      set(_name ${CMAKE_MATCH_1})
      set(_svg ${_group_dir}/${_name}.svg)
      if(NOT EXISTS ${_svg})
        message(FATAL_ERROR "${_where}: ${_svg} does not exist")
      endif()
      _kavrolin_check_svg_size(${_svg})
      set(_png ${work}/${_group}/${_file})
      add_custom_command(OUTPUT ${_png}
        COMMAND ${KAVROLIN_RSVG_CONVERT} --format png -o ${_png} ${_svg}
        DEPENDS ${_svg}
        COMMENT "Rasterising ${_group}/${_name}.svg"
        VERBATIM)

      if(_dest IN_LIST KAVROLIN_PACKS)
        set(_frame ${_file})
        if(_dest STREQUAL "SceneMore")
          set(_frame SceneMore/${_file})
        endif()
        if(_frame IN_LIST _frame_names)
          message(FATAL_ERROR "${_where}: the frame name ${_frame} is used twice; frame names are unique over all packs")
        endif()
        list(APPEND _frame_names ${_frame})
        list(APPEND _pngs_${_dest} ${_png})
        string(APPEND _index "${_frame}\t${_dest}\t${_png}\n")
      elseif(_dest STREQUAL "splash/hd_gfx" OR _dest MATCHES "^internal(/[A-Za-z0-9_-]+)*$")
        set(_out ${root}/${_dest}/${_file})
        add_custom_command(OUTPUT ${_out}
          COMMAND ${CMAKE_COMMAND} -E copy ${_png} ${_out}
          DEPENDS ${_png}
          VERBATIM)
        list(APPEND _outputs ${_out})
        string(APPEND _index "${_file}\t${_dest}\t${_png}\n")
      elseif(_dest MATCHES "^spine/([A-Za-z0-9_-]+)$")
        set(_skeleton ${CMAKE_MATCH_1})
        if(NOT _skeleton IN_LIST _skeletons)
          list(APPEND _skeletons ${_skeleton})
          set(_spine_${_skeleton} "")
        endif()
        list(APPEND _spine_${_skeleton} ${_png})
        string(APPEND _index "${_name}\t${_dest}\t${_png}\n")
      else()
        message(FATAL_ERROR "${_where}: unknown destination \"${_dest}\"; use one of ${KAVROLIN_PACKS}, "
          "SceneMore, splash/hd_gfx, internal[/<sub>], spine/<skeleton> or copy:<folder>")
      endif()
    endforeach()
  endforeach()

  foreach(_svg ${_all_svgs})
    get_filename_component(_group_dir ${_svg} DIRECTORY)
    get_filename_component(_group ${_group_dir} NAME)
    get_filename_component(_name ${_svg} NAME_WE)
    if(NOT EXISTS ${_group_dir}/manifest.txt)
      message(WARNING "${_svg}: its folder has no manifest.txt, so it is not built")
    endif()
  endforeach()

  foreach(_pack ${KAVROLIN_PACKS})
    set(_prefix "")
    if(_pack STREQUAL "SceneMore")
      set(_prefix "SceneMore/")
    endif()
    set(_plist ${root}/tpack/${_pack}.plist)
    set(_texture ${root}/tpack/${_pack}.png)
    list(SORT _pngs_${_pack})
    set(_max_size ${KAVROLIN_PACK_MAX_SIZE})
    if(DEFINED KAVROLIN_PACK_MAX_SIZE_${_pack})
      set(_max_size ${KAVROLIN_PACK_MAX_SIZE_${_pack}})
    endif()
    add_custom_command(OUTPUT ${_plist} ${_texture}
      COMMAND atlas_packer --name ${_pack} --format plist --png ${_texture} --data ${_plist}
        --max-size ${_max_size} --prefix "${_prefix}" ${_pngs_${_pack}}
      DEPENDS atlas_packer ${_pngs_${_pack}}
      COMMENT "Packing ${_pack}"
      VERBATIM)
    list(APPEND _outputs ${_plist} ${_texture})
  endforeach()

  foreach(_skeleton ${_skeletons})
    set(_atlas ${root}/spine/${_skeleton}.atlas)
    set(_texture ${root}/spine/${_skeleton}.png)
    list(SORT _spine_${_skeleton})
    add_custom_command(OUTPUT ${_atlas} ${_texture}
      COMMAND atlas_packer --name spine/${_skeleton} --format spine --png ${_texture} --data ${_atlas}
        ${_spine_${_skeleton}}
      DEPENDS atlas_packer ${_spine_${_skeleton}}
      COMMENT "Packing the skeleton atlas spine/${_skeleton}"
      VERBATIM)
    list(APPEND _outputs ${_atlas} ${_texture})
  endforeach()

  # Every built picture with its destination and rasterised source, for the asset tests and the contact sheet.
  file(MAKE_DIRECTORY ${work})
  file(WRITE ${work}/pictures.tsv.new "${_index}")
  file(COPY_FILE ${work}/pictures.tsv.new ${work}/pictures.tsv ONLY_IF_DIFFERENT)
  set(${out_var} ${_outputs} PARENT_SCOPE)
endfunction()
