# Writes js/result_codes.js, the page's and the conversion worker's tables
# of the program's result codes, the reasons for a refusal, the bits of a
# drawn stitch's flags and the hoops, from the one place where they are
# written:
#   cmake -DREFUSALS=include/naldrix_refusals.def -DDESIGN_FLAGS=include/naldrix_design_flags.def
#         -DHOOPS=include/naldrix_hoops.def -DOUTPUT=page/js/result_codes.js -P result_codes.cmake
# A name becomes upper case with '_' between its words: kResultFileError is
# RESULT.FILE_ERROR, no_end_mark is REFUSAL.NO_END_MARK.

function(upper_snake name result)
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" name "${name}")
  string(TOUPPER "${name}" name)
  set(${result} ${name} PARENT_SCOPE)
endfunction()

# The lines of `file` that call `macro`, each as its arguments separated by ";".
function(macro_calls file macro result)
  file(STRINGS "${file}" lines REGEX "^${macro}\\(")
  set(calls)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^${macro}\\(([^)]*)\\).*$" "\\1" arguments "${line}")
    string(REGEX REPLACE "[ \t]+" "" arguments "${arguments}")
    string(REPLACE "," "|" arguments "${arguments}")
    list(APPEND calls "${arguments}")
  endforeach()
  set(${result} "${calls}" PARENT_SCOPE)
endfunction()

# "  NAME: value,\n" for each call, the name made by `prefix_to_drop` and upper_snake.
function(entries calls name_index value_index prefix_to_drop result)
  set(text "")
  foreach(call IN LISTS calls)
    string(REPLACE "|" ";" fields "${call}")
    list(GET fields ${name_index} name)
    list(GET fields ${value_index} value)
    if(prefix_to_drop)
      string(REGEX REPLACE "^${prefix_to_drop}" "" name "${name}")
    endif()
    upper_snake("${name}" name)
    string(APPEND text "  ${name}: ${value},\n")
  endforeach()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

macro_calls("${REFUSALS}" NALDRIX_RESULT_CODE result_codes)
macro_calls("${REFUSALS}" NALDRIX_REFUSAL refusals)
macro_calls("${DESIGN_FLAGS}" NALDRIX_DESIGN_FLAG design_flags)
macro_calls("${HOOPS}" NALDRIX_HOOP hoops)
if(NOT result_codes OR NOT refusals OR NOT design_flags OR NOT hoops)
  message(FATAL_ERROR "result_codes.cmake: no table in ${REFUSALS}, ${DESIGN_FLAGS} or ${HOOPS}")
endif()
entries("${result_codes}" 0 1 "kResult" result_text)
entries("${refusals}" 0 1 "" refusal_text)
entries("${design_flags}" 0 1 "" flag_text)

# Each hoop's size, smallest first, as the page's facts name a hoop.
set(hoops_text "")
foreach(call IN LISTS hoops)
  string(REPLACE "|" ";" fields "${call}")
  list(GET fields 0 width)
  list(GET fields 1 height)
  string(APPEND hoops_text "  { hoopWidthMm: ${width}, hoopHeightMm: ${height} },\n")
endforeach()

# Each reason's result code, by the reason's number.
set(codes_text "")
foreach(call IN LISTS refusals)
  string(REPLACE "|" ";" fields "${call}")
  list(GET fields 1 number)
  list(GET fields 2 code)
  string(REGEX REPLACE "^kResult" "" code "${code}")
  upper_snake("${code}" code)
  string(APPEND codes_text "  ${number}: Naldrix.RESULT.${code},\n")
endforeach()

file(WRITE "${OUTPUT}" "// Made by the build from include/naldrix_refusals.def,
// include/naldrix_design_flags.def and include/naldrix_hoops.def: the
// program's result codes, the reasons for a refusal as the converter numbers
// them (naldrix_refusal), the result code of each, the bits of a drawn
// stitch's flags and the hoops that a conversion places a design in,
// smallest first, for the page and the conversion worker.
\"use strict\";

var Naldrix = self.Naldrix || {};
self.Naldrix = Naldrix;

Naldrix.RESULT = {
${result_text}};

Naldrix.REFUSAL = {
${refusal_text}};

Naldrix.REFUSAL_RESULT = {
${codes_text}};

Naldrix.DESIGN_FLAG = {
${flag_text}};

Naldrix.HOOPS = [
${hoops_text}];
")
