#include "app/campos.h"

#include "app/utilitarios_ui.h"
#include "print/rtf.h"
#include "store/banco.h"
#include "store/dados.h"
#include "text/texto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// --- helpers ----------------------------------------------------------------------

namespace {

bool mesmoValor(const QVariant &a, const QVariant &b)
{
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb;
    return a == b;
}

bool mesmoTexto(const QVariant &a, const QVariant &b)
{
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb;
    return a.toString() == b.toString();
}

QString converterCaixa(const QString &s, Caixa c)
{
    switch (c) {
    case Caixa::Alta:
        return s.toUpper();
    case Caixa::Baixa:
        return s.toLower();
    case Caixa::Mista:
        break;
    }
    return s;
}

AvisoCampo &avisoAtual()
{
    static AvisoCampo aviso;
    return aviso;
}

QLocale localeBr()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

} // namespace

QList<OpcaoCampo> OpcoesSimNao()
{
    return {{QStringLiteral("Sim"), 1}, {QStringLiteral("Não"), 2}};
}

int InteiroDe(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? int(d) : 0;
}

void DefinirAvisoCampo(AvisoCampo aviso)
{
    avisoAtual() = std::move(aviso);
}

void AvisarCampo(QWidget *origem, const QString &texto)
{
    if (avisoAtual()) {
        avisoAtual()(origem, texto);
        return;
    }
    QMessageBox caixa(QMessageBox::Warning, QString::fromUtf8(kTituloAplicacao), texto, QMessageBox::Ok,
                      origem ? origem->window() : nullptr);
    caixa.exec();
}

// --- TabelaCache --------------------------------------------------------------------

TabelaCache::TabelaCache(const QString &tabela, const QStringList &colunas, QObject *parent)
    : QObject(parent), tabela_(&Esquema::Obter(tabela))
{
    auto incluir = [this](const QString &nome) {
        const Coluna *c = tabela_->coluna(nome);
        Q_ASSERT_X(c, "TabelaCache", qPrintable(nome));
        if (c && !colunas_.contains(c->nome, Qt::CaseInsensitive))
            colunas_.append(c->nome);
    };
    if (!tabela_->chave.isEmpty())
        incluir(tabela_->chave);
    incluir(QStringLiteral("IdPrestacao"));
    for (const QString &c : colunas)
        incluir(c);
}

QString TabelaCache::NomeColuna(const QString &coluna) const
{
    const Coluna *c = tabela_->coluna(coluna);
    return c ? c->nome : QString();
}

QVariant TabelaCache::normalizar(const QString &coluna, const QVariant &v) const
{
    const Coluna *c = tabela_->coluna(coluna);
    if (!c)
        return v;
    return ValorLido(*c, ValorParaGravar(*c, v));
}

bool TabelaCache::Abrir(QSqlDatabase db, int idPrestacao, QString *erro)
{
    Fechar();
    db_ = db;
    idPrestacao_ = idPrestacao;
    QStringList sel;
    for (const QString &c : std::as_const(colunas_))
        sel << QLatin1Char('"') + c + QLatin1Char('"');
    QString sql = QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" = :IdPrestacao")
                      .arg(sel.join(u", "), tabela_->nome, NomeColuna(QStringLiteral("IdPrestacao")));
    if (!tabela_->chave.isEmpty())
        sql += QStringLiteral(" ORDER BY \"%1\"").arg(tabela_->chave);
    QString e;
    const auto registros = LerLinhas(db, sql, {{QStringLiteral("IdPrestacao"), idPrestacao}}, &e);
    if (!e.isEmpty()) {
        if (erro)
            *erro = e;
        Q_EMIT recarregada();
        return false;
    }
    for (const QSqlRecord &r : registros) {
        Linha l;
        for (int i = 0; i < r.count(); ++i) {
            const QString nome = NomeColuna(r.fieldName(i));
            if (!nome.isEmpty())
                l.original.insert(nome, normalizar(nome, r.value(i)));
        }
        l.atual = l.original;
        linhas_.append(l);
    }
    aberta_ = true;
    atual_ = linhas_.isEmpty() ? -1 : 0;
    Q_EMIT recarregada();
    Q_EMIT alteracoesMudaram();
    return true;
}

void TabelaCache::Fechar()
{
    linhas_.clear();
    excluidas_.clear();
    atual_ = -1;
    aberta_ = false;
}

void TabelaCache::IrPara(int linha)
{
    if (linha < -1 || linha >= linhas_.size() || linha == atual_)
        return;
    atual_ = linha;
    Q_EMIT linhaAtualMudou(linha);
}

QVariant TabelaCache::Valor(int linha, const QString &coluna) const
{
    if (linha < 0 || linha >= linhas_.size())
        return {};
    const QString nome = NomeColuna(coluna);
    return linhas_[linha].atual.value(nome.isEmpty() ? coluna : nome);
}

QVariant TabelaCache::ValorOriginal(int linha, const QString &coluna) const
{
    if (linha < 0 || linha >= linhas_.size())
        return {};
    return linhas_[linha].original.value(NomeColuna(coluna));
}

bool TabelaCache::DefinirValor(const QString &coluna, const QVariant &valor, OrigemValor origem)
{
    return DefinirValor(atual_, coluna, valor, origem);
}

