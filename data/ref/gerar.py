#!/usr/bin/env python3
"""Regenerates the shipped reference tables (data/ref/*.csv) from the
reference-data folder (refdata) and from the fixed tables written below.

Usage:  python3 gerar.py REFDATA [--saida PASTA] [--ano AAAA]

REFDATA  folder with uf.csv, municipios.csv, cnae_classes.csv,
         cnae_subclasses.csv, natureza_juridica.csv, cbo.csv, moedas.csv and
         indices_{ipca,inpc,igpm,igpdi}.csv
--saida  where the CSVs are written (default: this script's folder)
--ano    year of the database version record (default: the first four
         characters of the project version in the top CMakeLists.txt)

Python 3 standard library only. PlanoDemonstrativos.csv is not written here.
Every value is checked against its column width and against Windows-1252
before anything is written; a failed check writes nothing.
"""

import argparse
import csv
import io
import os
import re
import sys
from datetime import date, timedelta
from decimal import Decimal
from fractions import Fraction

# --------------------------------------------------------------------------
# Column widths of the reference tables (0 = no limit). CoCnae holds the
# 7-digit subclass codes, so it is 7 wide.
LARGURAS = {
    'UF': {'IDUF': 2, 'UF': 43, 'SIGLA': 2, 'NOMEMP': 200, 'NOMEPGJ': 200,
           'NOMEPF': 255, 'NOMECAO': 255, 'SEDE': 40},
    'Municipios': {'IdMunicipio': 12, 'IdUF': 2, 'NomeMunicipio': 43},
    'NaturezaJuridica': {'CoNaturezaJuridica': 4, 'NoNaturezaJuridica': 100},
    'Cnae': {'CoCnae': 7, 'NoCnae': 200},
    'CBO': {'CBO': 6, 'Nome': 150},
    'PlanoRecursosHumanos': {'Texto': 50, 'Titulo': 1, 'Resposta1': 1,
                             'Resposta2': 1, 'PerguntaSimNao': 30,
                             'Pergunta1': 30, 'Pergunta2': 30},
    'PlanoAreas': {'idConta': 5, 'Nome': 150},
    'Moedas': {'Nome': 25, 'Simbolo': 5},
    'Tabela': {'NOME': 50},
    'Grupos': {'IdGrupo': 12, 'Descricao': 120},
    'GruposItens': {'IdGrupo': 12, 'IdConta': 12},
    'Query': {'NOME': 50, 'TIPO': 1},
    'Observacoes': {'Tela': 50, 'Titulo': 120},
}

# --------------------------------------------------------------------------
# States: preposition of the state's name, capital (seat of the office).
ESTADOS = {
    'AC': ('do', 'Rio Branco'), 'AL': ('de', 'Maceió'),
    'AP': ('do', 'Macapá'), 'AM': ('do', 'Manaus'),
    'BA': ('da', 'Salvador'), 'CE': ('do', 'Fortaleza'),
    'DF': (None, 'Brasília'), 'ES': ('do', 'Vitória'),
    'GO': ('de', 'Goiânia'), 'MA': ('do', 'São Luís'),
    'MT': ('de', 'Cuiabá'), 'MS': ('de', 'Campo Grande'),
    'MG': ('de', 'Belo Horizonte'), 'PA': ('do', 'Belém'),
    'PB': ('da', 'João Pessoa'), 'PR': ('do', 'Curitiba'),
    'PE': ('de', 'Recife'), 'PI': ('do', 'Teresina'),
    'RJ': ('do', 'Rio de Janeiro'), 'RN': ('do', 'Natal'),
    'RS': ('do', 'Porto Alegre'), 'RO': ('de', 'Porto Velho'),
    'RR': ('de', 'Boa Vista'), 'SC': ('de', 'Florianópolis'),
    'SP': ('de', 'São Paulo'), 'SE': ('de', 'Aracaju'),
    'TO': ('do', 'Palmas'),
}

NOMEPGJ = 'Procuradoria-Geral de Justiça'
NOMEPF = ('Promotoria de Justiça de Tutela de Fundações e Entidades de '
          'Interesse Social')
