# Sounds, all Ogg Vorbis:
#   sound/voices.tsv               "<name>\t<Indonesian text>\t<maximum seconds>" -> <root>/sfx/voices_id/<name>.ogg
#   sound/music/<name>.abc         ABC notation, rendered as a seamless loop -> <root>/sfx/<name>.ogg
#   sound/effects/<path>/<name>.sh a recipe writing a WAV file -> <root>/<path>/<name>.ogg
# The scripts that do the work are in sound/scripts/.

find_program(KAVROLIN_BASH bash REQUIRED)
foreach(_tool espeak-ng sox soxi oggenc abc2midi fluidsynth)
  find_program(_found_${_tool} ${_tool})
  if(NOT _found_${_tool})
    message(FATAL_ERROR "The asset build needs ${_tool}; install the packages of scripts/packages.txt")
  endif()
endforeach()
set(KAVROLIN_SOUNDFONT /usr/share/sounds/sf2/FluidR3_GM.sf2)
if(NOT EXISTS ${KAVROLIN_SOUNDFONT})
  message(FATAL_ERROR "The asset build needs ${KAVROLIN_SOUNDFONT} (Debian package fluid-soundfont-gm)")
endif()

function(kavrolin_add_sounds sound_dir root work out_var)
  set(_scripts ${sound_dir}/scripts)
  set(_common ${_scripts}/common.sh)
  set(_outputs "")
  set(_index "")
  file(MAKE_DIRECTORY ${work})

  # Voices: one command per line; the text is part of the command, so editing a line re-speaks only that voice.
  set(_voices ${sound_dir}/voices.tsv)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_voices})
  file(STRINGS ${_voices} _lines ENCODING UTF-8)
  set(_line_no 0)
  set(_voice_names "")
  foreach(_line IN LISTS _lines)
    math(EXPR _line_no "${_line_no} + 1")
    if(_line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    # A fourth column is the written text for the captions (cmake/KavrolinVoiceTable.cmake); not spoken.
    if(NOT _line MATCHES "^([a-z0-9_]+)\t([^\t]+)\t([0-9]+(\\.[0-9]+)?)(\t[^\t]+)?$")
      message(FATAL_ERROR "${_voices}:${_line_no}: expected \"name<TAB>text<TAB>max seconds[<TAB>written text]\", got \"${_line}\"")
    endif()
    set(_name ${CMAKE_MATCH_1})
    set(_text ${CMAKE_MATCH_2})
    set(_max ${CMAKE_MATCH_3})
    if(_name IN_LIST _voice_names)
      message(FATAL_ERROR "${_voices}:${_line_no}: voice ${_name} appears twice")
    endif()
    list(APPEND _voice_names ${_name})
    set(_out ${root}/sfx/voices_id/${_name}.ogg)
    add_custom_command(OUTPUT ${_out}
      COMMAND ${KAVROLIN_BASH} ${_scripts}/render_voice.sh ${_name} ${_text} ${_max} ${_out} ${work}/voices
      DEPENDS ${_scripts}/render_voice.sh ${_common}
      COMMENT "Speaking voice ${_name}"
      VERBATIM)
    list(APPEND _outputs ${_out})
    string(APPEND _index "voice\tsfx/voices_id/${_name}.ogg\t${_max}\n")
  endforeach()

  file(GLOB _tunes CONFIGURE_DEPENDS ${sound_dir}/music/*.abc)
  list(SORT _tunes)
  foreach(_abc ${_tunes})
    get_filename_component(_name ${_abc} NAME_WE)
    set(_out ${root}/sfx/${_name}.ogg)
    add_custom_command(OUTPUT ${_out}
      COMMAND ${KAVROLIN_BASH} ${_scripts}/render_music.sh ${_abc} ${_out} ${work}/music ${KAVROLIN_SOUNDFONT}
      DEPENDS ${_abc} ${_scripts}/render_music.sh ${_common}
      COMMENT "Rendering music ${_name}"
      VERBATIM)
    list(APPEND _outputs ${_out})
    string(APPEND _index "music\tsfx/${_name}.ogg\t0\n")
  endforeach()

  file(GLOB_RECURSE _recipes CONFIGURE_DEPENDS ${sound_dir}/effects/*.sh)
  list(SORT _recipes)
  foreach(_recipe ${_recipes})
    file(RELATIVE_PATH _rel ${sound_dir}/effects ${_recipe})
    string(REGEX REPLACE "\\.sh$" "" _rel ${_rel})
    set(_out ${root}/${_rel}.ogg)
    add_custom_command(OUTPUT ${_out}
      COMMAND ${KAVROLIN_BASH} ${_scripts}/render_effect.sh ${_recipe} ${_out} ${work}/effects ${KAVROLIN_SOUNDFONT}
      DEPENDS ${_recipe} ${_scripts}/render_effect.sh ${_common}
      COMMENT "Making effect ${_rel}"
      VERBATIM)
    list(APPEND _outputs ${_out})
    string(APPEND _index "effect\t${_rel}.ogg\t0\n")
  endforeach()

  # Every built sound with its kind and (for voices) its maximum length, for the asset tests.
  file(WRITE ${work}/sounds.tsv.new "${_index}")
  file(COPY_FILE ${work}/sounds.tsv.new ${work}/sounds.tsv ONLY_IF_DIFFERENT)
  set(${out_var} ${_outputs} PARENT_SCOPE)
endfunction()
