#!/usr/bin/env python3
"""Writes data/ref/PlanoDemonstrativos.csv: the charts of accounts of the
financial statements, one per plan year (2009, 2010, 2013, 2015, 2016, 2017).

Usage:  python3 gerar_plano.py [--saida PASTA]

Python 3 standard library only. Every account is written below once, with the
plan years that carry it. The row order written here is the display and
totalling order; Sequencia is the code itself unless a row gives another one,
and the script refuses to write when Sequencia does not sort the rows of a
plan year in the order written here. It also checks widths, Windows-1252,
unique codes, mirror targets and row kinds, and writes nothing on a failure.

Row kinds (Multiplicador): 0 heading, 1/2/3 total levels, 4 account,
5 generic account (itemised in its explanatory note). A name starting "(-)"
is a deducting account. IdContaIgual names the account that receives this
row's amounts (a statement repeating another's figure).

How each statement is totalled decides where its totals stand:
- bottom-up (balance sheet 01/02, revenues 03, expenses 04, non-current
  composition 07, sources 08, patrimony 14, volunteers 16, tax-return mirror
  18-21, and with four levels DOAR 12/13 and cash flow 22): a total row stands
  BEFORE its accounts and takes everything down to the next total of the same
  or a higher level;
- top-down (income statement 05, changes in equity 06, value added 10/11): a
  total row stands AFTER its accounts.
"""

import argparse
import io
import os
import sys

ANOS = (2009, 2010, 2013, 2015, 2016, 2017)


def anos(faixa):
    """'*' every plan year; '2013+' from 2013; '-2010' up to 2010;
    '2009,2010' a list; '2009' one year."""
    if faixa == '*':
        return set(ANOS)
    if faixa.endswith('+'):
        return {a for a in ANOS if a >= int(faixa[:-1])}
    if faixa.startswith('-'):
        return {a for a in ANOS if a <= int(faixa[1:])}
    r = {int(x) for x in faixa.split(',')}
    assert r <= set(ANOS), faixa
    return r


CONTAS = []   # (code, kind, name, years, mirror, sequence)


def c(codigo, tipo, nome, quando='*', igual='', seq=None):
    CONTAS.append((codigo, tipo, nome, anos(quando), igual, seq or codigo))


# ---------------------------------------------------------------------------
# 01 Balanço patrimonial: ativo. 2009 keeps the layout of Lei 6.404/1976 before
# Lei 11.638/2007 (circulante, realizável a longo prazo 01.02., permanente
# 01.03.); from 2010 the layout of Lei 11.941/2009 and NBC TG 26: circulante
# and não circulante (total 01.01.99), whose realizável a longo prazo total is
# 01.03.01.01. No plan from 2010 has "01.03.", so shares run over the whole
# asset side.
c('01.', 1, 'ATIVO')
c('01.01.', 2, 'Ativo circulante', '-2010', '13.01.01')
c('01.01.', 2, 'Ativo circulante', '2013+')
c('01.01.01.', 3, 'Disponível', '2009')
c('01.01.01.', 3, 'Disponível', '2010', '22.04.01.01')
c('01.01.01.', 3, 'Caixa e equivalentes de caixa', '2013+', '22.04.01.01')
c('01.01.01.01', 4, 'Caixa')
c('01.01.01.02', 4, 'Bancos conta movimento - recursos livres', '-2010')
c('01.01.01.02', 4, 'Bancos conta movimento - recursos sem restrição', '2013+')
c('01.01.01.03', 4, 'Bancos conta movimento - recursos vinculados', '-2010')
c('01.01.01.03', 4, 'Bancos conta movimento - recursos com restrição', '2013+')
c('01.01.01.04', 4, 'Aplicações financeiras de liquidez imediata', '-2010')
c('01.01.01.04', 4, 'Aplicações financeiras - recursos sem restrição', '2013+')
c('01.01.01.05', 4, 'Aplicações financeiras - recursos vinculados', '-2010')
c('01.01.01.05', 4, 'Aplicações financeiras - recursos com restrição', '2013+')
c('01.01.02.', 3, 'Créditos a receber')
c('01.01.02.01', 4, 'Mensalidades e contribuições a receber')
c('01.01.02.02', 4, 'Serviços prestados a receber')
c('01.01.02.03', 4, '(-) Provisão para créditos de liquidação duvidosa', '-2010')
c('01.01.02.03', 4, '(-) Perdas estimadas em créditos de liquidação duvidosa', '2013+')
c('01.01.02.04', 4, 'Adiantamentos a empregados')
c('01.01.02.05', 4, 'Adiantamentos a fornecedores')
c('01.01.02.06', 4, 'Convênios e subvenções a receber', '-2016')
c('01.01.02.06', 4, 'Convênios, parcerias e subvenções a receber', '2017')
c('01.01.02.07', 4, 'Tributos a recuperar')
c('01.01.02.08', 5, 'Outros créditos')
c('01.01.03.', 3, 'Estoques')
c('01.01.03.01', 4, 'Materiais de consumo e almoxarifado')
c('01.01.03.02', 4, 'Produtos para venda')
c('01.01.03.03', 4, 'Produtos e materiais recebidos em doação')
c('01.01.04.', 3, 'Despesas do exercício seguinte', '2009')
c('01.01.04.', 3, 'Despesas antecipadas', '2010+')
c('01.01.04.01', 4, 'Prêmios de seguros a apropriar')
c('01.01.04.02', 4, 'Outras despesas pagas antecipadamente')
c('01.01.99', 2, 'Ativo não circulante', '2010+')
c('01.02.', 2, 'Ativo realizável a longo prazo', '2009')
c('01.02.01.', 3, 'Créditos e valores realizáveis a longo prazo', '2009')
c('01.02.01.01', 4, 'Aplicações financeiras de longo prazo', '2009')
c('01.02.01.02', 4, 'Créditos a receber de longo prazo', '2009')
c('01.02.01.03', 4, 'Depósitos judiciais e cauções', '2009')
c('01.02.01.04', 4, 'Créditos com instituidores e mantenedores', '2009')
c('01.02.01.05', 5, 'Outros valores realizáveis a longo prazo', '2009')
c('01.03.', 2, 'Ativo permanente', '2009')
c('01.03.01.01', 3, 'Realizável a longo prazo', '2010+')
c('01.03.01.02', 4, 'Aplicações financeiras de longo prazo', '2010+')
c('01.03.01.03', 4, 'Créditos a receber de longo prazo', '2010+')
c('01.03.01.04', 4, '(-) Perdas estimadas em créditos de longo prazo', '2013+')
c('01.03.01.05', 4, 'Depósitos judiciais e cauções', '2010+')
c('01.03.01.06', 4, 'Créditos com instituidores e mantenedores', '2010')
c('01.03.01.06', 4, 'Créditos com partes relacionadas', '2013+')
c('01.03.01.07', 5, 'Outros valores realizáveis a longo prazo', '2010+')
c('01.03.02.', 3, 'Investimentos')
c('01.03.02.01', 4, 'Participações em outras entidades e sociedades')
c('01.03.02.02', 4, 'Imóveis destinados a renda', '2009')
c('01.03.02.02', 4, 'Propriedades para investimento', '2010+')
c('01.03.02.03', 5, 'Outros investimentos')
c('01.03.03.', 3, 'Imobilizado')
c('01.03.03.01', 4, 'Terrenos')
c('01.03.03.02', 4, 'Edificações e benfeitorias')
c('01.03.03.03', 4, 'Máquinas, equipamentos e instalações')
c('01.03.03.04', 4, 'Móveis e utensílios')
c('01.03.03.05', 4, 'Veículos')
c('01.03.03.06', 4, 'Equipamentos de informática')
c('01.03.03.07', 4, 'Imobilizado em andamento')
c('01.03.03.08', 5, 'Outros bens do imobilizado')
c('01.03.03.09', 4, '(-) Depreciação acumulada')
c('01.03.04.', 3, 'Intangível', '2010+')
c('01.03.04.01', 4, 'Softwares e licenças de uso', '2010+')
c('01.03.04.02', 4, 'Marcas, patentes e direitos autorais', '2010+')
c('01.03.04.03', 5, 'Outros ativos intangíveis', '2010+')
c('01.03.04.04', 4, '(-) Amortização acumulada do intangível', '2010+')
c('01.03.05.', 3, 'Diferido', '2009')
c('01.03.05.', 3, 'Diferido (saldo remanescente)', '2010')
c('01.03.05.01', 4, 'Gastos de implantação e pré-operacionais', '-2010')
c('01.03.05.02', 4, '(-) Amortização acumulada do diferido', '-2010')