NOMECAO = ('Centro de Apoio Operacional das Promotorias de Justiça de '
           'Tutela de Fundações e Entidades de Interesse Social')


def nome_mp(sigla, nome):
    prep = ESTADOS[sigla][0]
    if prep is None:
        return 'Ministério Público do Distrito Federal e Territórios'
    return f'Ministério Público do Estado {prep} {nome}'


def textos_estado(nomemp, sede):
    # "do Ministério Público ..." reads naturally for every state.
    apresentacao = '\n'.join([
        'Este programa prepara a prestação de contas anual das fundações, '
        'associações e organizações religiosas que prestam contas ao '
        f'{nomemp}.',
        'Cada prestação de contas corresponde a um ano-base de uma '
        'organização. Preencha as seções do índice, verifique as '
        'pendências, imprima os dados para conferência e grave o arquivo '
        'de entrega.',
        'Os dados ficam gravados neste computador até a entrega. Faça '
        'cópias de segurança com regularidade.',
    ])
    manual = '\n'.join([
        '1. Preencha todas as seções do índice com os dados do ano-base.',
        '2. Verifique a prestação de contas: as pendências do tipo "Erro" '
        'impedem a gravação do arquivo de entrega; as do tipo "Aviso" devem '
        'ser conferidas.',
        '3. Use "Gravar prestação de contas para entrega" para gravar o '
        'arquivo de entrega (extensão .dpc). O programa imprime em seguida '
        'a carta de representação e o protocolo de entrega, com o código '
        'de seis dígitos do arquivo.',
        '4. Entregue o arquivo, a carta assinada pelos responsáveis e o '
        f'protocolo à {NOMEPF} ({sede}), conforme as orientações do '
        f'{nomemp}.',
    ])
    ano_base = '\n'.join([
        'Crie uma nova prestação de contas informando o ano-base, isto é, o '
        'ano a que se referem as contas; o exercício em que elas são '
        'prestadas é o ano seguinte.',
        'Se a organização entregou a prestação de contas do ano anterior '
        'com este programa, os dados cadastrais podem ser recuperados do '
        'arquivo daquele ano.',
        'Os demonstrativos seguem o plano de contas do ano-base. Confira os '
        'valores com as demonstrações contábeis aprovadas pelos órgãos da '
        'organização.',
    ])
    return apresentacao, manual, ano_base


# --------------------------------------------------------------------------
# CNAE and legal-nature versions (Exercicio).
CNAE_CLASSES = [2000, 2001, 2002, 2003, 2004]      # 5-digit classes
CNAE_SUBCLASSES = [2005, 2006, 2013, 2016]         # 7-digit subclasses
NATUREZA_COM_EXTINTAS = [2002, 2003]               # in force + retired codes
NATUREZA_VIGENTES = [2009, 2015]                   # codes in force only

