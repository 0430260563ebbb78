# Checks one property of the built library that a host depends on.
#
#   cmake -DCHECK=exports|imports|version -DDLL=<file> -DOBJDUMP=<objdump>
#         [-DSTRINGS=<strings>] [-DVERSION=<a.b.c.d>] -P CheckDll.cmake
#   cmake -DCHECK=elf-exports -DDLL=<file.so> -DNM=<nm> -P CheckDll.cmake
#
# exports: exactly createSolution and deleteSolution, by those plain names
#          (a host finds them with GetProcAddress under these names).
# elf-exports: the same for the Linux shared object's defined dynamic
#          symbols: nothing else a host could bind to by accident.
# imports: no MinGW runtime DLL among the imported ones; a host machine has
#          none of them beside the library.
# version: the fixed version numbers and the six version strings hosts and
#          Explorer read.
cmake_minimum_required(VERSION 3.25)

if(CHECK STREQUAL "elf-exports")
  set(tools NM)
else()
  set(tools OBJDUMP)
endif()
foreach(required CHECK DLL ${tools})
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "CheckDll.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT EXISTS "${DLL}")
  message(FATAL_ERROR "${DLL} does not exist; build the VXASolution target first")
endif()

function(run_tool out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}): ${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The lines of |text| between the line |heading| and the next empty line.
function(section_after text heading out)
  string(FIND "${text}" "${heading}\n" begin)
  if(begin EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${heading}\n" headingLength)
  math(EXPR begin "${begin} + ${headingLength}")
  string(SUBSTRING "${text}" ${begin} -1 rest)
  string(FIND "${rest}" "\n\n" end)
  string(SUBSTRING "${rest}" 0 ${end} section)
  set(${out} "${section}" PARENT_SCOPE)
endfunction()

set(expected_exports createSolution deleteSolution)

function(check_exports)
  run_tool(dump "${OBJDUMP}" -p "${DLL}")
  # "Number in:" comes first, so the first match is the count of entries,
  # named or not.
  if(NOT dump MATCHES "Export Address Table[ \t]+([0-9a-fA-F]+)\n")
    message(FATAL_ERROR "${DLL} has no export table")
  endif()
  math(EXPR entryCount "0x${CMAKE_MATCH_1}")

  section_after("${dump}" "[Ordinal/Name Pointer] Table" nameTable)
  string(REGEX REPLACE "[ \t]*\\[ *[0-9]+\\] " "" nameTable "${nameTable}")
  string(REPLACE "\n" ";" names "${nameTable}")
  list(SORT names)
  if(NOT entryCount EQUAL 2 OR NOT "${names}" STREQUAL "${expected_exports}")
    message(FATAL_ERROR "expected exactly the exports ${expected_exports}, found ${entryCount} "
                        "entries with the names: ${names}")
  endif()
endfunction()

function(check_elf_exports)
  run_tool(dump "${NM}" -D --defined-only --format=posix "${DLL}")
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " .*$" "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  list(SORT names)
  if(NOT "${names}" STREQUAL "${expected_exports}")
    message(FATAL_ERROR "expected exactly the dynamic symbols ${expected_exports}, found: ${names}")
  endif()
endfunction()

function(check_imports)
  run_tool(dump "${OBJDUMP}" -p "${DLL}")
  string(REGEX MATCHALL "DLL Name: [^\n]+" importLines "${dump}")
  set(imports "")
  set(runtimeImports "")
  foreach(importLine IN LISTS importLines)
    string(REGEX REPLACE "^DLL Name: " "" name "${importLine}")
    list(APPEND imports "${name}")
    string(TOLOWER "${name}" lowerName)
    if(lowerName MATCHES "^(libgcc_s|libstdc\\+\\+|libwinpthread)")
      list(APPEND runtimeImports "${name}")
    endif()
  endforeach()
  if(NOT imports)
    message(FATAL_ERROR "no imported DLLs found in ${DLL}; objdump's output was not understood")
  endif()
  if(runtimeImports)
    message(FATAL_ERROR "${DLL} imports MinGW runtime DLLs: ${runtimeImports} "
                        "(all imports: ${imports}); link them statically")
  endif()
endfunction()

# The 16-bit little-endian number at byte |byteOffset| of the hex text |hex|.
function(word_at hex byteOffset out)
  math(EXPR at "${byteOffset} * 2")
  string(SUBSTRING "${hex}" ${at} 2 low)
  math(EXPR at "${at} + 2")
  string(SUBSTRING "${hex}" ${at} 2 high)
  math(EXPR value "0x${high}${low}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# "a.b.c.d" from the two version words (most significant first) at |byteOffset|.
function(version_at hex byteOffset out)
  set(parts "")
  foreach(wordOffset 2 0 6 4)
    math(EXPR at "${byteOffset} + ${wordOffset}")
    word_at("${hex}" ${at} part)
    list(APPEND parts ${part})
  endforeach()
  list(JOIN parts "." version)
  set(${out} ${version} PARENT_SCOPE)
endfunction()

function(check_version)
  foreach(required STRINGS VERSION)
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "the version check needs -D${required}=...")
    endif()
  endforeach()
  set(problems "")

  # The fixed part: the numbers Explorer shows, found by the signature of
  # VS_FIXEDFILEINFO in the resource section.
  run_tool(headers "${OBJDUMP}" -h "${DLL}")
  if(NOT headers MATCHES "\\.rsrc +([0-9a-f]+) +[0-9a-f]+ +[0-9a-f]+ +([0-9a-f]+)")
    message(FATAL_ERROR "${DLL} has no resource section")
  endif()
  math(EXPR rsrcSize "0x${CMAKE_MATCH_1}")
  math(EXPR rsrcOffset "0x${CMAKE_MATCH_2}")
  file(READ "${DLL}" rsrc OFFSET ${rsrcOffset} LIMIT ${rsrcSize} HEX)
  string(FIND "${rsrc}" "bd04effe" signature)
  math(EXPR misaligned "${signature} % 2")
  if(signature EQUAL -1 OR misaligned)
    list(APPEND problems "no fixed version information")
  else()
    math(EXPR fixedInfo "${signature} / 2")
    math(EXPR fileVersionAt "${fixedInfo} + 8")
    math(EXPR productVersionAt "${fixedInfo} + 16")
    version_at("${rsrc}" ${fileVersionAt} fileVersion)
    version_at("${rsrc}" ${productVersionAt} productVersion)
    if(NOT fileVersion STREQUAL VERSION)
      list(APPEND problems "FILEVERSION is ${fileVersion}")
    endif()
    if(NOT productVersion STREQUAL VERSION)
      list(APPEND problems "PRODUCTVERSION is ${productVersion}")
    endif()
  endif()

  # The strings: each key is followed directly by its value, both as UTF-16
  # text.
  run_tool(text "${STRINGS}" -el "${DLL}")
  set(text "\n${text}")
  set(expected
      "FileVersion=${VERSION}"
      "ProductVersion=${VERSION}"
      "FileDescription=VXASolution"
      "InternalName=VXASolution"
      "ProductName=VXASolution"
      "OriginalFilename=VXASolution.dll")
  foreach(pair IN LISTS expected)
    string(REPLACE "=" "\n" keyAndValue "${pair}")
    string(FIND "${text}" "\n${keyAndValue}\n" found)
    if(found EQUAL -1)
      list(APPEND problems "no version string ${pair}")
    endif()
  endforeach()
  foreach(block StringFileInfo 040904b0 VarFileInfo Translation)
    string(FIND "${text}" "\n${block}\n" found)
    if(found EQUAL -1)
      list(APPEND problems "no ${block} in the version resource")
    endif()
  endforeach()

  if(problems)
    string(REPLACE ";" "\n  " problems "${problems}")
    message(FATAL_ERROR "version resource of ${DLL} (expected ${VERSION}):\n  ${problems}")
  endif()
endfunction()

if(CHECK STREQUAL "exports")
  check_exports()
elseif(CHECK STREQUAL "elf-exports")
  check_elf_exports()
elseif(CHECK STREQUAL "imports")
  check_imports()
elseif(CHECK STREQUAL "version")
  check_version()
else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
