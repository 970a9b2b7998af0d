# Validates one sample file against one schema with xmllint.
#   cmake -DXMLLINT=<xmllint> -DSCHEMA=<xsd> -DSAMPLE=<file> -P CheckSample.cmake
# A sample whose name begins with "reject-" must be refused, and for the reason
# its comment "refused: <part of the message> -->" gives, so that a reject
# cannot pass by failing for another reason; every other sample must validate.
execute_process(
  COMMAND ${XMLLINT} --noout --schema ${SCHEMA} ${SAMPLE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

get_filename_component(name ${SAMPLE} NAME)
if(NOT name MATCHES "^reject-")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} should validate against ${SCHEMA}:\n${output}")
  endif()
  return()
endif()

file(READ ${SAMPLE} text)
if(NOT text MATCHES "refused: ([^\n]*) -->")
  message(FATAL_ERROR "${name} does not say why it must be refused")
endif()
set(reason "${CMAKE_MATCH_1}")
# xmllint ends with 3 for a document that breaks its schema; anything else
# (an unreadable file, a schema that does not compile) is a fault of the test.
if(NOT status EQUAL 3)
  message(FATAL_ERROR "${name} should be refused by ${SCHEMA} (status ${status}):\n${output}")
endif()
string(FIND "${output}" "${reason}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${name} is refused, but not because of \"${reason}\":\n${output}")
endif()