bool TabelaCache::DefinirValor(int linha, const QString &coluna, const QVariant &valor,
                               OrigemValor origem)
{
    if (linha < 0 || linha >= linhas_.size())
        return false;
    const QString nome = NomeColuna(coluna);
    if (nome.isEmpty() || !colunas_.contains(nome))
        return false;
    Linha &l = linhas_[linha];
    const QVariant v = normalizar(nome, valor);
    const bool antes = HaAlteracoes();
    if (mesmoValor(l.atual.value(nome), v)) {
        if (origem == OrigemValor::Usuario && !l.tocada && l.nova) {
            // Typing into a row added in memory makes it a row to write.
            l.tocada = true;
            Q_EMIT alteracoesMudaram();
        }
        return false;
    }
    l.atual.insert(nome, v);
    if (origem == OrigemValor::Usuario)
        l.tocada = true;
    if (linha == atual_)
        Q_EMIT valorMudou(nome, v, origem);
    if (antes != HaAlteracoes() || origem == OrigemValor::Usuario)
        Q_EMIT alteracoesMudaram();
    return true;
}

int TabelaCache::Anexar()
{
    Linha l;
    l.nova = true;
    for (const QString &c : std::as_const(colunas_))
        l.atual.insert(c, QVariant());
    l.atual.insert(NomeColuna(QStringLiteral("IdPrestacao")), idPrestacao_);
    l.original = l.atual;
    linhas_.append(l);
    atual_ = int(linhas_.size()) - 1;
    Q_EMIT linhaAtualMudou(atual_);
    return atual_;
}

bool TabelaCache::LinhaNova(int linha) const
{
    return linha >= 0 && linha < linhas_.size() && linhas_[linha].nova;
}

void TabelaCache::Excluir(int linha)
{
    if (linha < 0 || linha >= linhas_.size())
        return;
    const Linha l = linhas_.takeAt(linha);
    if (!l.nova)
        excluidas_.append(l.original.value(tabela_->chave));
    if (atual_ >= linhas_.size())
        atual_ = int(linhas_.size()) - 1;
    Q_EMIT linhaAtualMudou(atual_);
    Q_EMIT alteracoesMudaram();
}

bool TabelaCache::precisaGravar(const Linha &l) const
{
    if (!l.tocada)
        return false;
    if (l.nova)
        return true;
    for (auto it = l.atual.cbegin(); it != l.atual.cend(); ++it)
        if (!mesmoValor(it.value(), l.original.value(it.key())))
            return true;
    return false;
}

bool TabelaCache::HaAlteracoes() const
{
    if (!excluidas_.isEmpty())
        return true;
    return std::any_of(linhas_.cbegin(), linhas_.cend(), [this](const Linha &l) { return precisaGravar(l); });
}

bool TabelaCache::LinhaPendente(int linha) const
{
    return linha >= 0 && linha < linhas_.size() && precisaGravar(linhas_[linha]);
}

bool TabelaCache::escreverLinha(Linha &l, QString *erro)
{
    if (l.nova) {
        QVariantMap valores = l.atual;
        valores.remove(tabela_->chave);
        qint64 chave = 0;
        if (!InserirLinha(db_, *tabela_, valores, &chave, erro))
            return false;
        l.chaveEscrita = chave;
        return true;
    }
    QVariantMap mudadas;
    for (auto it = l.atual.cbegin(); it != l.atual.cend(); ++it)
        if (!mesmoValor(it.value(), l.original.value(it.key())))
            mudadas.insert(it.key(), it.value());
    mudadas.remove(tabela_->chave);
    if (mudadas.isEmpty())
        return true;
    return AtualizarLinha(db_, *tabela_, l.original.value(tabela_->chave), mudadas, erro);
}

bool TabelaCache::Escrever(QString *erro)
{
    for (const QVariant &chave : std::as_const(excluidas_)) {
        if (!Executar(db_, QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = :k").arg(tabela_->nome, tabela_->chave),
                      {{QStringLiteral("k"), chave}}, erro))
            return false;
    }
    for (Linha &l : linhas_) {
        l.chaveEscrita = 0;
        if (precisaGravar(l) && !escreverLinha(l, erro))
            return false;
    }
    return true;
}

void TabelaCache::confirmarLinha(Linha &l) const
{
    if (l.nova) {
        l.atual.insert(tabela_->chave, l.chaveEscrita);
        l.nova = false;
    }
    l.original = l.atual;
    l.tocada = false;
    l.chaveEscrita = 0;
}

void TabelaCache::ConfirmarEscrita()
{
    excluidas_.clear();
    for (Linha &l : linhas_)
        if (precisaGravar(l))
            confirmarLinha(l);
    Q_EMIT alteracoesMudaram();
}

void TabelaCache::DesfazerEscrita()
{
    for (Linha &l : linhas_)
        l.chaveEscrita = 0;
}

bool TabelaCache::Gravar(QString *erro)
{
    if (!aberta_ || !HaAlteracoes())
        return true;
    const bool ok = EmTransacao(db_, [this](QString *e) { return Escrever(e); }, erro);
    if (ok)
        ConfirmarEscrita();
    else
        DesfazerEscrita();
    return ok;
}

bool TabelaCache::GravarLinha(int linha, QString *erro)
{
    if (linha < 0 || linha >= linhas_.size() || !precisaGravar(linhas_[linha]))
        return true;
    Linha &l = linhas_[linha];
    const bool ok = EmTransacao(db_, [this, &l](QString *e) { return escreverLinha(l, e); }, erro);
    if (ok)
        confirmarLinha(l);
    else
        l.chaveEscrita = 0;
    Q_EMIT alteracoesMudaram();
    return ok;
}

void TabelaCache::Descartar()
{
    if (!aberta_)
        return;
    // Simplest faithful way back to the stored state: read the rows again.
    const int atual = atual_;
    Abrir(db_, idPrestacao_);
    if (atual >= 0 && atual < linhas_.size())
        IrPara(atual);
}