# ---------------------------------------------------------------------------
# 02 Passivo e patrimônio líquido. Net equity is 02.04. in every plan (02.03.
# held the deferred results of 2009, abolished by Lei 11.941/2009).
c('02.', 1, 'PASSIVO E PATRIMÔNIO SOCIAL', '2009')
c('02.', 1, 'PASSIVO E PATRIMÔNIO LÍQUIDO', '2010+')
c('02.01.', 2, 'Passivo circulante', '-2010', '13.02.01')
c('02.01.', 2, 'Passivo circulante', '2013+')
c('02.01.01.', 3, 'Fornecedores e contas a pagar')
c('02.01.01.01', 4, 'Fornecedores de bens e serviços')
c('02.01.01.02', 4, 'Contas de consumo a pagar (água, energia, telefone)')
c('02.01.01.03', 5, 'Outras contas a pagar')
c('02.01.02.', 3, 'Obrigações trabalhistas e sociais')
c('02.01.02.01', 4, 'Salários e ordenados a pagar')
c('02.01.02.02', 4, 'Encargos sociais a recolher (INSS e FGTS)')
c('02.01.02.03', 4, 'Provisão de férias, 13º salário e encargos')
c('02.01.03.', 3, 'Obrigações tributárias')
c('02.01.03.01', 4, 'Tributos retidos de terceiros a recolher')
c('02.01.03.02', 4, 'Impostos, taxas e contribuições a recolher')
c('02.01.03.03', 4, 'Parcelamentos de tributos e encargos')
c('02.01.04.', 3, 'Empréstimos e financiamentos')
c('02.01.04.01', 4, 'Empréstimos e financiamentos bancários')
c('02.01.04.02', 4, 'Empréstimos de instituidores e mantenedores', '-2010')
c('02.01.04.02', 4, 'Empréstimos de partes relacionadas', '2013+')
c('02.01.05.', 3, 'Recursos de projetos em execução')
c('02.01.05.01', 4, 'Convênios e subvenções públicas a executar')
c('02.01.05.02', 4, 'Recursos de projetos privados a executar')
c('02.01.05.03', 4, 'Termos de parceria e contratos de gestão a executar')
c('02.01.05.04', 4, 'Termos de colaboração e de fomento a executar', '2017')
c('02.01.06.', 3, 'Outras obrigações')
c('02.01.06.01', 4, 'Receitas recebidas antecipadamente')
c('02.01.06.02', 4, 'Depósitos e cauções de terceiros')
c('02.01.06.03', 5, 'Outras obrigações de curto prazo')
c('02.02.', 2, 'Passivo exigível a longo prazo', '2009')
c('02.02.', 2, 'Passivo não circulante', '2010+')
c('02.02.01.', 3, 'Obrigações de longo prazo')
c('02.02.01.01', 4, 'Empréstimos e financiamentos de longo prazo')
c('02.02.01.02', 4, 'Parcelamentos de tributos e encargos de longo prazo')
c('02.02.01.03', 4, 'Provisões para contingências')
c('02.02.01.04', 4, 'Recursos de projetos a executar de longo prazo')
c('02.02.01.05', 4, 'Receitas diferidas', '2010+')
c('02.02.01.06', 5, 'Outras obrigações de longo prazo')
c('02.03.', 2, 'Resultados de exercícios futuros', '2009')
c('02.03.01', 4, 'Receitas de exercícios futuros', '2009')
c('02.03.02', 4, '(-) Custos e despesas correspondentes', '2009')
c('02.04.', 2, 'Patrimônio social', '2009')
c('02.04.', 2, 'Patrimônio líquido', '2010+')
c('02.04.01.', 3, 'Patrimônio social')
c('02.04.01.01', 4, 'Patrimônio social')
c('02.04.01.02', 4, 'Doações e subvenções patrimoniais')
c('02.04.02.', 3, 'Reservas', '-2010')
c('02.04.02.', 3, 'Reservas e ajustes de avaliação patrimonial', '2013+')
c('02.04.02.01', 4, 'Reservas de reavaliação', '-2010')
c('02.04.02.02', 4, 'Outras reservas (estatutárias e para projetos)')
c('02.04.02.03', 4, 'Ajustes de avaliação patrimonial', '2010+')
c('02.04.03.', 3, 'Superávits ou déficits acumulados')
c('02.04.03.01', 4, 'Superávits ou déficits de exercícios anteriores')
c('02.04.03.02', 4, 'Superávit ou déficit do exercício')

