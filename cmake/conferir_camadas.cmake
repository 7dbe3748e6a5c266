# Checks that no source includes a header of a higher layer.
#
#   cmake -DRAIZ=<folder of the sources> -DCAMADAS=<file> [-DMARCA=<file>] -P conferir_camadas.cmake
#
# CAMADAS is written by cmake/camadas.cmake: one line per folder,
#   camada <folder>|<folders its sources may include, ';'-separated>
# and one per known exception,
#   excecao <file>|<folder it may include all the same>
# A source belongs to the longest declared folder its path starts with. An
# include "a/b.h" is looked up under RAIZ (then beside the source); a header
# found in neither is a library's and is not checked. Every include that
# reaches a folder outside the allowed ones fails, and so does an exception
# that no longer matches an include (so the list only shrinks). MARCA, when
# given, is written once everything passes.

cmake_minimum_required(VERSION 3.25)

if(NOT RAIZ OR NOT CAMADAS)
  message(FATAL_ERROR "uso: cmake -DRAIZ=pasta -DCAMADAS=arquivo [-DMARCA=arquivo] -P conferir_camadas.cmake")
endif()

get_filename_component(RAIZ "${RAIZ}" ABSOLUTE)
file(STRINGS "${CAMADAS}" _linhas)
set(_pastas)
set(_excecoes)
foreach(_l IN LISTS _linhas)
  if(_l MATCHES "^camada ([^|]+)\\|(.*)$")
    set(_p "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" _usa "${CMAKE_MATCH_2}")
    list(APPEND _pastas "${_p}")
    set("_usa_${_p}" "${_p};${_usa}")
  elseif(_l MATCHES "^excecao ([^|]+)\\|(.*)$")
    list(APPEND _excecoes "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
  endif()
endforeach()
# Longest folders first, so "print/dados" wins over "print".
list(SORT _pastas COMPARE STRING ORDER DESCENDING)

function(pasta_de caminho saida)
  foreach(_p IN LISTS _pastas)
    if(caminho STREQUAL _p OR caminho MATCHES "^${_p}/")
      set(${saida} "${_p}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${saida} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _fontes RELATIVE "${RAIZ}" "${RAIZ}/*.cpp" "${RAIZ}/*.h" "${RAIZ}/*.inc")
list(SORT _fontes)
set(_falhas)
set(_usadas)
foreach(_f IN LISTS _fontes)
  pasta_de("${_f}" _origem)
  if(NOT _origem)
    list(APPEND _falhas "${_f}: a pasta não tem camada declarada (cmake/camadas.cmake)")
    continue()
  endif()
  get_filename_component(_dir "${_f}" DIRECTORY)
  file(STRINGS "${RAIZ}/${_f}" _incs REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_i IN LISTS _incs)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _i "${_i}")
    if(EXISTS "${RAIZ}/${_i}")
      set(_alvo "${_i}")
    elseif(_dir AND EXISTS "${RAIZ}/${_dir}/${_i}")
      set(_alvo "${_dir}/${_i}")
    else()
      continue()
    endif()
    pasta_de("${_alvo}" _destino)
    if(NOT _destino)
      list(APPEND _falhas "${_f}: inclui ${_i}, de uma pasta sem camada declarada")
      continue()
    endif()
    if(_destino IN_LIST _usa_${_origem})
      continue()
    endif()
    if("${_f}>${_destino}" IN_LIST _excecoes)
      list(APPEND _usadas "${_f}>${_destino}")
      continue()
    endif()
    list(APPEND _falhas "${_f}: inclui ${_i}, de uma camada acima de ${_origem} (${_destino})")
  endforeach()
endforeach()
foreach(_e IN LISTS _excecoes)
  if(NOT _e IN_LIST _usadas)
    list(APPEND _falhas "exceção sem uso, retire-a de cmake/camadas.cmake: ${_e}")
  endif()
endforeach()

if(_falhas)
  list(JOIN _falhas "\n  " _texto)
  message(FATAL_ERROR "Camadas violadas:\n  ${_texto}")
endif()
if(MARCA)
  file(WRITE "${MARCA}" "ok\n")
endif()
