# cmake -DVOICES=assets/sound/voices.tsv -DOUT=voice_caption_table.cpp -P KavrolinVoiceTable.cmake
# Writes the captions of the spoken voices as a C++ table, from the same table the asset build speaks:
# "<name>\t<text as spoken>\t<maximum seconds>[\t<text as written>]". The caption is the written text when
# the line has one (names spelt for the speech engine, "pe tiga ka" for P3K), else the spoken one.
file(STRINGS "${VOICES}" _lines ENCODING UTF-8)
set(_rows "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT _line MATCHES "^([a-z0-9_]+)\t([^\t]+)\t([0-9]+(\\.[0-9]+)?)(\t([^\t]+))?$")
    message(FATAL_ERROR "${VOICES}: not a voice line: ${_line}")
  endif()
  set(_name "${CMAKE_MATCH_1}")
  set(_text "${CMAKE_MATCH_2}")
  set(_seconds "${CMAKE_MATCH_3}")
  if(CMAKE_MATCH_6)
    set(_text "${CMAKE_MATCH_6}")
  endif()
  string(REPLACE "\\" "\\\\" _text "${_text}")
  string(REPLACE "\"" "\\\"" _text "${_text}")
  string(APPEND _rows "    {\"${_name}\", \"${_text}\", ${_seconds}f},\n")
endforeach()
file(WRITE "${OUT}.new" "// Made by cmake/KavrolinVoiceTable.cmake from assets/sound/voices.tsv; edit that table, not this file.
#include \"services/voice_captions.hpp\"

namespace kavrolin {

const VoiceCaption kVoiceCaptions[] = {
${_rows}};
const std::size_t kVoiceCaptionCount = sizeof kVoiceCaptions / sizeof kVoiceCaptions[0];

}  // namespace kavrolin
")
# Only a changed table touches the file, so an unchanged one rebuilds nothing.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