void TabelaCache::DescartarLinha(int linha)
{
    if (linha < 0 || linha >= linhas_.size())
        return;
    if (linhas_[linha].nova) {
        linhas_.removeAt(linha);
        if (atual_ >= linhas_.size())
            atual_ = int(linhas_.size()) - 1;
        Q_EMIT linhaAtualMudou(atual_);
    } else {
        linhas_[linha].atual = linhas_[linha].original;
        linhas_[linha].tocada = false;
        if (linha == atual_)
            Q_EMIT linhaAtualMudou(atual_);
    }
    Q_EMIT alteracoesMudaram();
}

// --- editors --------------------------------------------------------------------------

void EditorCampo::DefinirSomenteLeitura(bool sim)
{
    Widget()->setEnabled(!sim);
}

namespace {

// Turns typed letters into capitals (or small letters) key by key, for the
// multi-line editors.
class FiltroCaixa : public QObject
{
public:
    FiltroCaixa(Caixa caixa, QObject *parent) : QObject(parent), caixa_(caixa) {}
    bool eventFilter(QObject *alvo, QEvent *ev) override
    {
        if (ev->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(ev);
        const QString texto = k->text();
        const QString convertido = converterCaixa(texto, caixa_);
        if (texto.isEmpty() || convertido == texto)
            return false;
        QKeyEvent novo(QEvent::KeyPress, k->key(), k->modifiers(), convertido, k->isAutoRepeat(), ushort(k->count()));
        QCoreApplication::sendEvent(alvo, &novo);
        return true;
    }

private:
    Caixa caixa_;
};

int larguraCaracteres(const DefCampo &def, const Coluna *coluna)
{
    if (def.largura > 0)
        return def.largura;
    if (coluna && coluna->tipo == TipoColuna::Texto && coluna->largura > 0)
        return coluna->largura;
    return 0;
}

void ajustarLargura(QWidget *w, int caracteres)
{
    if (caracteres <= 0)
        return;
    // As wide as the column's width in characters, within reason.
    const int n = std::min(caracteres, 60) + 2;
    w->setMinimumWidth(w->fontMetrics().averageCharWidth() * n + 8);
    w->setMaximumWidth(w->fontMetrics().averageCharWidth() * n + 16);
}

class EditorTexto : public EditorCampo
{
public:
    EditorTexto(const DefCampo &def, const Coluna *coluna, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QLineEdit(pai);
        const int n = larguraCaracteres(def, coluna);
        if (n > 0)
            ed_->setMaxLength(n);
        ajustarLargura(ed_, n);
        QObject::connect(ed_, &QLineEdit::textEdited, this, [this](const QString &t) {
            const QString c = converterCaixa(t, def_.caixa);
            if (c != t) {
                const int pos = ed_->cursorPosition();
                const QSignalBlocker b(ed_);
                ed_->setText(c.left(ed_->maxLength()));
                ed_->setCursorPosition(pos);
            }
            Q_EMIT alterado();
        });
    }
    QWidget *Widget() const override { return ed_; }
    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(ed_);
        ed_->setText(v.isNull() ? QString() : v.toString());
    }
    QVariant Valor() const override
    {
        return ed_->text().isEmpty() ? QVariant() : QVariant(ed_->text());
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }

private:
    QLineEdit *ed_;
};

// Masked one-line entry: CNPJ, CPF, CEP, telephone and dates. The value
// reaches the cache only when it is acceptable (blank or complete and valid
// where a rule applies); leaving the field with an unacceptable value shows
// the editor's message and restores the last accepted value.
class EditorMascara : public EditorCampo
{
public:
    EditorMascara(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QLineEdit(pai);
        QString mascara;
        switch (def.tipo) {
        case TipoCampo::Cnpj:
            mascara = QStringLiteral("99.999.999/9999-99;_");
            break;
        case TipoCampo::Cpf:
            mascara = QStringLiteral("999.999.999-99;_");
            break;
        case TipoCampo::Cep:
            mascara = QStringLiteral("99999-999;_");
            break;
        case TipoCampo::Telefone:
            mascara = QStringLiteral("(99)99999-9999;_");
            break;
        default:
            mascara = QStringLiteral("99/99/9999;_");
            break;
        }
        ed_->setInputMask(mascara);
        ajustarLargura(ed_, int(mascara.size()) - 2);
        ed_->installEventFilter(this);
        QObject::connect(ed_, &QLineEdit::textEdited, this, [this] {
            colorir();
            if (aceitavel()) {
                aceito_ = Valor();
                Q_EMIT alterado();
            }
        });
        QObject::connect(ed_, &QLineEdit::returnPressed, this, [this] { verificar(); });
    }
    QWidget *Widget() const override { return ed_; }

    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(ed_);
        if (def_.tipo == TipoCampo::Data) {
            QDate d = v.toDate();
            if (!d.isValid() && !v.isNull())
                d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            ed_->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        } else {
            ed_->setText(v.isNull() ? QString() : SoDigitos(v.toString()));
        }
        // An empty mask is typed from its first position.
        if (SoDigitos(ed_->text()).isEmpty())
            ed_->setCursorPosition(0);
        aceito_ = Valor();
        colorir();
    }
    QVariant Valor() const override
    {
        const QString d = SoDigitos(ed_->text());
        if (d.isEmpty())
            return {};
        if (def_.tipo == TipoCampo::Data) {
            const QDate data = QDate::fromString(ed_->text(), QStringLiteral("dd/MM/yyyy"));
            return data.isValid() ? QVariant(data) : QVariant();
        }
        return ed_->text();
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }

