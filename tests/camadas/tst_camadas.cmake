# The layer check run over small trees: each case, whether it passes, and
# the lines its refusal must name.
#   cmake -DCONFERIR=<conferir_camadas.cmake> -DCASOS=<this folder> -P tst_camadas.cmake

cmake_minimum_required(VERSION 3.25)

set(_casos
  "permitido|0|"
  "acima|1|baixo/b.cpp: inclui alto/a.h, de uma camada acima de baixo (alto)|alto/a.cpp: inclui alto/dados/d.h, de uma camada acima de alto (alto/dados)"
  "excecao|0|"
  "excecao_sem_uso|1|exceção sem uso, retire-a de cmake/camadas.cmake: baixo/b.cpp>alto"
  "sem_camada|1|outra/c.cpp: a pasta não tem camada declarada"
)
set(_falhas)
foreach(_c IN LISTS _casos)
  string(REPLACE "|" ";" _c "${_c}")
  list(GET _c 0 _nome)
  list(GET _c 1 _falha)
  list(SUBLIST _c 2 -1 _esperado)
  set(_marca "${CMAKE_CURRENT_BINARY_DIR}/camadas_${_nome}.ok")
  file(REMOVE "${_marca}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DRAIZ=${CASOS}/${_nome}/src -DCAMADAS=${CASOS}/${_nome}/camadas.txt
            -DMARCA=${_marca} -P ${CONFERIR}
    RESULT_VARIABLE _r OUTPUT_VARIABLE _saida ERROR_VARIABLE _saida)
  if(_falha AND _r EQUAL 0)
    list(APPEND _falhas "${_nome}: passou, devia falhar")
  elseif(NOT _falha AND NOT _r EQUAL 0)
    list(APPEND _falhas "${_nome}: falhou, devia passar:\n${_saida}")
  endif()
  if(NOT _falha AND NOT EXISTS "${_marca}")
    list(APPEND _falhas "${_nome}: não gravou a marca")
  elseif(_falha AND EXISTS "${_marca}")
    list(APPEND _falhas "${_nome}: gravou a marca ao falhar")
  endif()
  list(FILTER _esperado EXCLUDE REGEX "^$")
  foreach(_e IN LISTS _esperado)
    string(FIND "${_saida}" "${_e}" _p)
    if(_p EQUAL -1)
      list(APPEND _falhas "${_nome}: a saída não diz \"${_e}\":\n${_saida}")
    endif()
  endforeach()
  file(REMOVE "${_marca}")
endforeach()
if(_falhas)
  list(JOIN _falhas "\n" _t)
  message(FATAL_ERROR "${_t}")
endif()
list(LENGTH _casos _n)
message(STATUS "camadas: ${_n} casos conferidos")