# ---------------------------------------------------------------------------
# 03 Receitas and 04 Custos e despesas. Each group total repeats its amount
# in one line of the income statement (05), so that the income statement is
# the revenues minus the expenses, line by line.
c('03.', 1, 'RECEITAS')
c('03.01.', 2, 'Receitas vinculadas a convênios, subvenções e projetos', '-2010', '05.01.01')
c('03.01.', 2, 'Receitas com restrição (programas e projetos)', '2013+', '05.01.01')
c('03.01.01.', 3, 'Recursos públicos')
c('03.01.01.01', 4, 'Subvenções governamentais')
c('03.01.01.02', 4, 'Convênios com órgãos públicos')
c('03.01.01.03', 4, 'Termos de parceria e contratos de gestão')
c('03.01.01.04', 4, 'Termos de colaboração e de fomento (Lei 13.019/2014)', '2017')
c('03.01.02.', 3, 'Recursos privados e internacionais vinculados')
c('03.01.02.01', 4, 'Doações e patrocínios vinculados a projetos')
c('03.01.02.02', 4, 'Recursos de organismos e entidades internacionais')
c('03.01.02.03', 5, 'Outras receitas vinculadas a projetos')
c('03.02.', 2, 'Receitas próprias e doações não vinculadas', '-2010')
c('03.02.', 2, 'Receitas sem restrição', '2013+')
c('03.02.01.', 3, 'Contribuições e doações', '*', '05.01.02.01')
c('03.02.01.01', 4, 'Contribuições de associados')
c('03.02.01.02', 4, 'Doações de pessoas físicas')
c('03.02.01.03', 4, 'Doações de pessoas jurídicas')
c('03.02.01.04', 4, 'Doações recebidas em bens')
c('03.02.01.05', 4, 'Campanhas, eventos e bazares beneficentes')
c('03.02.02.', 3, 'Serviços prestados e atividades próprias', '*', '05.01.02.02')
c('03.02.02.01', 4, 'Serviços de educação')
c('03.02.02.02', 4, 'Serviços de saúde')
c('03.02.02.03', 4, 'Serviços de assistência social')
c('03.02.02.04', 4, 'Venda de produtos')
c('03.02.02.05', 4, 'Aluguéis e rendas patrimoniais')
c('03.02.02.06', 5, 'Outras receitas de atividades próprias')
c('03.03.', 2, 'Trabalho voluntário (valor atribuído)', '-2010', '05.01.03.02')
c('03.03.', 2, 'Trabalho voluntário (valor justo)', '2013+', '05.01.03.02')
c('03.03.01', 4, 'Trabalho voluntário nas atividades')
c('03.03.02', 4, 'Trabalho voluntário de membros da administração', '2016+')
c('03.04.', 2, 'Receitas financeiras', '*', '05.04.02.01')
c('03.04.01', 4, 'Rendimentos de aplicações financeiras')
c('03.04.02', 4, 'Juros e descontos obtidos')
c('03.04.03', 4, 'Variações monetárias ativas')
c('03.05.', 2, 'Outras receitas operacionais', '*', '05.03.05.01')
c('03.05.01', 4, 'Ganhos na alienação de bens', '2010+')
c('03.05.02', 4, 'Recuperação de despesas e reversão de provisões')
c('03.05.03', 5, 'Outras receitas')
c('03.06.', 2, 'Resultado não operacional (líquido)', '2009', '05.04.06.')
c('03.06.', 2, 'Operações descontinuadas (resultado líquido)', '2010+', '05.04.06.')
c('03.06.01', 4, 'Ganhos na alienação de bens do ativo permanente', '2009')
c('03.06.01', 4, 'Receitas de operações descontinuadas', '2010+')
c('03.06.02', 4, '(-) Perdas na alienação de bens do ativo permanente', '2009')
c('03.06.02', 4, '(-) Custos e despesas de operações descontinuadas', '2010+')

c('04.', 1, 'CUSTOS E DESPESAS')
c('04.01.', 2, 'Despesas com pessoal', '*', '05.03.01.02')
c('04.01.01.', 3, 'Remunerações')
c('04.01.01.01', 4, 'Salários e ordenados')
c('04.01.01.011', 4, 'Remuneração de dirigentes estatutários', '2016+')
c('04.01.01.02', 4, 'Férias e 13º salário')
c('04.01.01.03', 4, 'Rescisões e indenizações trabalhistas')
c('04.01.01.04', 4, 'Estagiários e bolsistas')
c('04.01.02.', 3, 'Encargos sociais')
c('04.01.02.01', 4, 'INSS')
c('04.01.02.02', 4, 'FGTS')
c('04.01.02.03', 4, 'PIS sobre a folha de pagamento')
c('04.01.02.04', 4, 'Outros encargos sociais')
c('04.01.03.', 3, 'Benefícios a empregados')
c('04.01.03.01', 4, 'Vale-transporte')
c('04.01.03.02', 4, 'Alimentação')
c('04.01.03.03', 4, 'Assistência médica e odontológica')
c('04.01.03.04', 4, 'Treinamento e capacitação')
c('04.01.03.05', 5, 'Outros benefícios')
c('04.02.', 2, 'Custos dos programas e atividades', '*', '05.02.01.02')
c('04.02.01.', 3, 'Materiais aplicados nas atividades')
c('04.02.01.01', 4, 'Material de consumo')
c('04.02.01.02', 4, 'Medicamentos e material hospitalar')
c('04.02.01.03', 4, 'Material didático e pedagógico')
c('04.02.01.04', 4, 'Gêneros alimentícios')
c('04.02.02.', 3, 'Serviços de terceiros nas atividades')
c('04.02.02.01', 4, 'Serviços de pessoas físicas')
c('04.02.02.02', 4, 'Serviços de pessoas jurídicas')
c('04.02.02.03', 5, 'Outros custos das atividades')
c('04.02.03.', 3, 'Gratuidades e assistência a beneficiários')
c('04.02.03.01', 4, 'Bolsas de estudo e gratuidades concedidas')
c('04.02.03.02', 4, 'Doações e auxílios a pessoas e entidades')
c('04.02.04.', 3, 'Trabalho voluntário')
c('04.02.04.01', 4, 'Trabalho voluntário nas atividades')
c('04.02.04.02', 4, 'Trabalho voluntário de membros da administração', '2016+')
c('04.03.', 2, 'Despesas administrativas', '*', '05.03.02.02')
c('04.03.01.', 3, 'Despesas gerais')
c('04.03.01.01', 4, 'Aluguéis e condomínios')
c('04.03.01.02', 4, 'Água, energia elétrica e telefone')
c('04.03.01.03', 4, 'Material de expediente e limpeza')
c('04.03.01.04', 4, 'Manutenção e conservação')
c('04.03.01.05', 4, 'Serviços contábeis, de auditoria e jurídicos')
c('04.03.01.06', 4, 'Seguros')
c('04.03.01.07', 4, 'Viagens e deslocamentos')
c('04.03.01.08', 4, 'Publicações, comunicação e divulgação')
c('04.03.01.09', 5, 'Outras despesas administrativas')
c('04.04.', 2, 'Despesas tributárias', '*', '05.03.03.02')
c('04.04.01', 4, 'Impostos e taxas (IPTU, IPVA e taxas)')
c('04.04.02', 4, 'Contribuições (PIS, COFINS e outras)')
c('04.04.03', 4, 'Outros tributos')
c('04.05.', 2, 'Depreciação e amortização', '*', '05.03.04.02')
c('04.05.01', 4, 'Depreciação')
c('04.05.02', 4, 'Amortização do diferido', '2009')
c('04.05.02', 4, 'Amortização', '2010+')
c('04.06.', 2, 'Despesas financeiras', '*', '05.04.01.02')
c('04.06.01', 4, 'Juros e multas')
c('04.06.02', 4, 'Tarifas e despesas bancárias')
c('04.06.03', 4, 'IOF e variações monetárias passivas')
c('04.07.', 2, 'Outras despesas operacionais', '*', '05.03.06.02')
c('04.07.01', 4, 'Perdas na baixa ou alienação de bens', '2010+')
c('04.07.02', 4, 'Provisões para contingências')
c('04.07.03', 4, 'Perdas com créditos incobráveis')
c('04.07.04', 5, 'Outras despesas')
c('04.08.', 2, 'Tributos sobre o superávit', '*', '05.04.04.')
c('04.08.01', 4, 'Imposto de renda da pessoa jurídica')
c('04.08.02', 4, 'Contribuição social sobre o lucro líquido')