    bool eventFilter(QObject *alvo, QEvent *ev) override
    {
        if (alvo == ed_ && ev->type() == QEvent::FocusOut)
            verificar();
        return false;
    }

private:
    bool aceitavel() const
    {
        const QString d = SoDigitos(ed_->text());
        if (d.isEmpty())
            return true;
        switch (def_.tipo) {
        case TipoCampo::Cnpj:
            return d.size() == 14 && CnpjValido(d);
        case TipoCampo::Cpf:
            return d.size() == 11 && CpfValido(d);
        case TipoCampo::Data:
            return QDate::fromString(ed_->text(), QStringLiteral("dd/MM/yyyy")).isValid();
        default:
            return true;
        }
    }
    void colorir()
    {
        const bool ruim = !aceitavel() && (def_.tipo == TipoCampo::Cnpj || def_.tipo == TipoCampo::Cpf)
                          && SoDigitos(ed_->text()).size() == (def_.tipo == TipoCampo::Cnpj ? 14 : 11);
        ed_->setStyleSheet(ruim ? QStringLiteral("color: #c00000;") : QString());
    }
    void verificar()
    {
        if (avisando_ || aceitavel() || ed_->isReadOnly())
            return;
        avisando_ = true;
        const QString msg = QString::fromUtf8(def_.tipo == TipoCampo::Cnpj  ? kCnpjInvalido
                                              : def_.tipo == TipoCampo::Cpf ? kCpfInvalido
                                                                            : kDataInvalida);
        DefinirValor(aceito_);
        AvisarCampo(ed_, msg);
        Q_EMIT recusado(msg);
        avisando_ = false;
    }

    QLineEdit *ed_;
    QVariant aceito_;
    bool avisando_ = false;
};

// Money and whole numbers, pt-BR: "1.234.567,89" / "1.234".
class EditorNumero : public EditorCampo
{
public:
    EditorNumero(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QLineEdit(pai);
        ed_->setAlignment(Qt::AlignRight);
        const bool moeda = def.tipo == TipoCampo::Moeda;
        ed_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(moeda ? QStringLiteral("-?[0-9.]*(,[0-9]{0,2})?") : QStringLiteral("-?[0-9.]*")), ed_));
        ajustarLargura(ed_, def.largura > 0 ? def.largura : (moeda ? 18 : 10));
        ed_->installEventFilter(this);
        QObject::connect(ed_, &QLineEdit::textEdited, this, [this] {
            bool ok = false;
            ler(&ok);
            if (ok)
                Q_EMIT alterado();
        });
    }
    QWidget *Widget() const override { return ed_; }
    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(ed_);
        ed_->setText(formatar(v));
    }
    QVariant Valor() const override
    {
        bool ok = false;
        const QVariant v = ler(&ok);
        return ok ? v : QVariant();
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }
    bool eventFilter(QObject *alvo, QEvent *ev) override
    {
        if (alvo == ed_ && ev->type() == QEvent::FocusOut) {
            bool ok = false;
            const QVariant v = ler(&ok);
            if (ok)
                DefinirValor(v);
        }
        return false;
    }

private:
    QString formatar(const QVariant &v) const
    {
        if (!v.isValid() || v.isNull())
            return {};
        if (def_.tipo == TipoCampo::Moeda)
            return FormatarMoeda(v.toDouble());
        return localeBr().toString(v.toLongLong());
    }
    QVariant ler(bool *ok) const
    {
        QString s = ed_->text().trimmed();
        *ok = true;
        if (s.isEmpty())
            return {};
        s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        if (def_.tipo == TipoCampo::Moeda) {
            const double d = s.toDouble(ok);
            return *ok ? QVariant(ArredondarCentavos(d)) : QVariant();
        }
        const qlonglong n = s.toLongLong(ok);
        return *ok ? QVariant(n) : QVariant();
    }

    QLineEdit *ed_;
};

class EditorOpcoes : public EditorCampo
{
public:
    EditorOpcoes(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        caixa_ = new QWidget(pai);
        QBoxLayout *l = def.vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(caixa_))
                                     : static_cast<QBoxLayout *>(new QHBoxLayout(caixa_));
        l->setContentsMargins(0, 0, 0, 0);
        grupo_ = new QButtonGroup(this);
        for (int i = 0; i < def.opcoes.size(); ++i) {
            auto *b = new QRadioButton(def.opcoes[i].texto, caixa_);
            b->setObjectName(QStringLiteral("op%1_%2").arg(def.Chave()).arg(i));
            grupo_->addButton(b, i);
            l->addWidget(b);
        }
        l->addStretch();
        QObject::connect(grupo_, &QButtonGroup::idClicked, this, [this](int) { Q_EMIT alterado(); });
    }
    QWidget *Widget() const override { return caixa_; }
    void DefinirValor(const QVariant &v) override
    {
        int achado = -1;
        for (int i = 0; i < def_.opcoes.size(); ++i)
            if (mesmoTexto(def_.opcoes[i].valor, v))
                achado = i;
        grupo_->setExclusive(false);
        for (QAbstractButton *b : grupo_->buttons()) {
            const QSignalBlocker s(b);
            b->setChecked(grupo_->id(b) == achado);
        }
        grupo_->setExclusive(true);
    }
    QVariant Valor() const override
    {
        const int id = grupo_->checkedId();
        return id >= 0 && id < def_.opcoes.size() ? def_.opcoes[id].valor : QVariant();
    }

