# Layers of src/, lowest first. Each folder names its library and the
# folders right below it that it may use; it may also use everything those
# may. A library links only the libraries of the folders it may use, and a
# source includes only their headers: zelpa_conferir_camadas() checks the
# links when the build is configured, and the target zelpa_camadas (built
# before every library) checks the includes with conferir_camadas.cmake.
#
#   folder                 library                    may use
set(ZELPA_CAMADAS
  "text                   zelpa_text"
  "store                  zelpa_store                 text"
  # The sample report: tests, benchmarks and the demonstration use it.
  "amostra                zelpa_amostra               store"
  "print                  zelpa_print                 store"
  "transfer               zelpa_transfer              store"
  "ecd                    zelpa_ecd                   print,transfer"
  "rais                   zelpa_rais                  print,transfer,amostra"
  "verify                 zelpa_verify                ecd,rais"
  "print/dados            zelpa_impressao             verify"
  "delivery               zelpa_entrega               verify"
  # The export titles report fields with the captions the data print uses.
  "admin/core             zelpa_admin_core            print/dados"
  "app                    zelpa_app                   print/dados,delivery"
  "sections/registration  zelpa_sec_cadastro          app"
  "sections/statements    zelpa_sec_demonstrativos    app"
  "sections/financial     zelpa_sec_financeiro        app"
  "sections/rais          zelpa_sec_rais              app"
  "admin                  zelpa_admin                 app,admin/core"
  # the programs
  "cli                    zelpa-cli                   print/dados,admin/core,delivery"
  # zelpa-manual lays out the manuals; zelpa-capturas, beside it, takes
  # their pictures from the statement screens.
  "manual                 zelpa-manual                print,sections/statements"
  "zelpa                  zelpa                       sections/registration,sections/statements,sections/financial,sections/rais,admin"
)

# Known exceptions, each to go when its file moves; the check fails on one
# that no longer happens, so this list only shrinks.
#   source (under src/)          folder it still includes
set(ZELPA_CAMADAS_EXCECOES
)
#   target                       source of another folder it compiles
set(ZELPA_CAMADAS_EXCECOES_FONTES
)

function(_zelpa_camadas_ler)
  foreach(_l IN LISTS ZELPA_CAMADAS)
    string(REGEX REPLACE "[ ]+" ";" _c "${_l}")
    list(LENGTH _c _n)
    list(GET _c 0 _pasta)
    list(GET _c 1 _alvo)
    set(_usa)
    if(_n GREATER 2)
      list(GET _c 2 _usa)
      string(REPLACE "," ";" _usa "${_usa}")
    endif()
    set(_camada_alvo_${_pasta} ${_alvo} PARENT_SCOPE)
    set(_camada_pasta_${_alvo} ${_pasta} PARENT_SCOPE)
    set(_camada_usa_${_pasta} ${_usa} PARENT_SCOPE)
    list(APPEND _pastas ${_pasta})
  endforeach()
  set(_camada_pastas ${_pastas} PARENT_SCOPE)
endfunction()

# Every folder a folder may use, itself included (in _camada_tudo_<pasta>).
macro(_zelpa_camadas_fechar)
  foreach(_p IN LISTS _camada_pastas)
    set(_tudo ${_p})
    set(_fila ${_camada_usa_${_p}})
    while(_fila)
      list(POP_FRONT _fila _u)
      if(NOT _u IN_LIST _tudo)
        list(APPEND _tudo ${_u})
        list(APPEND _fila ${_camada_usa_${_u}})
      endif()
    endwhile()
    set(_camada_tudo_${_p} ${_tudo})
  endforeach()
endmacro()

# Writes the table conferir_camadas.cmake reads, and checks the links and
# the sources of every declared target. Called once all targets exist.
function(zelpa_conferir_camadas arquivo)
  _zelpa_camadas_ler()
  _zelpa_camadas_fechar()
  set(_texto)
  foreach(_p IN LISTS _camada_pastas)
    list(JOIN _camada_tudo_${_p} "," _u)
    string(APPEND _texto "camada ${_p}|${_u}\n")
  endforeach()
  foreach(_e IN LISTS ZELPA_CAMADAS_EXCECOES)
    string(REGEX REPLACE "[ ]+" ";" _e "${_e}")
    list(GET _e 0 _f)
    list(GET _e 1 _d)
    string(APPEND _texto "excecao ${_f}|${_d}\n")
  endforeach()
  file(GENERATE OUTPUT ${arquivo} CONTENT "${_texto}")

  set(_falhas)
  foreach(_p IN LISTS _camada_pastas)
    set(_alvo ${_camada_alvo_${_p}})
    if(NOT TARGET ${_alvo})
      list(APPEND _falhas "${_alvo} (camada ${_p}) não existe")
      continue()
    endif()
    get_target_property(_libs ${_alvo} LINK_LIBRARIES)
    foreach(_l IN LISTS _libs)
      if(DEFINED _camada_pasta_${_l} AND NOT _camada_pasta_${_l} IN_LIST _camada_tudo_${_p})
        list(APPEND _falhas "${_alvo} (${_p}) liga ${_l} (${_camada_pasta_${_l}}), de uma camada acima")
      endif()
    endforeach()
    get_target_property(_fontes ${_alvo} SOURCES)
    get_target_property(_dir ${_alvo} SOURCE_DIR)
    foreach(_f IN LISTS _fontes)
      if(_f MATCHES "^\\$<" OR _f MATCHES "_autogen/")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${_f}")
        set(_f "${_dir}/${_f}")
      endif()
      file(RELATIVE_PATH _r "${CMAKE_SOURCE_DIR}/src" "${_f}")
      if(_r MATCHES "^\\.\\." OR _r STREQUAL _p OR _r MATCHES "^${_p}/")
        continue()
      endif()
      set(_ok FALSE)
      foreach(_e IN LISTS ZELPA_CAMADAS_EXCECOES_FONTES)
        if(_e MATCHES "^${_alvo} +${_r}$")
          set(_ok TRUE)
        endif()
      endforeach()
      if(NOT _ok)
        list(APPEND _falhas "${_alvo} (${_p}) compila ${_r}, de outra pasta")
      endif()
    endforeach()
  endforeach()
  if(_falhas)
    list(JOIN _falhas "\n  " _t)
    message(FATAL_ERROR "Camadas violadas:\n  ${_t}")
  endif()
endfunction()