# ---------------------------------------------------------------------------
# 05 Demonstração do resultado (ITG 2002 (R1) model; NBC T 10.19 names
# before 2013). Running totals, top-down: each kind-3 line shows the result
# accumulated since the top; 05.04.99 (kind 1) is the surplus or deficit and
# repeats itself in the changes in equity (06.06.01.01). Every account line
# receives a group total of 03 or 04.
c('05.', 0, 'DEMONSTRAÇÃO DO SUPERÁVIT OU DÉFICIT DO EXERCÍCIO', '-2010')
c('05.', 0, 'DEMONSTRAÇÃO DO RESULTADO DO PERÍODO', '2013+')
c('05.01.', 0, 'RECEITAS OPERACIONAIS')
c('05.01.01', 4, 'Receitas vinculadas a convênios, subvenções e projetos', '-2010')
c('05.01.01', 4, 'Receitas com restrição (programas e projetos)', '2013+')
c('05.01.02.01', 4, 'Contribuições e doações', '-2010')
c('05.01.02.01', 4, 'Contribuições e doações sem restrição', '2013+')
c('05.01.02.02', 4, 'Serviços prestados e atividades próprias')
c('05.01.03.02', 4, 'Trabalho voluntário')
c('05.01.99', 3, 'Total das receitas operacionais')
c('05.02.', 0, 'CUSTOS DOS PROGRAMAS (ATIVIDADES)')
c('05.02.01.02', 4, '(-) Custos dos programas e atividades')
c('05.02.99', 3, 'Superávit (déficit) bruto')
c('05.03.', 0, 'DESPESAS OPERACIONAIS')
c('05.03.01.02', 4, '(-) Despesas com pessoal')
c('05.03.02.02', 4, '(-) Despesas administrativas')
c('05.03.03.02', 4, '(-) Despesas tributárias')
c('05.03.04.02', 4, '(-) Depreciação e amortização')
c('05.03.05.01', 4, 'Outras receitas operacionais')
c('05.03.06.02', 4, '(-) Outras despesas operacionais')
c('05.03.99', 3, 'Superávit (déficit) antes do resultado financeiro')
c('05.04.', 0, 'RESULTADO FINANCEIRO E SUPERÁVIT OU DÉFICIT')
c('05.04.01.02', 4, '(-) Despesas financeiras')
c('05.04.02.01', 4, 'Receitas financeiras')
c('05.04.03.', 3, 'Superávit (déficit) operacional', '2009')
c('05.04.03.', 3, 'Superávit (déficit) antes dos tributos sobre o resultado', '2010+')
c('05.04.04.', 4, '(-) Provisão para imposto de renda e contribuição social', '2009')
c('05.04.04.', 4, '(-) Imposto de renda e contribuição social', '2010+')
c('05.04.05.', 3, 'Superávit (déficit) após os tributos sobre o resultado', '2009')
c('05.04.05.', 3, 'Superávit (déficit) das operações continuadas', '2010+')
c('05.04.06.', 4, 'Resultado não operacional (líquido)', '2009')
c('05.04.06.', 4, 'Resultado de operações descontinuadas (líquido)', '2010+')
c('05.04.99', 1, 'SUPERÁVIT OU DÉFICIT DO EXERCÍCIO', '*', '06.06.01.01')

# ---------------------------------------------------------------------------
# 06 Mutações do patrimônio líquido, top-down: 06.02.99 opening balance
# adjusted, 06.07.99 changes of the year, 06.08.01.01 closing balance (the
# next year's report starts 06.01.01.01 with it).
c('06.', 0, 'DEMONSTRAÇÃO DAS MUTAÇÕES DO PATRIMÔNIO SOCIAL', '2009')
c('06.', 0, 'DEMONSTRAÇÃO DAS MUTAÇÕES DO PATRIMÔNIO LÍQUIDO', '2010+')
c('06.01.', 0, 'SALDO NO INÍCIO DO EXERCÍCIO')
c('06.01.01.01', 4, 'Patrimônio social no início do exercício', '2009')
c('06.01.01.01', 4, 'Patrimônio líquido no início do exercício', '2010+')
c('06.02.', 0, 'AJUSTES DE EXERCÍCIOS ANTERIORES')
c('06.02.01.01', 4, 'Ajustes de exercícios anteriores')
c('06.02.99', 2, 'Saldo inicial ajustado')
c('06.03.', 0, 'PATRIMÔNIO SOCIAL')
c('06.03.01.01', 4, 'Doações e subvenções patrimoniais recebidas')
c('06.03.01.02', 4, 'Dotações patrimoniais de instituidores')
c('06.04.', 0, 'RESERVAS', '2009')
c('06.04.', 0, 'RESERVAS E AJUSTES DE AVALIAÇÃO PATRIMONIAL', '2010+')
c('06.04.01.01', 4, 'Reavaliação de bens', '2009')
c('06.04.01.01', 4, 'Ajustes de avaliação patrimonial do exercício', '2010+')
c('06.05.', 0, 'OUTRAS MUTAÇÕES')
c('06.05.01.01', 4, 'Outras mutações do patrimônio social', '2009')
c('06.05.01.01', 4, 'Outras mutações do patrimônio líquido', '2010+')
c('06.06.', 0, 'RESULTADO DO EXERCÍCIO')
c('06.06.01.01', 4, 'Superávit ou déficit do exercício')
c('06.07.99', 2, 'Total das mutações do exercício')
c('06.08.', 0, 'SALDO NO FINAL DO EXERCÍCIO')
c('06.08.01.01', 1, 'Patrimônio social no final do exercício', '2009')
c('06.08.01.01', 1, 'Patrimônio líquido no final do exercício', '2010+')