private:
    QWidget *caixa_;
    QButtonGroup *grupo_;
};

class EditorCombo : public EditorCampo
{
public:
    EditorCombo(const DefCampo &def, QSqlDatabase db, QWidget *pai) : EditorCampo(def, pai), db_(db)
    {
        cb_ = new QComboBox(pai);
        const bool texto = def.tipo == TipoCampo::ComboTexto;
        cb_->setEditable(texto);
        if (texto) {
            cb_->setInsertPolicy(QComboBox::NoInsert);
            QObject::connect(cb_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
                const QString c = converterCaixa(t, def_.caixa);
                if (c != t) {
                    const int pos = cb_->lineEdit()->cursorPosition();
                    const QSignalBlocker b(cb_->lineEdit());
                    cb_->lineEdit()->setText(c);
                    cb_->lineEdit()->setCursorPosition(pos);
                }
                valor_ = cb_->currentText().isEmpty() ? QVariant() : QVariant(cb_->currentText());
                Q_EMIT alterado();
            });
        }
        for (const OpcaoCampo &o : def.opcoes)
            cb_->addItem(o.texto, texto ? QVariant(o.texto) : o.valor);
        cb_->setCurrentIndex(-1);
        QObject::connect(cb_, &QComboBox::activated, this, [this](int i) {
            valor_ = cb_->itemData(i);
            Q_EMIT alterado();
        });
        if (def.tipo == TipoCampo::Lookup) {
            ajustarLargura(cb_, def.largura > 0 ? def.largura : 30);
            if (def.parametro.isEmpty())
                Recarregar(QVariant());
        } else {
            int maior = 0;
            for (const OpcaoCampo &o : def.opcoes)
                maior = std::max(maior, int(o.texto.size()));
            ajustarLargura(cb_, def.largura > 0 ? def.largura : maior + 4);
        }
    }
    QWidget *Widget() const override { return cb_; }
    void DefinirValor(const QVariant &v) override
    {
        valor_ = (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) ? QVariant() : v;
        mostrar();
    }
    QVariant Valor() const override { return valor_; }
    void Recarregar(const QVariant &parametro) override
    {
        if (def_.tipo != TipoCampo::Lookup)
            return;
        const QSignalBlocker b(cb_);
        cb_->clear();
        QVariantMap p;
        const QString sql = def_.consulta;
        static const QRegularExpression nomeParametro(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        const QRegularExpressionMatch m = nomeParametro.match(sql);
        if (m.hasMatch())
            p.insert(m.captured(1), parametro.isNull() ? QVariant(QString()) : parametro);
        if (db_.isOpen()) {
            const auto linhas = LerLinhas(db_, sql, p);
            for (const QSqlRecord &r : linhas)
                cb_->addItem(converterCaixa(r.value(1).toString(), def_.caixa), r.value(0));
        }
        mostrar();
    }
    int ItensLista() const override { return cb_->count(); }

private:
    void mostrar()
    {
        const QSignalBlocker b(cb_);
        int achado = -1;
        for (int i = 0; i < cb_->count(); ++i)
            if (mesmoTexto(cb_->itemData(i), valor_))
                achado = i;
        cb_->setCurrentIndex(achado);
        if (def_.tipo == TipoCampo::ComboTexto)
            cb_->setEditText(valor_.isNull() ? QString() : valor_.toString());
    }

    QComboBox *cb_;
    QSqlDatabase db_;
    QVariant valor_;
};

class EditorMemo : public EditorCampo
{
public:
    EditorMemo(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QPlainTextEdit(pai);
        ed_->setTabChangesFocus(true);
        ed_->setMinimumHeight(ed_->fontMetrics().lineSpacing() * def.linhasMemo + 12);
        if (def.caixa != Caixa::Mista)
            ed_->installEventFilter(new FiltroCaixa(def.caixa, this));
        QObject::connect(ed_, &QPlainTextEdit::textChanged, this, [this] {
            if (!carregando_)
                Q_EMIT alterado();
        });
    }
    QWidget *Widget() const override { return ed_; }
    void DefinirValor(const QVariant &v) override
    {
        carregando_ = true;
        ed_->setPlainText(v.isNull() ? QString() : v.toString());
        carregando_ = false;
    }
    QVariant Valor() const override
    {
        const QString t = ed_->toPlainText();
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }

private:
    QPlainTextEdit *ed_;
    bool carregando_ = false;
};

