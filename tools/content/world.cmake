# Build rules for the world content (interface kit, backgrounds, avatars, audio): every item of a
# generator module (tools/content/<module>.py) becomes one custom command, so Ninja renders them
# in parallel and an unchanged rebuild does nothing.
find_program(PASTELIA_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PASTELIA_PYTHON)
  find_program(PASTELIA_PYTHON NAMES python3 REQUIRED)
endif()
set(PASTELIA_WORLD_TOOLS ${PROJECT_SOURCE_DIR}/tools/content)

# Text in the pictures (banners, the logo) is set by rsvg-convert through fontconfig, which
# quietly substitutes another font when Comfortaa is not installed.
find_program(PASTELIA_FC_LIST fc-list)
if(PASTELIA_FC_LIST)
  execute_process(COMMAND ${PASTELIA_FC_LIST} "Comfortaa:style=Bold" family OUTPUT_VARIABLE fc_out)
  if(NOT fc_out MATCHES "Comfortaa")
    message(WARNING "content: the Comfortaa font is not installed (scripts/setup-deps); picture text will use a fallback font")
  endif()
endif()

# pastelia_world_items(<module>): the module's items, each rebuilt when the driver, the shared
# style module, the module itself or a source the module names for that item changes.
function(pastelia_world_items module)
  set(driver ${PASTELIA_WORLD_TOOLS}/render.py)
  set(script ${PASTELIA_WORLD_TOOLS}/${module}.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script} ${driver})
  execute_process(COMMAND ${PASTELIA_PYTHON} ${driver} ${module} --list
    OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "content: cannot list ${module}: ${err}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(all)
  foreach(line ${lines})
    if(line STREQUAL "")
      continue()
    endif()
    string(REPLACE "|" ";" fields "${line}")
    list(POP_FRONT fields name)
    set(outs)
    set(deps)
    foreach(f ${fields})
      if(f MATCHES "^@(.*)")
        list(APPEND deps ${CMAKE_MATCH_1})
      else()
        list(APPEND outs ${PASTELIA_DATA_DIR}/${f})
      endif()
    endforeach()
    add_custom_command(OUTPUT ${outs}
      COMMAND ${PASTELIA_PYTHON} ${driver} ${module} --item ${name}
              --data ${PASTELIA_DATA_DIR} --work ${CMAKE_CURRENT_BINARY_DIR}
      DEPENDS ${driver} ${PASTELIA_WORLD_TOOLS}/pastel.py ${script} ${deps}
      COMMENT "content ${module}: ${name}" VERBATIM)
    list(APPEND all ${outs})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${deps})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY PASTELIA_CONTENT_OUTPUTS ${all})
endfunction()

# pastelia_world_copy(<destination relative to the data folder> <source file>)
function(pastelia_world_copy rel src)
  set(out ${PASTELIA_DATA_DIR}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
    DEPENDS ${src} COMMENT "content copy: ${rel}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY PASTELIA_CONTENT_OUTPUTS ${out})
endfunction()
