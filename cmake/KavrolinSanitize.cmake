# KAVROLIN_SANITIZE=address,undefined or thread applies to every target.
if(KAVROLIN_SANITIZE)
  set(_flags -fsanitize=${KAVROLIN_SANITIZE} -fno-omit-frame-pointer)
  if(KAVROLIN_SANITIZE MATCHES "undefined")
    list(APPEND _flags -fno-sanitize-recover=undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC leaves float-to-int overflow out of "undefined"; a double from a
      # file cast to int is exactly the mistake we want to hear about.
      list(APPEND _flags -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      list(APPEND _flags -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ubsan-ignorelist.txt)
    endif()
  endif()
  add_compile_options(${_flags})
  add_link_options(${_flags})
endif()