# ---------------------------------------------------------------------------
# 07 Composição analítica: 2009 the permanent assets (= 01.03.); 2010 the
# non-current assets except the long-term realisable (= 01.01.99 -
# 01.03.01.01); from 2013 the whole non-current assets (= 01.01.99), marked
# by the heading 07.00.00.
c('07.00.00', 0, 'COMPOSIÇÃO ANALÍTICA DO ATIVO NÃO CIRCULANTE', '2013+', seq='07')
c('07.', 1, 'COMPOSIÇÃO DO ATIVO PERMANENTE', '2009')
c('07.', 1, 'ATIVO NÃO CIRCULANTE, EXCETO REALIZÁVEL A LONGO PRAZO', '2010')
c('07.', 1, 'TOTAL DO ATIVO NÃO CIRCULANTE', '2013+')
c('07.01.', 2, 'Realizável a longo prazo', '2013+')
c('07.01.01', 4, 'Aplicações financeiras de longo prazo', '2013+')
c('07.01.02', 4, 'Créditos a receber de longo prazo', '2013+')
c('07.01.03', 4, '(-) Perdas estimadas em créditos de longo prazo', '2013+')
c('07.01.04', 4, 'Depósitos judiciais e cauções', '2013+')
c('07.01.05', 4, 'Créditos com partes relacionadas', '2013+')
c('07.01.06', 5, 'Outros valores realizáveis a longo prazo', '2013+')
c('07.02.', 2, 'Investimentos')
c('07.02.01', 4, 'Participações em outras entidades e sociedades')
c('07.02.02', 4, 'Imóveis destinados a renda', '2009')
c('07.02.02', 4, 'Propriedades para investimento', '2010+')
c('07.02.03', 5, 'Outros investimentos')
c('07.03.', 2, 'Imobilizado')
c('07.03.01.', 3, 'Terrenos')
c('07.03.01.01', 4, 'Terrenos - custo de aquisição')
c('07.03.02.', 3, 'Edificações e benfeitorias')
c('07.03.02.01', 4, 'Edificações e benfeitorias - custo')
c('07.03.02.02', 4, '(-) Edificações e benfeitorias - depreciação acumulada')
c('07.03.03.', 3, 'Máquinas, equipamentos e instalações')
c('07.03.03.01', 4, 'Máquinas, equipamentos e instalações - custo')
c('07.03.03.02', 4, '(-) Máquinas e equipamentos - depreciação acumulada')
c('07.03.04.', 3, 'Móveis e utensílios')
c('07.03.04.01', 4, 'Móveis e utensílios - custo')
c('07.03.04.02', 4, '(-) Móveis e utensílios - depreciação acumulada')
c('07.03.05.', 3, 'Veículos')
c('07.03.05.01', 4, 'Veículos - custo')
c('07.03.05.02', 4, '(-) Veículos - depreciação acumulada')
c('07.03.06.', 3, 'Equipamentos de informática')
c('07.03.06.01', 4, 'Equipamentos de informática - custo')
c('07.03.06.02', 4, '(-) Equipamentos de informática - depreciação acumulada')
c('07.03.07.', 3, 'Imobilizado em andamento')
c('07.03.07.01', 4, 'Obras e instalações em andamento')
c('07.03.08.', 3, 'Outros bens do imobilizado')
c('07.03.08.01', 5, 'Outros bens do imobilizado - custo')
c('07.03.08.02', 4, '(-) Outros bens do imobilizado - depreciação acumulada')
c('07.04.', 2, 'Intangível', '2010+')
c('07.04.01', 4, 'Softwares e licenças de uso - custo', '2010+')
c('07.04.02', 4, 'Marcas, patentes e direitos autorais - custo', '2010+')
c('07.04.03', 5, 'Outros ativos intangíveis - custo', '2010+')
c('07.04.04', 4, '(-) Amortização acumulada do intangível', '2010+')
c('07.05.', 2, 'Diferido', '-2010')
c('07.05.01', 4, 'Gastos de implantação e pré-operacionais', '-2010')
c('07.05.02', 4, '(-) Amortização acumulada do diferido', '-2010')

# ---------------------------------------------------------------------------
# 08 Fontes de recursos, by origin. Groups are coded without the final point;
# 08.061 (loans from financial institutions) was added after 08.06 in 2015.
c('08.', 1, 'FONTES DE RECURSOS DA ORGANIZAÇÃO')
c('08.01', 2, 'De recursos próprios')
c('08.01.01', 4, 'Contribuições e mensalidades de associados')
c('08.01.02', 4, 'Prestação de serviços e venda de produtos')
c('08.01.03', 4, 'Rendimentos de aplicações financeiras')
c('08.01.04', 4, 'Aluguéis e rendas patrimoniais')
c('08.01.05', 5, 'Outros recursos próprios')
c('08.02', 2, 'Do poder público')
c('08.02.01', 4, 'Recursos públicos federais')
c('08.02.02', 4, 'Recursos públicos estaduais')
c('08.02.03', 4, 'Recursos públicos municipais')
c('08.03', 2, 'De pessoas físicas')
c('08.03.01', 4, 'Doações de pessoas físicas')
c('08.03.02', 4, 'Campanhas, eventos e bazares beneficentes')
c('08.04', 2, 'De pessoas jurídicas')
c('08.04.01', 4, 'Doações de empresas')
c('08.04.02', 4, 'Patrocínios')
c('08.04.03', 4, 'De instituidores e mantenedores')
c('08.04.04', 4, 'De outras entidades sem fins lucrativos')
c('08.05', 2, 'Do exterior')
c('08.05.01', 4, 'De organismos internacionais')
c('08.05.02', 4, 'De entidades e governos estrangeiros')
c('08.06', 2, 'De outras fontes')
c('08.06.01', 4, 'Alienação de bens')
c('08.06.02', 4, 'Empréstimos e financiamentos', '-2013')
c('08.06.03', 5, 'Outras fontes')
c('08.061', 2, 'De empréstimos de instituições financeiras', '2015+')
c('08.061.01', 4, 'Bancos públicos e agências de fomento', '2015+')
c('08.061.02', 4, 'Bancos privados e cooperativas de crédito', '2015+')