class EditorRtf : public EditorCampo
{
public:
    EditorRtf(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        caixa_ = new QWidget(pai);
        auto *l = new QVBoxLayout(caixa_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        auto *barra = new QHBoxLayout;
        barra->setSpacing(2);
        l->addLayout(barra);
        ed_ = new QTextEdit(caixa_);
        ed_->setAcceptRichText(true);
        ed_->setTabChangesFocus(true);
        ed_->setMinimumHeight(ed_->fontMetrics().lineSpacing() * def.linhasMemo + 12);
        l->addWidget(ed_);

        auto botao = [&](const QString &nome, const QString &texto, const QString &dica, bool marcavel) {
            auto *b = new QToolButton(caixa_);
            b->setObjectName(nome);
            b->setText(texto);
            b->setToolTip(dica);
            b->setCheckable(marcavel);
            b->setAutoRaise(true);
            barra->addWidget(b);
            return b;
        };
        auto *negrito = botao(QStringLiteral("btNegrito"), QStringLiteral("N"), QStringLiteral("Negrito"), true);
        auto *italico = botao(QStringLiteral("btItalico"), QStringLiteral("I"), QStringLiteral("Itálico"), true);
        auto *sublinhado = botao(QStringLiteral("btSublinhado"), QStringLiteral("S"), QStringLiteral("Sublinhado"), true);
        QFont f = negrito->font();
        f.setBold(true);
        negrito->setFont(f);
        f = italico->font();
        f.setItalic(true);
        italico->setFont(f);
        f = sublinhado->font();
        f.setUnderline(true);
        sublinhado->setFont(f);
        auto *esquerda = botao(QStringLiteral("btEsquerda"), QStringLiteral("⯇"), QStringLiteral("Alinhar à esquerda"), false);
        auto *centro = botao(QStringLiteral("btCentro"), QStringLiteral("≡"), QStringLiteral("Centralizar"), false);
        auto *direita = botao(QStringLiteral("btDireita"), QStringLiteral("⯈"), QStringLiteral("Alinhar à direita"), false);
        auto *justificar = botao(QStringLiteral("btJustificar"), QStringLiteral("☰"), QStringLiteral("Justificar"), false);
        barra->addStretch();
        botoes_ = {negrito, italico, sublinhado, esquerda, centro, direita, justificar};

        auto formatar = [this](const std::function<void(QTextCharFormat &)> &f) {
            QTextCharFormat fmt;
            f(fmt);
            ed_->mergeCurrentCharFormat(fmt);
            ed_->setFocus();
        };
        QObject::connect(negrito, &QToolButton::clicked, this, [formatar](bool sim) {
            formatar([sim](QTextCharFormat &f) { f.setFontWeight(sim ? QFont::Bold : QFont::Normal); });
        });
        QObject::connect(italico, &QToolButton::clicked, this, [formatar](bool sim) {
            formatar([sim](QTextCharFormat &f) { f.setFontItalic(sim); });
        });
        QObject::connect(sublinhado, &QToolButton::clicked, this, [formatar](bool sim) {
            formatar([sim](QTextCharFormat &f) { f.setFontUnderline(sim); });
        });
        const QList<QPair<QToolButton *, Qt::Alignment>> alinhamentos = {
            {esquerda, Qt::AlignLeft}, {centro, Qt::AlignHCenter}, {direita, Qt::AlignRight}, {justificar, Qt::AlignJustify}};
        for (const auto &[b, a] : alinhamentos) {
            const Qt::Alignment al = a;
            QObject::connect(b, &QToolButton::clicked, this, [this, al] {
                ed_->setAlignment(al);
                ed_->setFocus();
            });
        }
        QObject::connect(ed_, &QTextEdit::currentCharFormatChanged, this,
                         [negrito, italico, sublinhado](const QTextCharFormat &f) {
                             negrito->setChecked(f.fontWeight() >= QFont::Bold);
                             italico->setChecked(f.fontItalic());
                             sublinhado->setChecked(f.fontUnderline());
                         });
        QObject::connect(ed_, &QTextEdit::textChanged, this, [this] {
            if (!carregando_)
                Q_EMIT alterado();
        });
    }
    QWidget *Widget() const override { return caixa_; }
    void DefinirValor(const QVariant &v) override
    {
        carregando_ = true;
        const QByteArray bytes = v.isNull() ? QByteArray() : v.toByteArray();
        LerRtf(bytes, ed_->document());
        ed_->document()->setModified(false);
        carregando_ = false;
    }
    QVariant Valor() const override
    {
        if (ed_->document()->isEmpty())
            return {};
        return EscreverRtf(ed_->document());
    }
    void DefinirSomenteLeitura(bool sim) override
    {
        ed_->setReadOnly(sim);
        for (QToolButton *b : std::as_const(botoes_))
            b->setEnabled(!sim);
    }

private:
    QWidget *caixa_;
    QTextEdit *ed_;
    QList<QToolButton *> botoes_;
    bool carregando_ = false;
};

class EditorMarcador : public EditorCampo
{
public:
    EditorMarcador(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        cb_ = new QCheckBox(def.rotulo, pai);
        QObject::connect(cb_, &QCheckBox::clicked, this, [this] { Q_EMIT alterado(); });
    }
    QWidget *Widget() const override { return cb_; }
    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(cb_);
        cb_->setChecked(InteiroDe(v) == 1);
    }
    QVariant Valor() const override { return cb_->isChecked() ? 1 : 2; }

private:
    QCheckBox *cb_;
};

} // namespace

EditorCampo *CriarEditor(const DefCampo &def, const Coluna *coluna, QSqlDatabase db, QWidget *parent)
{
    EditorCampo *e = nullptr;
    switch (def.tipo) {
    case TipoCampo::Texto:
        e = new EditorTexto(def, coluna, parent);
        break;
    case TipoCampo::Cnpj:
    case TipoCampo::Cpf:
    case TipoCampo::Cep:
    case TipoCampo::Telefone:
    case TipoCampo::Data:
        e = new EditorMascara(def, parent);
        break;
    case TipoCampo::Moeda:
    case TipoCampo::Inteiro:
        e = new EditorNumero(def, parent);
        break;
    case TipoCampo::Opcoes:
        e = new EditorOpcoes(def, parent);
        break;
    case TipoCampo::Combo:
    case TipoCampo::ComboTexto:
    case TipoCampo::Lookup:
        e = new EditorCombo(def, db, parent);
        break;
    case TipoCampo::Memo:
        e = new EditorMemo(def, parent);
        break;
    case TipoCampo::MemoRtf:
        e = new EditorRtf(def, parent);
        break;
    case TipoCampo::Marcador:
        e = new EditorMarcador(def, parent);
        break;
    }
    e->Widget()->setObjectName(QStringLiteral("ed") + def.Chave());
    return e;
}

