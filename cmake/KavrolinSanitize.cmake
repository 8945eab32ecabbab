# KAVROLIN_SANITIZE=address,undefined or thread applies to every target.
if(KAVROLIN_SANITIZE)
  set(_flags -fsanitize=${KAVROLIN_SANITIZE} -fno-omit-frame-pointer)
  if(KAVROLIN_SANITIZE MATCHES "undefined")
    list(APPEND _flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_flags})
  add_link_options(${_flags})
endif()
