#pragma once
// The composition of a generic account: the lines (description and amount)
// that itemise it, kept in the explanatory note (NOTAEXPLICATIVA) of its row.
//
// Stored text: each line is the description, "|", the amount and "#", e.g.
// "Aluguel|10,5#Diversos|3#". Amounts are plain decimal text with a decimal
// comma and no thousands separators. Within a description the characters
// that delimit lines are escaped so that any description survives:
// "|" -> "\x7C", "#" -> "\x23", "\" -> "\x5C", and blanks at its ends (the
// stored text is trimmed when read) likewise; points and commas are kept as
// typed. Text written so is still summed correctly by readers that only
// know the plain format (they never see a delimiter inside a description).
//
// Reading accepts what older files hold as well: amounts with a decimal
// point ("10.5") or with thousands points and a decimal comma ("1.234,56"),
// and a last line without its closing "#".

#include <QList>
#include <QString>

struct ItemComposicao {
    QString descricao;
    double valor = 0;
    bool operator==(const ItemComposicao &o) const = default;
};

// Reads a stored composition. An empty text gives no lines. False, with a
// Portuguese message naming the line, when an amount cannot be read; the
// lines are then left empty (nothing half-read is shown).
bool LerComposicao(const QString &texto, QList<ItemComposicao> &itens, QString *erro = nullptr);

// The stored text of the lines, in their order.
QString EscreverComposicao(const QList<ItemComposicao> &itens);

// Sum of the lines in whole cents (the sum rounded with ties to even).
qint64 CentavosComposicao(const QList<ItemComposicao> &itens);

// True when the lines add up to the account's amount (compared in cents).
bool ComposicaoConfere(double valorConta, const QList<ItemComposicao> &itens);

// Shown (and the lines stored all the same) when they do not add up.
QString MensagemComposicaoDifere();

// Texts of the composition panel.
QString AvisoContaGenerica();      // why the panel opened
QString TituloComposicao();        // heading of the lines