# --------------------------------------------------------------------------
# Brazilian currencies since 1942. Conversao = units of the previous
# currency that make one unit of this one.
MOEDAS = [
    (1, 'Cruzeiro', 'Cr$', '1942-11-01', 1000,
     'Instituído pelo Decreto-Lei nº 4.791, de 5 de outubro de 1942, em '
     'substituição ao mil-réis: Cr$ 1,00 = 1$000 (mil réis).'),
    (2, 'Cruzeiro Novo', 'NCr$', '1967-02-13', 1000,
     'Instituído pelo Decreto-Lei nº 1, de 13 de novembro de 1965, em vigor '
     'a partir de 13 de fevereiro de 1967 (Resolução nº 47 do Banco '
     'Central): NCr$ 1,00 = Cr$ 1.000.'),
    (3, 'Cruzeiro', 'Cr$', '1970-05-15', 1,
     'Restabelecido pela Resolução nº 144 do Banco Central, de 31 de março '
     'de 1970, sem corte de zeros: Cr$ 1,00 = NCr$ 1,00.'),
    (4, 'Cruzado', 'Cz$', '1986-02-28', 1000,
     'Instituído pelo Decreto-Lei nº 2.283, de 27 de fevereiro de 1986 '
     '(Plano Cruzado), substituído pelo Decreto-Lei nº 2.284, de 10 de '
     'março de 1986: Cz$ 1,00 = Cr$ 1.000.'),
    (5, 'Cruzado Novo', 'NCz$', '1989-01-16', 1000,
     'Instituído pela Medida Provisória nº 32, de 15 de janeiro de 1989, '
     'convertida na Lei nº 7.730, de 31 de janeiro de 1989 (Plano Verão): '
     'NCz$ 1,00 = Cz$ 1.000.'),
    (6, 'Cruzeiro', 'Cr$', '1990-03-16', 1,
     'Restabelecido pela Medida Provisória nº 168, de 15 de março de 1990, '
     'convertida na Lei nº 8.024, de 12 de abril de 1990 (Plano Collor), '
     'sem corte de zeros: Cr$ 1,00 = NCz$ 1,00.'),
    (7, 'Cruzeiro Real', 'CR$', '1993-08-01', 1000,
     'Instituído pela Medida Provisória nº 336, de 28 de julho de 1993, '
     'convertida na Lei nº 8.697, de 27 de agosto de 1993: CR$ 1,00 = '
     'Cr$ 1.000.'),
    (8, 'Real', 'R$', '1994-07-01', 2750,
     'Instituído pela Medida Provisória nº 542, de 30 de junho de 1994, '
     'convertida na Lei nº 9.069, de 29 de junho de 1995, após a Unidade '
     'Real de Valor da Lei nº 8.880, de 27 de maio de 1994 (Plano Real): '
     'R$ 1,00 = CR$ 2.750,00.'),
]

# CLDR (refdata moedas.csv) start dates that differ from the legal acts.
MOEDAS_DATAS_CLDR_DIFERENTES = {'1989-01-16': '1989-01-15'}

# --------------------------------------------------------------------------
# Correction-index series: (IdTipoIndice = Tabela, file, NOME, publisher).
SERIES = [
    (1, 'indices_ipca.csv', 'IPCA - Índice de Preços ao Consumidor Amplo',
     'IBGE'),
    (2, 'indices_inpc.csv', 'INPC - Índice Nacional de Preços ao Consumidor',
     'IBGE'),
    (3, 'indices_igpm.csv', 'IGP-M - Índice Geral de Preços do Mercado',
     'FGV'),
    (4, 'indices_igpdi.csv', 'IGP-DI - Índice Geral de Preços - Disp. Interna',
     'FGV'),
]
BASE_INDICE = '1994-07-01'     # value 100 in every series