# ---------------------------------------------------------------------------
# 10/11 Demonstração do valor adicionado (NBC TG 09). Top-down: kinds 1 and 2
# are captions, each kind-3 line is the running sum since the last kind 1.
c('10.', 1, 'DEMONSTRAÇÃO DO VALOR ADICIONADO')
c('10.01.', 2, 'Receitas')
c('10.01.01', 4, 'Receitas de serviços, programas e atividades')
c('10.01.02', 4, 'Doações, contribuições e subvenções')
c('10.01.03', 4, 'Trabalho voluntário')
c('10.01.04', 4, 'Outras receitas')
c('10.01.05', 4, '(-) Perdas estimadas com créditos de liquidação duvidosa')
c('10.02.', 2, 'Insumos adquiridos de terceiros')
c('10.02.01', 4, '(-) Materiais consumidos e custos das atividades')
c('10.02.02', 4, '(-) Materiais, energia, serviços de terceiros e outros')
c('10.02.03', 4, '(-) Perda (recuperação) de valores ativos')
c('10.03.', 3, 'Valor adicionado bruto')
c('10.04.', 2, 'Retenções')
c('10.04.01', 4, '(-) Depreciação, amortização e exaustão')
c('10.05.', 3, 'Valor adicionado líquido produzido pela entidade')
c('10.06.', 2, 'Valor adicionado recebido em transferência')
c('10.06.01', 4, 'Receitas financeiras')
c('10.06.02', 4, 'Outras receitas recebidas em transferência')
c('10.99', 3, 'VALOR ADICIONADO TOTAL A DISTRIBUIR')
c('11.', 1, 'DISTRIBUIÇÃO DO VALOR ADICIONADO')
c('11.01.', 2, 'Pessoal')
c('11.01.01', 4, 'Remuneração direta')
c('11.01.02', 4, 'Benefícios')
c('11.01.03', 4, 'FGTS')
c('11.01.04', 4, 'Trabalho voluntário')
c('11.02.', 2, 'Impostos, taxas e contribuições')
c('11.02.01', 4, 'Federais')
c('11.02.02', 4, 'Estaduais')
c('11.02.03', 4, 'Municipais')
c('11.03.', 2, 'Remuneração de capitais de terceiros')
c('11.03.01', 4, 'Juros')
c('11.03.02', 4, 'Aluguéis')
c('11.03.03', 4, 'Outras')
c('11.04.', 2, 'Superávit ou déficit do exercício')
c('11.04.01', 4, 'Superávit ou déficit incorporado ao patrimônio')
c('11.99', 3, 'VALOR ADICIONADO DISTRIBUÍDO')

# ---------------------------------------------------------------------------
# 12/13 DOAR (NBC T 10.19 and Lei 6.404/1976, art. 188, before Lei 11.638),
# plans 2009 and 2010. Four levels, bottom-up. 12. is the change in net
# working capital from the sources and uses; 13. proves it from the current
# assets and liabilities (whose closing figures repeat 01.01. and 02.01.).
c('12.', 0, 'AUMENTO (REDUÇÃO) DO CAPITAL CIRCULANTE LÍQUIDO', '-2010')
c('12.01.', 1, 'Origens de recursos', '-2010')
c('12.01.01.', 2, 'Das operações', '-2010')
c('12.01.01.01', 4, 'Superávit ou déficit do exercício', '-2010')
c('12.01.01.02', 4, 'Depreciação, amortização e exaustão', '-2010')
c('12.01.01.03', 4, 'Valor residual de bens baixados do ativo permanente', '-2010')
c('12.01.01.04', 4, 'Outros ajustes que não afetam o capital circulante', '-2010')
c('12.01.02.', 2, 'De terceiros e outras origens', '-2010')
c('12.01.02.01', 4, 'Doações e subvenções para investimento', '-2010')
c('12.01.02.02', 4, 'Aumento do passivo exigível a longo prazo', '-2010')
c('12.01.02.03', 4, 'Alienação de bens do ativo permanente', '-2010')
c('12.01.02.04', 4, 'Redução do ativo realizável a longo prazo', '-2010')
c('12.02.', 1, '(-) Aplicações de recursos', '-2010')
c('12.02.01', 4, '(-) Aquisição de bens do imobilizado', '-2010')
c('12.02.02', 4, '(-) Aplicações em investimentos', '-2010')
c('12.02.03', 4, '(-) Aplicações no diferido e no intangível', '-2010')
c('12.02.04', 4, '(-) Aumento do ativo realizável a longo prazo', '-2010')
c('12.02.05', 4, '(-) Redução do passivo exigível a longo prazo', '-2010')
c('13.', 0, 'VARIAÇÃO DO CAPITAL CIRCULANTE LÍQUIDO', '-2010')
c('13.01.', 1, 'Ativo circulante', '-2010')
c('13.01.01', 4, 'Ativo circulante no fim do exercício', '-2010')
c('13.01.02', 4, '(-) Ativo circulante no início do exercício', '-2010')
c('13.02.', 1, 'Passivo circulante (efeito da variação)', '-2010')
c('13.02.01', 4, '(-) Passivo circulante no fim do exercício', '-2010')
c('13.02.02', 4, 'Passivo circulante no início do exercício', '-2010')

# ---------------------------------------------------------------------------
# 14 Composição do patrimônio (inventory of the organisation's property).
c('14.', 1, 'COMPOSIÇÃO DO PATRIMÔNIO')
c('14.01.', 2, 'Bens imóveis')
c('14.01.01', 4, 'Terrenos')
c('14.01.02', 4, 'Edificações')
c('14.01.03', 4, 'Imóveis rurais')
c('14.01.04', 5, 'Outros imóveis')
c('14.02.', 2, 'Bens móveis')
c('14.02.01', 4, 'Veículos')
c('14.02.02', 4, 'Máquinas e equipamentos')
c('14.02.03', 4, 'Móveis e utensílios')
c('14.02.04', 4, 'Equipamentos de informática')
c('14.02.05', 4, 'Acervos, obras de arte e bibliotecas')
c('14.02.06', 5, 'Outros bens móveis')
c('14.03.', 2, 'Direitos e valores')
c('14.03.01', 4, 'Aplicações financeiras e fundos patrimoniais')
c('14.03.02', 4, 'Participações em sociedades')
c('14.03.03', 4, 'Marcas, patentes e direitos autorais')
c('14.03.04', 5, 'Outros direitos')

