# Build steps that turn the sources of an installation folder into a ready
# BENCHMARK_DIR: every file copied, the files the programs verify signed and
# the files scenarios list as encrypted shipped encrypted, both with the keys
# of the installation's own key file (Config/keys) and by tw-install-tool.

# tw_encrypt_installation_file(<source> <destination>)
# Ships a file encrypted: <source> (relative to the installation's sources, or
# absolute) is encrypted with keys 2 and 3 into <destination> (relative to the
# installation folder), where the harness decrypts it in place before a run.
# A source inside the installation's sources is then not copied in the clear.
# Call it before tw_lay_out_installation in the same folder.
function(tw_encrypt_installation_file source destination)
  get_property(done DIRECTORY PROPERTY TW_INSTALLATION_LAID_OUT)
  if(done)
    message(FATAL_ERROR "tw_encrypt_installation_file(${source}) comes after tw_lay_out_installation")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TW_ENCRYPTED_SOURCES ${source})
  set_property(DIRECTORY APPEND PROPERTY TW_ENCRYPTED_DESTINATIONS ${destination})
endfunction()

# tw_lay_out_installation(TARGET <name> SOURCE <folder> DESTINATION <folder>)
# Adds the target <name> (built by default) that lays out the installation
# from <folder> into DESTINATION:
# - every file in the folders of <folder> is copied (Config, Scenarios,
#   Automation, ...; not the sources that build steps turn into files in
#   tool/, images/ and guide/),
#   file modes kept so scripts stay executable;
# - the aggregation files (Config/*.agt) and scenario files (Scenarios/**/*.xml)
#   are signed with key 4 after the copy; signing reads each file with schema
#   validation, so a file that breaks its schema stops the build;
# - the files given to tw_encrypt_installation_file are encrypted;
# - bin/ and Results/ are made.
# Each file is redone only when its source, the key file, the schemas or the
# tool change. The key file is <folder>/Config/keys.
function(tw_lay_out_installation)
  cmake_parse_arguments(ARG "" "TARGET;SOURCE;DESTINATION" "" ${ARGN})
  set_property(DIRECTORY PROPERTY TW_INSTALLATION_LAID_OUT TRUE)
  set(keys ${ARG_SOURCE}/Config/keys)
  set(tool $<TARGET_FILE:tw-install-tool>)
  # Signing validates against the installation's schemas; while they are not
  # laid out yet (or a test installation has none) the sources' schemas in
  # the working directory serve, which is the last folder the programs try.
  set(schema_sources ${PROJECT_SOURCE_DIR}/installation/Config/Schema)
  file(GLOB schemas CONFIGURE_DEPENDS ${schema_sources}/*.xsd)

  get_property(encrypted_sources DIRECTORY PROPERTY TW_ENCRYPTED_SOURCES)
  get_property(encrypted_destinations DIRECTORY PROPERTY TW_ENCRYPTED_DESTINATIONS)
  set(plain_sources "")
  foreach(source ${encrypted_sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${ARG_SOURCE})
    list(APPEND plain_sources ${source})
  endforeach()

  # Every folder of the sources is part of the installation (Config,
  # Scenarios, Automation and whatever joins them), except the sources that
  # build steps turn into files (the tool, the pictures, the user guide);
  # files directly in <folder> belong to the build.
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${ARG_SOURCE} ${ARG_SOURCE}/*)
  list(FILTER files INCLUDE REGEX "/")
  list(FILTER files EXCLUDE REGEX "^(tool|images|guide)/")

  set(outputs "")
  set(signed "")
  set(laid_out_schemas "")
  foreach(file ${files})
    set(source ${ARG_SOURCE}/${file})
    set(output ${ARG_DESTINATION}/${file})
    if(source IN_LIST plain_sources)
      continue()
    elseif(file MATCHES "^Config/[^/]*\\.agt$" OR file MATCHES "^Scenarios/.*\\.xml$")
      list(APPEND signed ${file})
      continue()
    endif()
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
      DEPENDS ${source}
      COMMENT "Installing ${file}")
    list(APPEND outputs ${output})
    if(file MATCHES "^Config/Schema/")
      list(APPEND laid_out_schemas ${output})
    endif()
  endforeach()

  foreach(file ${signed})
    set(source ${ARG_SOURCE}/${file})
    set(output ${ARG_DESTINATION}/${file})
    # Signed in place after the copy: a failed signing leaves the step to be
    # run again by the next build.
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
      COMMAND ${CMAKE_COMMAND} -E env BENCHMARK_DIR=${ARG_DESTINATION}
              ${tool} sign ${keys} ${output}
      DEPENDS ${source} ${keys} tw-install-tool ${schemas} ${laid_out_schemas}
      WORKING_DIRECTORY ${schema_sources}
      COMMENT "Installing and signing ${file}")
    list(APPEND outputs ${output})
  endforeach()

  foreach(source destination IN ZIP_LISTS encrypted_sources encrypted_destinations)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${ARG_SOURCE})
    set(output ${ARG_DESTINATION}/${destination})
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${tool} encrypt ${keys} ${source} ${output}
      DEPENDS ${source} ${keys} tw-install-tool
      COMMENT "Installing ${destination} encrypted")
    list(APPEND outputs ${output})
  endforeach()

  add_custom_target(${ARG_TARGET} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_DESTINATION}/bin ${ARG_DESTINATION}/Results
    DEPENDS ${outputs})
endfunction()