// --- FormularioCampos ------------------------------------------------------------

FormularioCampos::FormularioCampos(const QList<DefGrupo> &grupos, TabelaCache *tabela,
                                   const QList<RegraCampo> &regras, QWidget *parent)
    : QWidget(parent), tabela_(tabela), regras_(regras)
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    const QSqlDatabase db = Dados().db();
    for (const DefGrupo &g : grupos) {
        QWidget *caixaGrupo = g.titulo.isEmpty() ? new QWidget(this) : new QGroupBox(g.titulo, this);
        caixaGrupo->setObjectName(g.nome.isEmpty() ? QStringLiteral("grupo%1").arg(grupos_.size()) : g.nome);
        if (!g.nome.isEmpty())
            grupos_.insert(g.nome.toLower(), caixaGrupo);
        auto *grade = new QGridLayout(caixaGrupo);
        if (g.titulo.isEmpty())
            grade->setContentsMargins(0, 0, 0, 0);
        int linha = 0, coluna = 0, maxColuna = 0;
        for (const DefCampo &c : g.campos) {
            if (c.quebra && coluna > 0) {
                ++linha;
                coluna = 0;
            }
            auto *caixa = new QWidget(caixaGrupo);
            caixa->setObjectName(QStringLiteral("cx") + c.Chave());
            auto *v = new QVBoxLayout(caixa);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(1);
            if (c.tipo != TipoCampo::Marcador && !c.rotulo.isEmpty()) {
                auto *rotulo = new QLabel(c.rotulo, caixa);
                rotulo->setObjectName(QStringLiteral("lb") + c.Chave());
                rotulo->setWordWrap(c.rotulo.size() > 120);
                v->addWidget(rotulo);
            }
            EditorCampo *e = CriarEditor(c, tabela_->Definicao().coluna(c.coluna), db, caixa);
            e->setParent(this);
            e->Widget()->setObjectName(QStringLiteral("ed") + c.Chave());
            v->addWidget(e->Widget());
            const bool largo = c.tipo == TipoCampo::Memo || c.tipo == TipoCampo::MemoRtf;
            grade->addWidget(caixa, linha, coluna, 1, largo ? 8 : 1, Qt::AlignTop | Qt::AlignLeft);
            if (largo)
                caixa->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            maxColuna = std::max(maxColuna, coluna + (largo ? 8 : 1));
            ++coluna;
            const QString chave = c.Chave().toLower();
            editores_.insert(chave, e);
            caixas_.insert(chave, caixa);
            connect(e, &EditorCampo::alterado, this, [this, e] {
                if (carregando_ || !tabela_ || tabela_->LinhaAtual() < 0)
                    return;
                const QString col = e->Def().coluna;
                tabela_->DefinirValor(col, e->Valor(), OrigemValor::Usuario);
                Q_EMIT campoAlterado(e->Def().Chave(), tabela_->Valor(col));
            });
        }
        grade->setColumnStretch(maxColuna, 1);
        raiz->addWidget(caixaGrupo);
    }
    raiz->addStretch();
    connect(tabela_, &TabelaCache::valorMudou, this, &FormularioCampos::aoValorMudou);
    connect(tabela_, &TabelaCache::recarregada, this, &FormularioCampos::Carregar);
    connect(tabela_, &TabelaCache::linhaAtualMudou, this, &FormularioCampos::Carregar);
    Carregar();
}

EditorCampo *FormularioCampos::Editor(const QString &chave) const
{
    return editores_.value(chave.toLower());
}

QWidget *FormularioCampos::Grupo(const QString &nome) const
{
    return grupos_.value(nome.toLower());
}