# ---------------------------------------------------------------------------
# 16 Voluntariado (Lei 9.608/1998): number of volunteers, and the same number
# broken down six ways; every breakdown total must equal 16.1.
c('16.1.', 1, 'Total de voluntários no ano-base')
c('16.1.01', 4, 'Voluntários com termo de adesão assinado')
c('16.1.02', 4, 'Voluntários sem termo de adesão')
c('16.2.', 1, 'Voluntários por grau de instrução')
c('16.2.01', 4, 'Ensino fundamental incompleto')
c('16.2.02', 4, 'Ensino fundamental completo')
c('16.2.03', 4, 'Ensino médio incompleto')
c('16.2.04', 4, 'Ensino médio completo')
c('16.2.05', 4, 'Superior incompleto')
c('16.2.06', 4, 'Superior completo')
c('16.2.07', 4, 'Pós-graduação')
c('16.3.', 1, 'Voluntários por sexo')
c('16.3.01', 4, 'Masculino')
c('16.3.02', 4, 'Feminino')
c('16.4.', 1, 'Voluntários por faixa etária')
c('16.4.01', 4, 'Até 17 anos')
c('16.4.02', 4, 'De 18 a 24 anos')
c('16.4.03', 4, 'De 25 a 39 anos')
c('16.4.04', 4, 'De 40 a 59 anos')
c('16.4.05', 4, '60 anos ou mais')
c('16.5.', 1, 'Voluntários por ocupação')
c('16.5.01', 4, 'Estudantes')
c('16.5.02', 4, 'Empregados')
c('16.5.03', 4, 'Autônomos e profissionais liberais')
c('16.5.04', 4, 'Aposentados')
c('16.5.05', 4, 'Do lar')
c('16.5.06', 4, 'Desempregados')
c('16.5.07', 4, 'Outras ocupações')
c('16.6.', 1, 'Voluntários por horas doadas no mês')
c('16.6.01', 4, 'Até 4 horas')
c('16.6.02', 4, 'De 5 a 10 horas')
c('16.6.03', 4, 'De 11 a 20 horas')
c('16.6.04', 4, 'De 21 a 40 horas')
c('16.6.05', 4, 'Mais de 40 horas')
c('16.7.', 1, 'Voluntários por tipo de atividade')
c('16.7.01', 4, 'Educação')
c('16.7.02', 4, 'Saúde')
c('16.7.03', 4, 'Assistência social')
c('16.7.04', 4, 'Cultura, esporte e lazer')
c('16.7.05', 4, 'Meio ambiente')
c('16.7.06', 4, 'Atividades administrativas')
c('16.7.07', 4, 'Outras atividades')

# ---------------------------------------------------------------------------
# 18-21 Espelho da DIPJ (plans of the base years before 2014; the DIPJ was
# replaced by the ECF from base year 2014). 18. and 19. are the balance
# sheet totals as declared, 20. the surplus or deficit (sources minus uses),
# 21.01.01 the number of employees, 21.02. the DIRF amounts.
DIPJ = '-2013'
c('18.', 1, 'TOTAL DO ATIVO (DIPJ)', DIPJ)
c('18.01.', 2, 'Ativo circulante', DIPJ)
c('18.01.01', 4, 'Disponibilidades', DIPJ)
c('18.01.02', 4, 'Créditos e valores a receber', DIPJ)
c('18.01.03', 4, 'Estoques', DIPJ)
c('18.01.04', 4, 'Outros ativos circulantes', DIPJ)
c('18.02.', 2, 'Ativo realizável a longo prazo', '2009')
c('18.02.', 2, 'Ativo não circulante - realizável a longo prazo', '2010,2013')
c('18.02.01', 4, 'Créditos e valores realizáveis a longo prazo', DIPJ)
c('18.03.', 2, 'Ativo permanente', '2009')
c('18.03.', 2, 'Investimentos, imobilizado e intangível', '2010,2013')
c('18.03.01', 4, 'Investimentos', DIPJ)
c('18.03.02', 4, 'Imobilizado', DIPJ)
c('18.03.03', 4, 'Intangível', '2010,2013')
c('18.03.04', 4, 'Diferido', '-2010')
c('18.03.05', 4, '(-) Depreciação, amortização e exaustão acumuladas', DIPJ)
c('19.', 1, 'TOTAL DO PASSIVO (DIPJ)', DIPJ)
c('19.01.', 2, 'Passivo circulante', DIPJ)
c('19.01.01', 4, 'Fornecedores', DIPJ)
c('19.01.02', 4, 'Obrigações trabalhistas e sociais', DIPJ)
c('19.01.03', 4, 'Obrigações tributárias', DIPJ)
c('19.01.04', 4, 'Empréstimos e financiamentos', DIPJ)
c('19.01.05', 4, 'Outras obrigações', DIPJ)
c('19.02.', 2, 'Passivo exigível a longo prazo', '2009')
c('19.02.', 2, 'Passivo não circulante', '2010,2013')
c('19.02.01', 4, 'Empréstimos e financiamentos de longo prazo', DIPJ)
c('19.02.02', 4, 'Outras obrigações de longo prazo', DIPJ)
c('19.03.', 2, 'Resultados de exercícios futuros', '2009')
c('19.03.01', 4, 'Resultados de exercícios futuros', '2009')
c('19.04.', 2, 'Patrimônio social', '2009')
c('19.04.', 2, 'Patrimônio líquido', '2010,2013')
c('19.04.01', 4, 'Patrimônio social', DIPJ)
c('19.04.02', 4, 'Reservas e ajustes de avaliação patrimonial', DIPJ)
c('19.04.03', 4, 'Superávits ou déficits acumulados', DIPJ)
c('20.', 1, 'SUPERÁVIT OU DÉFICIT (ORIGENS MENOS APLICAÇÕES)', DIPJ)
c('20.01.', 2, 'Origens de recursos (receitas)', DIPJ)
c('20.01.01', 4, 'Contribuições, doações e mensalidades', DIPJ)
c('20.01.02', 4, 'Subvenções e convênios públicos', DIPJ)
c('20.01.03', 4, 'Receitas de serviços e atividades próprias', DIPJ)
c('20.01.04', 4, 'Receitas financeiras', DIPJ)
c('20.01.05', 4, 'Outras receitas', DIPJ)
c('20.02.', 2, '(-) Aplicações de recursos (despesas)', DIPJ)
c('20.02.01', 4, '(-) Despesas com pessoal e encargos', DIPJ)
c('20.02.02', 4, '(-) Custos e despesas das atividades', DIPJ)
c('20.02.03', 4, '(-) Despesas administrativas', DIPJ)
c('20.02.04', 4, '(-) Tributos e contribuições', DIPJ)
c('20.02.05', 4, '(-) Despesas financeiras', DIPJ)
c('20.02.06', 4, '(-) Depreciação, amortização e outras despesas', DIPJ)
c('21.01.01', 4, 'Número de empregados informados na DIRF', DIPJ)
c('21.02.', 0, 'DIRF - RENDIMENTOS PAGOS E IMPOSTOS RETIDOS', DIPJ)
c('21.02.01.', 1, 'Rendimentos pagos', DIPJ)
c('21.02.01.01', 4, 'Trabalho assalariado (código 0561)', DIPJ)
c('21.02.01.02', 4, 'Trabalho sem vínculo empregatício (código 0588)', DIPJ)
c('21.02.01.03', 4, 'Aluguéis pagos a pessoas físicas (código 3208)', DIPJ)
c('21.02.01.04', 4, 'Serviços prestados por pessoas jurídicas (código 1708)', DIPJ)
c('21.02.01.05', 4, 'Outros rendimentos sujeitos à retenção', DIPJ)
c('21.02.02.', 1, 'Imposto de renda retido na fonte', DIPJ)
c('21.02.02.01', 4, 'IRRF sobre trabalho assalariado (código 0561)', DIPJ)
c('21.02.02.02', 4, 'IRRF sobre trabalho sem vínculo (código 0588)', DIPJ)
c('21.02.02.03', 4, 'IRRF sobre aluguéis (código 3208)', DIPJ)
c('21.02.02.04', 4, 'IRRF sobre serviços de pessoas jurídicas (código 1708)', DIPJ)
c('21.02.02.05', 4, 'IRRF sobre outros rendimentos', DIPJ)
c('21.02.03.', 1, 'Contribuições retidas (CSLL, PIS e COFINS)', DIPJ)
c('21.02.03.01', 4, 'Retenções sobre serviços de pessoas jurídicas (5952)', DIPJ)