# --------------------------------------------------------------------------
# Benefits and remuneration questions. Flags: "T" true, "F" false.
# (IdQuestao, Texto, Titulo, Resposta1, Resposta2, PerguntaSimNao,
#  Pergunta1, Pergunta2). The printout reads
#  PerguntaSimNao minus its last character + " " + Texto + "?".
PCT = '% de empregados atendidos'
GASTO = 'Valor gasto no ano (R$)'
RH = [
    (1, 'BENEFÍCIOS BÁSICOS', 'T', 'F', 'F', '', '', ''),
    (2, 'Assistência médica ou plano de saúde', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (3, 'Assistência odontológica', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (4, 'Vale-transporte', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (5, 'Vale-refeição ou vale-alimentação', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (6, 'Seguro de vida em grupo', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (7, 'Previdência complementar', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (8, 'Auxílio-creche', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (9, 'Auxílio-educação ou bolsa de estudos', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (10, 'Capacitação e desenvolvimento profissional', 'F', 'T', 'T',
     'A Organização oferece:', PCT, GASTO),
    (11, 'ESTRUTURAS DE REMUNERAÇÃO', 'T', 'F', 'F', '', '', ''),
    (12, 'Plano de cargos e salários', 'F', 'T', 'F',
     'A Organização possui:', '% de empregados abrangidos', ''),
    (13, 'Política de reajuste salarial anual', 'F', 'F', 'F',
     'A Organização possui:', '', ''),
    (14, 'Remuneração variável por metas ou desempenho', 'F', 'T', 'T',
     'A Organização adota:', '% de empregados abrangidos',
     'Valor pago no ano (R$)'),
    (15, 'Remuneração de dirigentes estatutários', 'F', 'F', 'T',
     'A Organização adota:', '', 'Valor pago no ano (R$)'),
]

# --------------------------------------------------------------------------
# Areas of activity: main areas "NN." (3 characters), sub-areas "NN.MM".
AREAS = [
    ('01.', 'Assistência social', [
        'Proteção social básica e serviços de convivência e fortalecimento '
        'de vínculos',
        'Proteção social especial de média complexidade',
        'Proteção social especial de alta complexidade (acolhimento)',
        'Atendimento a crianças e adolescentes',
        'Atendimento a pessoas idosas',
        'Atendimento a pessoas com deficiência',
        'Assessoramento, defesa e garantia de direitos socioassistenciais']),
    ('02.', 'Saúde', [
        'Atendimento hospitalar',
        'Atendimento ambulatorial e serviços de diagnóstico',
        'Saúde mental e atenção a dependentes químicos',
        'Reabilitação',
        'Prevenção e promoção da saúde']),
    ('03.', 'Educação', [
        'Educação infantil',
        'Ensino fundamental',
        'Ensino médio',
        'Educação superior',
        'Educação profissional',
        'Educação de jovens e adultos',
        'Educação especial']),
    ('04.', 'Pesquisa científica e desenvolvimento tecnológico', [
        'Pesquisa científica',
        'Desenvolvimento tecnológico e inovação',
        'Apoio a instituições de ensino superior e de pesquisa']),
    ('05.', 'Cultura e arte', [
        'Artes cênicas, música e artes visuais',
        'Patrimônio histórico, cultural e artístico',
        'Bibliotecas, museus e arquivos',
        'Produção audiovisual e editorial']),
    ('06.', 'Esporte e lazer', [
        'Esporte educacional e de participação',
        'Esporte de rendimento',
        'Recreação e lazer']),
    ('07.', 'Meio ambiente e proteção animal', [
        'Preservação e conservação ambiental',
        'Educação ambiental',
        'Proteção animal']),
    ('08.', 'Desenvolvimento e defesa de direitos', [
        'Defesa de direitos de grupos e minorias',
        'Desenvolvimento comunitário',
        'Promoção da cidadania e do voluntariado',
        'Assistência jurídica']),
    ('09.', 'Habitação', [
        'Habitação de interesse social',
        'Melhoria habitacional e regularização fundiária']),
    ('10.', 'Trabalho, emprego e geração de renda', [
        'Qualificação profissional e inserção no mercado de trabalho',
        'Economia solidária, cooperativismo e microcrédito']),
    ('11.', 'Desenvolvimento rural e segurança alimentar', [
        'Assistência técnica e extensão rural',
        'Segurança alimentar e nutricional']),
    ('12.', 'Religião', [
        'Atividades religiosas e de culto',
        'Ações sociais de organizações religiosas']),
    ('13.', 'Associações profissionais, patronais e de classe', [
        'Associações profissionais',
        'Associações patronais e empresariais']),
    ('14.', 'Outra área de atuação (descrever)', []),
]

# --------------------------------------------------------------------------
# Screen notes (Tela = the section's title) and stored queries.
OBSERVACOES = [
    (1, 'Dotação Inicial/Patrimônio Social',
     'Índices de correção monetária',
     '\n'.join([
         'Os índices IPCA e INPC (IBGE) e IGP-M e IGP-DI (FGV) foram '
         'montados a partir das variações mensais publicadas, encadeadas mês '
         'a mês. As mudanças de moeda (cruzeiro, cruzeiro novo, cruzado, '
         'cruzado novo, cruzeiro real e real) já estão incluídas nos '
         'valores, de modo que o valor corrigido é sempre apresentado em '
         'reais.',
         'Uma data de referência usa o índice do seu mês; a correção aplica '
         'as variações dos meses seguintes até o último mês disponível.',
         'O resultado é apenas indicativo e não representa o valor '
         'contábil.',
     ]), 0),
]

DATA_CONSULTAS = '2026-01-01T00:00:00'
QUERIES = [
    (1, 'Estados - nomes e sede do Ministério Público',
     'select IdUF, UF, Sigla, NomeMP, NomePGJ, NomePF, NomeCAO, Sede '
     'from UF order by UF'),
    (2, 'Observações das telas',
     'select IdObservacao, Tela, Titulo, Mostrar from Observacoes '
     'order by Tela'),
    (3, 'Prestações de contas cadastradas',
     'select IdPrestacao, Ano, Recuperacao, RETIFICADORA from Prestacoes '
     'order by Ano, IdPrestacao'),
    (4, 'Tabelas de índices de correção',
     'select IdTipoIndice, NOME, Tabela, DATAINI, DATAFIN from Tabela '
     'order by IdTipoIndice'),
    (5, 'Municípios por estado',
     'select IdMunicipio, IdUF, NomeMunicipio from Municipios '
     'order by IdUF, NomeMunicipio'),
]


# --------------------------------------------------------------------------
class ErroDados(Exception):
    pass


def ler(pasta, arquivo):
    with open(os.path.join(pasta, arquivo), encoding='utf-8', newline='') as f:
        return list(csv.DictReader(f))


def data_iso(texto):
    return date.fromisoformat(texto)


def decimal_texto(x):
    """A float in positional notation with the shortest round-trip digits."""
    d = Decimal(repr(float(x)))
    t = format(d, 'f')
    if '.' in t:
        t = t.rstrip('0').rstrip('.')
    return t


def verificar(tabela, cabecalho, linhas):
    larguras = LARGURAS.get(tabela, {})
    for n, linha in enumerate(linhas, start=2):
        if len(linha) != len(cabecalho):
            raise ErroDados(f'{tabela}: linha {n} com {len(linha)} campos')
        for coluna, valor in zip(cabecalho, linha):
            texto = '' if valor is None else str(valor)
            limite = larguras.get(coluna, 0)
            if limite and len(texto) > limite:
                raise ErroDados(f'{tabela}.{coluna} linha {n}: "{texto}" tem '
                                f'{len(texto)} caracteres (máximo {limite})')
            try:
                texto.encode('cp1252')
            except UnicodeEncodeError:
                raise ErroDados(f'{tabela}.{coluna} linha {n}: "{texto}" não '
                                'cabe em Windows-1252')
            if texto != texto.strip(' '):
                raise ErroDados(f'{tabela}.{coluna} linha {n}: brancos nas '
                                'pontas')


def texto_csv(cabecalho, linhas):
    saida = io.StringIO()
    w = csv.writer(saida, lineterminator='\n', quoting=csv.QUOTE_MINIMAL)
    w.writerow(cabecalho)
    for linha in linhas:
        w.writerow(['' if v is None else v for v in linha])
    return saida.getvalue()


# --------------------------------------------------------------------------
def gerar_uf(ref):
    ufs = ler(ref, 'uf.csv')
    municipios = ler(ref, 'municipios.csv')
    linhas = []
    for u in ufs:
        sigla, nome = u['sigla'], u['nome']
        if sigla not in ESTADOS:
            raise ErroDados(f'estado sem dados fixos: {sigla}')
        sede = ESTADOS[sigla][1]
        if not any(m['IdUF'] == u['idUF'] and m['NomeMunicipio'] == sede
                   for m in municipios):
            raise ErroDados(f'a sede {sede} não é município de {sigla}')
        nomemp = nome_mp(sigla, nome)
        apres, manual, ano = textos_estado(nomemp, sede)
        linhas.append([u['idUF'], nome, sigla, nomemp, NOMEPGJ, NOMEPF,
                       NOMECAO, sede, apres, manual, ano])
    if len(linhas) != 27:
        raise ErroDados(f'UF: {len(linhas)} estados')
    return (['IDUF', 'UF', 'SIGLA', 'NOMEMP', 'NOMEPGJ', 'NOMEPF', 'NOMECAO',
             'SEDE', 'APRESENTACAO', 'MANUAL_ESTADO', 'ANO_BASE'], linhas)


def gerar_municipios(ref):
    linhas = [[m['IdMunicipio'], m['IdUF'], m['NomeMunicipio']]
              for m in ler(ref, 'municipios.csv')]
    return ['IdMunicipio', 'IdUF', 'NomeMunicipio'], linhas


def gerar_cnae(ref):
    classes = ler(ref, 'cnae_classes.csv')
    subclasses = ler(ref, 'cnae_subclasses.csv')
    for c in classes:
        if not re.fullmatch(r'\d{5}', c['codigo']):
            raise ErroDados(f'classe CNAE inválida: {c["codigo"]}')
    for s in subclasses:
        if not re.fullmatch(r'\d{7}', s['codigo']):
            raise ErroDados(f'subclasse CNAE inválida: {s["codigo"]}')
    classes.sort(key=lambda r: r['codigo'])
    subclasses.sort(key=lambda r: r['codigo'])
    linhas = []
    for ano in sorted(CNAE_CLASSES + CNAE_SUBCLASSES):
        fonte = classes if ano in CNAE_CLASSES else subclasses
        linhas += [[r['codigo'], r['nome'], ano] for r in fonte]
    return ['CoCnae', 'NoCnae', 'Exercicio'], linhas


def gerar_natureza(ref):
    todas = sorted(ler(ref, 'natureza_juridica.csv'),
                   key=lambda r: r['codigo'])
    vigentes = [r for r in todas if r['vigente'] == '1']
    linhas = []
    for ano in sorted(NATUREZA_COM_EXTINTAS + NATUREZA_VIGENTES):
        fonte = todas if ano in NATUREZA_COM_EXTINTAS else vigentes
        linhas += [[r['codigo'], r['nome'], ano] for r in fonte]
    return ['CoNaturezaJuridica', 'NoNaturezaJuridica', 'Exercicio'], linhas


def gerar_cbo(ref):
    linhas = [[r['codigo'], r['nome']] for r in ler(ref, 'cbo.csv')]
    return ['CBO', 'Nome'], linhas


def moedas_com_fim():
    """(IdMoeda, Nome, Simbolo, Inicio, Final, Conversao, Formato, Historico,
    units of this currency per real)."""
    saida = []
    por_real = 1
    # Units per real: walk back from the real.
    fatores = {}
    for m in reversed(MOEDAS):
        fatores[m[0]] = por_real
        por_real *= m[4]
    for i, (idm, nome, simb, inicio, conv, hist) in enumerate(MOEDAS):
        final = None
        if i + 1 < len(MOEDAS):
            final = (data_iso(MOEDAS[i + 1][3]) - timedelta(days=1)).isoformat()
        saida.append((idm, nome, simb, inicio, final, conv,
                      f'{simb} #,##0.00', hist, fatores[idm]))
    return saida


def gerar_moedas(ref):
    cldr = ler(ref, 'moedas.csv')
    inicios_cldr = {r['data_inicio'] for r in cldr}
    moedas = moedas_com_fim()
    for m in moedas:
        inicio = m[3]
        # The 1970 rename at par has no ISO code of its own.
        if m[0] == 3:
            continue
        esperado = MOEDAS_DATAS_CLDR_DIFERENTES.get(inicio, inicio)
        if esperado not in inicios_cldr:
            raise ErroDados(f'Moedas: início {inicio} de {m[1]} não confere '
                            'com o CLDR')
    linhas = [[m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]]
              for m in moedas]
    return (['IdMoeda', 'Nome', 'Simbolo', 'Inicio', 'Final', 'Conversao',
             'Formato', 'Historico'], linhas)


def unidades_por_real(dia, moedas):
    atual = None
    for m in moedas:
        if data_iso(m[3]) <= dia:
            atual = m
    if atual is None:
        raise ErroDados(f'sem moeda em {dia}')
    return atual[8]


def gerar_indices(ref, ano_versao):
    moedas = moedas_com_fim()
    # Changeover days that fall inside a month: the month's price level,
    # expressed in the new currency, from that day on.
    trocas = [data_iso(m[3]) for m in moedas if data_iso(m[3]).day != 1]
    tabela, correcao = [], []
    id_indice = 0
    for num, arquivo, nome, fonte in SERIES:
        linhas = ler(ref, arquivo)
        if not linhas:
            raise ErroDados(f'{arquivo} vazio')
        # Chain the monthly rates exactly; the first month's rate is not
        # applied (it relates to a month not in the file).
        niveis = []
        nivel = Fraction(100)
        anterior = None
        for i, r in enumerate(linhas):
            dia = data_iso(r['data'])
            if dia.day != 1:
                raise ErroDados(f'{arquivo}: data fora do primeiro dia: {dia}')
            if anterior is not None:
                esperado = (anterior.replace(day=28) + timedelta(days=4)
                            ).replace(day=1)
                if dia != esperado:
                    raise ErroDados(f'{arquivo}: falta o mês {esperado}')
                nivel *= 1 + Fraction(Decimal(r['variacao_pct'])) / 100
            conferir = Fraction(Decimal(r['numero_indice']))
            if abs(nivel - conferir) > Fraction(1, 10**9) * max(1, conferir):
                raise ErroDados(f'{arquivo} {dia}: índice encadeado '
                                f'{float(nivel)} difere de {conferir}')
            niveis.append((dia, nivel))
            anterior = dia
        base = dict(niveis).get(data_iso(BASE_INDICE))
        if base is None:
            raise ErroDados(f'{arquivo}: sem o mês-base {BASE_INDICE}')
        pontos = []
        for dia, nivel in niveis:
            pontos.append((dia, nivel))
            for t in trocas:
                if t.year == dia.year and t.month == dia.month:
                    pontos.append((t, nivel))
        for dia, nivel in pontos:
            valor = nivel / base * 100 * unidades_por_real(dia, moedas)
            id_indice += 1
            correcao.append([id_indice, dia.isoformat(),
                             decimal_texto(float(valor)), num])
        primeiro = niveis[0][0]
        ultimo = niveis[-1][0]
        obs = (f'{nome} ({fonte}). Valores mensais de '
               f'{primeiro.strftime("%m/%Y")} a {ultimo.strftime("%m/%Y")}, '
               'encadeados a partir das variações mensais publicadas; base '
               'julho de 1994 = 100. Cada valor está na moeda da sua data '
               '(mudanças de moeda incluídas): a razão entre os valores de '
               'duas datas é o fator de correção entre elas.')
        tabela.append([num, nome, num, primeiro.isoformat(),
                       f'{ano_versao}-12-31', obs])
    return ((['IdTipoIndice', 'NOME', 'Tabela', 'DATAINI', 'DATAFIN',
              'Observacoes'], tabela),
            (['IdIndice', 'DATA', 'VALOR', 'TABELA'], correcao))


def gerar_rh(ref):
    return (['IdQuestao', 'Texto', 'Titulo', 'Resposta1', 'Resposta2',
             'PerguntaSimNao', 'Pergunta1', 'Pergunta2'],
            [list(q) for q in RH])


def gerar_areas(ref):
    linhas = []
    for codigo, nome, subareas in AREAS:
        linhas.append([codigo, nome])
        for i, sub in enumerate(subareas, start=1):
            linhas.append([f'{codigo}{i:02d}', sub])
    return ['idConta', 'Nome'], linhas


# The filling mistakes of each section come from the filling manual
# (docs/manual/preenchimento.md): the items under "**Erros comuns de
# preenchimento**" of each "### code caption" heading. The note of a section
# is keyed by its title cut to 50 characters without trailing blanks, as the
# program reads it.
MANUAL_PREENCHIMENTO = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                    '..', '..', 'docs', 'manual',
                                    'preenchimento.md')
MARCA_ERROS = '**Erros comuns de preenchimento**'
TITULO_ERROS = 'Erros comuns de preenchimento'
# Sections whose own title differs from their index caption.
TITULO_DA_SECAO = {'Dotação Inicial': 'Dotação Inicial/Patrimônio Social'}


def erros_do_manual():
    """[(caption, [mistake, ...])] in the manual's order."""
    secoes, atual, dentro = [], None, False
    with open(MANUAL_PREENCHIMENTO, encoding='utf-8') as f:
        for linha in f:
            linha = linha.strip()
            if linha.startswith('#'):
                dentro = False
                atual = None
                if linha.startswith('### '):
                    atual = (linha[4:].split(' ', 1)[1].strip(), [])
                    secoes.append(atual)
            elif linha == MARCA_ERROS:
                dentro = atual is not None
            elif dentro and linha.startswith('- '):
                atual[1].append(linha[2:].replace('**', '').strip())
            elif dentro and linha and atual[1]:
                atual[1][-1] += ' ' + linha
    return [(t, e) for t, e in secoes if e]


def gerar_observacoes(ref):
    notas = {}          # key -> [IdObservacao, Tela, Titulo, texto, Mostrar]
    for o in OBSERVACOES:
        notas[o[1][:50]] = list(o)
    for titulo, erros in erros_do_manual():
        chave = TITULO_DA_SECAO.get(titulo, titulo)[:50].rstrip()
        itens = '\n'.join('- ' + e for e in erros)
        if chave in notas:
            nota = notas[chave]
            nota[3] += ('\n\n' if nota[2] != TITULO_ERROS else '\n') + (
                TITULO_ERROS + ':\n' if nota[2] != TITULO_ERROS else '') + itens
        else:
            notas[chave] = [len(notas) + 1, chave, TITULO_ERROS, itens, 0]
        indice = titulo[:50].rstrip()
        if chave != indice and indice not in notas:
            notas[indice] = [len(notas) + 1, indice, TITULO_ERROS, itens, 0]
    return (['IdObservacao', 'Tela', 'Titulo', 'Observacao', 'Mostrar'],
            sorted(notas.values()))


def gerar_query(ref):
    return (['LANCAMENTO', 'NOME', 'SQL', 'DATA', 'ALTERACAO', 'TIPO'],
            [[n, nome, sql, DATA_CONSULTAS, DATA_CONSULTAS, 'D']
             for n, nome, sql in QUERIES])


def ano_do_projeto():
    cmake = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                         '..', '..', 'CMakeLists.txt')
    with open(cmake, encoding='utf-8') as f:
        m = re.search(r'project\s*\(\s*\w+\s+VERSION\s+(\d{4})', f.read())
    if not m:
        raise ErroDados('versão do projeto não encontrada em CMakeLists.txt')
    return int(m.group(1))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('refdata')
    ap.add_argument('--saida',
                    default=os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument('--ano', type=int)
    args = ap.parse_args(argv)
    try:
        ano = args.ano or ano_do_projeto()
        tabelas = {
            'UF': gerar_uf(args.refdata),
            'Municipios': gerar_municipios(args.refdata),
            'Cnae': gerar_cnae(args.refdata),
            'NaturezaJuridica': gerar_natureza(args.refdata),
            'CBO': gerar_cbo(args.refdata),
            'Moedas': gerar_moedas(args.refdata),
            'PlanoRecursosHumanos': gerar_rh(args.refdata),
            'PlanoAreas': gerar_areas(args.refdata),
            'Observacoes': gerar_observacoes(args.refdata),
            'Query': gerar_query(args.refdata),
            'Grupos': (['IdGrupo', 'Descricao', 'Comentario'], []),
            'GruposItens': (['IdItem', 'IdGrupo', 'IdConta', 'Ano'], []),
        }
        tabelas['Tabela'], tabelas['Correcao'] = gerar_indices(args.refdata,
                                                               ano)
        textos = {}
        for nome, (cab, linhas) in tabelas.items():
            verificar(nome, cab, linhas)
            textos[nome] = texto_csv(cab, linhas)
    except (ErroDados, OSError, KeyError, ValueError) as e:
        print(f'gerar.py: {e}', file=sys.stderr)
        return 1
    os.makedirs(args.saida, exist_ok=True)
    for nome, texto in textos.items():
        with open(os.path.join(args.saida, nome + '.csv'), 'w',
                  encoding='utf-8', newline='') as f:
            f.write(texto)
        print(f'{nome}.csv: {len(tabelas[nome][1])} registros')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