QList<EditorCampo *> FormularioCampos::editoresDaColuna(const QString &coluna) const
{
    QList<EditorCampo *> r;
    for (EditorCampo *e : std::as_const(editores_))
        if (e->Def().coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            r << e;
    return r;
}

void FormularioCampos::Carregar()
{
    carregando_ = true;
    const bool temLinha = tabela_->LinhaAtual() >= 0;
    // Lookup lists first, so the values find their items.
    for (EditorCampo *e : std::as_const(editores_))
        if (!e->Def().parametro.isEmpty())
            e->Recarregar(tabela_->Valor(e->Def().parametro));
    for (EditorCampo *e : std::as_const(editores_)) {
        e->DefinirValor(tabela_->Valor(e->Def().coluna));
        e->Widget()->setEnabled(temLinha);
    }
    carregando_ = false;
    AplicarRegras();
}

void FormularioCampos::aoValorMudou(const QString &coluna, const QVariant &valor, OrigemValor)
{
    if (carregando_)
        return;
    // Editors that do not show the value yet (changes made by the program,
    // or by another editor of the same column) take it silently.
    carregando_ = true;
    for (EditorCampo *e : editoresDaColuna(coluna))
        if (!mesmoTexto(e->Valor(), valor))
            e->DefinirValor(valor);
    carregando_ = false;
    recarregarDependentes(coluna);
    AplicarRegras();
}

void FormularioCampos::recarregarDependentes(const QString &coluna)
{
    const bool antes = carregando_;
    carregando_ = true;
    for (EditorCampo *e : std::as_const(editores_)) {
        const QString p = e->Def().parametro;
        if (!p.isEmpty() && p.compare(coluna, Qt::CaseInsensitive) == 0) {
            e->Recarregar(tabela_->Valor(p));
            e->DefinirValor(tabela_->Valor(e->Def().coluna));
        }
    }
    carregando_ = antes;
}

void FormularioCampos::mostrar(const QString &alvo, bool sim, bool habilitar)
{
    QWidget *w = grupos_.value(alvo.toLower());
    if (!w)
        w = caixas_.value(alvo.toLower());
    if (!w)
        return;
    if (habilitar)
        w->setEnabled(sim);
    else
        w->setVisible(sim);
}

void FormularioCampos::AplicarRegras()
{
    for (const RegraCampo &r : std::as_const(regras_)) {
        const bool sim = r.condicao ? r.condicao(tabela_->Valor(r.campo)) : true;
        for (const QString &alvo : r.alvos)
            mostrar(alvo, sim && (!r.habilitar || tabela_->LinhaAtual() >= 0), r.habilitar);
    }
}

void FormularioCampos::DefinirSomenteLeitura(bool sim)
{
    for (EditorCampo *e : std::as_const(editores_))
        e->DefinirSomenteLeitura(sim);
}

// --- GradeLista ------------------------------------------------------------------

GradeLista::GradeLista(const QList<DefGrupo> &detalhe, const QList<ColunaGrade> &colunas,
                       TabelaCache *tabela, const QList<RegraCampo> &regras, QWidget *parent)
    : QWidget(parent), tabela_(tabela), colunas_(colunas)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *barra = new QHBoxLayout;
    btNovo_ = new QPushButton(QStringLiteral("Novo Registro"), this);
    btNovo_->setObjectName(QStringLiteral("btNovo"));
    btExcluir_ = new QPushButton(QStringLiteral("Excluir Registro"), this);
    btExcluir_->setObjectName(QStringLiteral("btExcluir"));
    barra->addWidget(btNovo_);
    barra->addWidget(btExcluir_);
    barra->addStretch();
    l->addLayout(barra);
    detalhe_ = new FormularioCampos(detalhe, tabela, regras, this);
    l->addWidget(detalhe_);
    grade_ = new QTableWidget(this);
    grade_->setObjectName(QStringLiteral("grade"));
    grade_->setColumnCount(int(colunas.size()));
    QStringList titulos;
    for (const ColunaGrade &c : colunas)
        titulos << c.titulo;
    grade_->setHorizontalHeaderLabels(titulos);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->verticalHeader()->setVisible(false);
    grade_->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(grade_, 1);

    connect(btNovo_, &QPushButton::clicked, this, &GradeLista::NovoRegistro);
    connect(btExcluir_, &QPushButton::clicked, this, &GradeLista::ExcluirRegistro);
    connect(grade_, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        if (!movendo_ && linha != anterior)
            aoEscolherLinha(linha);
    });
    connect(detalhe_, &FormularioCampos::campoAlterado, this, [this] {
        const int i = tabela_->LinhaAtual();
        if (i < 0 || i >= grade_->rowCount())
            return;
        for (int c = 0; c < colunas_.size(); ++c) {
            const QVariant v = tabela_->Valor(i, colunas_[c].coluna);
            const QString t = colunas_[c].texto ? colunas_[c].texto(v) : v.toString();
            if (auto *item = grade_->item(i, c))
                item->setText(t);
        }
    });
    connect(tabela_, &TabelaCache::recarregada, this, &GradeLista::AtualizarGrade);
    AtualizarGrade();
}

void GradeLista::AtualizarGrade()
{
    movendo_ = true;
    grade_->setRowCount(tabela_->Linhas());
    for (int i = 0; i < tabela_->Linhas(); ++i)
        for (int c = 0; c < colunas_.size(); ++c) {
            const QVariant v = tabela_->Valor(i, colunas_[c].coluna);
            grade_->setItem(i, c, new QTableWidgetItem(colunas_[c].texto ? colunas_[c].texto(v) : v.toString()));
        }
    if (tabela_->LinhaAtual() >= 0)
        grade_->setCurrentCell(tabela_->LinhaAtual(), 0);
    btExcluir_->setEnabled(tabela_->LinhaAtual() >= 0);
    movendo_ = false;
}

bool GradeLista::PostarLinha()
{
    const int i = tabela_->LinhaAtual();
    if (i < 0 || !tabela_->LinhaPendente(i))
        return true;
    QString erro;
    if (tabela_->GravarLinha(i, &erro)) {
        Q_EMIT linhaGravada();
        return true;
    }
    tabela_->DescartarLinha(i);
    AtualizarGrade();
    AvisarCampo(this, QString::fromUtf8(kFalhaGravarRegistro));
    return false;
}

void GradeLista::aoEscolherLinha(int linha)
{
    PostarLinha();
    movendo_ = true;
    tabela_->IrPara(std::min(linha, tabela_->Linhas() - 1));
    movendo_ = false;
    AtualizarGrade();
}

void GradeLista::NovoRegistro()
{
    PostarLinha();
    tabela_->Anexar();
    AtualizarGrade();
    // The cursor goes to the first editor of the new row.
    const auto filhos = detalhe_->findChildren<QLineEdit *>();
    if (!filhos.isEmpty())
        filhos.first()->setFocus();
}

void GradeLista::ExcluirRegistro()
{
    const int i = tabela_->LinhaAtual();
    if (i < 0 || !Confirmar(QString::fromUtf8(kPerguntaExcluirRegistro)))
        return;
    const bool nova = tabela_->LinhaNova(i);
    tabela_->Excluir(i);
    if (!nova) {
        QString erro;
        if (!tabela_->Gravar(&erro)) {
            tabela_->Descartar();
            AvisarCampo(this, QString::fromUtf8(kFalhaGravarRegistro));
        }
    }
    AtualizarGrade();
}