# ---------------------------------------------------------------------------
# 22 Demonstração dos fluxos de caixa (NBC TG 03, indirect method), from plan
# 2010. Four levels, bottom-up: 22. is the net change of the three activities,
# 22.04. the same change from the cash balances (the closing one repeats
# 01.01.01.).
FC = '2010+'
c('22.', 0, 'AUMENTO (REDUÇÃO) LÍQUIDO DE CAIXA E EQUIVALENTES', FC)
c('22.01.', 1, 'Fluxos de caixa das atividades operacionais', FC)
c('22.01.01.', 2, 'Superávit ou déficit ajustado', FC)
c('22.01.01.01', 4, 'Superávit ou déficit do exercício', FC)
c('22.01.01.02', 4, 'Depreciação e amortização', FC)
c('22.01.01.03', 4, 'Perda (ganho) na baixa ou alienação de bens', FC)
c('22.01.01.04', 4, 'Provisões constituídas (revertidas)', FC)
c('22.01.01.05', 4, 'Outros ajustes sem efeito no caixa', FC)
c('22.01.02.', 2, 'Variações nos ativos e passivos operacionais', FC)
c('22.01.02.01', 4, '(Aumento) redução de créditos a receber', FC)
c('22.01.02.02', 4, '(Aumento) redução de estoques', FC)
c('22.01.02.03', 4, '(Aumento) redução de outros ativos', FC)
c('22.01.02.04', 4, 'Aumento (redução) de fornecedores e contas a pagar', FC)
c('22.01.02.05', 4, 'Aumento (redução) de obrigações trabalhistas e tributárias', FC)
c('22.01.02.06', 4, 'Aumento (redução) de recursos de projetos a executar', FC)
c('22.01.02.07', 4, 'Aumento (redução) de outros passivos', FC)
c('22.02.', 1, 'Fluxos de caixa das atividades de investimento', FC)
c('22.02.01', 4, '(-) Aquisição de bens do imobilizado', FC)
c('22.02.02', 4, '(-) Aquisição de ativos intangíveis', FC)
c('22.02.03', 4, '(-) Aplicações em investimentos e no longo prazo', FC)
c('22.02.04', 4, 'Recebimento pela venda de bens do ativo não circulante', FC)
c('22.02.05', 4, 'Resgate de investimentos e de aplicações de longo prazo', FC)
c('22.03.', 1, 'Fluxos de caixa das atividades de financiamento', FC)
c('22.03.01', 4, 'Captação de empréstimos e financiamentos', FC)
c('22.03.02', 4, '(-) Pagamento de empréstimos e financiamentos', FC)
c('22.03.03', 4, 'Doações e subvenções patrimoniais recebidas', FC)
c('22.04.', 0, 'VARIAÇÃO DO CAIXA E EQUIVALENTES DE CAIXA', FC)
c('22.04.01.01', 4, 'Caixa e equivalentes de caixa no fim do exercício', FC)
c('22.04.01.02', 4, '(-) Caixa e equivalentes de caixa no início do exercício', FC)


# ---------------------------------------------------------------------------
LARGURA = {'IdConta': 12, 'NomeConta': 60, 'IdContaIgual': 30, 'Sequencia': 20}


def campo(texto):
    if any(ch in texto for ch in ',"\n\r'):
        return '"' + texto.replace('"', '""') + '"'
    return texto


def montar():
    erros = []
    linhas = []
    for ano in ANOS:
        do_ano = [x for x in CONTAS if ano in x[3]]
        codigos = [x[0] for x in do_ano]
        vistos = set()
        for cod in codigos:
            if cod in vistos:
                erros.append(f'{ano}: código repetido {cod}')
            vistos.add(cod)
        seqs = [x[5] for x in do_ano]
        for a, b in zip(seqs, seqs[1:]):
            if not a.encode('ascii') < b.encode('ascii'):
                erros.append(f'{ano}: Sequencia fora de ordem {a} / {b}')
        alvos = set()
        for cod, tipo, nome, _, igual, seq in do_ano:
            for col, val in (('IdConta', cod), ('NomeConta', nome),
                             ('IdContaIgual', igual), ('Sequencia', seq)):
                if len(val) > LARGURA[col]:
                    erros.append(f'{ano} {cod}: {col} longo demais')
                try:
                    val.encode('cp1252')
                except UnicodeEncodeError:
                    erros.append(f'{ano} {cod}: {col} fora do Windows-1252')
            if tipo not in range(6):
                erros.append(f'{ano} {cod}: tipo {tipo}')
            if nome != nome.strip() or not nome:
                erros.append(f'{ano} {cod}: nome com brancos')
            if igual:
                alvo = [x for x in do_ano if x[0] == igual]
                if not alvo or alvo[0][1] != 4:
                    erros.append(f'{ano} {cod}: espelho {igual} não é conta de lançamento')
                if igual in alvos:
                    erros.append(f'{ano} {cod}: espelho {igual} recebe de duas contas')
                alvos.add(igual)
            linhas.append((cod, ano, nome, tipo, igual, seq))
    return linhas, erros


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--saida', default=os.path.dirname(os.path.abspath(__file__)))
    args = ap.parse_args()
    linhas, erros = montar()
    if erros:
        for e in erros:
            print(e, file=sys.stderr)
        return 1
    out = io.StringIO(newline='')
    out.write('IdConta,Ano,NomeConta,Multiplicador,IdContaIgual,Sequencia\n')
    for cod, ano, nome, tipo, igual, seq in linhas:
        out.write(','.join([campo(cod), str(ano), campo(nome), str(tipo),
                            campo(igual), campo(seq)]) + '\n')
    caminho = os.path.join(args.saida, 'PlanoDemonstrativos.csv')
    with open(caminho, 'w', encoding='utf-8', newline='') as f:
        f.write(out.getvalue())
    for ano in ANOS:
        print(ano, sum(1 for x in linhas if x[1] == ano), 'contas')
    return 0


if __name__ == '__main__':
    sys.exit(main())
